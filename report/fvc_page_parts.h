#pragma once
// The sections of the FVC page, each drawn by one function, for `draw_fvc_page` (report/fvc_page.cpp),
// which calls them in the page's drawing order. Every section sets the pen and font it draws with, so the
// sections read in any file; where they lie is report/page_layout.h.
#include <cstdint>

#include "report/canvas.h"
#include "report/composition_input.h"
#include "testing/best_tests.h"

namespace spiro::report::fvc_page {

// What every section reads: the canvas, the composition's input and the page, with the values the
// sections share.
struct Context {
    Canvas& canvas;
    const ReportInput& input;
    const Rect& page;
    std::int32_t l = 0;  // the page's L and R edges
    std::int32_t r = 0;
    bool patient = false;  // a patient's report (`is_patient_report`)
    testing::BestTests best;

    const core::ses& session() const { return *input.session; }
    const core::sett& settings() const { return *input.settings; }
    const core::UiTexts& texts() const { return *input.texts; }
    // The report font at `points`, bold and black, as most of the page's texts are written.
    void bold(std::int32_t points) const;
    // The black pen of the grids' axes and the table's lines.
    void black_pen() const;
};

Context make_context(Canvas& canvas, const ReportInput& input, const Rect& page);

// The graph area and the volume-time graph (report/fvc_graph_area.cpp).
void draw_graph_grids(const Context& c);
void draw_tile_columns(const Context& c);
void draw_tile_zero_lines(const Context& c);
void draw_volume_and_time_figures(const Context& c);
void draw_flow_axis(const Context& c);
void draw_drop_seconds(const Context& c);
void draw_flow_figures(const Context& c);
void draw_zero_flow_axis_and_tile_rows(const Context& c);
void draw_tile_numbers(const Context& c);
void draw_tile_captions(const Context& c);
void draw_titles(const Context& c);
void draw_inset_labels(const Context& c);
void draw_tilt_labels(const Context& c);

// The box of the manual report and the interpretation (report/fvc_report_box.cpp).
void draw_interpretation_line(const Context& c);
void draw_lower_limit_note(const Context& c);
void draw_manual_report(const Context& c);
void draw_interpretation(const Context& c);

}  // namespace spiro::report::fvc_page
