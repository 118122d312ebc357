// The FVC page's box right of the volume-time graph: the manual report (the consultation's own text, its
// medication, date and signature fields) above the computer interpretation.
#include <string>
#include <vector>

#include "report/colours.h"
#include "report/composer.h"
#include "report/fvc_page_parts.h"
#include "report/page_model.h"
#include "report/text_fit.h"

namespace spiro::report::fvc_page {

using namespace fvc_layout;

void draw_interpretation_line(const Context& c) {
    c.black_pen();
    // Ends one pen width short of R, like the tile row lines.
    c.canvas.line(c.l + kLowerRightBoxLeft, kInterpretationLineY, c.r - c.canvas.pen.width,
                  kInterpretationLineY);
}

void draw_lower_limit_note(const Context& c) {
    c.canvas.font = report_font(c.input.report, 8, false, kBlack);
    // Drawn on every FVC page, whether or not it is a patient's report.
    c.canvas.text_out(c.l + kLowerLimitNoteDx, kLowerLimitNoteY, c.texts().txt_lln_lower_limit_of_normal);
}

void draw_manual_report(const Context& c) {
    // The manual report's fields appear only on a patient's report.
    if (!c.patient) return;
    Canvas& canvas = c.canvas;
    canvas.font = report_font(c.input.report, 8, false, kBlack);
    const std::vector<std::string> lines = memo_lines(c.input.manual_report);
    // At most kManualReportLines memo lines are written and the rest are dropped; each line sits
    // kManualReportLinePitch below the one before.
    for (std::size_t i = 0; i < kManualReportLines && i < lines.size(); ++i) {
        canvas.text_out(c.l + kBoxTextDx,
                        kManualReportFirstLineY + static_cast<std::int32_t>(i) * kManualReportLinePitch,
                        lines[i]);
    }
    // The medication shares the title's y and is written further right, at kMedicationDx.
    canvas.text_out(c.l + kMedicationDx, kManualReportTitleY,
                    c.texts().txt_medication + ": " + c.session().medication);
    // Only the labels are written; nothing follows them.
    canvas.text_out(c.l + kSignatureDx, kDateY, "Date:");
    canvas.text_out(c.l + kSignatureDx, kSignY, "Sign:");
}

// Interpretation lines 1 to 5 and the bronchodilator line, each wrapped inside the box; the box keeps its
// size.
void draw_interpretation(const Context& c) {
    // Drawn only on a patient's report when the interpretation setting is 0.
    if (!c.patient || c.settings().interpretation != 0) return;
    const core::ses& s = c.session();
    const predicted::InterpretationLines& lines = *c.input.interpretation;
    // The first five interpretation lines plus the bronchodilator line, which ends "4 hours ago"
    // when bronch_hours is 4. layout_interpretation picks one font size and each line's y so that
    // all of them fit the box.
    const InterpretationLayout layout =
        layout_interpretation(std::vector<std::string>(lines.begin(), lines.begin() + 5),
                              "Bronchodilator: " + bronchodilator_text(s.bronchodilator) + " " +
                                  std::to_string(s.bronch_hours) + " hours ago",
                              InterpretationBox{c.l + kBoxTextDx, c.r - kInterpretationRightFromR,
                                                kInterpretationTop, kInterpretationBottom});
    c.canvas.font = report_font(c.input.report, layout.size_pt, false, kBlack);
    for (const PlacedLine& line : layout.lines) c.canvas.text_out(c.l + kBoxTextDx, line.y, line.text);
    // Back to 8 point afterwards, the size the box's other texts use.
    c.canvas.font = report_font(c.input.report, 8, false, kBlack);
}

}  // namespace spiro::report::fvc_page
