#include "app/workflow_wiring.h"

#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

#include "app/window_buttons.h"
#include "core/core_state.h"
#include "device/device_state.h"
#include "patients/patients_state.h"
#include "report/report_state.h"
#include "testing/testing_state.h"
#include "ui/calibration/diagnostics_window.h"
#include "core/data_folder.h"
#include "ui/core/settings_window.h"
#include "ui/patients/integration_window.h"
#include "ui/patients/patient_window.h"
#include "ui/platform/window_fit.h"
#include "platform/cp1252.h"
#include "ui/predicted/interpretation_window.h"
#include "report/composer.h"
#include "ui/report/report_window.h"
#include "testing/candle_animation.h"
#include "ui/testing/quality_control_window.h"
#include "ui/testing/values_window.h"
#include "ui/testing/volume_time_window.h"
#include "workstation/calibration_run.h"
#include "workstation/consultation_save.h"
#include "workstation/main_graph_actions.h"
#include "workstation/posture_store.h"
#include "workstation/session_report.h"
#include "workstation/status_texts.h"
#include "workstation/stroke_automation.h"
#include "workstation/workstation.h"

namespace spiro::app {

namespace {
constexpr int kHeaderFontWeight = 400;

// The width in pixels of `text` in the font that platform::Surface::set_font(family, 0, height, weight) sets.
int text_width(const std::string& family, int height, int weight, const std::string& text) {
    QFont font(QString::fromStdString(platform::cp1252_to_utf8(family)));
    font.setPixelSize(std::max(height, 1));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    return QFontMetrics(font).horizontalAdvance(QString::fromStdString(platform::cp1252_to_utf8(text)));
}
}  // namespace

WorkflowWiring::WorkflowWiring(workstation::Workstation& ws, platform::Messages& messages,
                               platform::TimeService& time, DeviceWiring& devices,
                               testing::MainWindow& main_window, const WindowSet& windows,
                               std::function<void()> show_about)
    : ws_(ws),
      messages_(messages),
      time_(time),
      devices_(devices),
      main_window_(main_window),
      windows_(windows),
      show_about_(std::move(show_about)),
      workflow_(ws, messages, time, *this, *this),
      end_probe_(ws, main_window.paint_box()) {
    devices_.hooks().set_workflow(&workflow_);
    devices_.hooks().set_end_probe(&end_probe_);
    QObject::connect(&main_window_.toolbar_panel(), &testing::ToolbarPanel::pressed, &connections_,
                     [this](const QString& name) { press(name); });
    main_window_.on_key([this](char key) {
        workflow_.key_press(key);
        show_toolbar();
    });
    main_window_.on_hint([this](const std::string& hint) { show_status_line(hint); });
    main_window_.on_about([this] { workflow_.about_click(); });
    main_window_.on_patient_data([this] { workflow_.patient_data_click(); });
    main_window_.on_settings([this] { workflow_.settings_click(); });
    main_window_.on_integration([this] {
        if (auto* integration = windows_.get<patients::IntegrationWindow>()) integration->open_from_menu();
    });
    device::StatusBarView& bar = main_window_.status_bar_view();
    QObject::connect(&bar, &device::StatusBarView::progress_clicked, &connections_, [this] {
        workflow_.progress_click();
        show_toolbar();
    });
    QObject::connect(&bar, &device::StatusBarView::panel4_clicked, &connections_,
                     [this] { workflow_.panel_click(); });
    QObject::connect(&main_window_.device_timer(), &QTimer::timeout, &connections_,
                     [this] { show_toolbar(); });
    testing::MainGraphHooks& graph = main_window_.main_graph().hooks();
    graph.show_mode = [this] { workflow_.show_mode(); };
    graph.show_info = [this](bool first_draw) { workflow_.show_info(first_draw); };
    // The stroke sequencer presses the toolbar's buttons as the operator would, the Save through the same
    // path as a click.
    timer5_.setObjectName(QStringLiteral("Timer5"));
    timer5_.setInterval(workstation::kStrokeAutomationInterval);
    QObject::connect(&timer5_, &QTimer::timeout, &connections_, [this] {
        bool start_wanted = false;
        workstation::stroke_automation_tick(ws_, stroke_buttons(start_wanted), time_);
        // A Qt timer never fires inside its own handler, so the next stroke's Start (whose test loop waits
        // for the sequencer to press End) must run from the event loop after this tick, not inside it. It
        // is queued only now: the tick processes events after each press, which would run it at once.
        if (start_wanted) QTimer::singleShot(0, &connections_, [this] { press(core::ToolbarButton::start); });
    });
    timer5_.start();
    workflow_.show_tmode();
    show_toolbar();
}

WorkflowWiring::~WorkflowWiring() {
    timer5_.stop();
    testing::MainGraphHooks& graph = main_window_.main_graph().hooks();
    graph.show_mode = nullptr;
    graph.show_info = nullptr;
    set_candle_timer(false);
    set_posture_timer(false);
    devices_.hooks().set_workflow(nullptr);
    devices_.hooks().set_end_probe(nullptr);
    main_window_.on_key(nullptr);
    main_window_.on_hint(nullptr);
    main_window_.on_about(nullptr);
    main_window_.on_patient_data(nullptr);
    main_window_.on_settings(nullptr);
    main_window_.on_integration(nullptr);
}

void WorkflowWiring::press(const QString& object_name) {
    if (const auto button = core::toolbar_button_named(object_name.toStdString())) {
        press(*button);
    } else {
        show_toolbar();
    }
}

void WorkflowWiring::press(core::ToolbarButton button) {
    using B = core::ToolbarButton;
    // Values, Comment, Quality control, Settings and Vol/Time open their windows.
    if (press_window_button(button, windows_)) {
        show_toolbar();
        return;
    }
    switch (button) {
        case B::start:
            // The stroke sequencer's press arrives after its tick: a button grey by then records nothing.
            if (ws_.testing->toolbar.start_enabled == 1) workflow_.start();
            break;
        case B::end_test:
            end_probe_.begin(ws_.session->next_test);
            workflow_.end_test();
            end_probe_.drawn();
            break;
        case B::accept:
            workflow_.accept();
            break;
        case B::reject:
            workflow_.reject();
            break;
        case B::test_type:
            workflow_.change_test_type();
            break;
        case B::pre_post:
            workflow_.pre_post();
            break;
        case B::clear:
            workflow_.clear();
            break;
        case B::save:
            save();
            break;
        case B::patient:
            workflow_.patient_data_click();
            break;
        case B::predicted:
            main_window_.main_graph().predicted_graph_click(messages_);
            break;
        case B::exit:
            close_main_window();
            break;
        case B::print:
            // The candle window closes and the settings window's grid-colour box shows the stored colour;
            // the report window composes the consultation in memory and shows it.
            hide<testing::CandleWindow>();
            if (auto* settings = windows_.get<core::SettingsWindow>()) settings->show_grid_colour();
            if (auto* report = windows_.get<report::ReportWindow>()) report::print_button(*report);
            break;
        case B::toolbox:
        case B::values:
        case B::volume_time:
        case B::comment:
        case B::quality:
            break;  // the window buttons above
    }
    show_toolbar();
}

void WorkflowWiring::show_patient_window() {
    if (auto* window = windows_.get<patients::PatientWindow>()) {
        window->open_from_main();
    } else {
        show<patients::PatientWindow>();
    }
}

workstation::StrokeButtons WorkflowWiring::stroke_buttons(bool& start_wanted) {
    workstation::StrokeButtons buttons;
    buttons.end = [this] { press(core::ToolbarButton::end_test); };
    buttons.accept = [this] { press(core::ToolbarButton::accept); };
    buttons.start = [&start_wanted] { start_wanted = true; };
    buttons.save = [this] { press(core::ToolbarButton::save); };
    return buttons;
}

// Save: the consultation with the patient being edited (the Workstation's record, whether the patient window
// was ever opened or not); after the consultation and the results file the report window composes and shows
// the saved consultation and writes its metafile and JPEG pages.
void WorkflowWiring::save() {
    workstation::SaveContext c = test_save_context();
    workstation::save_tests(c, test_save_hooks());
    // A patient window that is there shows the lists as the save left them.
    if (auto* window = windows_.get<patients::PatientWindow>()) window->show_lists();
}

// The save writes the consultation and redraws the header; it reads no consultation back (what the wiring
// test lets stay empty says why). A height or weight it refuses is pointed at in the patient window when
// that window is open; a closed one is not made or opened for it.
workstation::SaveContext WorkflowWiring::test_save_context() {
    workstation::SaveContext c{ws_, messages_, time_, {}, nullptr, nullptr, nullptr, nullptr, nullptr};
    c.hooks.show_mode = [this] { workflow_.show_mode(); };
    c.focus_measure = [this](patients::BodyMeasure measure) {
        if (auto* window = windows_.find<patients::PatientWindow>())
            window->point_at_refused_measure(measure);
    };
    return c;
}

workstation::TestSaveHooks WorkflowWiring::test_save_hooks() {
    workstation::TestSaveHooks hooks;
    hooks.refresh_serial = [this] {
        workstation::refresh_serial(ws_.device->link, devices_.command_link(), devices_.commands());
    };
    hooks.status_line = [this](const std::string& text) { show_status_line(text); };
    hooks.show_report = [this] {
        auto* report_window = windows_.get<report::ReportWindow>();
        if (report_window == nullptr) return;
        const patients::PatientFields& patient = ws_.patients->edited;
        report::save_report_pages(*report_window, report_window->context(),
                                  workstation::report_photo(patient.photo_file_name, patient.patient_picture,
                                                            patient.patient_picture_length),
                                  patient.manual_report);
    };
    hooks.calibration_save = [this] { save_calibration(); };
    return hooks;
}

void WorkflowWiring::save_calibration() {
    workstation::CalibrationSaveContext c{ws_, messages_, time_, &devices_.calibration_memory(),
                                          calibration_save_hooks()};
    workstation::save_calibration_run(c);
    show_toolbar();
}

workstation::CalibrationSaveHooks WorkflowWiring::calibration_save_hooks() {
    workstation::CalibrationSaveHooks hooks;
    hooks.status_line = [this](const std::string& text) { show_status_line(text); };
    hooks.show_mode = [this] { workflow_.show_mode(); };
    // The run's report pages are named after the run file (the current consultation); a run has no
    // patient picture and no manual report.
    hooks.show_report = [this] {
        if (auto* report_window = windows_.get<report::ReportWindow>())
            report::save_report_pages(*report_window, report_window->context(), nullptr, std::string());
    };
    hooks.redraw_stored_curves = [this] { redraw_stored_curves(); };
    hooks.diagnostics_labels = [this](const std::array<std::string, 5>& labels) {
        QWidget* diagnostics = windows_.get<calibration::DiagnosticsWindow>();
        if (diagnostics == nullptr) return;
        for (int i = 0; i < 5; ++i) {
            if (auto* label = diagnostics->findChild<QLabel*>(QString("CalibrationLabel%1").arg(i + 1)))
                label->setText(QString::fromStdString(labels[static_cast<std::size_t>(i)]));
        }
    };
    return hooks;
}

void WorkflowWiring::show_status_line(const std::string& text) {
    workstation::show_status_line(ws_, text);
    main_window_.status_bar_view().show_state(ws_.device->link);
}

void WorkflowWiring::redraw_stored_curves() {
    testing::MainGraph& graph = main_window_.main_graph();
    graph.update_showed_graphs();
    const core::ses& s = ws_.session;
    for (int slot = 1; slot <= 2 * std::min(s.test_count, core::kMaxTests); ++slot) {
        if (ws_.core->store.curve_shown[static_cast<std::size_t>(slot - 1)] != 1) continue;
        const int test = (slot - 1) / 2 + 1;
        const core::test_record& t = s.test(test);
        draw_best_curve(test, slot % 2 == 1 ? t.best_exp_curve : t.best_ins_curve,
                        workstation::test_colour(t.post, ws_.core->colour_inverted));
    }
}

void WorkflowWiring::show_settings_window() {
    press_window_button(core::ToolbarButton::toolbox, windows_);
}

void WorkflowWiring::show_toolbar() {
    main_window_.toolbar_panel().show_state(ws_.testing->toolbar, ws_.core->colour_inverted);
    main_window_.status_bar_view().show_state(ws_.device->link);
}

// A stored test's best curve in the right-hand graph.
void WorkflowWiring::draw_best_curve(int test, int curve, std::uint32_t colour) {
    constexpr int kRightGraph = 1;
    constexpr int kInGraph = 1;
    main_window_.main_graph().draw_best_curve(test, curve, kRightGraph, kInGraph, colour);
}

// Writes `text` at (x, y) of the main graph in a strip `height` window units high, restored first from the
// clean background, in the report font scaled with the graph. The left graph's flow figures stand from x 285
// on, left of its axis: the font is made smaller until the text ends before them, so that a long header
// ("Full Calibration (10 maneuvres): FVC ") is neither cut nor written over the figures. The strip restored
// and shown reaches at least as far as the text may.
void WorkflowWiring::draw_graph_text(int x, int y, int width, int height, int shown_width,
                                     const std::string& text, std::uint32_t colour) {
    constexpr int kFlowFiguresLeft = 285;
    constexpr int kGap = 3;                 // window units left free before the figures
    constexpr int kSmallestTextHeight = 6;  // pixels
    testing::MainGraph& graph = main_window_.main_graph();
    platform::Surface& surface = graph.main_surface();
    if (!surface.has_size()) return;
    const testing::GraphScale& s = graph.scale();
    const int px = s.px(x), py = s.py(y);
    const int room = s.px(kFlowFiguresLeft - kGap - x);
    const int restored = std::max(s.px(width), room);
    surface.copy_rect(px, py, restored, s.py(height), graph.main_background(), px, py);
    const std::string& family = ws_.report->report_font_name;
    int text_height = s.py(height * 0.8);
    while (text_height > kSmallestTextHeight &&
           text_width(family, text_height, kHeaderFontWeight, text) > room)
        --text_height;
    surface.set_font(family, 0, text_height, kHeaderFontWeight);
    surface.set_text_colour(colour);
    surface.set_transparent_text(true);
    surface.text_out(px, py, text);
    main_window_.paint_box().show_area(px, py, px + std::max(s.px(shown_width), restored), py + s.py(height));
}

// The work-mode header: a strip 300 x 25 at (20, 430), of which 280 are shown; the text ends before x 282.
void WorkflowWiring::show_mode(const std::string& header, std::uint32_t colour) {
    draw_graph_text(20, 430, 300, 25, 280, header, colour);
}

// The instruction line: a strip 200 x 15 at (10, 3), of which 300 are shown; the text ends before x 282,
// left of the flow figure "15".
void WorkflowWiring::show_info(const std::string& line, std::uint32_t colour) {
    draw_graph_text(10, 3, 200, 15, 300, line, colour);
}

testing::CandleWindow* WorkflowWiring::candle_window() const {
    return windows_.get<testing::CandleWindow>();
}

testing::PostureWindow* WorkflowWiring::posture_window() const {
    return windows_.get<testing::PostureWindow>();
}

// The candle picture is loaded at the first Start that finds it; without "candles.loc" the window stays
// empty.
void WorkflowWiring::prepare_candles() {
    if (testing::CandleWindow* candles = candle_window(); candles != nullptr && !candles->candles_loaded()) {
        if (const auto file = core::find_installed_file(ws_.core->data_folder, "candles.loc")) {
            candles->load_candles(*file);
        }
        workstation::candle_picture_loaded(ws_, candles->candles_loaded());
    }
    std::uniform_int_distribution<std::int32_t> frame(0, testing::kFlickerTop - 1);
    testing::prepare_candles(ws_.device->acquisition.live, [this, &frame] { return frame(random_); });
}

void WorkflowWiring::set_candle_timer(bool on) {
    // The timer of a window never made is not running.
    testing::CandleWindow* candles = on ? candle_window() : windows_.find<testing::CandleWindow>();
    if (candles == nullptr) return;
    if (on) {
        candles->animation_timer().start();
    } else {
        candles->animation_timer().stop();
    }
}

void WorkflowWiring::set_posture_timer(bool on) {
    testing::PostureWindow* posture = on ? posture_window() : windows_.find<testing::PostureWindow>();
    if (posture == nullptr) return;
    if (on) {
        posture->posture_timer().start();
    } else {
        posture->posture_timer().stop();
    }
}

void WorkflowWiring::hide_posture() {
    hide<testing::PostureWindow>();
}

void WorkflowWiring::show_candles() {
    show<testing::CandleWindow>();
}

void WorkflowWiring::close_candles() {
    hide<testing::CandleWindow>();
}

void WorkflowWiring::show_volume_time_window() {
    show<testing::VolumeTimeWindow>();
}

void WorkflowWiring::show_posture(bool caption_3d) {
    QWidget* w = windows_.get<testing::PostureWindow>();
    if (w == nullptr) return;
    if (caption_3d) w->setWindowTitle(QString::fromLatin1(workstation::kPostureCaption3d));
    keep_clear_of_toolbar(*w);
    w->show();
}

// A window that opens over the bottom of the main window goes up until the toolbar and the status line below
// the graphs stay free: the buttons must stay within reach while the window is shown.
void WorkflowWiring::keep_clear_of_toolbar(QWidget& window) {
    const QWidget& toolbar = main_window_.toolbar_panel();
    if (!toolbar.isVisible()) return;
    const QRect bottom(toolbar.mapToGlobal(QPoint(0, 0)),
                       QPoint(toolbar.mapToGlobal(QPoint(toolbar.width(), 0)).x(),
                              main_window_.frameGeometry().bottom()));
    const QMargins margins = platform::frame_margins(window);
    // Inside the screen first, so that a window pushed in from the right is lifted too.
    const QRect frame = platform::fitted_frame(window.geometry().marginsAdded(margins),
                                               platform::available_area_of(window));
    window.setGeometry(platform::frame_clear_of(frame, bottom).marginsRemoved(margins));
}

bool WorkflowWiring::candles_visible() {
    QWidget* w = windows_.find<testing::CandleWindow>();
    return w != nullptr && w->isVisible();
}

void WorkflowWiring::hide_windows_for_test() {
    hide<testing::ValuesWindow>();
    hide<predicted::InterpretationWindow>();
    hide<testing::QualityControlWindow>();
    hide<report::ReportWindow>();
    hide<core::SettingsWindow>();
    hide<patients::PatientWindow>();
}

void WorkflowWiring::show_about() {
    if (show_about_) show_about_();
}

}  // namespace spiro::app
