#pragma once
// Consultation folders for the database tests: consultation files written by the program's own writer
// under any name, and helpers that read back a folder's names and contents.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/consultation_file.h"
#include "core/consultation_store.h"
#include "patients/consultation_index.h"
#include "patients/consultation_name.h"
#include "platform/virtual_time.h"
#include "support/temp_folder.h"

namespace spiro::test {

// A patient with its consultation stamp; test date = consultation date unless set apart.
struct PatientFile {
    PatientFile() = default;
    PatientFile(std::string last_name, std::string first_name, int day = 5, int month = 3, int year = 1960,
                std::uint8_t sex_code = 1, std::array<int, 6> consultation = {2015, 4, 7, 9, 5, 3})
        : last(std::move(last_name)),
          first(std::move(first_name)),
          birth_day(day),
          birth_month(month),
          birth_year(year),
          sex(sex_code),
          stamp(consultation) {}

    std::string last = "Doe";
    std::string first = "Jane";
    int birth_day = 5, birth_month = 3, birth_year = 1960;
    std::uint8_t sex = 1;
    std::array<int, 6> stamp{2015, 4, 7, 9, 5, 3};  // consultation year, month, day, hour, minute, second
    std::string company;
    core::TestType test_type = core::TestType::fvc;
    std::uint8_t ethnicity = 0;
    std::string reference;  // the equation set; the record's own when empty

    core::ses session() const {
        core::ses s;
        s.sample_rate = 335;
        s.last_name = last;
        s.first_name = first;
        s.birth_day = birth_day;
        s.birth_month = birth_month;
        s.birth_year = birth_year;
        s.sex = sex;
        s.company = company;
        s.ethnicity = ethnicity;
        if (!reference.empty()) s.reference = reference;
        s.patient_key = patients::patient_key(birth_day, birth_month, birth_year, sex);
        s.consult_year = static_cast<std::uint16_t>(stamp[0]);
        s.consult_month = static_cast<std::uint16_t>(stamp[1]);
        s.consult_day = static_cast<std::uint16_t>(stamp[2]);
        s.consult_hour = static_cast<std::uint16_t>(stamp[3]);
        s.consult_minute = static_cast<std::uint16_t>(stamp[4]);
        s.consult_second = static_cast<std::uint16_t>(stamp[5]);
        s.test_year = s.consult_year;
        s.test_month = s.consult_month;
        s.test_day = s.consult_day;
        s.height_cm = 170;
        s.weight_kg = 60;
        return s;
    }
};

// Writes the patient's consultation into `folder` under `name` (its canonical name when empty); returns the
// path.
inline std::filesystem::path write_consultation(const std::filesystem::path& folder, const PatientFile& p,
                                                std::string name = {}) {
    core::ses s = p.session();
    if (name.empty())
        name = patients::consultation_path(folder, s, "",
                                           patients::MonthTexts{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"})
                   .name;
    const std::filesystem::path file = folder / name;
    core::StoreState store;
    store.test_type = p.test_type;
    const auto error = core::write_consultation_file(folder, file, s, store, core::ConsultationWriteInputs{});
    EXPECT_FALSE(error.has_value()) << *error;
    return file;
}

inline patients::DatabaseFolder database_in(const std::filesystem::path& folder) {
    patients::DatabaseFolder db;
    db.tests_folder = folder;
    db.months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return db;
}

// Every file of the folder (not index.lock) with its bytes, by name.
inline std::map<std::string, std::vector<unsigned char>> folder_contents(
    const std::filesystem::path& folder) {
    std::map<std::string, std::vector<unsigned char>> contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename() == "index.lock" || !entry.is_regular_file()) continue;
        contents[entry.path().filename().string()] = read_file_bytes(entry.path());
    }
    return contents;
}

// The contents alone, sorted: a multiset that renames do not change.
inline std::vector<std::vector<unsigned char>> content_multiset(const std::filesystem::path& folder) {
    std::vector<std::vector<unsigned char>> all;
    for (auto& [name, bytes] : folder_contents(folder)) all.push_back(bytes);
    std::sort(all.begin(), all.end());
    return all;
}

// The names stored in index.idx, in order.
inline std::vector<std::string> index_names(const std::filesystem::path& folder) {
    const auto bytes = read_file_bytes(folder / "index.idx");
    return patients::index_record_names(std::vector<std::uint8_t>(bytes.begin(), bytes.end())).names;
}

}  // namespace spiro::test
