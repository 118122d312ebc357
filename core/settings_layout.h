#pragma once
// The layout of settings.spi: one table of the plain fields (offset, field, kind and first-start value),
// which both the writer and the reader of settings_file.cpp walk, and beside it the offsets of the fields
// that need code of their own. A field added to the table is written and read back with no other change.
//
// A plain field is written from the record as it is and read back as it is stored; when the image does not
// hold it whole, it takes its first-start value. Range checks and other fixes after reading stay in the
// reader (read_settings_image), which runs them once the whole table has been read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "core/settings_codes.h"
#include "core/settings_file.h"
#include "core/settings_record.h"
#include "core/text_field.h"

namespace spiro::core::settings_layout {

enum class FieldKind { byte, int32, real, text };

// The member a table row stores: a settings field or a companion byte.
using FieldMember = std::variant<std::uint8_t sett::*, std::int32_t sett::*, double sett::*,
                                 std::string sett::*, std::uint8_t SettingsCompanions::*>;

struct Field {
    const char* name;
    FieldKind kind;
    std::size_t offset;  // the value; for a text its first character
    FieldMember member;
    double first_start = 0;             // numbers: the value of a field the file does not hold
    const char* first_start_text = "";  // texts: the same
    std::size_t length_offset = 0;      // texts: the int32 length
    std::size_t room = 0;               // texts: characters that fit

    constexpr TextField text_field() const { return TextField{offset, length_offset, room}; }
};

constexpr Field byte_field(const char* name, std::size_t offset, std::uint8_t sett::*member,
                           std::uint8_t first_start) {
    return Field{name, FieldKind::byte, offset, member, static_cast<double>(first_start)};
}
constexpr Field companion_byte_field(const char* name, std::size_t offset,
                                     std::uint8_t SettingsCompanions::*member, std::uint8_t first_start) {
    return Field{name, FieldKind::byte, offset, member, static_cast<double>(first_start)};
}
constexpr Field int32_field(const char* name, std::size_t offset, std::int32_t sett::*member,
                            std::int32_t first_start) {
    return Field{name, FieldKind::int32, offset, member, static_cast<double>(first_start)};
}
constexpr Field real_field(const char* name, std::size_t offset, double sett::*member, double first_start) {
    return Field{name, FieldKind::real, offset, member, first_start};
}
constexpr Field text_field(const char* name, TextField at, std::string sett::*member,
                           const char* first_start = "") {
    return Field{name, FieldKind::text, at.offset, member, 0, first_start, at.length_offset, at.room};
}

// First-start values shared by the table and the loader's first start.
namespace first_start {
inline constexpr std::int32_t kPressure = 760;
inline constexpr std::int32_t kRoomTemp = 22;
inline constexpr std::int32_t kFlowTemp = 32;
inline constexpr std::int32_t kHumidity = 30;
inline constexpr std::int32_t kSpiroMode = kSpiroModeNormal;
inline constexpr std::int32_t kGridColour = 17;
inline constexpr std::int32_t kAdjust = 100;
inline constexpr std::uint8_t kExpUseExtrapolation = 1;
inline constexpr char kReference[] = "ERS93";
}  // namespace first_start

// A grid colour whose mark is missing or wrong reads as this colour; the table gives it as the first-start
// value so that a file too short for the colour gives it as well.
inline constexpr std::int32_t kUnmarkedGridColour = 14;
inline constexpr std::int32_t kUnitTypeDefault = kUnitTypeMetric;
inline constexpr std::uint8_t kRecalculateDefault = kRecalculateOn;
inline constexpr double kDecayCutoffFlowDefault = 0.025;
inline constexpr double kDecayCutoffTimeDefault = 1.0;

// The adjust percentages stored side by side: sixteen int32, 4 bytes apart from this offset.
inline constexpr std::size_t kAdjustPercentages = 410;

// The second equation set: a plain text, whose reader also checks its stored length (2..99).
inline constexpr TextField kSecondReference{3620, 3600, 380};

// The plain fields. Texts: {first character, length, room}.
inline constexpr Field kFields[] = {
    byte_field("language", 20, &sett::language, 0),
    text_field("doctor", {100, 50, 100}, &sett::doctor),
    text_field("operator", {200, 60, 40}, &sett::operator_name),
    text_field("calibrated_date", {240, 80, 30}, &sett::calibrated_date),
    text_field("reference", {270, 70, 30}, &sett::reference, first_start::kReference),
    text_field("site_tag", {300, 90, 20}, &sett::site_tag),
    text_field("phone", {320, 40, 20}, &sett::phone),
    int32_field("fvc_adjust2", 340, &sett::fvc_adjust2, first_start::kAdjust),
    int32_field("pressure", 350, &sett::pressure, first_start::kPressure),
    int32_field("room_temp", 360, &sett::room_temp, first_start::kRoomTemp),
    int32_field("flow_temp", 370, &sett::flow_temp, first_start::kFlowTemp),
    int32_field("print_calibration", 390, &sett::print_calibration, 1),
    byte_field("candles", 399, &sett::candles, 0),
    int32_field("adjust_fvc", kAdjustPercentages + 4 * 0, &sett::adjust_fvc, first_start::kAdjust),
    int32_field("adjust_fev05", kAdjustPercentages + 4 * 1, &sett::adjust_fev05, first_start::kAdjust),
    int32_field("adjust_fev1", kAdjustPercentages + 4 * 2, &sett::adjust_fev1, first_start::kAdjust),
    int32_field("adjust_fev3", kAdjustPercentages + 4 * 3, &sett::adjust_fev3, first_start::kAdjust),
    int32_field("adjust_fev6", kAdjustPercentages + 4 * 4, &sett::adjust_fev6, first_start::kAdjust),
    int32_field("adjust_fev1pct", kAdjustPercentages + 4 * 5, &sett::adjust_fev1pct, first_start::kAdjust),
    int32_field("adjust_fev3pct", kAdjustPercentages + 4 * 6, &sett::adjust_fev3pct, first_start::kAdjust),
    int32_field("adjust_fef25", kAdjustPercentages + 4 * 7, &sett::adjust_fef25, first_start::kAdjust),
    int32_field("adjust_fef50", kAdjustPercentages + 4 * 8, &sett::adjust_fef50, first_start::kAdjust),
    int32_field("adjust_fef75", kAdjustPercentages + 4 * 9, &sett::adjust_fef75, first_start::kAdjust),
    int32_field("adjust_fef2575", kAdjustPercentages + 4 * 10, &sett::adjust_fef2575, first_start::kAdjust),
    int32_field("adjust_pefr", kAdjustPercentages + 4 * 11, &sett::adjust_pefr, first_start::kAdjust),
    int32_field("adjust_pifr", kAdjustPercentages + 4 * 12, &sett::adjust_pifr, first_start::kAdjust),
    int32_field("adjust_fif50", kAdjustPercentages + 4 * 13, &sett::adjust_fif50, first_start::kAdjust),
    int32_field("adjust_fivc", kAdjustPercentages + 4 * 14, &sett::adjust_fivc, first_start::kAdjust),
    int32_field("adjust_fef7585", kAdjustPercentages + 4 * 15, &sett::adjust_fef7585, first_start::kAdjust),
    int32_field("unit_type", 474, &sett::unit_type, kUnitTypeDefault),
    int32_field("interpretation", 478, &sett::interpretation, 0),
    int32_field("interpretation_under18", 482, &sett::interpretation_under18, 0),
    int32_field("spiro_mode", 486, &sett::spiro_mode, first_start::kSpiroMode),
    int32_field("adjust_fev1_fev6", 490, &sett::adjust_fev1_fev6, first_start::kAdjust),
    text_field("checked_date", {500, 10, 50}, &sett::checked_date),
    int32_field("show_vt", 550, &sett::show_vt, 0),
    int32_field("fit_to_screen", 560, &sett::fit_to_screen, 1),
    int32_field("second_page", 570, &sett::second_page, 0),
    int32_field("invert_colour", 580, &sett::invert_colour, 0),
    text_field("tests_folder", {610, 600, 390}, &sett::tests_folder),
    text_field("calibrations_folder", {1410, 1400, 390}, &sett::calibrations_folder),
    text_field("reports_folder", {1810, 1800, 1190}, &sett::reports_folder),
    byte_field("monochrome", 3150, &sett::monochrome, 0),
    byte_field("grayscale", 3151, &sett::grayscale, 0),
    byte_field("auto_metafile", 3152, &sett::auto_metafile, 0),
    byte_field("report_id", 3153, &sett::report_id, 0),
    byte_field("auto_button_press", 3154, &sett::auto_button_press, 0),
    byte_field("show_three_best", 3155, &sett::show_three_best, 1),
    byte_field("recalculate", 3156, &sett::recalculate, kRecalculateDefault),
    companion_byte_field("remember_positions", 3200, &SettingsCompanions::remember_positions, 0),
    companion_byte_field("show_qc", 3201, &SettingsCompanions::show_qc, 0),
    companion_byte_field("exp_use_extrapolation", 3210, &SettingsCompanions::exp_use_extrapolation,
                         first_start::kExpUseExtrapolation),
    byte_field("tilt_3d", 3220, &sett::tilt_3d, 0),
    byte_field("charge_rate", 3230, &sett::charge_rate, 0),
    int32_field("humidity", 3500, &sett::humidity, first_start::kHumidity),
    text_field("second_reference", kSecondReference, &sett::second_reference),
    real_field("decay_cutoff_flow", 4000, &sett::decay_cutoff_flow, kDecayCutoffFlowDefault),
    real_field("decay_cutoff_time", 4010, &sett::decay_cutoff_time, kDecayCutoffTimeDefault),
    int32_field("grid_colour", 4050, &sett::grid_colour, kUnmarkedGridColour),
    text_field("doctor_first_name", {4700, 4600, 50}, &sett::doctor_first_name),
    text_field("doctor_last_name", {4750, 4610, 50}, &sett::doctor_last_name),
    text_field("email", {4800, 4550, 100}, &sett::email),
    byte_field("serial_date", 4900, &sett::serial_date, 0),
};

// The special cases, with the code that handles them in settings_file.cpp:
// - the language byte again, written, never read;
inline constexpr std::size_t kLanguageAgain = 380;
// - the language file, written with only its first 10 characters, never read (loading derives it);
inline constexpr TextField kLanguageFile{400, 30, 10};
// - the grid colour's mark: the colour is read only when the mark holds kGridColourValid;
inline constexpr std::size_t kGridColourMark = 4060;
inline constexpr std::int32_t kGridColourValid = 112;
// - the eighteen import and the eighteen edit flags of the patient window;
inline constexpr std::size_t kImportFlags = 3000;
inline constexpr std::size_t kEditFlags = 3100;
// - the calibration stroke count, stored as its low byte;
inline constexpr std::size_t kCalStrokes = 3202;
// - the window positions: slots 0..8 from 3300, slots 9..15 from 3380, 8 bytes each (left, then top);
inline constexpr std::size_t kWindowSlots0To8 = 3300;
inline constexpr std::size_t kWindowSlots9To15 = 3380;
// - the last spirometer: the attached one's name when one is attached; a name of this many characters or
//   more is stored as its length alone and skipped by the reader.
inline constexpr TextField kLastSpirometer{4930, 4920, 70};
inline constexpr std::int32_t kLastSpirometerLengthLimit = 100;
// The fixes after reading (room temperature from the device, range checks, the second equation set's
// length rule) are in read_settings_image.

}  // namespace spiro::core::settings_layout
