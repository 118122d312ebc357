#pragma once
// The 100-byte coefficient files: `calibration.cal` (the program's own, in the data folder, rewritten after
// every saved calibration) and `default.cal` (installed, read but never written). Ten little-endian doubles
// in the stored order e1, e2, e3, i1, i2, i3, e4, e5, i4, i5, then 20 reserved bytes.
#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "calibration/calibration_state.h"
#include "calibration/coefficient_set.h"
#include "core/byte_image.h"

namespace spiro::calibration {

inline constexpr char kCalibrationFileName[] = "calibration.cal";
inline constexpr char kDefaultCalibrationFileName[] = "default.cal";

// Byte offsets of c1..c5 of each direction in a coefficient file (and the device memory blocks).
inline constexpr std::array<std::size_t, kStoredCoefficients> kExpiratoryOffsets = {0, 8, 16, 48, 56};
inline constexpr std::array<std::size_t, kStoredCoefficients> kInspiratoryOffsets = {24, 32, 40, 64, 72};

// Writes the ten doubles of `set` into bytes 0..79 of `image` (at least 80 bytes); the rest is left alone.
void put_coefficients(core::ByteImage& image, const CoefficientSet& set);
// Takes the ten doubles from bytes 0..79 of `image`.
CoefficientSet get_coefficients(const core::ByteImage& image);

// What reading a coefficient file found.
struct CoefficientFile {
    enum class Status { missing, short_file, complete, unreadable };
    Status status = Status::missing;
    core::ByteImage image;  // the first 100 bytes, when complete
    std::string error;      // names the file, when unreadable
};
// Reads the first 100 bytes of `file`; a longer file is not read further.
CoefficientFile read_coefficient_file(const std::filesystem::path& file);

// `save_calibration`: puts the working c1..c5 into `cal_image` and writes the image as `calibration.cal`
// in `data_folder`, replacing the old file whole. Returns the error text, or nothing.
std::optional<std::string> save_calibration(const std::filesystem::path& data_folder,
                                            CalibrationState& state);

// What an unreadable `calibration.cal` leaves the user to do, after the read error.
inline constexpr char kUnreadableCalibrationAdvice[] =
    " No test can be recorded until it can be read: make it a readable file, or remove it to use the "
    "built-in calibration.";

// What loading `calibration.cal` found: the messages to show, and whether the file could not be read (the
// working set is then unchanged, and no test may be recorded with it).
struct CalibrationLoad {
    std::vector<std::string> messages;
    bool unreadable = false;
};

// `load_calibration`: the working set from `calibration.cal` in `data_folder` (the built-in set when the
// file is missing; a short file is rewritten with the built-in set), then copied into the reference set.
// When a spirometer that keeps its calibration is attached, its normal set (`device_normal_set`) then
// replaces the working and the reference c1..c5; the file is not changed. An unreadable file changes
// nothing; its message names the file and what to do.
CalibrationLoad load_working_calibration(
    const std::filesystem::path& data_folder, CalibrationState& state,
    const std::optional<CoefficientSet>& device_normal_set = std::nullopt);
// The same, returning only the messages to show.
std::vector<std::string> load_calibration(
    const std::filesystem::path& data_folder, CalibrationState& state,
    const std::optional<CoefficientSet>& device_normal_set = std::nullopt);

// `read_default_calibration`: checks at start-up that `default.cal` (when found) can be read; the message of
// an unreadable file is returned. Nothing is kept: Restore (`load_default_calibration`) reads the file again
// when the set is needed. A short file is no error here (Restore then takes the built-in set).
std::vector<std::string> read_default_calibration(const std::optional<std::filesystem::path>& default_file);

// `load_default_calibration` (Restore): `default.cal` into the working set (the built-in set when it is
// missing; when it is short the built-in set is also written to `calibration.cal`), then into the
// reference set. The caller saves the working set afterwards. Returns the messages to show.
std::vector<std::string> load_default_calibration(const std::optional<std::filesystem::path>& default_file,
                                                  const std::filesystem::path& data_folder,
                                                  CalibrationState& state);

// Where `default.cal` is: the data folder first, then the installed share folder.
std::optional<std::filesystem::path> find_default_calibration_file(const std::filesystem::path& data_folder);

// Start-up: `load_calibration`, then `read_default_calibration`. Returns the messages to show.
std::vector<std::string> load_calibration_files(
    const std::filesystem::path& data_folder, CalibrationState& state,
    const std::optional<CoefficientSet>& device_normal_set = std::nullopt);

}  // namespace spiro::calibration
