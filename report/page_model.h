#pragma once
// What every drawer of the report shares: the A4 page and its working rectangle, the row pitch of the
// tables, the report fonts, whose consultation the report is, which trial record supplies a parameter, and
// the rounded frames drawn on each new page. Units are hundredths of a millimetre, y from the top of the
// page.
#include <cstdint>
#include <string>
#include <vector>

#include "core/consultation_store.h"
#include "report/display_list.h"
#include "report/page_layout.h"
#include "report/report_state.h"

namespace spiro::report {

// A4 portrait.
inline constexpr Rect kA4PageBounds{0, 0, 21000, 29700};

// Margins of the working rectangle inside the page bounds.
inline constexpr std::int32_t kMarginLeft = 700;
inline constexpr std::int32_t kMarginTop = 700;
inline constexpr std::int32_t kMarginRight = 1200;
inline constexpr std::int32_t kMarginBottom = 1300;

// The composer's working rectangle: L = 700, top 700, R = 19800, bottom 28400 on A4.
constexpr Rect working_rect(const Rect& page) {
    return {page.left + kMarginLeft, page.top + kMarginTop, page.right - kMarginRight,
            page.bottom - kMarginBottom};
}

// L and R, the left and right edges of the working rectangle, from which the drawers count their x.
constexpr std::int32_t left_edge(const Rect& page) {
    return page.left + kMarginLeft;
}
constexpr std::int32_t right_edge(const Rect& page) {
    return page.right - kMarginRight;
}

// The page bounds as the header records them in `report_page_rect`, and back.
Rect page_rect_of(const ReportState& state);
void store_page_rect(ReportState& state, const Rect& page);

// The y of table row k: kTableFirstRowY (22200) + k × the row pitch (`report_row_height`, 320).
constexpr std::int32_t table_row_y(std::int32_t k, std::int32_t row_height) {
    return kTableFirstRowY + k * row_height;
}

// A report font: `report_font_name` at the size that `report_font_size` gives for `points` (entry
// points - 2; the table's own value is used, so a changed table changes every text).
Font report_font(const ReportState& state, std::int32_t points, bool bold, Colour colour);

// True when the report is a patient's: `report_patient_session` is 1 and the last name is none of the
// calibration runs' pseudo names "Calibration", "Calthreestrokeins", "Calthreestrokeexp", "Calthreestroke"
// (compared whole and case-sensitive, so a patient called "calibration" gets a patient report).
bool is_patient_report(std::uint8_t report_patient_session, const std::string& last_name);

// The parameters of the report's tables.
enum class ReportParameter {
    fvc,
    fev1,
    fev1_fvc,
    fev3,
    fev6,
    fef25,
    fef50,
    fef75,
    fef2575,
    fef7585,
    pef,
    fev1_fev6,
    fivc,
    fif50,
    pif,
};

// FIVC, FIF50 and PIF come from inspiratory trials; the others from expiratory ones.
bool is_inspiratory(ReportParameter parameter);

// The value of `parameter` in a trial record.
double parameter_value(const core::curve& trial, ReportParameter parameter);

// The trial record that supplies `parameter`: the best expiratory trial (`best_exp_curve`) of `exp_test` for
// an expiratory parameter, the best inspiratory trial (`best_ins_curve`) of `ins_test` for FIVC, FIF50 and
// PIF. Null when the test number is outside 1..10 or the test has no such trial.
const core::curve* parameter_trial(const core::ses& session, ReportParameter parameter, std::int32_t exp_test,
                                   std::int32_t ins_test);

// The rounded frames of a new page, in drawing order, for the state at the moment the page is started.
std::vector<Rect> page_frames(const Rect& page, std::uint8_t report_page_two, core::TestType test_type);

// Draws the page frames: a black pen of width 30, hollow brush, corner radius 250 on both axes. The pen and
// brush stay so for what is drawn next.
inline constexpr std::int32_t kFramePenWidth = 30;
inline constexpr std::int32_t kFrameCornerRadius = 250;
class Canvas;
void draw_page_frames(Canvas& canvas, const Rect& page, std::uint8_t report_page_two,
                      core::TestType test_type);

}  // namespace spiro::report
