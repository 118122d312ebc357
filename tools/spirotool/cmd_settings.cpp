// spirotool settings show FILE: prints every field of a settings file as name=value, as the program loads it
// (range checks applied; the adjust percentages as stored, since the program checks them only in memory).
// Texts are printed as UTF-8; control characters and "\" are written as \xNN so that each field stays on
// its own line.
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "core/number_text.h"
#include "core/settings_file.h"
#include "help.h"
#include "options.h"
#include "printable_text.h"

namespace {

using spiro::core::sett;
using spiro::core::SettingsCompanions;

// Joins the elements with single spaces, so there is no leading or trailing blank, and an empty
// array gives an empty string. Floating-point elements go through format_general. Any other
// element is cast to long long, so a char-typed element prints as its number: {1, 2, 3} gives "1 2
// 3".
template <typename Array>
std::string numbers(const Array& values) {
    std::string out;
    for (const auto& v : values) {
        if (!out.empty()) out += ' ';
        if constexpr (std::is_floating_point_v<std::decay_t<decltype(v)>>) {
            out += spiro::core::format_general(v);
        } else {
            out += std::to_string(static_cast<long long>(v));
        }
    }
    return out;
}

// Writes the settings fields in a fixed order, then the companion fields, one name=value line
// each; that order is the output format. The three lambdas pick the formatting: texts are escaped
// through printable_text, integers print as they are, and reals go through format_general.
void print_settings(const sett& s, const SettingsCompanions& c, std::ostream& out) {
    auto text = [&](const char* name, const std::string& value) {
        out << name << '=' << spirotool::printable_text(value) << '\n';
    };
    // Each integer field widens to long long before printing, so a field of character type prints
    // as its number, not as a character.
    auto number = [&](const char* name, long long value) { out << name << '=' << value << '\n'; };
    auto real = [&](const char* name, double value) {
        out << name << '=' << spiro::core::format_general(value) << '\n';
    };

    number("charge_rate", s.charge_rate);
    text("language_file", s.language_file);
    number("language", s.language);
    real("decay_cutoff_flow", s.decay_cutoff_flow);
    real("decay_cutoff_time", s.decay_cutoff_time);
    text("app_folder", s.app_folder);
    number("grid_colour", s.grid_colour);
    text("tests_folder", s.tests_folder);
    text("calibrations_folder", s.calibrations_folder);
    text("reports_folder", s.reports_folder);
    number("interpretation", s.interpretation);
    number("spiro_mode", s.spiro_mode);
    number("interpretation_under18", s.interpretation_under18);
    number("show_three_best", s.show_three_best);
    text("last_spirometer", s.last_spirometer);
    number("unit_type", s.unit_type);
    text("site_tag", s.site_tag);
    text("calibrated_date", s.calibrated_date);
    text("checked_date", s.checked_date);
    text("calibrated_date_text", s.calibrated_date_text);
    text("checked_date_text", s.checked_date_text);
    number("print_calibration", s.print_calibration);
    number("candles", s.candles);
    number("tilt_3d", s.tilt_3d);
    number("show_vt", s.show_vt);
    number("fit_to_screen", s.fit_to_screen);
    number("invert_colour", s.invert_colour);
    number("monochrome", s.monochrome);
    number("grayscale", s.grayscale);
    number("auto_metafile", s.auto_metafile);
    number("report_id", s.report_id);
    number("auto_button_press", s.auto_button_press);
    number("recalculate", s.recalculate);
    text("email", s.email);
    text("doctor_first_name", s.doctor_first_name);
    text("doctor_last_name", s.doctor_last_name);
    text("reference", s.reference);
    text("second_reference", s.second_reference);
    number("serial_date", s.serial_date);
    text("doctor", s.doctor);
    text("phone", s.phone);
    text("operator", s.operator_name);
    number("room_temp", s.room_temp);
    number("humidity", s.humidity);
    number("flow_temp", s.flow_temp);
    number("pressure", s.pressure);
    number("second_page", s.second_page);
    number("fvc_adjust2", s.fvc_adjust2);
    number("adjust_fvc", s.adjust_fvc);
    number("adjust_fev05", s.adjust_fev05);
    number("adjust_fev1", s.adjust_fev1);
    number("adjust_fev3", s.adjust_fev3);
    number("adjust_fev6", s.adjust_fev6);
    number("adjust_fev1pct", s.adjust_fev1pct);
    number("adjust_fev3pct", s.adjust_fev3pct);
    number("adjust_fef25", s.adjust_fef25);
    number("adjust_fef50", s.adjust_fef50);
    number("adjust_fef75", s.adjust_fef75);
    number("adjust_fef2575", s.adjust_fef2575);
    number("adjust_pefr", s.adjust_pefr);
    number("adjust_pifr", s.adjust_pifr);
    number("adjust_fif50", s.adjust_fif50);
    number("adjust_fivc", s.adjust_fivc);
    number("adjust_fef7585", s.adjust_fef7585);
    number("adjust_fev1_fev6", s.adjust_fev1_fev6);
    // The coefficient arrays print on one line each, space-separated through numbers(), instead of
    // one line per element.
    out << "ref_ecoef=" << numbers(s.ref_ecoef) << '\n';
    out << "ref_icoef=" << numbers(s.ref_icoef) << '\n';

    // The companion fields come from the same image as the settings, filled by the same
    // read_settings_image call.
    out << "import_flags=" << numbers(c.import_flags) << '\n';
    out << "edit_flags=" << numbers(c.edit_flags) << '\n';
    number("remember_positions", c.remember_positions);
    number("show_qc", c.show_qc);
    number("cal_strokes", c.cal_strokes);
    number("exp_use_extrapolation", c.exp_use_extrapolation);
    number("insp_use_extrapolation", c.insp_use_extrapolation);
    out << "window_left=" << numbers(c.window_left) << '\n';
    out << "window_top=" << numbers(c.window_top) << '\n';
    number("colour_inverted", c.colour_inverted);
}

}  // namespace

extern const char spirotool_settings_summary[] = "every field of a settings.spi as the program would load it";

// The help check comes first, so "--help" anywhere wins even over bad operands. Exit status 0
// means the fields were printed, 1 that the file is missing or unreadable, and 2 a bad command
// line.
int spirotool_settings(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (spirotool::asks_for_help(args)) {
        out << "usage: spirotool settings show FILE\n";
        return 0;
    }
    constexpr const char* kSettingsUsage = "usage: spirotool settings show FILE\n";
    const std::optional<std::string> path =
        spirotool::action_file_operand(args, "settings", "show", kSettingsUsage, err);
    // action_file_operand has already written the message and the usage to err, so only the status
    // is left to give.
    if (!path) return 2;
    const auto file = spiro::core::read_settings_file(*path);
    // A missing file gets its own message; any other read failure prints the reader's error text.
    if (file.status == spiro::core::SettingsFileBytes::Status::missing) {
        err << "spirotool settings: no such file: " << *path << '\n';
        return 1;
    }
    if (file.status == spiro::core::SettingsFileBytes::Status::failed) {
        err << "spirotool settings: " << file.error << '\n';
        return 1;
    }
    sett settings;
    SettingsCompanions companions;
    // The image is read with a default-constructed SettingsEnvironment.
    spiro::core::read_settings_image(file.image, settings, companions, spiro::core::SettingsEnvironment{});
    out << "file_size=" << file.file_size << '\n';
    // A size equal to kOlderSettingsLayoutMaxSize still counts as the older layout; only a larger
    // file is "current".
    out << "layout=" << (file.file_size <= spiro::core::kOlderSettingsLayoutMaxSize ? "older" : "current")
        << '\n';
    print_settings(settings, companions, out);
    return 0;
}
