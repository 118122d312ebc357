/*
 * Reads and writes the 100-byte coefficient files and moves their sets into the working and
 * reference sets of a CalibrationState. read_coefficient_file sorts a file into missing, short,
 * complete or unreadable, and each load function acts on that status. save_calibration writes the
 * working set back through cal_image, which keeps the reserved bytes of the last complete
 * calibration.cal. At start-up load_calibration_files loads calibration.cal and only checks that
 * default.cal can be read; Restore reads default.cal again.
 */
#include "calibration/calibration_file.h"

#include "calibration/working_set.h"
#include "core/atomic_file.h"
#include "core/data_folder.h"
#include "core/regular_file.h"
#include "platform/cp1252.h"

namespace spiro::calibration {

// Each index writes one expiratory and one inspiratory double at its own offset, which gives the
// stored order. For example, set.exp[3] (e4) lands at byte 48 and set.ins[0] (i1) at byte 24.
void put_coefficients(core::ByteImage& image, const CoefficientSet& set) {
    for (int i = 0; i < kStoredCoefficients; ++i) {
        image.put_double(kExpiratoryOffsets[i], set.exp[i]);
        image.put_double(kInspiratoryOffsets[i], set.ins[i]);
    }
}

CoefficientSet get_coefficients(const core::ByteImage& image) {
    CoefficientSet set;
    for (int i = 0; i < kStoredCoefficients; ++i) {
        set.exp[i] = image.get_double(kExpiratoryOffsets[i]);
        set.ins[i] = image.get_double(kInspiratoryOffsets[i]);
    }
    return set;
}

CoefficientFile read_coefficient_file(const std::filesystem::path& file) {
    CoefficientFile result;
    // At most 100 bytes are read, so a longer file yields its first 100 bytes and counts as
    // complete.
    const core::RegularFileBytes read = core::read_regular_file(file, kCalibrationFileSize);
    if (read.status == core::RegularFile::Status::missing) return result;
    if (!read.ok()) {
        result.status = CoefficientFile::Status::unreadable;
        result.error = "Cannot read " + platform::path_text(file) + ": " + read.reason;
        return result;
    }
    if (read.bytes.size() < kCalibrationFileSize) {
        result.status = CoefficientFile::Status::short_file;
        return result;
    }
    result.status = CoefficientFile::Status::complete;
    result.image = core::ByteImage(read.bytes);
    return result;
}

std::optional<std::string> save_calibration(const std::filesystem::path& data_folder,
                                            CalibrationState& state) {
    // cal_image is kept between saves, so bytes 80 to 99 of a loaded file are written back
    // unchanged. Only an image of the wrong size, such as the empty one before any load, is
    // replaced with 100 zero bytes.
    if (state.cal_image.size() != kCalibrationFileSize)
        state.cal_image = core::ByteImage(kCalibrationFileSize);
    put_coefficients(state.cal_image, working_set(state));
    return core::write_file_atomically(data_folder / kCalibrationFileName, state.cal_image.bytes(),
                                       core::NewFileMode::owner_only_always);
}

CalibrationLoad load_working_calibration(const std::filesystem::path& data_folder, CalibrationState& state,
                                         const std::optional<CoefficientSet>& device_normal_set) {
    CalibrationLoad load;
    std::vector<std::string>& messages = load.messages;
    const CoefficientFile file = read_coefficient_file(data_folder / kCalibrationFileName);
    switch (file.status) {
        // Returns before touching the state, so the working and reference sets stay as they were.
        case CoefficientFile::Status::unreadable:
            load.unreadable = true;
            messages.push_back(file.error + "." + kUnreadableCalibrationAdvice);
            return load;
        case CoefficientFile::Status::complete:
            // The whole 100-byte image is kept so that later saves preserve its reserved bytes.
            state.cal_image = file.image;
            set_working_set(state, get_coefficients(file.image));
            break;
        case CoefficientFile::Status::short_file:
            // A damaged file is replaced whole by the built-in set; none of its bytes are kept.
            set_working_set(state, default_calibration);
            // A fresh zero image is set before saving, so no byte of the damaged file is written
            // back. A save error only adds a message and the load goes on.
            state.cal_image = core::ByteImage(kCalibrationFileSize);
            if (auto error = save_calibration(data_folder, state)) messages.push_back(*error);
            break;
        case CoefficientFile::Status::missing:
            set_working_set(state, default_calibration);  // the file is not created
            break;
    }
    // On every status except unreadable, the reference set follows the working set.
    copy_working_to_reference(state);
    // The device set overrides both sets after the file's set has been copied; neither cal_image
    // nor the file changes.
    if (device_normal_set) {
        set_working_set(state, *device_normal_set);
        copy_working_to_reference(state);
    }
    return load;
}

std::vector<std::string> load_calibration(const std::filesystem::path& data_folder, CalibrationState& state,
                                          const std::optional<CoefficientSet>& device_normal_set) {
    return load_working_calibration(data_folder, state, device_normal_set).messages;
}

std::vector<std::string> read_default_calibration(const std::optional<std::filesystem::path>& default_file) {
    if (!default_file) return {};
    const CoefficientFile file = read_coefficient_file(*default_file);
    // Only an unreadable file gives a message, and its error already names the file.
    if (file.status == CoefficientFile::Status::unreadable) return {file.error};
    return {};
}

std::vector<std::string> load_default_calibration(const std::optional<std::filesystem::path>& default_file,
                                                  const std::filesystem::path& data_folder,
                                                  CalibrationState& state) {
    std::vector<std::string> messages;
    const CoefficientFile file =
        default_file ? read_coefficient_file(*default_file) : CoefficientFile{};  // no file: missing
    switch (file.status) {
        case CoefficientFile::Status::unreadable:
            // Returns before any change to the state.
            return {file.error};
        case CoefficientFile::Status::complete:
            // Read in a buffer of its own: `calibration.cal` keeps its own reserved bytes.
            set_working_set(state, get_coefficients(file.image));
            break;
        case CoefficientFile::Status::short_file:
            set_working_set(state, default_calibration);
            // Unlike the short-file case of load_working_calibration, cal_image is not reset
            // first, so the reserved bytes it already holds are written as they are.
            if (auto error = save_calibration(data_folder, state)) messages.push_back(*error);
            break;
        case CoefficientFile::Status::missing:
            set_working_set(state, default_calibration);
            break;
    }
    copy_working_to_reference(state);
    return messages;
}

std::optional<std::filesystem::path> find_default_calibration_file(const std::filesystem::path& data_folder) {
    return core::find_installed_file(data_folder, kDefaultCalibrationFileName);
}

std::vector<std::string> load_calibration_files(const std::filesystem::path& data_folder,
                                                CalibrationState& state,
                                                const std::optional<CoefficientSet>& device_normal_set) {
    // The messages about calibration.cal come first, followed by at most one about default.cal;
    // the unreadable flag of the load is not passed on.
    std::vector<std::string> messages = load_calibration(data_folder, state, device_normal_set);
    for (auto& message : read_default_calibration(find_default_calibration_file(data_folder))) {
        messages.push_back(std::move(message));
    }
    return messages;
}

}  // namespace spiro::calibration
