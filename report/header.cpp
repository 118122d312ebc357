/*
 * Draws the header block of a report page onto a Canvas from a ReportInput: the title rule,
 * program version, test date and time, the report title and, for a patient report, a three-column
 * label grid with the patient's, practice's and calibration values beside it. `draw_layout` works
 * in numbered steps that each set the canvas font before they write, so a step can depend on the
 * font the previous one left behind, as the name line does. The helper functions turn the
 * session's codes into text, through the UiTexts table for months and ethnic groups and through
 * fixed tables for pack years and test positions. A trend report (`print_from_patients == 1`)
 * leaves out the test title, the environment line and the calibration dates.
 */
#include "report/header.h"

#include <array>
#include <cmath>

#include "core/settings_codes.h"
#include "core/trimmed_text.h"
#include "report/colours.h"
#include "report/page_model.h"
#include "testing/aligned_number_text.h"

namespace spiro::report {

namespace {

constexpr std::int32_t kRulePenWidth = 30;
constexpr std::int32_t kRuleY = 1700;

// Columns of the label grid and of the values beside them.
constexpr std::int32_t kLabelColumn1Dx = 800;  // from the page's left edge
constexpr std::int32_t kLabelColumn2X = 8200;
constexpr std::int32_t kLabelColumn3X = 11700;
constexpr std::int32_t kValueColumn1X = 2950;
constexpr std::int32_t kValueColumn2X = 9500;
constexpr std::int32_t kValueColumn3X = 13600;
// The seven row positions, 300 apart, are shared by all three label columns and all three value
// columns, so row index k means the same line everywhere in the grid.
constexpr std::array<std::int32_t, 7> kRowY = {1800, 2100, 2400, 2700, 3000, 3300, 3600};

// Plain decimal text with no padding or grouping; a negative value keeps its minus sign.
std::string number(std::int64_t value) {
    return std::to_string(value);
}

}  // namespace

// The table holds pointers into `texts`, so only the chosen entry is copied into the result; month
// 3 becomes index 2, which is `txt_mar`.
std::string month_text(const core::UiTexts& texts, std::int32_t month) {
    const std::array<const std::string*, 12> months = {
        &texts.txt_jan, &texts.txt_feb, &texts.txt_mar, &texts.txt_apr, &texts.txt_may, &texts.txt_jun,
        &texts.txt_jul, &texts.txt_aug, &texts.txt_sep, &texts.txt_oct, &texts.txt_nov, &texts.txt_dec};
    // The range check comes before the index, so 0 (no month set) or 13 gives an empty string and
    // never reads past the table.
    if (month < 1 || month > 12) return {};
    return *months[static_cast<std::size_t>(month - 1)];
}

std::int32_t pack_years(std::uint8_t smoking, std::int32_t smoking_years) {
    static constexpr std::array<std::int32_t, 5> kCigarettesPerDay = {0, 10, 20, 30, 45};
    // A smoking code outside 0..4 counts as 0 cigarettes a day, so it always gives 0 pack years.
    const std::int32_t cigarettes = smoking < kCigarettesPerDay.size() ? kCigarettesPerDay[smoking] : 0;
    // The division is done in double and then truncated toward zero: code 2 (20 a day) for 15
    // years gives 15, and code 4 (45 a day) for 7 years gives 315 / 20 = 15.75, which becomes 15.
    return static_cast<std::int32_t>(std::trunc(static_cast<double>(smoking_years) * cigarettes / 20));
}

// Codes 0..5 are looked up in the current language's text table; any other code returns the free
// text stored in the session.
std::string ethnicity_text(const core::UiTexts& texts, const core::ses& session) {
    switch (session.ethnicity) {
        case 0:
            return texts.txt_caucasian;
        case 1:
            return texts.txt_african;
        case 2:
            return texts.txt_mexican;
        case 3:
            return texts.txt_asian;
        case 4:
            return texts.txt_indian;
        case 5:
            return texts.txt_other;
        default:
            return session.ethnicity_text;
    }
}

// These words are fixed English strings and do not come from the text table, the same as the "Test
// Position" label beside them.
std::string position_text(std::uint8_t position) {
    static constexpr std::array<const char*, 3> kPositions = {"unspecified", "sitting", "standing"};
    return position < kPositions.size() ? kPositions[position] : std::string();
}

// The session, settings and texts pointers of `input` are dereferenced without a check, so all
// three must be set before this is called.
void draw_layout(Canvas& canvas, const ReportInput& input, const Rect& page) {
    const core::ses& s = *input.session;
    const core::sett& settings = *input.settings;
    const core::UiTexts& t = *input.texts;
    const ReportState& state = input.report;
    const bool trend = state.print_from_patients == 1;
    const bool patient = is_patient_report(state.report_patient_session, s.last_name);
    const std::int32_t left = page.left;

    // 1. The rule under the title.
    canvas.pen.colour = kBlack;
    canvas.pen.width = kRulePenWidth;
    canvas.move_to(left_edge(page), kRuleY);
    // The end of the rule is pulled in by the pen's width (30 units) from the page's right edge.
    canvas.line_to(right_edge(page) - canvas.pen.width, kRuleY);

    // 2.-4. Version, time and date of the test.
    canvas.font = report_font(state, 9, false, kBlack);
    canvas.text_out(14050, 1270, "v " + input.header.version_text);
    // Only test 1's time is shown; a time that is blank after trimming writes nothing.
    const std::string time = core::trimmed(s.test(1).time_text);
    if (!time.empty()) canvas.text_out(17800, 1350, time);
    // The date is written only when day, month and year are all non-zero; a non-zero month outside
    // 1..12 still writes the line, with an empty month between the two spaces.
    if (s.test_year != 0 && s.test_month != 0 && s.test_day != 0) {
        canvas.text_out(17800, 1000,
                        number(s.test_day) + " " + month_text(t, s.test_month) + " " + number(s.test_year));
    }

    // 6. The title.
    canvas.font = report_font(state, 11, true, kBlack);
    // A test type other than FVC, SVC or MVV gets no title, but the rest of the header is still
    // drawn.
    if (!trend) {
        switch (input.test_type) {
            case core::TestType::fvc:
                canvas.text_out(900, 1200, t.txt_flow_volume_test);
                break;
            case core::TestType::svc:
                canvas.text_out(900, 1200, t.txt_svc_test);
                break;
            case core::TestType::mvv:
                canvas.text_out(900, 1200, t.txt_mvv_test);
                break;
            default:
                break;
        }
    } else {
        canvas.text_out(2200, 1100, t.txt_trending_analysis);
    }

    // 7. The label grid of a patient report.
    const bool calibration_dates = settings.print_calibration == 1 && !trend;
    if (patient) {
        canvas.font = report_font(state, 8, false, ink(kNavy, settings.monochrome));
        const std::array<std::string, 7> column1 = {
            t.txt_code,       t.txt_name,       t.txt_date_of_birth, t.txt_age_and_gender,
            t.txt_occupation, t.txt_department, t.txt_company};
        const std::array<std::string, 7> column2 = {t.txt_height, t.txt_weight,  t.txt_bmi,    t.txt_ethnic,
                                                    t.txt_phone,  t.txt_smoking, t.txt_illness};
        // Columns one and two fill all seven rows, in the same order as kRowY, with their labels.
        for (std::size_t row = 0; row < kRowY.size(); ++row) {
            canvas.text_out(left + kLabelColumn1Dx, kRowY[row], column1[row]);
            canvas.text_out(kLabelColumn2X, kRowY[row], column2[row]);
        }
        // The third column is only partly fixed: doctor, phone and operator are always present,
        // environment is left out for a trend report, the calibration pair appears only with
        // `calibration_dates`, and the test position is on the last row.
        canvas.text_out(kLabelColumn3X, kRowY[0], t.txt_doctor);
        canvas.text_out(kLabelColumn3X, kRowY[1], t.txt_phone);
        canvas.text_out(kLabelColumn3X, kRowY[2], t.txt_operator);
        if (!trend) canvas.text_out(kLabelColumn3X, kRowY[3], t.txt_environment);
        if (calibration_dates) {
            canvas.text_out(kLabelColumn3X, kRowY[4], t.txt_calibration);
            canvas.text_out(kLabelColumn3X, kRowY[5], t.txt_checked);
        }
        canvas.text_out(kLabelColumn3X, kRowY[6], "Test Position");
        // Only the colour is set back to black here, so the name line that follows keeps the
        // 8-point regular font but is written in black rather than navy.
        canvas.font.colour = kBlack;
    }

    // 8. The name, in the font then current: regular 8 points for a patient, bold 11 points otherwise.
    canvas.text_out(kValueColumn1X, kRowY[1], " " + s.last_name + ", " + s.first_name);

    // 9. Patient and practice values.
    if (patient) {
        // Values are written in plain black 8 points, whatever colour the labels had.
        canvas.font = report_font(state, 8, false, kBlack);
        canvas.text_out(kValueColumn1X, kRowY[0], " " + s.patient_id);
        canvas.text_out(kValueColumn1X, kRowY[4], " " + s.occupation);
        canvas.text_out(kValueColumn2X, kRowY[4], " " + s.telephone);
        canvas.text_out(kValueColumn1X, kRowY[5], " " + s.department);
        // The pack years stand in column two, row 5, beside the smoking label.
        canvas.text_out(kValueColumn2X, kRowY[5],
                        " " + number(pack_years(s.smoking, s.smoking_years)) + " pack years");
        canvas.text_out(kValueColumn1X, kRowY[6], " " + s.company);
        canvas.text_out(kValueColumn3X, kRowY[0],
                        " " + settings.doctor_first_name + " " + settings.doctor_last_name);
        // An empty practice phone leaves its row blank rather than writing a lone space.
        if (!s.practice_phone.empty()) canvas.text_out(kValueColumn3X, kRowY[1], " " + s.practice_phone);
        // In command-line mode (`command_line_mode == 1`) the import's operator is shown, and the
        // session's operator name is left as it is.
        const std::string& operator_name =
            input.header.command_line_mode == 1 ? input.header.import_operator : s.operator_name;
        canvas.text_out(kValueColumn3X, kRowY[2], " " + operator_name);
        canvas.text_out(kValueColumn3X, kRowY[6], " " + position_text(s.position));
    }

    // 10. Calibration dates, for every report but the trend report. These and the environment line are
    // written in regular 8 points on every report, as a patient's values are: in the 11 points bold that a
    // calibration run's name line leaves, lines 300 apart ran into one another.
    canvas.font = report_font(state, 8, false, kBlack);
    if (calibration_dates) {
        std::int32_t strokes = input.header.cal_strokes;
        // A stroke count of 0 or above 10 is shown as 10: 3 is printed as "(3)" and 12 as "(10)".
        if (strokes == 0 || strokes > 10) strokes = 10;
        canvas.text_out(kValueColumn3X, kRowY[4], " " + s.calibrated_date + " (" + number(strokes) + ")");
        canvas.text_out(kValueColumn3X, kRowY[5], " " + core::trimmed(s.checked_date));
    }

    // 11. The test environment.
    if (!trend) {
        // Adding 0.5 before truncating rounds halves upward for positive results: 21 °C gives 37.8
        // + 32 + 0.5 = 70.3, which is shown as 70.
        const auto fahrenheit = static_cast<std::int32_t>(std::trunc(s.room_temp * 9.0 / 5.0 + 32 + 0.5));
        std::string line = " " + number(s.pressure) + " " + t.txt_mmhg + ", " + number(s.room_temp) + " " +
                           t.txt_c + " ( " + number(fahrenheit) + " " + t.txt_f + ")";
        // Humidity is appended only for values 1..100, together with the flow temperature; 0 or
        // anything above 100 leaves the "G:" part out.
        if (s.humidity > 0 && s.humidity < 101) {
            line += std::string(" ") + " G:" + number(s.flow_temp) + " " + number(s.humidity) + "%";
        }
        canvas.text_out(kValueColumn3X, kRowY[3], line);
    }

    // 12. Body measures, birth date and age.
    if (patient) {
        if (settings.unit_type == core::kUnitTypeImperial) {
            // Inches are split into feet and remaining inches: 70 in gives 5 and 10, shown as
            // "5.10"", while 61 in is shown as "5.1"".
            const std::int32_t feet = s.height_in / 12;
            const std::int32_t inches = s.height_in - 12 * feet;
            canvas.text_out(kValueColumn2X, kRowY[0], " " + number(feet) + "." + number(inches) + "\"");
            canvas.text_out(kValueColumn2X, kRowY[1], " " + number(s.weight_lbs) + " " + t.txt_lbs);
        } else {
            canvas.text_out(kValueColumn2X, kRowY[0], " " + number(s.height_cm) + " " + t.txt_cm);
            canvas.text_out(kValueColumn2X, kRowY[1], " " + number(s.weight_kg) + " " + t.txt_kg);
        }
        canvas.text_out(kValueColumn2X, kRowY[3], " " + ethnicity_text(t, s));
        canvas.text_out(kValueColumn2X, kRowY[2], " " + testing::aligned_fixed2(s.bmi));
        canvas.text_out(kValueColumn2X, kRowY[6], " " + s.illness);
        // A birth year of 0 means no birth date is stored, and the row is left blank.
        if (s.birth_year != 0) {
            canvas.text_out(
                kValueColumn1X, kRowY[2],
                " " + number(s.birth_day) + " " + month_text(t, s.birth_month) + " " + number(s.birth_year));
        }
        // Sex code 0 reads as male; every other code reads as female.
        canvas.text_out(
            kValueColumn1X, kRowY[3],
            " " + number(s.age) + " " + t.txt_years_old + " " + (s.sex == 0 ? t.txt_male : t.txt_female));
    }
}

}  // namespace spiro::report
