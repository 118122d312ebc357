#pragma once
// The stroke feature text files: `calvals2.txt` (written by the full calibration and the diagnostics window)
// and `calvals.txt` (read before every refit), both in the data folder. One number per line, CR LF line ends:
// for expiratory strokes 1..10 features 1..5 (1..8 in the extended layout) then the residual, then the same
// for the inspiratory strokes. 120 lines, or 180 in the extended layout; the file carries no marker of its
// layout, so it is read with the layout it was written with.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "calibration/calibration_state.h"
#include "calibration/stroke_features.h"

namespace spiro::calibration {

inline constexpr char kCalvalsReadName[] = "calvals.txt";
inline constexpr char kCalvalsWriteName[] = "calvals2.txt";

// Lines a file of the layout holds: 120 or 180.
int calvals_line_count(int extended_calibration);

// The file's text, each number in the general format (up to 15 significant digits).
std::string calvals_text(const StrokeFeatureTable& exp, const StrokeFeatureTable& ins,
                         int extended_calibration);

// Parses a file's text into both tables. Either exponent style ("2.5E-11", "2.5e-011", "2.5E+20") is taken;
// lines after the expected ones are ignored. On error the tables are left as they were and the message to
// show is returned.
std::optional<std::string> parse_calvals_text(std::string_view text, int extended_calibration,
                                              StrokeFeatureTable& exp, StrokeFeatureTable& ins);

// `write_calibration_textfile`: both stroke tables to `calvals2.txt` in `data_folder`, replacing the file
// whole. Returns the error text, or nothing.
std::optional<std::string> write_calibration_textfile(const std::filesystem::path& data_folder,
                                                      const CalibrationState& state);

// `read_calibration_textfile`: `calvals.txt` in `data_folder` into both stroke tables, with the layout
// `extended_calibration` selects. On error the tables are unchanged and the message is returned.
std::optional<std::string> read_calibration_textfile(const std::filesystem::path& data_folder,
                                                     CalibrationState& state);

// The same on any file (service tools).
std::optional<std::string> read_calvals_file(const std::filesystem::path& file, int extended_calibration,
                                             StrokeFeatureTable& exp, StrokeFeatureTable& ins);

}  // namespace spiro::calibration
