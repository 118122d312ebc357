// The program's start-up path with simulated devices (SPIROMETER_SIMULATOR): the spirometer identified,
// bound and shown on the status bar, its reports flowing through the ring into the acquisition tick, and a
// clean shut-down; an unknown simulator name reported while start-up goes on without devices.
#include "app/device_wiring.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/hid_backend.h"
#include "app/shell.h"
#include "app/window_table.h"
#include "app/workflow_wiring.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/data_folder.h"
#include "core/settings_record.h"
#include "device/calibration_transfer.h"
#include "device/climate_display.h"
#include "device/device_state.h"
#include "device/simulator/kept_memory.h"
#include "device/simulator/simulated_spirometer.h"
#include "device/simulator/simulator_setup.h"
#include "device/simulator/spirometer_script.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "qt_application.h"
#include "support/temp_folder.h"
#include "testing/testing_state.h"
#include "ui/core/settings_window.h"
#include "ui/device/status_bar_view.h"
#include "ui/device/weather_station_window.h"
#include "ui/report/about_window.h"
#include "ui/testing/flow_monitor_window.h"
#include "ui/testing/main_window.h"
#include "ui/testing/toolbar_panel.h"
#include "workstation/calibration_run.h"
#include "workstation/workflow_fixture.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

using std::chrono::milliseconds;

class DeviceWiringTest : public ::testing::Test {
  protected:
    DeviceWiringTest() {
        test::ensure_qt_application();
        setenv("SPIROMETER_HOME", (home.path() / "spirometer").c_str(), 1);
        // The device routines wait in virtual time; while they wait, the simulated devices send and the
        // acquisition tick decodes their replies, as the program's timers do during a real wait.
        time.add_event_source([this] {
            if (!shell || shell->devices() == nullptr) return;
            shell->devices()->run_simulation();
            shell->devices()->acquisition_tick();
        });
    }
    ~DeviceWiringTest() override {
        shell.reset();
        unsetenv("SPIROMETER_HOME");
        unsetenv(device::simulator::kSimulatorVariable);
    }

    // Starts the program as `main` does, with SPIROMETER_SIMULATOR set to `simulator`.
    void start_program(const char* simulator, std::vector<std::string> arguments = {}) {
        setenv(device::simulator::kSimulatorVariable, simulator, 1);
        shell = std::make_unique<Shell>(ws, messages, time,
                                        ShellOptions{core::default_data_folder(), std::move(arguments),
                                                     simulator_setting_from_environment()},
                                        [this] { ++exits; });
        shell->start();
        shell->devices()->start();  // as after the main window's first paint
    }

    // The simulated devices follow the virtual clock; the timers run in real time. Each step moves the clock
    // on by 10 ms (about one report of a 335 Hz spirometer) and lets Qt's timers run for a little longer
    // than that, so the devices send at about their real pace. Returns whether `done` came true.
    template <typename Done>
    bool run_until(Done done, milliseconds limit = milliseconds(3000)) {
        for (milliseconds t{0}; t < limit; t += milliseconds(10)) {
            if (done()) return true;
            step();
        }
        return done();
    }
    void step() {
        time.advance(milliseconds(10));
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 12) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(milliseconds(1));
        }
    }

    QString lamp_text() { return shell->main_window().status_bar_view().lamp_text()->text(); }
    bool spirometer_bound() {
        const platform::hid::HidDevice* device = shell->devices()->link().spiro_device();
        return device != nullptr && device->has_input_report_callback();
    }

    test::TempFolder home;
    workstation::Workstation ws;
    platform::ScriptedMessages messages;
    platform::VirtualTime time;
    std::unique_ptr<Shell> shell;
    int exits = 0;
};

// Reports stored since `previous` (the ring's newest slot then), by the ring's write index.
int stored_since(const device::ReportRing& ring, std::int32_t& previous) {
    const int stored = (ring.hid_ring_write - previous + device::kRingSlots) % device::kRingSlots;
    previous = ring.hid_ring_write;
    return stored;
}

// A sample of a ring slot by the report layout: (high AND 0x3F) x 64 + (low AND 0x3F), / 4 rounded.
int first_sample(const device::RingSlot& slot) {
    return static_cast<int>(((slot[7] & 0x3F) * 64 + (slot[8] & 0x3F)) / 4.0 + 0.5);
}

// The main window shows before the devices are looked for; its first paint attaches the spirometer that
// is plugged in at start, as the program's start does (no call of the test's own).
TEST_F(DeviceWiringTest, ASpirometerPluggedInAtStartIsFoundOnceTheMainWindowHasPainted) {
    setenv(device::simulator::kSimulatorVariable, "spiro100", 1);
    shell = std::make_unique<Shell>(
        ws, messages, time,
        ShellOptions{core::default_data_folder(), {}, simulator_setting_from_environment()}, [] {});
    shell->start();
    EXPECT_EQ(ws.device->link.device_present, 0);
    EXPECT_FALSE(shell->devices()->timers_active());

    ASSERT_TRUE(run_until([&] { return ws.device->link.device_present == 1; }));
    EXPECT_EQ(ws.device->link.history_list.lines.front(), "Arrival of Cumbra spiro 100");
    EXPECT_EQ(lamp_text(), "ONLINE");
    EXPECT_TRUE(shell->devices()->timers_active());
    EXPECT_NE(shell->windows().find<report::AboutWindow>(), nullptr);  // the resident windows made after it
}

TEST_F(DeviceWiringTest, SimulatedSpirometerIsIdentifiedNegotiatedAndStreamsIntoTheRingUntilShutDown) {
    start_program("spiro100");
    ASSERT_NE(shell->devices(), nullptr);
    ASSERT_NE(shell->devices()->backend().simulated_bus(), nullptr);
    EXPECT_TRUE(messages.shown().empty());

    // Found at start-up and shown on the status bar at the first show.
    const device::DeviceLinkState& link = ws.device->link;
    EXPECT_EQ(link.device_present, 1);
    EXPECT_EQ(link.history_list.lines.front(), "Arrival of Cumbra spiro 100");
    EXPECT_EQ(lamp_text(), "ONLINE");
    EXPECT_EQ(shell->main_window().status_bar_view().lamp()->brush(), QColor(0, 255, 0));
    EXPECT_EQ(shell->main_window().status_bar_view().lamp()->toolTip(), "Cumbra spiro 100");

    // The device timer negotiates with it (its first tick does nothing; then one stage a tick): reports
    // bound, idle command, memory and serial number read, settings saved, calibration read twice.
    ASSERT_TRUE(run_until([&] { return link.device_ready == 1; }));
    EXPECT_TRUE(spirometer_bound());
    EXPECT_EQ(link.negotiation_started, 1);
    EXPECT_EQ(link.device_name_text, "Cumbra spiro 100");
    EXPECT_EQ(link.device_version_hex, "0112");
    EXPECT_EQ(ws.settings->last_spirometer, "Cumbra spiro 100");
    const auto& memo = shell->devices()->memo().lines();
    EXPECT_NE(std::find(memo.begin(), memo.end(), "Calibration Read OK"), memo.end());
    // The diagnostics window shows the memo's lines and the negotiated sample rate.
    const QWidget* diagnostics = shell->window("Form19");
    EXPECT_TRUE(
        diagnostics->findChild<QPlainTextEdit*>("Memo1")->toPlainText().contains("Calibration Read OK"));
    EXPECT_EQ(diagnostics->findChild<QLabel*>("Label3")->text(), "sample rate: 335");
    EXPECT_EQ(link.status_bar.static_text3, "");        // "Negotiating with Hardware..." while it ran
    EXPECT_TRUE(shell->window("Form28")->isVisible());  // started without parameters: About shown once
    EXPECT_TRUE(shell->devices()->acquisition_timer().enabled());

    // About 84 reports a second arrive (335 Hz, four samples a report); the acquisition tick walks each,
    // leaving at most a few pending.
    const device::ReportRing& ring = ws.device->ring;
    std::int32_t previous = ring.hid_ring_write;
    int stored = 0;
    int most_pending = 0;
    for (int i = 0; i < 100; ++i) {  // one second of virtual time
        step();
        stored += stored_since(ring, previous);
        most_pending = std::max(most_pending, device::pending_reports(ring));
    }
    EXPECT_GE(stored, 80);
    EXPECT_LE(stored, 90);
    EXPECT_LT(most_pending, device::kMaxPendingReports);
    EXPECT_EQ(ring.hid_ring_overflow, 0);
    ASSERT_TRUE(run_until([&] { return device::pending_reports(ring) == 0; }, milliseconds(200)));
    // The demonstration rests at the spirometer's baseline of 512 counts with a noise of 1 for 8 seconds.
    EXPECT_NEAR(first_sample(ring.hid_ring[static_cast<std::size_t>(ring.hid_ring_write)]), 512, 1);
    EXPECT_EQ(link.status_bar.static_text2, "");  // no link reset for silence, no failed memory request

    // Closing: the spirometer unbound, the timers stopped, nothing stored any more.
    ASSERT_TRUE(shell->main_window().close());
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(ws.core->app_closing, 1);
    EXPECT_FALSE(spirometer_bound());
    EXPECT_EQ(link.read_button_down, 0);
    EXPECT_EQ(ws.testing->test_finished, 1);
    EXPECT_FALSE(shell->devices()->timers_active());
    EXPECT_FALSE(shell->main_window().device_timer().isActive());
    previous = ring.hid_ring_write;
    for (int i = 0; i < 20; ++i) step();
    EXPECT_EQ(stored_since(ring, previous), 0);
    shell.reset();
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(DeviceWiringTest, TheCommandLineImportWaitsForTheNegotiation) {
    const std::string import_file = (home.path() / "Practice Files" / "In.txt").string();
    std::filesystem::create_directories(home.path() / "Practice Files");
    test::write_file_bytes(import_file, {'"', 'I', 'D', '"', ',', '"', '1', '"'});
    start_program("spiro100", {"import", import_file, (home.path() / "Results.txt").string(),
                               (home.path() / "Flag.txt").string()});
    const device::DeviceLinkState& link = ws.device->link;
    bool imported_while_negotiating = false;
    ASSERT_TRUE(run_until([&] {
        if (ws.core->command_line.command_line_done == 1 && link.device_ready != 1)
            imported_while_negotiating = true;
        return ws.core->command_line.command_line_done == 1;
    }));
    EXPECT_FALSE(imported_while_negotiating);
    EXPECT_EQ(link.device_ready, 1);
    EXPECT_TRUE(shell->window("Form16")->isVisible());
    EXPECT_FALSE(
        shell->window("Form28")->isVisible());  // started with parameters: no About during negotiation
}

// Started without parameters, the About window opens once the spirometer is negotiated, whichever
// spirometer it is: also one that keeps no memory (ver5), whose negotiation is the short one.
class AboutAtStart : public DeviceWiringTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AboutAtStart, TheAboutWindowOpensOnceTheSpirometerIsReady) {
    start_program(GetParam());
    const device::DeviceLinkState& link = ws.device->link;
    ASSERT_TRUE(run_until([&] { return link.device_ready == 1; }));
    EXPECT_EQ(link.device_present, 1);
    EXPECT_TRUE(shell->window("Form28")->isVisible());
    EXPECT_EQ(ws.core->about_shown, 1);
}

INSTANTIATE_TEST_SUITE_P(Spirometers, AboutAtStart,
                         ::testing::Values("spiro100", "mobile", "ver5", "brevix"));

// Started with parameters (the practice system's import), the spirometer without memory opens no About
// window either.
TEST_F(DeviceWiringTest, WithParametersTheSpirometerWithoutMemoryOpensNoAboutWindow) {
    const std::string import_file = (home.path() / "Practice Files" / "In.txt").string();
    std::filesystem::create_directories(home.path() / "Practice Files");
    test::write_file_bytes(import_file, {'"', 'I', 'D', '"', ',', '"', '1', '"'});
    start_program("ver5", {"import", import_file, (home.path() / "Results.txt").string(),
                           (home.path() / "Flag.txt").string()});
    ASSERT_TRUE(run_until(
        [&] { return ws.core->command_line.command_line_done == 1 && ws.device->link.device_ready == 1; }));
    EXPECT_FALSE(shell->window("Form28")->isVisible());
    EXPECT_EQ(ws.core->about_shown, 0);
}

TEST_F(DeviceWiringTest, StatusReportsBetweenTestsReachTheIdleDecoder) {
    start_program("mobile");  // the radio model sends status reports
    ASSERT_TRUE(run_until([&] { return spirometer_bound(); }));
    EXPECT_EQ(ws.device->link.radio_device, 1);
    // Only the idle decoder of the acquisition tick sets the device status (report byte 1 AND C8).
    EXPECT_TRUE(run_until([&] { return ws.device->link.device_status == 0xC8; }, milliseconds(1000)));
    // Its climate read-out shows on the status bar with the device timer's next tick.
    EXPECT_TRUE(run_until(
        [&] { return shell->main_window().status_bar_view().climate_text()->text().contains(" mmHg  "); }));
}

// The battery picture of the status bar follows the radio spirometer's status reports on every device
// timer tick, and goes with the spirometer.
TEST_F(DeviceWiringTest, TheRadioSpirometersBatteryPictureShowsOnTheStatusBarUntilItGoes) {
    start_program("mobile");
    device::StatusBarView& bar = shell->main_window().status_bar_view();
    // The simulated battery reads 3.9 V, sent as byte 154 (3.9 / (0.01985 x 1.274) = 154.2) and read back as
    // 154 x 0.01985 x 1.274 = 3.894 V: trunc((3.894 - 3) / 2 x 17 + 0.5) + 2 = trunc(8.10) + 2 = picture 10.
    ASSERT_TRUE(run_until([&] { return bar.battery_shown().has_value(); }));
    EXPECT_EQ(bar.battery_shown(), 10);
    EXPECT_FALSE(bar.battery()->pixmap().isNull());
    EXPECT_EQ(bar.battery()->pixmap().size(), QSize(59, 17));
    EXPECT_TRUE(bar.battery()->toolTip().isEmpty());

    // Unplugged: no picture of a battery that is not there.
    shell->devices()->backend().simulated_bus()->detach(1);
    shell->devices()->poll_changes();
    ASSERT_EQ(ws.device->link.device_present, 0);
    ASSERT_TRUE(run_until([&] { return !bar.battery_shown().has_value(); }, milliseconds(500)));
    EXPECT_TRUE(bar.battery()->pixmap().isNull());
}

// A spirometer without status reports shows no battery.
TEST_F(DeviceWiringTest, ASpirometerWithoutStatusReportsShowsNoBattery) {
    start_program("spiro100");
    ASSERT_TRUE(run_until([&] { return ws.device->link.device_ready == 1; }));
    run_until([] { return false; }, milliseconds(300));
    EXPECT_FALSE(shell->main_window().status_bar_view().battery_shown().has_value());
}

// The settings window, open while a spirometer is negotiated, shows its identity and calibration on the
// hardware and calibration pages; when the spirometer goes, the hardware page is emptied.
TEST_F(DeviceWiringTest, TheHardwarePageFillsWhenASpirometerIsNegotiatedAndEmptiesWhenItGoes) {
    start_program("spiro100");
    QWidget* settings = shell->window("Form13");
    settings->show();
    const auto box = [settings](const char* name) {
        return settings->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
    };
    EXPECT_EQ(box("SerialBox"), "---");  // the serial is not read yet: four empty groups
    ASSERT_TRUE(run_until([&] { return ws.device->link.device_ready == 1; }));
    // The simulated spirometer: version 0112 (model digits "11": SM/SN, firmware "1." + "0" + "2") and
    // serial bytes 53 4F 00 17 A9 16 01 00 (hexadecimal): "S", "O", 2000 + 23 and 0x000116A9 = 71337.
    EXPECT_EQ(box("SerialBox"), "534F-0017-A916-0100");
    EXPECT_EQ(box("ModelBox"), "SM/SN");
    EXPECT_EQ(box("FirmwareBox"), "1.02");
    EXPECT_EQ(box("SerialBytesBox"), "83 79 0 23 169 22 1 0");
    EXPECT_EQ(box("OemSerialBox"), "SO2023 71337");
    bool named = false;
    for (QGroupBox* group : settings->findChildren<QGroupBox*>())
        named |= group->title() == "Cumbra spiro 100";
    EXPECT_TRUE(named);
    EXPECT_FALSE(settings->findChild<QPlainTextEdit*>("Memo2")->toPlainText().isEmpty());

    shell->devices()->backend().simulated_bus()->detach(1);
    shell->devices()->poll_changes();
    ASSERT_EQ(ws.device->link.device_present, 0);
    ASSERT_TRUE(run_until([&] { return box("SerialBox").isEmpty(); }, milliseconds(500)));
    for (const char* name : {"ModelBox", "FirmwareBox", "SerialBytesBox", "OemSerialBox", "DateBox"})
        EXPECT_EQ(box(name), "") << name;
    named = false;
    for (QGroupBox* group : settings->findChildren<QGroupBox*>())
        named |= group->title() == "No Spirometer attached";
    EXPECT_TRUE(named);
    // Showing the page again does not bring back the identity of the spirometer that went.
    static_cast<core::SettingsWindow*>(settings)->update_display();
    EXPECT_EQ(box("SerialBox"), "");
    settings->hide();
}

TEST_F(DeviceWiringTest, UnknownSimulatorNameIsReportedAndStartUpGoesOnWithoutDevices) {
    start_program("spiro100, nosuch");
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].kind, platform::MessageKind::Error);
    EXPECT_EQ(
        messages.shown()[0].text,
        "SPIROMETER_SIMULATOR: unknown device \"nosuch\"; known devices: spiro100, mobile, ver5, brevix, "
        "climate, weather");

    EXPECT_TRUE(shell->main_window().isVisible());
    EXPECT_EQ(shell->creation_log().front(), "Form1");
    run_until([] { return false; }, milliseconds(300));
    EXPECT_EQ(ws.device->link.device_present, 0);
    EXPECT_TRUE(ws.device->link.history_list.lines.empty());
    EXPECT_EQ(lamp_text(), "OFFLINE");
    EXPECT_TRUE(shell->window("Form28")->isVisible());  // the device timer shows About without a spirometer
    EXPECT_TRUE(shell->devices()->timers_active());

    ASSERT_TRUE(shell->main_window().close());
    EXPECT_FALSE(shell->devices()->timers_active());
    EXPECT_EQ(messages.shown().size(), 1u);
}

// The simulated spirometers blow syringe strokes while a calibration runs and a person rests at them
// otherwise; SPIROMETER_SIMULATOR_STROKES fixes one of them, and an unknown value is reported.
TEST_F(DeviceWiringTest, SimulatedSpirometersBlowSyringeStrokesWhileACalibrationRuns) {
    using device::simulator::Demonstration;
    start_program("spiro100");
    HidBackend& backend = shell->devices()->backend();
    EXPECT_EQ(backend.demonstration(), Demonstration::patient);
    for (const auto& [mode, blown] : {std::pair{core::WorkMode::full_calibration, Demonstration::syringe},
                                      std::pair{core::WorkMode::recall, Demonstration::patient},
                                      std::pair{core::WorkMode::quick_calibration, Demonstration::syringe},
                                      std::pair{core::WorkMode::testing, Demonstration::patient}}) {
        ws.core->store.work_mode = mode;
        shell->devices()->run_simulation();
        EXPECT_EQ(backend.demonstration(), blown);
    }
}

TEST_F(DeviceWiringTest, TheStrokesVariableFixesWhatTheSimulatedSpirometersBlow) {
    setenv(device::simulator::kStrokesVariable, "Syringe", 1);
    start_program("spiro100");
    unsetenv(device::simulator::kStrokesVariable);
    ws.core->store.work_mode = core::WorkMode::testing;
    shell->devices()->run_simulation();
    EXPECT_EQ(shell->devices()->backend().demonstration(), device::simulator::Demonstration::syringe);
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(DeviceWiringTest, AnUnknownStrokesValueIsReported) {
    setenv(device::simulator::kStrokesVariable, "bellows", 1);
    start_program("spiro100");
    unsetenv(device::simulator::kStrokesVariable);
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_EQ(messages.shown().front().text,
              "SPIROMETER_SIMULATOR_STROKES: unknown value \"bellows\"; known values: auto, forced, syringe");
    // The devices are attached all the same, and blow as the work mode chooses.
    EXPECT_EQ(ws.device->link.device_present, 1);
    EXPECT_EQ(shell->devices()->backend().demonstration(), device::simulator::Demonstration::patient);
}

// A quick check whose expiratory strokes read 3.10 to 3.12 L rescales that direction; when the spirometer
// refuses every write of the new set, the save says it was not saved to the spirometer (never "has been
// re-calibrated"), the status line says why, and the run stays in its mode with its strokes and Clear
// enabled, to be cleared and repeated. With the writes taken again, the same strokes saved a second time
// are re-calibrated and saved to the spirometer.
TEST_F(DeviceWiringTest, AQuickCheckTheSpirometerDoesNotTakeIsNotCalledReCalibrated) {
    start_program("spiro100");
    ASSERT_TRUE(run_until([&] { return ws.device->link.device_ready == 1; }));
    const auto& spirometers = shell->devices()->backend().simulated_spirometers();
    ASSERT_EQ(spirometers.size(), 1u);
    device::simulator::Faults& faults = spirometers.front()->faults();
    ws.settings->calibrations_folder = (home.path() / "calibrations").string();
    ws.settings->recalculate = 100;

    // Three syringe strokes recorded on a simulated spirometer of their own, whose best segments then read
    // 3.10, 3.11, 3.12 L out and 3.0 L in.
    core::ses strokes;
    {
        workstation::WorkflowFixture f;
        f.ws().core->store.work_mode = core::WorkMode::quick_calibration;
        for (int i = 0; i < 3; ++i) {
            device::simulator::SpirometerScript script(335, 512);
            script.rest(milliseconds(2000))
                .syringe_stroke(milliseconds(1000 + 200 * i), 3.0)
                .rest(milliseconds(1000));
            f.sim->record(script);
            f.flow().accept();
        }
        strokes = f.ws().session;
    }
    for (int n = 1; n <= 3; ++n) {
        core::test_record& t = strokes.test(n);
        t.curve_at(t.best_exp_curve).fvc = 3.10 + 0.01 * (n - 1);
        t.curve_at(t.best_ins_curve).fivc = 3.0;
    }
    QToolButton* clear = shell->main_window().toolbar_panel().button(QStringLiteral("SpeedButton20"));
    ASSERT_NE(clear, nullptr);
    const auto save = [&] {
        *ws.session = strokes;
        ws.core->store.work_mode = core::WorkMode::quick_calibration;
        ws.testing->calibration_analysed = 0;
        shell->workflow()->show_toolbar();
        messages.clear();
        messages.answer_next(platform::Answer::Yes);  // "Do you wish to analyze and save calibration?"
        shell->workflow()->press(QStringLiteral("SpeedButton14"));  // Save
    };
    const auto told = [&](const std::string& text) {
        for (const auto& shown : messages.shown())
            if (shown.text == text) return true;
        return false;
    };

    faults.fail_writes = true;
    save();
    EXPECT_FALSE(told("Spirometer (expiratory) has been re-calibrated."));
    EXPECT_TRUE(told(workstation::kCalibrationNotSavedToHardware));
    EXPECT_FALSE(told("Calibration saved to Hardware"));
    EXPECT_EQ(shell->main_window().status_bar_view().status_text3()->text(),
              "Calibration not saved to Hardware");
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::quick_calibration);
    EXPECT_EQ(ws.session->test_count, 3);
    EXPECT_TRUE(clear->isEnabled());
    EXPECT_EQ(ws.device->normal_set_from_device, 0);

    faults.fail_writes = false;
    time.advance(milliseconds(1000));  // the run files of the second save are named for the next second
    save();
    EXPECT_TRUE(told("Spirometer (expiratory) has been re-calibrated."));
    EXPECT_TRUE(told("Calibration saved to Hardware"));
    EXPECT_FALSE(told(workstation::kCalibrationNotSavedToHardware));
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::recall);
    EXPECT_FALSE(clear->isEnabled());
    EXPECT_EQ(ws.device->normal_set_from_device, 1);
}

// The program's simulated spirometer keeps what the program writes into its memory in the data folder: the
// normal calibration set written through the program's device memory is read back from the spirometer at
// the negotiation of the next start of the program on the same data folder.
TEST_F(DeviceWiringTest, WhatTheProgramWritesIntoTheSimulatedSpirometerSurvivesARestart) {
    start_program("spiro100");
    ASSERT_TRUE(run_until([&] { return ws.device->link.device_ready == 1; }));
    const device::DeviceCoefficients builtin = ws.device->normal_ecoef;
    device::DeviceCoefficients written = builtin;
    written[0] *= 1.05;  // a set some 5 % steeper
    ws.device->normal_ecoef = written;
    ASSERT_TRUE(device::ee_write_normal_calibration(shell->devices()->calibration_memory(), ws.device));
    const std::filesystem::path data = home.path() / "spirometer";
    EXPECT_TRUE(std::filesystem::exists(device::simulator::kept_memory_file(data, "spiro100")));
    shell.reset();

    workstation::Workstation next;
    shell = std::make_unique<Shell>(
        next, messages, time, ShellOptions{core::default_data_folder(), {}, std::string("spiro100")}, [] {});
    shell->start();
    shell->devices()->start();
    ASSERT_TRUE(run_until([&] { return next.device->link.device_ready == 1; }));
    EXPECT_EQ(next.device->normal_set_from_device, 1);
    EXPECT_DOUBLE_EQ(next.device->normal_ecoef[0], written[0]);
    EXPECT_NE(next.device->normal_ecoef[0], builtin[0]);
    EXPECT_TRUE(messages.shown().empty());
    shell.reset();  // before the workstation it runs over
}

TEST_F(DeviceWiringTest, WithoutTheVariableTheRealDevicesAreListed) {
    unsetenv(device::simulator::kSimulatorVariable);
    shell = std::make_unique<Shell>(
        ws, messages, time,
        ShellOptions{core::default_data_folder(), {}, simulator_setting_from_environment()},
        [this] { ++exits; });
    shell->start();
    shell->complete_start();
    EXPECT_EQ(shell->devices()->backend().simulated_bus(), nullptr);
    EXPECT_TRUE(shell->devices()->timers_active());
    EXPECT_TRUE(messages.shown().empty());
    ASSERT_TRUE(shell->main_window().close());
    EXPECT_FALSE(shell->devices()->timers_active());
}

TEST_F(DeviceWiringTest, StatusBarGesturesOpenTheServiceWindows) {
    start_program("spiro100");
    device::StatusBarView& bar = shell->main_window().status_bar_view();
    ASSERT_TRUE(run_until([&] { return spirometer_bound(); }));

    // The right-hand status text opens the flow monitor, unlocks the other gestures and re-enumerates: the
    // spirometer stays chosen without reports until a test or the flow monitor binds it.
    emit bar.status_text2_clicked();
    EXPECT_TRUE(shell->window("Form34")->isVisible());
    EXPECT_EQ(ws.device->link.service_unlocked, 1);
    EXPECT_FALSE(spirometer_bound());

    emit bar.lamp_text_clicked();
    EXPECT_FALSE(shell->window("Form19")->isVisible());
    emit bar.lamp_text_clicked();  // the second click, unlocked: diagnostics
    EXPECT_TRUE(shell->window("Form19")->isVisible());
    EXPECT_EQ(ws.device->link.debug_level, 10);

    emit bar.climate_text_clicked();
    EXPECT_TRUE(shell->window("Form41")->isVisible());
}

TEST_F(DeviceWiringTest, TheWeatherStationShowsInBlueOnTheStatusBarAndOnTheGaugesWhileTheyAreShown) {
    start_program("spiro100,weather");
    const device::ClimateReadings& climate = ws.device->climate;
    QLabel* readout = shell->main_window().status_bar_view().climate_text();
    // The station reports every 250 ms from 760 mmHg, 40 %, 22 °C; the means count only what it sent, so the
    // first read-out is already near the truth.
    ASSERT_TRUE(run_until([&] { return !readout->text().isEmpty(); }));
    EXPECT_EQ(ws.device->link.weather_station_present, 1);
    EXPECT_EQ(readout->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_NEAR(climate.weather_pressure, 760, 3);
    EXPECT_NEAR(ws.device->readings.weather_temperature, 22, 0.05);
    EXPECT_EQ(readout->text().toStdString(), climate.climate_readout);
    // The charge current comes from a spirometer's status reports, which this model does not send.
    EXPECT_EQ(climate.charge_current_text, "0.00 mA");

    auto* gauges = static_cast<device::WeatherStationWindow*>(shell->window("Form41"));
    EXPECT_EQ(gauges->humidity()->value(), gauges->humidity()->minimum()) << "not set while hidden";
    emit shell->main_window().status_bar_view().climate_text_clicked();
    ASSERT_TRUE(gauges->isVisible());
    ASSERT_TRUE(run_until([&] { return gauges->humidity()->value() == climate.weather_humidity; }));
    EXPECT_EQ(gauges->pressure_mmhg()->value(), std::trunc(climate.weather_pressure + 0.5));
    EXPECT_NEAR(gauges->thermometer()->value(), 22, 0.05);
}

// A radio spirometer alone (no climate device, no weather station): its status reports carry the charge
// current, which the settings window's Hardware page shows, while the read-out stays the spirometer's black.
TEST_F(DeviceWiringTest, TheChargeCurrentOfARadioSpirometerAloneShowsOnTheSettingsWindow) {
    start_program("mobile");
    QWidget* settings = shell->window("Form13");
    settings->show();
    QLabel* charge = settings->findChild<QLabel*>(QStringLiteral("Label62"));
    ASSERT_NE(charge, nullptr);
    ASSERT_TRUE(run_until([&] { return charge->text().endsWith(" mA"); }));
    EXPECT_EQ(ws.device->link.climate_device_present, 0);
    EXPECT_EQ(ws.device->link.weather_station_present, 0);
    EXPECT_EQ(charge->text().toStdString(),
              device::charge_current_text(ws.device->climate.charge_current_ma));
    EXPECT_EQ(ws.device->climate.climate_readout_blue, 0);
}

TEST_F(DeviceWiringTest, TheFlowMonitorBindsTheSpirometerAgainAndRunsUntilStoppedNotUntilClosed) {
    start_program("spiro100");
    ASSERT_TRUE(run_until([&] { return ws.device->link.device_ready == 1; }));
    const std::int32_t next_test = ws.session->next_test;
    // The gesture that opens the monitor re-enumerates: the spirometer sends nothing until Start binds it.
    emit shell->main_window().status_bar_view().status_text2_clicked();
    auto* window = static_cast<testing::FlowMonitorWindow*>(shell->window("Form34"));
    ASSERT_TRUE(window->isVisible());
    EXPECT_FALSE(spirometer_bound());
    window->findChild<QPushButton*>("SpeedButton2")->click();  // Stop before Start: nothing happens
    EXPECT_EQ(ws.testing->dolphin_running, 0);

    window->findChild<QPushButton*>("SpeedButton1")->click();
    EXPECT_EQ(ws.testing->dolphin_running, 1);
    EXPECT_TRUE(spirometer_bound());
    EXPECT_EQ(window->monitor().log_path().parent_path(), core::default_data_folder());
    // 476 samples of baseline (about 1.4 s), then samples are converted.
    ASSERT_TRUE(run_until([&] { return window->monitor().sample_count() > 100; }));
    window->close();
    const std::int32_t at_close = window->monitor().sample_count();
    ASSERT_TRUE(run_until([&] { return window->monitor().sample_count() > at_close + 100; }));

    window->findChild<QPushButton*>("SpeedButton2")->click();
    EXPECT_EQ(ws.testing->dolphin_running, 0);
    const std::int32_t at_stop = window->monitor().sample_count();
    run_until([] { return false; }, milliseconds(200));
    EXPECT_EQ(window->monitor().sample_count(), at_stop);
    EXPECT_TRUE(std::filesystem::exists(window->monitor().log_path()));
    EXPECT_EQ(ws.session->next_test, next_test);
    EXPECT_TRUE(ws.session->test(next_test).samples.empty());
    EXPECT_TRUE(messages.shown().empty());
}

}  // namespace
}  // namespace spiro::app
