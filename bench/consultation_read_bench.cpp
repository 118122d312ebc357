// Reading and reprocessing a consultation of ten tests of 20,000 samples each (the 335 Hz sample limit), as
// a simulated spirometer streams them: the file is parsed whole and every test is rebuilt from its raw
// samples, segmented, analysed and ranked. Target: under 30 ms, and at most 2x its bare baseline in the same
// run: reading the file's bytes into a buffer plus rebuilding the tests of a store that already holds the
// raw samples.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "core/atomic_file.h"
#include "core/consultation_file.h"
#include "core/consultation_reader.h"
#include "device/simulator/sensor_calibration.h"
#include "device/simulator/spirometer_script.h"
#include "testing/consultation_reprocessing.h"

namespace {

using spiro::core::ses;

constexpr int kTests = 10;
constexpr int kSamplesPerTest = 20000;
// Raw counts of a simulated spirometer: forced manoeuvres between rests, cut to the sample limit.
std::vector<std::int32_t> recorded_counts(int variant) {
    using namespace std::chrono_literals;
    spiro::device::simulator::SpirometerScript script(335);
    while (script.sample_count() < kSamplesPerTest) {
        script.rest(1500ms, 2, static_cast<std::uint32_t>(variant + 1))
            .forced_manoeuvre(4.0 + 0.1 * variant, 8.0 + 0.2 * variant)
            .rest(800ms, 1);
    }
    std::vector<std::int32_t> counts;
    for (const auto& unit : script.units()) {
        if (unit.type == spiro::device::simulator::SpirometerScript::Unit::Type::sample)
            counts.push_back(unit.count);
    }
    counts.resize(kSamplesPerTest);
    return counts;
}

std::vector<std::uint8_t> ten_test_consultation() {
    auto session = std::make_unique<ses>();
    session->sample_rate = 335;
    session->pressure = 760;
    session->room_temp = 22;
    session->flow_temp = 32;
    const auto sensor = spiro::device::simulator::default_sensor_calibration();
    for (std::size_t k = 0; k < 5; ++k) {
        session->exp_coef[k] = sensor.expiratory[k];
        session->ins_coef[k] = sensor.inspiratory[k];
    }
    session->test_count = kTests;
    for (int i = 1; i <= kTests; ++i) {
        spiro::core::test_record& test = session->test(i);
        test.n_samples = kSamplesPerTest;
        test.samples = recorded_counts(i);
        test.post = i > 5 ? 1 : 0;
    }
    const spiro::core::ConsultationWriteInputs inputs;
    const auto fields = spiro::core::derive_written_fields(*session, inputs);
    return spiro::core::build_consultation_image(*session, spiro::core::TestType::fvc, fields, inputs)
        .bytes();
}

void BM_ReadAndReprocessTenTests(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = ten_test_consultation();
    const auto folder = std::filesystem::temp_directory_path() / ("spiro-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "ten_tests.spi";
    if (auto error = spiro::core::write_file_atomically(file, bytes)) {
        state.SkipWithError(error->c_str());
        return;
    }
    auto session = std::make_unique<ses>();
    spiro::core::StoreState store;
    spiro::testing::ReprocessingOptions options;
    options.flow.exp_use_extrapolation = 1;
    options.flow.insp_use_extrapolation = 1;
    for (auto _ : state) {
        const auto result = spiro::core::read_consultation_file(file, *session, store, {});
        if (!result.ok()) {
            state.SkipWithError(result.message.c_str());
            break;
        }
        spiro::testing::reprocess_consultation(*session, options);
        benchmark::DoNotOptimize(session->test(kTests).vol_flow.back());
    }
    // The analysis found the manoeuvres: segments per test and the first test's FVC (L).
    state.counters["segments_per_test"] = session->test(1).curve_count;
    state.counters["fvc"] = session->test(1).curve_at(std::max(session->test(1).best_exp_curve, 1)).fvc;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ReadAndReprocessTenTests)->Unit(benchmark::kMillisecond);

void BM_BareReadPlusRebuildTenTests(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = ten_test_consultation();
    const auto folder =
        std::filesystem::temp_directory_path() / ("spiro-bench-bare-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "ten_tests.spi";
    if (auto error = spiro::core::write_file_atomically(file, bytes)) {
        state.SkipWithError(error->c_str());
        return;
    }
    auto session = std::make_unique<ses>();
    spiro::core::StoreState store;
    if (!spiro::core::read_consultation_file(file, *session, store, {}).ok()) {
        state.SkipWithError("read failed");
        return;
    }
    spiro::testing::ReprocessingOptions options;
    options.flow.exp_use_extrapolation = 1;
    options.flow.insp_use_extrapolation = 1;
    std::vector<std::uint8_t> buffer(bytes.size());
    for (auto _ : state) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t got = 0;
        while (got < buffer.size()) {
            const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        ::close(fd);
        benchmark::DoNotOptimize(buffer.data());
        spiro::testing::reprocess_consultation(*session, options);
        benchmark::DoNotOptimize(session->test(kTests).vol_flow.back());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BareReadPlusRebuildTenTests)->Unit(benchmark::kMillisecond);

}  // namespace
