// Cost of a simulated spirometer's stream on the pumped path: building each four-sample report (here
// status reports, the fullest kind) and delivering it. "per_report" is the time per delivered report.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "device/simulator/sixty_five_byte_spirometer.h"
#include "platform/hid/simulated_bus.h"
#include "platform/hid/simulated_controller.h"

namespace {

using spiro::device::simulator::cumbra_spiro_mobile;
using spiro::device::simulator::SixtyFiveByteSpirometer;
using spiro::device::simulator::SpirometerScript;
using spiro::platform::hid::SimulatedHidBus;
using spiro::platform::hid::SimulatedHidController;

void BM_SimulatedSpirometerStream(benchmark::State& state) {
    auto profile = cumbra_spiro_mobile();
    profile.sample_rate = 1000;
    auto model = std::make_shared<SixtyFiveByteSpirometer>(profile);
    model->loop(SpirometerScript(1000).forced_manoeuvre());
    SimulatedHidBus bus;
    SimulatedHidController controller(bus);
    bus.attach(model);
    auto device = controller.check_out(0);
    std::uint64_t checksum = 0;
    device->set_input_report_callback(
        [&](std::uint8_t, std::span<const std::uint8_t> data) { checksum += data[6]; });
    std::int64_t reports = 0;
    for (auto _ : state) {
        bus.advance(std::chrono::milliseconds(4));
        reports += static_cast<std::int64_t>(bus.pump());
    }
    benchmark::DoNotOptimize(checksum);
    state.SetItemsProcessed(reports);
    state.counters["per_report"] = benchmark::Counter(
        static_cast<double>(reports), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SimulatedSpirometerStream);

}  // namespace
