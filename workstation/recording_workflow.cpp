#include "workstation/recording_workflow.h"

#include <algorithm>
#include <cstdio>

#include "calibration/calibration_file.h"
#include "calibration/calibration_state.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/motion_channels.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "device/acquisition_tick.h"
#include "device/btps.h"
#include "device/device_state.h"
#include "device/flow_conversion.h"
#include "device/report_ring.h"
#include "predicted/predicted_state.h"
#include "report/report_state.h"
#include "testing/best_tests.h"
#include "testing/manoeuvre_analysis.h"
#include "testing/predicted_values.h"
#include "testing/repeatability.h"
#include "testing/testing_state.h"
#include "testing/toolbar_texts.h"
#include "workstation/main_graph_actions.h"
#include "workstation/status_texts.h"
#include "workstation/workstation.h"
#include "workstation/workstation_negotiation.h"

namespace spiro::workstation {

using namespace spiro::testing;

namespace {

std::int32_t effective_rate(std::int32_t rate) {
    return rate == 0 ? 335 : rate;
}

// The long time format of the test's time text: "h:mm:ss AM" (11 characters from 10 o'clock on).
std::string long_time_text(const platform::LocalDateTime& now) {
    const int hour12 = now.hour % 12 == 0 ? 12 : now.hour % 12;
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d:%02d %s", hour12, now.minute, now.second,
                  now.hour < 12 ? "AM" : "PM");
    return text;
}

}  // namespace

std::uint32_t test_colour(std::uint8_t post, std::uint8_t colour_inverted) {
    if (post == 1) return kColourFuchsia;
    return colour_inverted == 1 ? kColourBlue : kColourAqua;
}

std::uint32_t header_colour(std::uint8_t colour_inverted) {
    return colour_inverted == 1 ? kColourBlack : kColourLime;
}

TestWorkflow::TestWorkflow(workstation::Workstation& ws, platform::Messages& messages,
                           platform::TimeService& time, WorkflowDevice& device, TestScreen& screen)
    : ws_(ws), messages_(messages), time_(time), device_(device), screen_(screen) {}

void TestWorkflow::set_status(const std::string& text) {
    ws_.device->link.status_bar.static_text3 = text;
    ws_.device->link.status_bar.static_text3_blue = 0;
}

void TestWorkflow::set_progress(int percent) {
    ws_.device->link.status_bar.progress = std::clamp(percent, 0, 100);
}

// ---- Start ----

// The guards that come before anything changes. True when Start must return.
bool TestWorkflow::start_refused_before_reset() {
    // A test is recorded only where Start's button records one: a patient's test in testing, a syringe
    // stroke in a calibration run. In a recall the test would land in the recalled consultation (which Save
    // cannot save and the patient window's Save/Edit would file), and while a quick run is being stored it
    // would land in the run; the key P and the stroke sequencer reach this as the button does.
    if (!records_tests(ws_.core->store.work_mode)) return true;
    const device::DeviceLinkState& link = ws_.device->link;
    // A recognised spirometer is negotiated before it may record: a P pressed during the calibration read
    // would otherwise start a test in the middle of it. Devices never negotiated are not held back.
    if (link.device_present == 1 && link.no_device_mode == 0 && link.device_ready == 0) return true;
    // A second Start during a running test changes nothing and drops no pending report.
    if (ws_.testing->test_running == 1) return true;

    ws_.session->channel_flag = core::motion_channel_flag(link.radio_device == 1);
    time_.process_events();
    if (link.device_present != 1) {
        messages_.warning(ws_.texts->txt_make_sure_spirometer_plugged_in + ".");
        return true;
    }
    device::drop_pending_reports(ws_.device->ring);
    time_.process_events();
    if (ws_.testing->test_running == 1) return true;  // started while the messages above were handled
    // A recalled consultation is converted and stored at its own sample rate: a test recorded at another
    // rate would be reprocessed at the wrong one once the file is read again.
    if (ws_.core->session_loaded == 1 &&
        effective_rate(ws_.session->sample_rate) != effective_rate(link.device_sample_rate)) {
        messages_.warning(ws_.texts->txt_sample_rate_differs);
        return true;
    }
    // The working set is reloaded from the calibration file before anything of the test changes: a file
    // that cannot be read ends Start with its error, so no test is ever recorded with a set that was never
    // loaded (all zeros after such a start-up), and the session keeps what it held.
    const calibration::CalibrationLoad load = calibration::load_working_calibration(
        ws_.core->data_folder, ws_.calibration, device_set_for_calibration_loader(ws_));
    for (const std::string& message : load.messages) messages_.error(message);
    return load.unreadable || ws_.testing->test_running == 1;  // or started while a message was open
}

void TestWorkflow::start() {
    if (start_refused_before_reset()) return;
    start_test();
    // Every path from here ends the same way.
    screen_.set_candle_timer(false);
    ws_.testing->test_running = 0;
    ws_.device->memory.old_streaming = 0;
    screen_.toolbar_changed();
}

void TestWorkflow::start_test() {
    workstation::Workstation& ws = ws_;
    testing::TestingState& t = ws.testing;
    core::StoreState& store = ws.core->store;
    device::AcquisitionState& acq = ws.device->acquisition;
    device::DeviceLinkState& link = ws.device->link;
    const core::WorkMode work_mode = store.work_mode;

    // Stroke automation of the new stroke.
    t.reset_stroke_automation();
    device::LiveFeedbackState& live = acq.live;
    live.reset_stroke_automation();

    // The incentive's targets: the set's values as they stand, without the settings' percentages.
    testing::predict_consultation({ws.predicted->norm, ws.session, store.test_type},
                                  {.mvv_set = false, .adjust = false});

    if (link.radio_device == 1) {
        if (ws.settings->tilt_3d == 1) screen_.show_posture(true);
        screen_.set_posture_timer(true);
    } else {
        if (ws.settings->tilt_3d == 0) screen_.hide_posture();
        screen_.set_posture_timer(false);
    }
    time_.process_events();
    if (ws.settings->candles == 1 && work_mode == core::WorkMode::testing &&
        store.test_type != core::TestType::mvv) {
        screen_.prepare_candles();
        time_.process_events();
        screen_.show_candles();
        time_.process_events();
        screen_.set_candle_timer(true);
        time_.process_events();
    }

    ws.session->sample_rate = link.device_sample_rate;
    t.calibration_analysed = false;
    acq.reset_counts_for_start();
    live.reset_candles_and_zero_line();

    if (link.device_present == 0) {
        messages_.warning(ws.texts->txt_spirometer_offline_connect);
        return;
    }
    if (ws.settings->show_vt == 1 && work_mode == core::WorkMode::testing) {
        screen_.show_volume_time_window();
        screen_.clear_vol_time();
    }

    t.reset_for_start();
    acq.reset_breath_for_start();
    live.reset_live_plot();
    ws.report->print_from_patients = 0;  // the report of this consultation is no trend report

    screen_.hide_windows_for_test();

    if (work_mode == core::WorkMode::full_calibration) ws.calibration->cal_strokes = kFullCalibrationStrokes;
    if (work_mode == core::WorkMode::quick_calibration)
        ws.calibration->cal_strokes = kQuickCalibrationStrokes;
    if (is_calibration_run(work_mode) && ws.session->next_test > ws.calibration->cal_strokes) {
        messages_.warning(work_mode == core::WorkMode::full_calibration
                              ? ws.texts->txt_ten_strokes_already_performed
                              : std::string(kThreeStrokesPerformed));
        return;
    }
    if (ws.session->next_test > core::kMaxTests) {
        messages_.warning(ws.texts->txt_test_limit_exceeded);
        return;
    }

    // A test that ended and was neither accepted nor rejected is dropped: its slot is recorded over.
    t.awaiting_accept = 0;
    // A syringe run is recorded in the room as the settings give it, not in the climate of a consultation
    // shown before the run: its run file and report carry them. The fit reads none of them.
    if (core::is_calibration_run(work_mode)) copy_run_room();
    // The flow temperature, the BTPS factors and the calibration climate convert every test of the
    // consultation, live and when it is read again: they are taken with its first test only, never over
    // values its stored tests were converted with.
    if (ws.core->session_loaded == 0 && ws.session->test_count == 0) copy_session_values();

    core::ToolbarState& bar = t.toolbar;
    bar.accept_enabled = bar.reject_enabled = bar.clear_enabled = bar.save_enabled = 0;
    t.test_running = 1;
    screen_.toolbar_changed();
    if (link.device_present != 1) return;

    t.start_pressed = 1;
    screen_.clear_left_graph();
    screen_.clear_vol_time();
    show_info(true);
    screen_.show_graphic_info(true);
    // The consultation's coefficients convert every test it holds, live and when it is read again, so they
    // are the set reloaded before the reset and are taken only for the first test.
    if (ws.core->session_loaded == 0 && ws.session->test_count == 0) copy_session_coefficients();
    device::compute_session_continuations(ws.session);

    t.test_finished = 0;
    device::reset_acquisition_for_start(acq);
    t.tests_saved = 0;
    if (ws.session->test_count == 0) store.curve_shown.fill(0);
    ws.session->next_test = std::min(ws.session->next_test, core::kMaxTests);
    stamp_test();

    live.plot_x = acq.volume / 100 + 150;
    live.plot_y = live.fv_zero_y + acq.signed_flow;
    screen_.start_live_pen(ws.core->colour_inverted == 0 ? kColourSilver : kColourGrey);

    send_start_command();

    t.acquiring = 1;
    live.auto_exp_volume = live.auto_insp_volume = 0;
    if (link.status_bar.lamp_brush == device::LampColour::lime) {
        device_.bind_spirometer();
        device_.bind_climate();
    }
    if (t.acquiring == 1) {
        run_test_loop();
        set_progress(0);
        t.start_pressed = 0;
        t.test_running = 0;
    } else {
        bar.fvc_enabled = bar.clear_enabled = bar.pre_post_enabled = bar.start_enabled = 0;
        bar.end_test_enabled = bar.accept_enabled = bar.reject_enabled = bar.save_enabled = 0;
    }
}

void TestWorkflow::copy_session_values() {
    core::ses& s = ws_.session;
    s.cal_temp = ws_.device->cal_temp;
    s.cal_humidity = ws_.device->cal_humidity;
    s.cal_pressure = ws_.device->cal_pressure;
    s.flow_temp = ws_.settings->flow_temp;
    s.btps_exp_factor = device::btps_exp(s.pressure, s.room_temp, s.flow_temp);
    s.btps_ins_factor = device::btps_ins(s.pressure, s.room_temp, s.flow_temp);
    s.calibrated_date = ws_.settings->calibrated_date;
    s.checked_date = ws_.settings->checked_date;
}

void TestWorkflow::copy_run_room() {
    core::ses& s = ws_.session;
    s.pressure = ws_.settings->pressure;
    s.room_temp = ws_.settings->room_temp;
    s.humidity = ws_.settings->humidity;
}

void TestWorkflow::copy_session_coefficients() {
    const calibration::CalibrationState& c = ws_.calibration;
    core::ses& s = ws_.session;
    s.exp_coef[0] = c.ecoefa;
    s.exp_coef[1] = c.ecoefb;
    s.exp_coef[2] = c.ecoefc;
    s.exp_coef[3] = c.ecoefd;
    s.exp_coef[4] = c.ecoefe;
    s.ins_coef[0] = c.icoefa;
    s.ins_coef[1] = c.icoefb;
    s.ins_coef[2] = c.icoefc;
    s.ins_coef[3] = c.icoefd;
    s.ins_coef[4] = c.icoefe;
}

void TestWorkflow::stamp_test() {
    core::ses& s = ws_.session;
    const platform::LocalDateTime now = time_.local_now();
    s.test_year = static_cast<std::uint16_t>(now.year);
    s.test_month = static_cast<std::uint16_t>(now.month);
    s.test_day = static_cast<std::uint16_t>(now.day);
    s.test_hour = static_cast<std::uint16_t>(now.hour);
    s.test_minute = static_cast<std::uint16_t>(now.minute);
    s.test_second = static_cast<std::uint16_t>(now.second);
    // The slot starts empty: nothing of a dropped or rejected test (its segments, its samples past the new
    // test's end) stays with the new one.
    core::test_record& test = s.test(s.next_test);
    test = core::test_record{};
    device::reserve_test_record(test, s.sample_rate);
    test.post = ws_.core->store.post_mode;
    test.time_text = long_time_text(now);
}

void TestWorkflow::send_start_command() {
    if (ws_.device->link.no_device_mode == 0) {
        device_.flush_input_queue();
        time_.sleep(kStartCommandGap);
        time_.process_events();
        device_.start_streaming();
        time_.sleep(kStartCommandGap);
        device_.start_streaming();
        time_.sleep(kStartCommandGap);
        time_.process_events();
        device_.flush_input_queue();
    }
    time_.sleep(kStartSettle);
}

void TestWorkflow::run_test_loop() {
    time_.wait_until([this] { return ws_.testing->test_finished != 0; }, kTestLoopWait);
}

// ---- End ----

void TestWorkflow::end_test() {
    testing::TestingState& t = ws_.testing;
    if (t.toolbar.end_test_enabled == 1) {
        t.calibration_analysed = 0;
        if (ws_.device->link.device_present == 0) {
            messages_.warning(ws_.texts->txt_spirometer_offline_connect);
        } else {
            t.test_finished = 1;
            if (screen_.candles_visible()) screen_.close_candles();
            if (t.test_running == 1) {
                t.toolbar.accept_enabled = t.toolbar.reject_enabled = 1;
                set_status(ws_.texts->txt_accept_or_reject_play);
                screen_.toolbar_changed();
                analyse_and_draw(ws_.session->next_test);
            }
        }
    }
    t.auto_test_ended = 1;
}

void TestWorkflow::analyse_at_sample_limit(int test) {
    analyse_and_draw(test);
}

void TestWorkflow::analyse_and_draw(int test_number) {
    if (test_number < 1 || test_number > core::kMaxTests) return;
    ws_.testing->awaiting_accept = 1;
    AnalysisOptions options;
    options.test_type = ws_.core->store.test_type;
    options.extrapolation_mode = ws_.testing->extrapolation_mode;
    analyse_ended_test(ws_.session, test_number, options);

    const core::test_record& test = ws_.session->test(test_number);
    const std::uint32_t colour = test_colour(ws_.core->store.post_mode, ws_.core->colour_inverted);
    for (std::int32_t i = 1; i <= test.curve_count; ++i) {
        if (i == test.best_exp_curve) screen_.show_selected(test_number, i, colour);
        if (i == test.best_ins_curve) screen_.show_selected(test_number, i, colour);
    }
    set_progress(0);
    screen_.clear_vol_time();
    screen_.draw_test_volume_time(test_number, test.best_exp_curve, colour);
    screen_.display_pre_best(test_number);
    screen_.toolbar_changed();
    screen_.show_drawing_now();
}

// ---- Accept and Reject ----

void TestWorkflow::accept() {
    testing::TestingState& t = ws_.testing;
    core::ToolbarState& bar = t.toolbar;
    core::ses& s = ws_.session;
    device::LiveFeedbackState& live = ws_.device->acquisition.live;
    if (bar.accept_enabled == 1) {
        t.calibration_analysed = 0;
        if (ws_.settings->auto_button_press == 1) live.acq_query_flag = 0;
        bool keep = true;
        if (live.acq_query_flag == 1) {
            keep = messages_.ask_yes_no(platform::MessageKind::Warning,
                                        ws_.texts->txt_excessive_flow_measured + "?");
            if (keep) live.acq_query_flag = 0;
        }
        if (!keep) {
            t.awaiting_accept = 0;
            screen_.clear_left_graph();
            bar.accept_enabled = bar.reject_enabled = 0;
            const core::WorkMode mode = ws_.core->store.work_mode;
            if (mode == core::WorkMode::testing || mode == core::WorkMode::recall) bar.pre_post_enabled = 1;
            enable_after_decision();
            set_status(ws_.texts->txt_test_rejected);
            screen_.toolbar_changed();
            if (t.vt_window_shown == 1) draw_best_on_volume_time();
        } else {
            t.awaiting_accept = 0;
            s.next_test += 1;
            s.test_count = s.next_test - 1;
            segment_test(s, s.test_count, ws_.core->store.test_type);
            screen_.draw_test_curves(s.test_count);

            set_status(ws_.texts->txt_test_accepted);
            bar.save_enabled = 1;
            bar.accept_enabled = bar.reject_enabled = 0;
            enable_after_decision();
            screen_.toolbar_changed();
            time_.process_events();

            screen_.clear_left_graph();
            rank_and_grade();
            show_newest_test();
            bar.accept_enabled = bar.reject_enabled = 0;
            time_.process_events();
            if (t.vt_window_shown == 1) draw_best_on_volume_time();
            screen_.toolbar_changed();
        }
    }
    t.auto_test_accepted = 1;
}

void TestWorkflow::reject() {
    testing::TestingState& t = ws_.testing;
    core::ToolbarState& bar = t.toolbar;
    core::ses& s = ws_.session;
    if (bar.reject_enabled != 1) return;
    t.calibration_analysed = 0;
    set_status(ws_.texts->txt_test_rejected);
    enable_after_decision();
    bar.accept_enabled = bar.reject_enabled = 0;
    screen_.toolbar_changed();
    time_.process_events();
    t.awaiting_accept = 0;
    screen_.clear_left_graph();
    if (s.test_count == 0) {
        t.test_type_locked = 0;
        return;
    }
    bar.save_enabled = 1;
    segment_test(s, s.test_count, ws_.core->store.test_type);
    screen_.draw_test_curves(s.test_count);
    rank_and_grade();
    show_newest_test();
    if (t.vt_window_shown == 1) draw_best_on_volume_time();
    find_variance(s);
    show_grade();
    screen_.toolbar_changed();
}

// Accept's recalculation, markers, choices in force, repeatability and grades (Reject restores the same).
void TestWorkflow::rank_and_grade() {
    core::ses& s = ws_.session;
    recalculate_tests(s, ws_.testing->extrapolation_mode);
    if (s.test_count >= 1 && s.test_count <= core::kMaxTests)
        screen_.show_test_label(s.test_count, s.test(s.test_count).time_text);
    screen_.show_best_tests(testing::shown_best_tests(s));
    // The markers are erased even when no rank-1 pre test exists (only Post tests stored).
    screen_.refresh_best_markers(testing::best_test_markers(s));
    fill_choices_in_force(s);
    find_variance(s);
    show_grade();
}

void TestWorkflow::show_grade() {
    screen_.show_grade(grade_tests(ws_));
}

void TestWorkflow::draw_best_on_volume_time() {
    const core::ses& s = ws_.session;
    screen_.clear_vol_time();
    if (s.best_pre_test > 0) {
        screen_.draw_test_volume_time(s.best_pre_test, s.test(s.best_pre_test).best_exp_curve,
                                      test_colour(0, ws_.core->colour_inverted));
    }
    if (s.best_post_test > 0) {
        screen_.draw_test_volume_time(s.best_post_test, s.test(s.best_post_test).best_exp_curve,
                                      kColourFuchsia);
    }
}

// With "show new tests" on, the newest test's two curves are marked shown and drawn in its colour.
void TestWorkflow::show_newest_test() {
    core::ses& s = ws_.session;
    if (ws_.core->store.show_new_tests != 1) return;
    const auto n = static_cast<std::size_t>(s.test_count);
    ws_.core->store.curve_shown.at(2 * n - 2) = 1;
    ws_.core->store.curve_shown.at(2 * n - 1) = 1;
    screen_.update_showed_graphs();
    const core::test_record& test = s.test(s.test_count);
    const std::uint32_t colour = test_colour(test.post, ws_.core->colour_inverted);
    screen_.draw_best_curve(s.test_count, test.best_exp_curve, colour);
    screen_.draw_best_curve(s.test_count, test.best_ins_curve, colour);
}

// What Accept and Reject enable besides their own buttons.
void TestWorkflow::enable_after_decision() {
    core::ToolbarState& bar = ws_.testing->toolbar;
    bar.comment_enabled = bar.print_enabled = bar.toolbox_enabled = 1;
    if (ws_.core->session_loaded == 0) bar.clear_enabled = 1;
    bar.patient_interface_enabled = 1;
}

// ---- Toolbar texts, modes and small buttons ----

void TestWorkflow::set_test_type_caption() {
    const auto caption = test_type_caption(ws_.texts, ws_.core->store.test_type, ws_.settings->spiro_mode);
    if (caption) ws_.testing->toolbar.test_type_caption = *caption;
}

void TestWorkflow::show_tmode() {
    set_test_type_caption();
    screen_.toolbar_changed();
}

void TestWorkflow::show_mode() {
    const core::StoreState& store = ws_.core->store;
    ModeInputs in;
    in.work_mode = store.work_mode;
    in.test_type = store.test_type;
    in.spiro_mode = ws_.settings->spiro_mode;
    in.post_mode = store.post_mode;
    in.test_count = ws_.session->test_count;
    in.test_type_changed = ws_.testing->test_type_changed;
    refresh_save_hint(ws_);
    set_test_type_caption();
    screen_.show_mode(mode_header(ws_.texts, in), header_colour(ws_.core->colour_inverted));
    screen_.toolbar_changed();
}

void TestWorkflow::show_info(bool draw) {
    if (!draw) return;
    const auto line = instruction_line(ws_.texts, ws_.core->store.work_mode, ws_.core->store.test_type);
    screen_.show_info(line.value_or(std::string()), header_colour(ws_.core->colour_inverted));
}

void TestWorkflow::change_test_type() {
    testing::TestingState& t = ws_.testing;
    core::StoreState& store = ws_.core->store;
    if (t.test_type_locked == 1) {
        messages_.warning(ws_.texts->txt_unable_change_settings_test);
        return;
    }
    if (store.work_mode == core::WorkMode::testing) {
        if (ws_.session->test_count >= 1) {
            messages_.warning(ws_.texts->txt_unable_change_settings_test);
            return;
        }
        t.test_type_changed = 1;
        // FVC, SVC, MVV, then FVC again.
        switch (store.test_type) {
            case core::TestType::fvc:
                store.test_type = core::TestType::svc;
                break;
            case core::TestType::svc:
                store.test_type = core::TestType::mvv;
                break;
            default:
                store.test_type = core::TestType::fvc;
                break;
        }
        show_tmode();
        show_mode();
    } else if (store.work_mode == core::WorkMode::recall) {
        messages_.warning(ws_.texts->txt_unable_change_settings_recall);
    }
}

void TestWorkflow::pre_post() {
    core::StoreState& store = ws_.core->store;
    core::ToolbarState& bar = ws_.testing->toolbar;
    if (store.patient_selected != 1) return;
    store.work_mode = core::WorkMode::testing;
    bar.start_enabled = bar.end_test_enabled = 1;
    if (ws_.core->session_loaded == 0) bar.clear_enabled = 1;
    const core::ses& s = ws_.session;
    if (s.test_count == 0) {
        screen_.toolbar_changed();
        return;
    }
    const std::uint8_t last = s.test(std::min(s.test_count, core::kMaxTests)).post;
    if (last == 1 && ws_.core->session_loaded == 0) bar.clear_enabled = 0;
    const bool back_to_pre_allowed = last == 0 && ws_.core->session_loaded == 0;
    if (store.post_mode == 0) {
        store.post_mode = 1;
    } else if (back_to_pre_allowed) {
        store.post_mode = 0;
    }
    bar.post_look = store.post_mode;
    bar.start_enabled = bar.end_test_enabled = 1;
    show_mode();
}

void TestWorkflow::clear() {
    auto& lines = ws_.predicted->interp_lines;
    std::fill(lines.begin(), lines.begin() + 5, std::string());
    if (!messages_.ask_yes_no(platform::MessageKind::Warning, ws_.texts->txt_current_tests_will_be_cleared)) {
        return;
    }
    testing::TestingState& t = ws_.testing;
    t.test_type_locked = 0;
    t.awaiting_accept = 0;
    set_progress(0);
    set_status("");
    t.test_finished = 1;
    screen_.clear_vol_time();
    core::clear_tests_and_serial(ws_.session, ws_.core->store);
    screen_.clear_all();
    core::ToolbarState& bar = t.toolbar;
    bar.accept_enabled = bar.reject_enabled = 0;
    if (ws_.device->link.device_present == 1) bar.start_enabled = 1;
    bar.save_enabled = 0;
    const core::WorkMode mode = ws_.core->store.work_mode;
    if (mode == core::WorkMode::testing || mode == core::WorkMode::recall ||
        mode == core::WorkMode::calibration_check) {
        bar.post_look = 0;
    }
    ws_.core->store.post_mode = 0;
    screen_.toolbar_changed();
}

void TestWorkflow::reset_graphs() {
    testing::TestingState& t = ws_.testing;
    t.awaiting_accept = 0;
    set_progress(0);
    set_status("");
    t.test_finished = 1;
    screen_.clear_vol_time();
    core::clear_session(ws_.session, ws_.core->store,
                        core::PatientDefaults{ws_.texts->txt_0_per_day, ws_.texts->txt_caucasian});
    screen_.clear_all();
    const core::WorkMode mode = ws_.core->store.work_mode;
    if (mode == core::WorkMode::testing || mode == core::WorkMode::recall ||
        mode == core::WorkMode::calibration_check) {
        t.toolbar.post_look = 0;
    }
    ws_.core->store.post_mode = 0;
    screen_.toolbar_changed();
}

void TestWorkflow::key_press(char key) {
    switch (key) {
        case 'P':
        case 'p':
            // The key presses Start: a grey button records nothing.
            if (ws_.testing->toolbar.start_enabled == 1) start();
            break;
        case 'S':
        case 's':
            end_test();
            break;
        case 'A':
        case 'a':
            accept();
            break;
        case 'R':
        case 'r':
            reject();
            break;
        default:
            break;
    }
}

void TestWorkflow::progress_click() {
    device::BaselineState& b = ws_.device->acquisition.baseline;
    b.force_baseline = 1;
    b.skip_settle = 1;
    testing::TestingState& t = ws_.testing;
    t.progress_click_count += 1;
    if (t.progress_click_count >= 3) {
        t.toolbar.toolbox_enabled = 1;
        t.toolbar.patient_interface_enabled = 1;
        screen_.toolbar_changed();
    }
}

void TestWorkflow::panel_click() {
    ws_.device->acquisition.baseline.skip_settle = 1;
}

void TestWorkflow::about_click() {
    ws_.report->about_keep_open = 1;
    screen_.show_about();
}

}  // namespace spiro::workstation
