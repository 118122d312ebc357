#include "patients/database_repair.h"

#include <system_error>

#include "core/atomic_file.h"
#include "core/byte_image.h"
#include "core/consultation_file.h"
#include "core/consultation_reader.h"
#include "core/path_inside_folder.h"
#include "core/regular_file.h"
#include "core/stale_temporaries.h"
#include "platform/cp1252.h"

namespace spiro::patients {

namespace {
// The same name with `extension` in place of its last four characters (".spi" in any case).
std::string with_extension(const std::string& name, const char* extension) {
    return name.substr(0, name.size() - 4) + extension;
}

// Moves `from` to `to_name` in the same folder without replacing anything; records the rename.
std::optional<std::string> move_to(const ListedName& from, const std::string& to_name,
                                   const std::filesystem::path& to, RepairReport& report) {
    if (auto problem = core::rename_no_replace(from.file, to)) return problem;
    report.renames.emplace_back(from.name, to_name);
    return std::nullopt;
}
}  // namespace

std::string RepairReport::message() const {
    std::string text;
    for (const std::string& line : problems) text += line + "\n";
    if (!error.empty()) text += error + "\n";
    if (!text.empty()) text.pop_back();
    return text;
}

RepairReport correct_database_locked(const DatabaseFolder& folder) {
    RepairReport report;
    core::StaleTemporaries stale = core::remove_stale_temporaries(folder.tests_folder);
    for (const auto& file : stale.removed) report.removed.push_back(platform::path_text(file.filename()));
    report.problems = std::move(stale.problems);
    const FolderListing listing = list_consultation_files(folder.tests_folder);
    if (!listing.error.empty()) {
        report.error = listing.error;
        return report;
    }
    // The folder is resolved once for the whole pass; every canonical name is checked against it.
    const core::FolderBounds tests_folder(folder.tests_folder);
    // The check and the fields of the canonical name lie in the header: the samples are not read. A header
    // read that succeeds sets every field the name takes (names, birth date, sex, consultation date and
    // time), and only such a read's fields are used, so one scratch record serves every file.
    core::ses scratch;
    core::ByteImage record;
    const core::OpenFolder open_folder(folder.tests_folder);  // the files are opened relative to it
    for (const ListedName& listed : listing.names) {
        const ListedHeader header = read_listed_header(open_folder, listed.file, scratch);
        if (header.problem) {
            report.error = *header.problem;
            return report;
        }
        const bool valid = header.read.ok();
        // The file stays in the listing under `name`: its index record is the header just read.
        const auto stays_as = [&](std::string_view name) {
            append_index_record(record, valid ? &scratch : nullptr, name, report.records);
        };
        if (!valid) {
            // Only files whose extension is exactly ".spi" are moved aside.
            if (listed.name.ends_with(".spi")) {
                const std::string err_name = with_extension(listed.name, ".err");
                if (auto problem =
                        move_to(listed, err_name, path_in_folder(folder.tests_folder, err_name), report)) {
                    report.problems.push_back(listed.name +
                                              " is not a consultation file and stays: " + *problem);
                    stays_as(listed.name);
                }
            } else {
                stays_as(listed.name);
            }
            continue;
        }
        const BuiltPath canonical = consultation_path(tests_folder, scratch, folder.site_tag, folder.months);
        if (!canonical.ok()) {
            report.problems.push_back(listed.name + " stays: " + canonical.error);
            stays_as(listed.name);
            continue;
        }
        if (canonical.path == listed.file) {
            stays_as(listed.name);
            continue;
        }
        if (!move_to(listed, canonical.name, canonical.path, report)) {
            stays_as(canonical.name);
            continue;
        }
        // The canonical name is taken (or cannot be made): the file leaves the listing as ".bak".
        const std::string bak_name = with_extension(listed.name, ".bak");
        if (auto problem = move_to(listed, bak_name, path_in_folder(folder.tests_folder, bak_name), report)) {
            report.problems.push_back(listed.name + " could take neither its name " + canonical.name +
                                      " nor " + bak_name + " and stays: " + *problem);
            stays_as(listed.name);
        }
    }
    return report;
}

RepairReport correct_database(const DatabaseFolder& folder, platform::TimeService& time) {
    std::error_code missing;
    if (!std::filesystem::is_directory(folder.tests_folder, missing)) return {};
    platform::FileLock lock;
    if (auto problem = lock.acquire(folder.lock_file(), time, folder.polling)) {
        RepairReport report;
        report.error = *problem + " Nothing was changed; please try again.";
        return report;
    }
    return correct_database_locked(folder);
}

}  // namespace spiro::patients
