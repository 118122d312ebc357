// The calibration-curve viewer driven through its controls: refits, Refresh, Update, Export, the memo, the
// revealed buffer buttons and the extrapolation box, without a device and with a simulated spirometer.
#include "ui/calibration/calibration_curve_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <chrono>
#include <cmath>

#include "calibration/calibration_state.h"
#include "calibration/calvals_file.h"
#include "calibration/synthetic_strokes.h"
#include "calibration/working_set.h"
#include "core/consultation_file.h"
#include "core/consultation_fixture.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "device/calibration_transfer.h"
#include "device/device_calibration_sets.h"
#include "device/device_state.h"
#include "device/flow_conversion.h"
#include "device/report_builder.h"
#include "device/simulator/sixty_five_byte_spirometer.h"
#include "device/simulator/spirometer_script.h"
#include "device/standalone_acquisition.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "support/temp_folder.h"
#include "testing/best_tests.h"
#include "testing/manoeuvre_analysis.h"
#include "testing/testing_state.h"
#include "ui/calibration/calibration_window_fixture.h"
#include "workstation/workflow_fixture.h"
#include "workstation/workstation.h"

namespace spiro::calibration {
namespace {

using namespace std::chrono_literals;
using synthetic::kKnownExp;
using synthetic::kKnownIns;

void click_widget(QWidget* widget) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

class CurveWindowTest : public CalibrationWindowTest<CalibrationCurveWindow> {
  protected:
    CurveWindowTest() {
        ws->core->data_folder = folder.path();
        copy_working_to_reference(ws->calibration);
    }

    void click(const char* name) { child(name)->click(); }
    QStringList memo_lines() { return child<QPlainTextEdit>("Memo1")->toPlainText().split('\n'); }
    void write_calvals(const StrokeFeatureTable& exp, const StrokeFeatureTable& ins, int layout) {
        const std::string text = calvals_text(exp, ins, layout);
        test::write_file_bytes(folder / "calvals.txt", {text.begin(), text.end()});
    }
    void junk_working_set() {
        set_working_coefficients(ws->calibration, Direction::expiratory, {1, 2, 3, 4, 5, 6, 7, 8});
        set_working_coefficients(ws->calibration, Direction::inspiratory, {-1, -2, -3, -4, -5, -6, -7, -8});
    }

    test::TempFolder folder;
};

// "C1" is the one-coefficient refit: c2..c5 become 0 in both directions and the session sets follow; the
// picture and memo are redrawn from the result.
TEST_F(CurveWindowTest, C1LeavesC2ToC5AtZero) {
    write_calvals(synthetic::features_reading_3_litres(kKnownExp, 1),
                  synthetic::features_reading_3_litres(kKnownIns, 1), 0);
    junk_working_set();
    click("SpeedButton9");
    EXPECT_TRUE(messages.shown().empty());
    const CalibrationState& cal = ws->calibration;
    EXPECT_NEAR(cal.ecoefa, kKnownExp[0], 1e-9 * kKnownExp[0]);
    EXPECT_NEAR(cal.icoefa, kKnownIns[0], 1e-9 * kKnownIns[0]);
    for (int k = 2; k <= 5; ++k) {
        EXPECT_EQ(working_coefficient(cal, Direction::expiratory, k), 0.0) << k;
        EXPECT_EQ(working_coefficient(cal, Direction::inspiratory, k), 0.0) << k;
        EXPECT_EQ(cal.cal_session_exp[k - 1], 0.0) << k;
    }
    EXPECT_EQ(cal.cal_session_exp[0], cal.ecoefa);
    EXPECT_EQ(memo_lines().last(), "icoefe:= 0;");
}

// "C8" switches to the eight-feature layout, so a later "C5" reads calvals.txt in its 180-line layout.
TEST_F(CurveWindowTest, C8SwitchesToTheExtendedLayoutForLaterRefits) {
    write_calvals(synthetic::features_reading_3_litres(kKnownExp, 8),
                  synthetic::features_reading_3_litres(kKnownIns, 8), kExtendedLayout);
    click("SpeedButton15");
    EXPECT_EQ(ws->calibration->extended_calibration, kExtendedLayout);
    EXPECT_EQ(ws->calibration->coef_count, 8);

    write_calvals(synthetic::features_reading_3_litres(kKnownExp, 5),
                  synthetic::features_reading_3_litres(kKnownIns, 5), kExtendedLayout);
    messages.clear();
    click("SpeedButton5");
    EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text;
    EXPECT_EQ(ws->calibration->coef_count, 5);
    EXPECT_NEAR(ws->calibration->ecoefe, kKnownExp[4], 1e-9 * std::fabs(kKnownExp[4]));
}

// A missing or short calvals.txt: the reader's message, and the working set holds the reference set, the
// refit's starting point.
TEST_F(CurveWindowTest, RefitWithoutAReadableFileShowsTheReadersMessage) {
    const struct {
        const char* what;
        std::optional<std::string> file;
        const char* message;
    } cases[] = {{"missing", std::nullopt, "File not found"},
                 {"short", "1\r\n2\r\n", "Read beyond end of file"}};
    for (const auto& c : cases) {
        if (c.file) test::write_file_bytes(folder / "calvals.txt", {c.file->begin(), c.file->end()});
        junk_working_set();
        messages.clear();
        click("SpeedButton5");
        ASSERT_EQ(messages.shown().size(), 1u) << c.what;
        EXPECT_EQ(messages.shown()[0].kind, platform::MessageKind::Error);
        EXPECT_EQ(messages.shown()[0].text, c.message);
        EXPECT_EQ(working_set(ws->calibration), default_calibration) << c.what;
    }
}

TEST_F(CurveWindowTest, UpdateWithoutALoadedConsultationShowsItsMessage) {
    bool redrawn = false;
    CalibrationCurveWindow::Hooks hooks;
    hooks.reanalysis.redraw_main_graph = [&] { redrawn = true; };
    window->set_hooks(hooks);
    ws->core->store.work_mode = core::WorkMode::testing;
    ws->core->store.current_consultation = "x";
    click("SpeedButton12");
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].kind, platform::MessageKind::Error);
    EXPECT_EQ(messages.shown()[0].text, "Please load a test or calibration file and retry");
    EXPECT_FALSE(redrawn);
    EXPECT_EQ(ws->core->store.work_mode, core::WorkMode::testing);
}

// Update replaces the store: it refuses while a test is being recorded, and asks before it discards tests
// recorded and not saved; on No nothing changes.
TEST_F(CurveWindowTest, UpdateKeepsTestsBeingRecordedOrNotSaved) {
    ws->testing->test_running = 1;
    ws->session->test_count = 1;
    click("SpeedButton12");
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "A test is being recorded. End it before the file is read again.");

    ws->testing->test_running = 0;
    ws->core->store.work_mode = core::WorkMode::testing;
    ws->testing->tests_saved = 0;
    messages.clear();
    messages.answer_next(platform::Answer::No);
    click("SpeedButton12");
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text,
              "The tests recorded have not been saved. Read the loaded file again and discard them?");
    EXPECT_EQ(ws->session->test_count, 1);
    EXPECT_EQ(ws->core->store.work_mode, core::WorkMode::testing);

    // Yes goes on (here to the message that no consultation is loaded).
    messages.clear();
    messages.answer_next(platform::Answer::Yes);
    click("SpeedButton12");
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[1].text, "Please load a test or calibration file and retry");

    // Saved tests are not asked about.
    ws->testing->tests_saved = 1;
    messages.clear();
    click("SpeedButton12");
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "Please load a test or calibration file and retry");
}

// Refresh without a spirometer warns and redraws (ten memo lines more); without a calibration-keeping
// device it only redraws. It takes the box into the expiratory switch.
TEST_F(CurveWindowTest, RefreshWithoutADeviceWarnsAndRedraws) {
    window->draw_graphs();
    const auto lines = memo_lines().size();
    child<QCheckBox>("CheckBox1")->setChecked(false);
    click("SpeedButton1");
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "Please make sure spirometer is plugged in");
    EXPECT_EQ(memo_lines().size(), lines + 10);
    EXPECT_EQ(ws->calibration->exp_use_extrapolation, 0);

    ws->device->link.no_device_mode = 1;
    messages.clear();
    click("SpeedButton1");
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(memo_lines().size(), lines + 20);
}

// The memo starts with "Memo1" and gains the ten coefficient lines at every drawing; the show event sets
// the caption and, with the continuation on, Label4.
TEST_F(CurveWindowTest, ShowDrawsAndFillsTheMemo) {
    ws->calibration->exp_use_extrapolation = 1;
    window->show();
    EXPECT_EQ(window->windowTitle(), "Hardware");
    const QStringList lines = memo_lines();
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], "Memo1");
    EXPECT_EQ(lines[1], "ecoefa:= 0.0869386968993765;");
    EXPECT_EQ(lines[6], "icoefa:= 0.0754008684119769;");
    EXPECT_EQ(child<QLabel>("Label4")->text(), "Using linear for high flows where necessary [11]");
    // The picture's background is silver where nothing is drawn.
    EXPECT_EQ(window->picture().pixel(1, 1), 0xC0C0C0u);
}

// curve.txt: 500 lines in the data folder, the same whatever the continuation switch.
TEST_F(CurveWindowTest, ExportWritesTheCurveIntoTheDataFolder) {
    child<QCheckBox>("CheckBox1")->setChecked(true);
    click("SpeedButton10");
    const auto with = test::read_file_bytes(folder / "curve.txt");
    child<QCheckBox>("CheckBox1")->click();
    ASSERT_EQ(ws->calibration->exp_use_extrapolation, 0);
    click("SpeedButton10");
    EXPECT_EQ(test::read_file_bytes(folder / "curve.txt"), with);
    EXPECT_EQ(std::count(with.begin(), with.end(), '\n'), 500);
    EXPECT_TRUE(messages.shown().empty());
}

// The extrapolation box sets both switches; the settings window fills it from the stored switch.
TEST_F(CurveWindowTest, ExtrapolationBoxAndTheSettingsInterface) {
    ws->calibration->exp_use_extrapolation = ws->calibration->insp_use_extrapolation = 0;
    window->show_extrapolation_setting();
    QCheckBox* box = child<QCheckBox>("CheckBox1");
    EXPECT_FALSE(box->isChecked());
    box->click();
    EXPECT_EQ(ws->calibration->exp_use_extrapolation, 1);
    EXPECT_EQ(ws->calibration->insp_use_extrapolation, 1);
    ws->calibration->exp_use_extrapolation = 0;
    window->show_extrapolation_setting();
    EXPECT_FALSE(box->isChecked());
}

// "Calibration Curves" reveals the buffer buttons and the area below the picture, and switches the live
// pen's formula colours on. "Device -> Buffer" captures the working set.
TEST_F(CurveWindowTest, CalibrationCurvesLabelRevealsTheBufferButtons) {
    window->show();
    EXPECT_TRUE(child("SpeedButton3")->isHidden());
    click_widget(child<QLabel>("Label5"));
    EXPECT_FALSE(child("SpeedButton3")->isHidden());
    EXPECT_FALSE(child("SpeedButton2")->isHidden());
    EXPECT_EQ(window->height(), 700);
    EXPECT_EQ(ws->calibration->show_flow_segments, 1);

    junk_working_set();
    click("SpeedButton3");
    EXPECT_EQ(ws->calibration->coef_buffer, (std::array<double, 10>{1, 2, 3, 4, 5, -1, -2, -3, -4, -5}));
    // Without a spirometer "Buffer -> Device" only warns.
    click("SpeedButton2");
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "Please make sure spirometer is plugged in");
}

// Without a spirometer "Write calibration to device default" asks nothing and writes nothing.
TEST_F(CurveWindowTest, WriteToDeviceDefaultDoesNothingWithoutADevice) {
    workstation::WorkflowFixture f("");
    CalibrationCurveWindow viewer(context);
    viewer.attach_devices(&f.sim->commands());
    viewer.findChild<QPushButton*>("SpeedButton4")->click();
    EXPECT_TRUE(messages.shown().empty());
}

// The picture click runs the calibration computation of the present work mode: outside a calibration run
// it only clears the running volume, then redraws.
TEST_F(CurveWindowTest, PictureClickRunsTheCalibrationOfTheWorkMode) {
    ws->core->store.work_mode = core::WorkMode::recall;
    ws->device->acquisition.volume = 2.5;
    const CoefficientSet before = working_set(ws->calibration);
    click_widget(child<QWidget>("Image1"));
    EXPECT_EQ(ws->device->acquisition.volume, 0.0);
    EXPECT_EQ(working_set(ws->calibration), before);
    EXPECT_EQ(memo_lines().size(), 11);
}

// ---- With a simulated spirometer ----

class CurveWindowDeviceTest : public ::testing::Test, protected test::WindowTestApplication {
  protected:
    CurveWindowDeviceTest() { window.attach_devices(&f.sim->commands()); }

    workstation::WorkflowFixture f;
    platform::VirtualTime time;
    core::WindowContext context{f.ws(), f.messages, time};
    CalibrationCurveWindow window{context};
    QPushButton* button(const char* name) { return window.findChild<QPushButton*>(name); }
};

// "Buffer -> Device" writes the captured set as the device's sets; "Refresh" reads the device's normal set
// back into the working set. "Write calibration to device default" asks first and writes only on Yes.
TEST_F(CurveWindowDeviceTest, BufferDeviceRoundTripAndDefaultWrite) {
    workstation::Workstation& ws = f.ws();
    ASSERT_EQ(ws.device->link.device_present, 1);
    ASSERT_EQ(ws.device->link.hardware_version, 4);
    CoefficientSet steeper = default_calibration;
    for (double& c : steeper.exp) c *= 1.05;
    for (double& c : steeper.ins) c *= 1.05;
    set_working_set(ws.calibration, steeper);
    button("SpeedButton3")->click();
    button("SpeedButton2")->click();

    set_working_set(ws.calibration, default_calibration);
    device::set_both_device_sets(ws.device, default_calibration);  // forget what was written
    button("SpeedButton1")->click();
    EXPECT_TRUE(f.messages.shown().empty());
    EXPECT_EQ(working_set(ws.calibration), steeper);  // read back from the device

    set_working_set(ws.calibration, default_calibration);
    f.messages.answer_next(platform::Answer::No);
    button("SpeedButton4")->click();
    ASSERT_EQ(f.messages.shown().size(), 1u);
    EXPECT_EQ(f.messages.shown()[0].text, "Default all calibration coefficients? ");
    EXPECT_EQ(device::normal_set(ws.device), steeper);
    f.messages.answer_next(platform::Answer::Yes);
    button("SpeedButton4")->click();
    EXPECT_EQ(device::normal_set(ws.device), default_calibration);
    set_working_set(ws.calibration, steeper);
    button("SpeedButton1")->click();
    EXPECT_EQ(working_set(ws.calibration), default_calibration);
}

// A normal set that does not read back whole leaves the working set as it was, and says so.
TEST_F(CurveWindowDeviceTest, RefreshWithAnUnreadableDeviceSetKeepsTheWorkingSet) {
    auto* spirometer = dynamic_cast<device::simulator::SixtyFiveByteSpirometer*>(f.sim->spirometer());
    ASSERT_NE(spirometer, nullptr);
    std::fill(spirometer->eeprom().begin() + 174, spirometer->eeprom().begin() + 254, 0xFF);  // blank memory
    CoefficientSet mine = default_calibration;
    mine.exp[0] = 0.09;
    set_working_set(f.ws().calibration, mine);
    button("SpeedButton1")->click();
    ASSERT_EQ(f.messages.shown().size(), 1u);
    EXPECT_EQ(f.messages.shown()[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(f.messages.shown()[0].text,
              "The spirometer's calibration could not be read; the working calibration is unchanged.");
    EXPECT_EQ(working_set(f.ws().calibration), mine);
}

// A live test converts with the continuation as soon as the box is checked, with the viewer never shown.
// The stroke holds the signal 450 counts above the baseline: the built-in polynomial at 450 against the
// straight line from 390 with the slope between 370 and 390.
TEST_F(CurveWindowDeviceTest, ALiveTestUsesTheContinuationOnceTheBoxIsChecked) {
    workstation::Workstation& ws = f.ws();
    ws.calibration->exp_use_extrapolation = ws.calibration->insp_use_extrapolation = 0;
    window.show_extrapolation_setting();
    const auto stroke = [&] {
        device::simulator::SpirometerScript script(335, 512);
        const std::vector<int> high(400, 512 + 450);
        script.rest(2000ms).counts(high).rest(1000ms);
        f.sim->record(script);
        const core::test_record& t = ws.session->test(ws.session->next_test);
        double peak = 0;
        for (int i = 0; i < t.n_samples; ++i)
            peak = std::min(peak, t.vol_flow[static_cast<std::size_t>(i)].flow);
        return -peak / 15;  // expiration is negative, in 1/15 L/s
    };
    const auto& e = default_calibration.exp;
    const auto f_at = [&](double x) {
        return e[0] * x + e[1] * x * x + e[2] * x * x * x + e[3] * x * x * x * x + e[4] * x * x * x * x * x;
    };
    const double polynomial = f_at(450);
    const double line = f_at(390) + 60 * std::fabs(f_at(390) - f_at(370)) / 20;
    ASSERT_GT(std::fabs(polynomial - line), 0.5);

    EXPECT_NEAR(stroke(), polynomial, 1e-6);
    f.flow().reject();
    window.findChild<QCheckBox*>("CheckBox1")->click();
    ASSERT_EQ(ws.calibration->exp_use_extrapolation, 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_NEAR(stroke(), line, 1e-6);
}

// "Update" reads the loaded consultation again with the present calibration: here the lookup table, left
// at 0, so the expiratory flow of the stored test becomes 0. Every curve is selected, the mode is recall,
// and the main graph and the values window are asked to show it.
TEST_F(CurveWindowTest, UpdateReanalysesTheLoadedConsultation) {
    core::ses live = test::known_session();
    live.exp_coef = {default_calibration.exp[0],
                     default_calibration.exp[1],
                     default_calibration.exp[2],
                     default_calibration.exp[3],
                     default_calibration.exp[4],
                     0,
                     0,
                     0};
    live.ins_coef = {
        default_calibration.ins[0], default_calibration.ins[1], default_calibration.ins[2], 0, 0, 0, 0, 0};
    live.sample_rate = 335;
    device::StandaloneSetup setup;
    setup.sample_rate = 335;
    setup.work_mode = core::WorkMode::testing;
    setup.pressure = live.pressure;
    setup.room_temp = live.room_temp;
    setup.flow_temp = live.flow_temp;
    for (std::size_t k = 0; k < 5; ++k) {
        setup.exp_coef[k] = live.exp_coef[k];
        setup.ins_coef[k] = live.ins_coef[k];
    }
    device::StandaloneAcquisition engine(setup);
    engine.start();
    device::simulator::SpirometerScript script(335);
    script.rest(2000ms).forced_manoeuvre(4.0, 8.0).rest(1000ms);
    std::vector<std::int32_t> counts;
    for (const auto& unit : script.units())
        if (unit.type == device::simulator::SpirometerScript::Unit::Type::sample)
            counts.push_back(unit.count);
    for (std::size_t first = 0; first + 4 <= counts.size(); first += 4) {
        engine.receive(device::sixty_five_byte_report(
            {counts[first], counts[first + 1], counts[first + 2], counts[first + 3]}));
        engine.tick();
    }
    live.test(1) = engine.test();
    live.btps_exp_factor = engine.session().btps_exp_factor;
    live.btps_ins_factor = engine.session().btps_ins_factor;
    live.test_count = 1;
    live.next_test = 2;
    testing::analyse_ended_test(live, 1, {});
    core::StoreState store;
    const auto file = folder / "consultation.spi";
    ASSERT_FALSE(core::write_consultation_file(folder.path(), file, live, store, test::known_inputs()));

    int redrawn = 0, values = 0;
    CalibrationCurveWindow::Hooks hooks;
    hooks.reanalysis.redraw_main_graph = [&] { ++redrawn; };
    hooks.reanalysis.show_values = [&] { ++values; };
    window->set_hooks(hooks);
    ws->core->store.current_consultation = file.string();
    ws->core->store.work_mode = core::WorkMode::testing;
    ws->core->store.post_mode = 1;
    ws->calibration->use_table_calibration = 1;
    ws->settings->recalculate = 100;  // the file's coefficients, not its calibration block
    click("SpeedButton12");
    ASSERT_TRUE(messages.shown().empty()) << messages.shown().front().text;
    EXPECT_EQ(redrawn, 1);
    EXPECT_EQ(values, 1);
    ASSERT_EQ(ws->session->test_count, 1);
    const core::test_record& t = ws->session->test(1);
    double most_expiratory = 0;
    for (int i = 0; i < t.n_samples; ++i) most_expiratory = std::min(most_expiratory, t.vol_flow[i].flow);
    EXPECT_EQ(most_expiratory, 0.0);
    EXPECT_EQ(ws->core->store.curve_shown[0], 1);
    EXPECT_EQ(ws->core->store.curve_shown[1], 1);
    EXPECT_EQ(ws->core->store.curve_shown[2], 0);
    EXPECT_EQ(ws->core->store.work_mode, core::WorkMode::recall);
    EXPECT_EQ(ws->core->store.post_mode, 0);
    EXPECT_EQ(ws->core->store.calibration_replay, 1);
    EXPECT_EQ(ws->core->store.consultation_path, file.string());

    // With the polynomial again, the stored test has expiratory flow.
    ws->calibration->use_table_calibration = 0;
    click("SpeedButton12");
    most_expiratory = 0;
    for (int i = 0; i < ws->session->test(1).n_samples; ++i)
        most_expiratory = std::min(most_expiratory, ws->session->test(1).vol_flow[i].flow);
    EXPECT_LT(most_expiratory, -15 * 5.0);  // a peak of 8 L/s, smoothed
}

}  // namespace
}  // namespace spiro::calibration
