// The files the program owns in its data folder are written 0600 whatever mode the file had: a file of mode
// 000 that the program could not read is written readable for its owner, and one that others could read is
// made private. Each writer is one row.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "calibration/calibration_file.h"
#include "calibration/calibration_state.h"
#include "calibration/calvals_file.h"
#include "core/service_settings.h"
#include "patients/pick_lists.h"
#include "support/temp_folder.h"

namespace spiro::workstation {
namespace {

namespace fs = std::filesystem;

struct Writer {
    const char* file;
    std::function<std::optional<std::string>(const fs::path& data_folder)> write;
};

TEST(DataFolderModes, EachProgramFileIsWrittenOwnerOnlyWhateverItsOldMode) {
    const Writer writers[] = {
        {"Company.lst",
         [](const fs::path& f) {
             return patients::write_pick_list(f, patients::PickList::company, {"Quarry"});
         }},
        {"calibration.cal",
         [](const fs::path& f) {
             calibration::CalibrationState state;
             return calibration::save_calibration(f, state);
         }},
        {"calvals2.txt",
         [](const fs::path& f) {
             return calibration::write_calibration_textfile(f, calibration::CalibrationState{});
         }},
        {"service.conf",
         [](const fs::path& f) {
             core::ServiceSettings settings;
             settings.values["mail"] = "mailer";
             return core::write_service_settings(f / "service.conf", settings);
         }},
    };
    for (const Writer& w : writers) {
        for (const unsigned old_mode : {0000u, 0644u}) {
            SCOPED_TRACE(std::string(w.file) + " of mode " + std::to_string(old_mode));
            const test::TempFolder folder;
            const fs::path file = folder / w.file;
            test::write_file_bytes(file, {'o', 'l', 'd'});
            ASSERT_EQ(::chmod(file.c_str(), old_mode), 0);
            EXPECT_EQ(w.write(folder.path()), std::nullopt);
            struct stat written {};
            ASSERT_EQ(::stat(file.c_str(), &written), 0);
            EXPECT_EQ(written.st_mode & 07777, 0600u);
        }
    }
}

}  // namespace
}  // namespace spiro::workstation
