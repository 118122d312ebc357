// The patient list of a tests folder of N consultations (N = 100, 1,000, 10,000; three per patient, one test
// each), beside the bare baseline of the same run: opening each consultation and reading its first 5000
// bytes. Three ways to the list:
// - in line: the index names every file in listing order (the usual case): no consultation is opened; also
//   with the processor's caches written over before each list ("cold"), as the program meets them;
// - rebuilt: the index is damaged, so every consultation's header is read for its record;
// - missing: no index, so the folder's names are checked first (the repair) and then every header is read.
// Goal: each at most 3x the bare reads, and growing linearly with N. Consultation files are written sparse
// (only the header's first 5000 bytes hold data), so that 10,000 of them take little disk.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/atomic_file.h"
#include "core/consultation_file.h"
#include "core/consultation_reader.h"
#include "patients/patient_list.h"
#include "platform/virtual_time.h"

namespace {

struct Folder {
    std::filesystem::path path;
    std::vector<std::filesystem::path> files;
};

void write_sparse_consultation(const std::filesystem::path& file, const std::vector<std::uint8_t>& image) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    const std::size_t head = std::min<std::size_t>(image.size(), spiro::core::kHeaderFieldsSize);
    if (::write(fd, image.data(), head) != static_cast<ssize_t>(head)) std::abort();
    if (::ftruncate(fd, static_cast<off_t>(image.size())) != 0) std::abort();
    ::close(fd);
}

// N consultations under their canonical names, each with one test of 20 s at 335 Hz, and a complete index.
const Folder& folder_of(int n) {
    static std::map<int, Folder> folders;
    auto found = folders.find(n);
    if (found != folders.end()) return found->second;
    Folder f;
    std::string pattern = (std::filesystem::temp_directory_path() / "spiro-bench-index-XXXXXX").string();
    f.path = ::mkdtemp(pattern.data());
    std::atexit([] {
        for (const auto& [count, folder] : folders) std::filesystem::remove_all(folder.path);
    });
    spiro::patients::DatabaseFolder db;
    db.tests_folder = f.path;
    spiro::core::ses s;
    s.sample_rate = 335;
    s.pressure = 760;
    s.test_count = 1;
    s.test(1).n_samples = 6700;
    s.test(1).samples.assign(6700, 512);
    const spiro::core::ConsultationWriteInputs inputs;
    for (int i = 0; i < n; ++i) {
        s.last_name = "Patient" + std::to_string(100000 + i / 3);
        s.first_name = "Anna";
        s.birth_day = 1 + (i / 3) % 28;
        s.birth_month = 3;
        s.birth_year = 1960;
        s.consult_year = s.test_year = 2024;
        s.consult_month = s.test_month = 3;
        s.consult_day = s.test_day = static_cast<std::uint16_t>(1 + i % 3);
        s.consult_hour = s.test_hour = 9;
        const auto fields = spiro::core::derive_written_fields(s, inputs);
        const auto image =
            spiro::core::build_consultation_image(s, spiro::core::TestType::fvc, fields, inputs).bytes();
        const auto built = spiro::patients::consultation_path(f.path, s, "", db.months);
        write_sparse_consultation(built.path, image);
        f.files.push_back(built.path);
    }
    // The complete index: one listing writes it, as the patient window's first list of a folder does, so
    // the first timed "in line" list already finds it in line and opens no consultation. It must name every
    // listed file in listing order, or the "in line" rows would time a merge.
    spiro::platform::VirtualTime time;
    spiro::patients::PatientsState patients;
    const auto written = spiro::patients::rebuild(db, time, patients);
    if (!written.error.empty() || patients.listed.size() != static_cast<std::size_t>(n)) std::abort();
    const auto index = spiro::patients::read_index_file(db.index_file());
    const auto indexed = spiro::patients::index_record_names(index.bytes);
    const auto listing = spiro::patients::list_consultation_files(f.path);
    if (index.torn || indexed.damaged || indexed.names.size() != listing.names.size()) std::abort();
    for (std::size_t k = 0; k < listing.names.size(); ++k) {
        if (indexed.names[k] != listing.names[k].name) std::abort();
    }
    return folders.emplace(n, std::move(f)).first->second;
}

void BM_BareHeaderReads(benchmark::State& state) {
    const Folder& f = folder_of(static_cast<int>(state.range(0)));
    std::vector<std::uint8_t> header(spiro::core::kHeaderFieldsSize);
    for (auto _ : state) {
        for (const auto& file : f.files) {
            const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            benchmark::DoNotOptimize(::read(fd, header.data(), header.size()));
            ::close(fd);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

enum class IndexState { in_line, damaged, missing };

// Writes a buffer larger than the processor's caches, so that the next list meets the index's pages, the
// folder and the heap as cold as the program does when the patient window is opened (not straight after the
// same list): the loop above otherwise finds a small folder's 2 MB index still in the cache.
void flush_caches() {
    static std::vector<char> buffer(64u << 20);
    for (std::size_t i = 0; i < buffer.size(); i += 64) buffer[i] = static_cast<char>(buffer[i] + 1);
    benchmark::DoNotOptimize(buffer.data());
}

enum class Caches { warm, cold };

void run_patient_list(benchmark::State& state, IndexState index, Caches caches = Caches::warm) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const Folder& f = folder_of(static_cast<int>(n));
    spiro::patients::DatabaseFolder db;
    db.tests_folder = f.path;
    spiro::platform::VirtualTime time;
    for (auto _ : state) {
        state.PauseTiming();
        if (index == IndexState::damaged) {
            // Without a flush: a flush here starts a journal commit that the timed rebuild would wait on.
            spiro::core::write_derived_file_atomically(db.index_file(), std::vector<std::uint8_t>{1});
        } else if (index == IndexState::missing) {
            std::filesystem::remove(db.index_file());
        }
        if (caches == Caches::cold) flush_caches();
        state.ResumeTiming();
        spiro::patients::PatientsState patients;
        const auto result = spiro::patients::rebuild(db, time, patients);
        if (!result.error.empty() || patients.listed.size() != n) {
            state.SkipWithError("rebuild failed");
            break;
        }
        benchmark::DoNotOptimize(patients.patient_list.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PatientListIndexInLine(benchmark::State& state) {
    run_patient_list(state, IndexState::in_line);
}
void BM_PatientListIndexInLineCold(benchmark::State& state) {
    run_patient_list(state, IndexState::in_line, Caches::cold);
}
void BM_PatientListIndexRebuilt(benchmark::State& state) {
    run_patient_list(state, IndexState::damaged);
}
void BM_PatientListIndexMissing(benchmark::State& state) {
    run_patient_list(state, IndexState::missing);
}

BENCHMARK(BM_BareHeaderReads)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatientListIndexInLine)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
// A fixed count: each iteration first writes 64 MB, untimed.
BENCHMARK(BM_PatientListIndexInLineCold)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatientListIndexRebuilt)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatientListIndexMissing)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
