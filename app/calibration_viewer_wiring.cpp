/*
 * Connects each calibration window as it is made. One set of reanalysis hooks, which redraws the
 * main graph's selected best curves and presses the values window's button, goes to the curve
 * viewer, the lookup-table editor and the memo window. The viewer also gets a hook that shows the
 * editor, plus the device commands. The diagnostics window gets hooks that show the viewer and the
 * memo window. The target windows are looked up in the window set only when a hook runs, so a
 * window made later is still found.
 */
#include "app/calibration_viewer_wiring.h"

#include <algorithm>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "ui/calibration/calibration_curve_window.h"
#include "ui/calibration/diagnostics_memo_window.h"
#include "ui/calibration/diagnostics_window.h"
#include "ui/calibration/lookup_table_window.h"
#include "ui/testing/values_window.h"
#include "workstation/recording_workflow.h"
#include "workstation/workstation.h"

namespace spiro::app {

void redraw_selected_curves(testing::MainWindow& main_window, const workstation::Workstation& ws) {
    constexpr int kRightGraph = 1;
    constexpr int kInGraph = 1;
    testing::MainGraph& graph = main_window.main_graph();
    graph.update_showed_graphs();
    // The count is clamped to 0..kMaxTests, so a stray count never reads past the session's tests;
    // tests are numbered from 1.
    const int tests = std::clamp(ws.session->test_count, 0, core::kMaxTests);
    for (int n = 1; n <= tests; ++n) {
        const core::test_record& test = ws.session->test(n);
        const std::uint32_t colour = workstation::test_colour(test.post, ws.core->colour_inverted);
        // Each test owns two display flags: the expiratory one at 2n-2 and the inspiratory one at
        // 2n-1, so test 3 uses slots 4 and 5.
        const auto slot = static_cast<std::size_t>(2 * n - 2);
        // Only a positive curve index is drawn, so a test with no chosen best curve is skipped
        // even when its flag is set.
        if (ws.core->store.curve_shown[slot] == 1 && test.best_exp_curve > 0)
            graph.draw_best_curve(n, test.best_exp_curve, kRightGraph, kInGraph, colour);
        if (ws.core->store.curve_shown[slot + 1] == 1 && test.best_ins_curve > 0)
            graph.draw_best_curve(n, test.best_ins_curve, kRightGraph, kInGraph, colour);
    }
}

void show_curve_viewer(const WindowSet& windows) {
    auto* viewer = windows.get<calibration::CalibrationCurveWindow>();
    if (viewer == nullptr) return;
    if (viewer->isVisible()) viewer->draw_graphs();  // a shown window gets no show event
    viewer->show();
    viewer->raise();
}

void connect_calibration_viewer(QWidget& window, const WindowSet& windows, testing::MainWindow& main_window,
                                workstation::Workstation& ws, device::DeviceCommands& commands) {
    // The hooks capture references, so the main window, workstation and window set must outlive
    // every window holding a copy.
    calibration::ReanalysisHooks reanalysis;
    reanalysis.redraw_main_graph = [&main_window, &ws] { redraw_selected_curves(main_window, ws); };
    reanalysis.show_values = [&windows] {
        if (auto* values = windows.get<testing::ValuesWindow>()) values->values_button();
    };
    // A window that is none of the four matches no cast and gets no hooks.
    if (auto* viewer = qobject_cast<calibration::CalibrationCurveWindow*>(&window)) {
        calibration::CalibrationCurveWindow::Hooks hooks;
        hooks.show_lookup_table = [&windows] {
            if (QWidget* editor = windows.get<calibration::LookupTableWindow>()) {
                editor->show();
                editor->raise();
            }
        };
        hooks.reanalysis = reanalysis;
        viewer->set_hooks(std::move(hooks));
        viewer->attach_devices(&commands);
    }
    if (auto* editor = qobject_cast<calibration::LookupTableWindow*>(&window))
        editor->set_reanalysis_hooks(reanalysis);
    if (auto* memo = qobject_cast<calibration::DiagnosticsMemoWindow*>(&window))
        memo->set_reanalysis_hooks(reanalysis);
    if (auto* diagnostics = qobject_cast<calibration::DiagnosticsWindow*>(&window)) {
        calibration::DiagnosticsWindow::Hooks hooks;
        hooks.show_curve_viewer = [&windows] { show_curve_viewer(windows); };
        hooks.show_memo_window = [&windows] {
            if (QWidget* memo = windows.get<calibration::DiagnosticsMemoWindow>()) {
                memo->show();
                memo->raise();
            }
        };
        diagnostics->set_hooks(std::move(hooks));
    }
}

}  // namespace spiro::app
