// Rebuilding the patient list of a tests folder of 10,000 indexed consultations, as the patient window does
// when it is shown: the folder is listed, the index lock taken, every file found in the index (so no
// consultation is opened), the records read and grouped. Target: under 1 s.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/atomic_file.h"
#include "core/byte_image.h"
#include "core/index_record.h"
#include "patients/patient_list.h"
#include "platform/virtual_time.h"

namespace {

constexpr int kConsultations = 10000;

// A tests folder with 10,000 consultation names (three per patient) and their complete index. The merge
// reads no file whose name the index holds, so the files themselves can stay empty.
std::filesystem::path indexed_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "spiro-bench-XXXXXX").string();
    const std::filesystem::path folder = ::mkdtemp(pattern.data());
    spiro::patients::DatabaseFolder db;
    db.tests_folder = folder;
    std::vector<std::string> names;
    spiro::core::ses s;
    for (int i = 0; i < kConsultations; ++i) {
        s.last_name = fmt::format("Patient{:05}", i / 3);
        s.first_name = "Anna";
        s.birth_day = 1 + i % 28;
        s.consult_day = static_cast<std::uint16_t>(1 + i % 3);
        const std::string name = spiro::patients::consultation_path(folder, s, "", db.months).name;
        std::ofstream(spiro::patients::path_in_folder(folder, name));
        names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return spiro::patients::listing_before(a, b);
    });
    std::vector<std::uint8_t> index;
    spiro::core::ByteImage record(spiro::core::index_layout::kRecordSize);
    for (const std::string& name : names) {
        s.last_name = name.substr(0, name.find(','));
        spiro::core::prepare_index_buffer(record, s, name);
        index.insert(index.end(), record.bytes().begin(), record.bytes().end());
    }
    spiro::core::write_file_atomically(folder / "index.idx", index);
    return folder;
}

void BM_RebuildIndexedFolder(benchmark::State& state) {
    const std::filesystem::path folder = indexed_folder();
    spiro::patients::DatabaseFolder db;
    db.tests_folder = folder;
    spiro::platform::VirtualTime time;
    for (auto _ : state) {
        spiro::patients::PatientsState patients;
        const auto result = spiro::patients::rebuild(db, time, patients);
        if (!result.message().empty() || patients.listed.size() != kConsultations) {
            state.SkipWithError("rebuild failed");
            break;
        }
        benchmark::DoNotOptimize(patients.patient_list.data());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RebuildIndexedFolder)->Unit(benchmark::kMillisecond);

}  // namespace
