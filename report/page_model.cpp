/*
 * Implements the helpers that all report drawers share. It copies the page rectangle to and from
 * the four values kept in ReportState, and builds fonts from the state's font name and size table.
 * It decides whether the report is a patient's, finds the trial record and value behind a table
 * parameter, and lays out and draws the rounded frames of a new page. parameter_trial relies on
 * is_inspiratory to choose both the test number and the best-curve index. draw_page_frames sets
 * the pen and brush, then draws every rectangle that page_frames returns, in its order.
 */
#include "report/page_model.h"

#include <array>
#include <string_view>

#include "report/canvas.h"
#include "report/colours.h"

namespace spiro::report {

Rect page_rect_of(const ReportState& state) {
    const auto& r = state.report_page_rect;
    // The stored order is left, top, right, bottom, which is the order store_page_rect writes, so
    // a store followed by a read gives back the same Rect.
    return {r[0], r[1], r[2], r[3]};
}

void store_page_rect(ReportState& state, const Rect& page) {
    state.report_page_rect = {page.left, page.top, page.right, page.bottom};
}

Font report_font(const ReportState& state, std::int32_t points, bool bold, Colour colour) {
    Font font;
    font.name = state.report_font_name;
    // The table is indexed by points - 2, so 9 points reads entry 7. at() throws std::out_of_range
    // when points is below 2 or past the end of the table.
    font.size_pt = state.report_font_size.at(static_cast<std::size_t>(points - 2));
    font.bold = bold;
    font.colour = colour;
    return font;
}

bool is_patient_report(std::uint8_t report_patient_session, const std::string& last_name) {
    static constexpr std::array<std::string_view, 4> kCalibrationNames = {
        "Calibration", "Calthreestrokeins", "Calthreestrokeexp", "Calthreestroke"};
    // Only the exact value 1 marks a patient session; any other value gives a non-patient report
    // whatever the name.
    if (report_patient_session != 1) return false;
    for (const auto name : kCalibrationNames) {
        if (last_name == name) return false;
    }
    return true;
}

bool is_inspiratory(ReportParameter parameter) {
    return parameter == ReportParameter::fivc || parameter == ReportParameter::fif50 ||
           parameter == ReportParameter::pif;
}

double parameter_value(const core::curve& trial, ReportParameter parameter) {
    switch (parameter) {
        case ReportParameter::fvc:
            return trial.fvc;
        case ReportParameter::fev1:
            return trial.fev1;
        case ReportParameter::fev1_fvc:
            return trial.fev1_fvc;
        case ReportParameter::fev3:
            return trial.fev3;
        case ReportParameter::fev6:
            return trial.fev6;
        case ReportParameter::fef25:
            return trial.fef25;
        case ReportParameter::fef50:
            return trial.fef50;
        case ReportParameter::fef75:
            return trial.fef75;
        case ReportParameter::fef2575:
            return trial.fef2575;
        case ReportParameter::fef7585:
            return trial.fef7585;
        case ReportParameter::pef:
            return trial.pef;
        case ReportParameter::fev1_fev6:
            return trial.fev1_fev6;
        case ReportParameter::fivc:
            return trial.fivc;
        case ReportParameter::fif50:
            return trial.fif50;
        case ReportParameter::pif:
            return trial.pif;
    }
    // Reached only when parameter holds a value outside the enumerators; the 0 matches what
    // value_of returns for a missing trial.
    return 0;
}

const core::curve* parameter_trial(const core::ses& session, ReportParameter parameter, std::int32_t exp_test,
                                   std::int32_t ins_test) {
    const bool inspiratory = is_inspiratory(parameter);
    const std::int32_t number = inspiratory ? ins_test : exp_test;
    // Test numbers are 1-based, from 1 to core::kMaxTests; 0 or a negative number means no such
    // test.
    if (number < 1 || number > core::kMaxTests) return nullptr;
    const core::test_record& test = session.test(number);
    const std::int32_t k = inspiratory ? test.best_ins_curve : test.best_exp_curve;
    // Index 0 is never used as a trial, and k must lie within both curve_count and the vector. For
    // example, with curve_count 3 and curves.size() 3, k = 3 is rejected.
    if (k < 1 || k > test.curve_count || static_cast<std::size_t>(k) >= test.curves.size()) return nullptr;
    return &test.curves[static_cast<std::size_t>(k)];
}

// The header frame always comes first. A first-page FVC report gives five frames: header, graph,
// lower left, lower right and table. A second-page report gives the header plus a taller graph,
// and for FVC also the table. An SVC or MVV first page gives header, graph and table. Any other
// test type on page one gives only the header. A report_page_two other than 0 or 1 skips both
// page-specific frames.
std::vector<Rect> page_frames(const Rect& page, std::uint8_t report_page_two, core::TestType test_type) {
    const std::int32_t l = left_edge(page);
    const std::int32_t r = right_edge(page);
    // The table box ends kTableBoxMarginBottom above the page bottom, not at the working
    // rectangle's bottom.
    const std::int32_t bottom = page.bottom - kTableBoxMarginBottom;
    const std::int32_t t = page.top;
    const bool fvc = test_type == core::TestType::fvc;
    const bool svc_or_mvv = test_type == core::TestType::svc || test_type == core::TestType::mvv;

    std::vector<Rect> frames;
    frames.push_back({l, t + kHeaderBoxTop, r, t + kHeaderBoxBottom});
    if (report_page_two == 0 && fvc) {
        frames.push_back({l, t + kGraphBoxTop, r, t + kGraphBoxBottom});
        frames.push_back({l, t + kLowerBoxTop, l + kLowerLeftBoxWidth, t + kLowerBoxBottom});
        frames.push_back({l + kLowerRightBoxLeft, t + kLowerBoxTop, r, t + kLowerBoxBottom});
    }
    if (fvc) frames.push_back({l, t + kTableBoxTop, r, bottom});
    if (svc_or_mvv) frames.push_back({l, t + kGraphBoxTop, r, t + kSecondLayoutGraphBoxBottom});
    if (report_page_two == 1) frames.push_back({l, t + kGraphBoxTop, r, t + kSecondPageGraphBoxBottom});
    if (svc_or_mvv) frames.push_back({l, t + kSecondLayoutTableBoxTop, r, bottom});
    return frames;
}

void draw_page_frames(Canvas& canvas, const Rect& page, std::uint8_t report_page_two,
                      core::TestType test_type) {
    // Black whatever the page drawn before left in the pen (a second page follows the last curve's colour).
    canvas.pen = Pen{kBlack, kFramePenWidth, PenStyle::solid};
    canvas.brush.hollow = true;
    for (const Rect& frame : page_frames(page, report_page_two, test_type)) {
        canvas.round_rect(frame, kFrameCornerRadius, kFrameCornerRadius);
    }
}

}  // namespace spiro::report
