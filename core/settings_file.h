#pragma once
// settings.spi: the settings record and its companion values as a 5000-byte little-endian image with every
// field at a fixed offset, in the data folder. Texts are raw Windows-1252 bytes with an int32 length
// elsewhere; a text is cut to its room when written and its length clamped to the room and the file when
// read.
//
// Loading reads the file (a missing file gives the first-start values), checks ranges, derives the data
// folders, writes the file back at once and copies the ambient values into the session. Saving is the only
// writer; it replaces the file whole (write_file_atomically), building it in an image of its own that starts
// from zeros, so nothing of another file can end up in it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/byte_image.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "core/window_slots.h"

namespace spiro::core {

inline constexpr std::size_t kSettingsFileSize = 5000;
// A file of at most this many bytes has the older, shorter layout: only its folder rule differs.
inline constexpr std::size_t kOlderSettingsLayoutMaxSize = 3000;
inline constexpr char kSettingsFileName[] = "settings.spi";

// Values outside `settings` that the file keeps, or that loading sets. In the Workstation they belong to the
// core, calibration, patients and testing states; the codec works on this copy of them.
struct SettingsCompanions {
    std::array<std::uint8_t, 18> import_flags{};
    std::array<std::uint8_t, 18> edit_flags{};
    std::uint8_t remember_positions = 0;
    std::uint8_t show_qc = 0;
    std::int32_t cal_strokes = 0;  // stored as its low byte
    std::uint8_t exp_use_extrapolation = 1;
    std::uint8_t insp_use_extrapolation = 1;  // not stored: loading copies exp_use_extrapolation into it
    std::array<std::int32_t, kWindowSlotCount> window_left = kDefaultWindowLeft;
    std::array<std::int32_t, kWindowSlotCount> window_top = kDefaultWindowTop;
    std::uint8_t colour_inverted = 0;  // not stored: follows invert_colour 0/1 at load
};

// What loading and saving take from outside the settings.
struct SettingsEnvironment {
    std::int32_t hardware_version = 0;   // of the attached spirometer
    std::int32_t temperature_c = 0;      // the spirometer's own temperature reading (hardware version 4)
    std::uint8_t device_present = 0;     // 1 while a spirometer is attached
    std::string device_name_text;        // its product name, stored as the last spirometer
    std::uint8_t command_line_mode = 0;  // 1 when the program was started with parameters
    std::string import_operator;         // operator named by the command-line import
};

// Builds the file image from the record and companions, then makes the changes saving makes to the record:
// an empty phone, doctor, operator, e-mail or doctor name becomes " ", an empty reference "ERS93", an empty
// date `txt_default` (the UI text), an empty language file the English one, an empty second reference
// "ERS93". The image holds the texts as they were before, so an empty text is stored with length 0.
ByteImage build_settings_image(sett& settings, const SettingsCompanions& companions,
                               const SettingsEnvironment& env, std::string_view txt_default);

// Reads the record and companions from an image of any size, with the loader's range checks, except that the
// adjust percentages are left as stored (the loader checks them after writing the file back). A field the
// image does not hold whole takes its first-start value. Folders and the language file are not derived here.
void read_settings_image(const ByteImage& image, sett& settings, SettingsCompanions& companions,
                         const SettingsEnvironment& env);

// fvc_adjust2 and the seventeen adjust percentages: each outside 20..180 becomes 100.
void check_adjust_percentages(sett& settings);

// The first bytes of a settings file (at most kSettingsFileSize: no field lies further).
struct SettingsFileBytes {
    enum class Status { read, missing, failed };
    Status status = Status::missing;
    ByteImage image;
    std::uintmax_t file_size = 0;
    std::string error;  // when failed: names the file and the reason
};
SettingsFileBytes read_settings_file(const std::filesystem::path& file);

// The settings.spi of a data folder.
std::filesystem::path settings_file_path(const std::filesystem::path& data_folder);

// What loading and saving read and write besides the file. The companions are a copy of values that other
// subsystems' states keep: the caller gathers them before and stores them back after.
struct SettingsParts {
    sett& settings;
    SettingsCompanions& companions;
    CoreState& core;                 // data_folder, settings_file_kept
    ses& session;                    // loading copies the people and ambient values into it
    const std::string& txt_default;  // the UI text an empty date is saved as
};

// Loads the settings and companions from the data folder's settings.spi (core.data_folder), derives and
// creates the data folders, writes the file back and copies the ambient values into the session. A file that
// exists but cannot be read is left alone and the record keeps its values. Returns the first error (read,
// folder creation or write), or nothing.
std::optional<std::string> load_settings(SettingsParts parts, const SettingsEnvironment& env);

// Start-up's load: as load_settings, except that a file that exists but cannot be read gives the first-start
// values and the default folders, as if there were no file, so that start-up goes on with a whole record; the
// unreadable file is left as it is. Returns the read error (or the first later error), or nothing.
//
// Either load that finds the file unreadable sets `settings_file_kept`, and one that reads it clears it.
std::optional<std::string> load_settings_at_start_up(SettingsParts parts, const SettingsEnvironment& env);

// Who asks for a save: the program on its own (shut-down, device negotiation, ...) or the user, from the
// settings window.
enum class SettingsSaver { program, user };

// What a save came to: the error text, if any, and whether settings.spi holds the settings now. A file
// written whose folder could not be flushed afterwards holds them, with a text that says so.
struct SettingsSaveResult {
    std::optional<std::string> error;
    bool in_place = false;
};

// Writes the settings and companions to the data folder's settings.spi, unless the file holds exactly those
// bytes already (then nothing is written).
// While `settings_file_kept` is set (the file exists but could not be read), a save by the program writes
// nothing and returns no error (nor in_place): the record holds defaults, not what the file holds. A save by
// the user writes the file and clears the flag.
SettingsSaveResult save_settings_with_result(SettingsParts parts, const SettingsEnvironment& env,
                                             SettingsSaver saver = SettingsSaver::program);
// The same, returning only the error text.
std::optional<std::string> save_settings(SettingsParts parts, const SettingsEnvironment& env,
                                         SettingsSaver saver = SettingsSaver::program);

}  // namespace spiro::core
