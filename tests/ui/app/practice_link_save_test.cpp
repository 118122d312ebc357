// The practice-system link end to end with a simulated spirometer: the program started with
// "import <file> <results> <flag> unlock formoff" waits for the spirometer's negotiation, imports the
// patient, records one stroke (Start, the blow, End, Accept) and saves it; the results file lies at the
// path the practice system gave and the flag file beside it says so.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/device_wiring.h"
#include "app/hid_backend.h"
#include "app/shell.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/data_folder.h"
#include "core/number_text.h"
#include "device/device_state.h"
#include "device/simulator/simulated_spirometer.h"
#include "device/simulator/simulator_setup.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "qt_application.h"
#include "support/temp_folder.h"
#include "testing/testing_state.h"
#include "ui/report/report_window.h"
#include "workstation/workstation.h"

namespace spiro::app::practice_link_save_test {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

std::string line(const std::string& key, const std::string& value) {
    return "\"" + key + "\",\"" + value + "\"\r\n";
}

class PracticeLinkSaveTest : public ::testing::Test {
  protected:
    PracticeLinkSaveTest() {
        test::ensure_qt_application();
        setenv("SPIROMETER_HOME", (home.path() / "spirometer").c_str(), 1);
        fs::create_directories(practice);
        // The device routines and the test loop wait in virtual time; while they wait the spirometer sends,
        // the acquisition tick decodes, and the operator presses End once the blow has played.
        time.add_event_source([this] {
            if (!shell || shell->devices() == nullptr) return;
            shell->devices()->run_simulation();
            shell->devices()->acquisition_tick();
            if (end_pending && spirometer->queued_samples() == 0 && ws.device->ring.hid_ring_busy == 0 &&
                ws.testing->test_running == 1 && ws.testing->acquiring == 1) {
                end_pending = false;
                shell->workflow()->press("SpeedButton1");
            }
        });
    }
    ~PracticeLinkSaveTest() override {
        shell.reset();
        unsetenv("SPIROMETER_HOME");
    }

    // The timers run in real time, the simulated spirometer on the virtual clock: each step moves the clock
    // on by 10 ms and lets Qt's timers run a little longer than that.
    template <typename Done>
    bool run_until(Done done, milliseconds limit) {
        for (milliseconds t{0}; t < limit; t += milliseconds(10)) {
            if (done()) return true;
            time.advance(milliseconds(10));
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 12) {
                QApplication::processEvents(QEventLoop::AllEvents, 5);
                std::this_thread::sleep_for(milliseconds(1));
            }
        }
        return done();
    }

    test::TempFolder home;
    fs::path practice = home.path() / "Practice Link";
    workstation::Workstation ws;
    platform::ScriptedMessages messages;
    platform::VirtualTime time;
    std::shared_ptr<device::simulator::SimulatedSpirometer> spirometer =
        device::simulator::quiet_spirometer("spiro100");
    std::unique_ptr<Shell> shell;
    bool end_pending = false;
};

TEST_F(PracticeLinkSaveTest, AStrokeSavedAfterTheImportGivesTheResultsAndFlagFilesAtTheGivenPaths) {
    const fs::path import_file = practice / "Import File.TXT";
    const fs::path results = practice / "Results File.TXT", flag = practice / "Flag File.TXT";
    const std::string import_text = line("Last Name", "Smith") + line("First Name", "John") +
                                    line("Gender", "Male") + line("Birth Year", "1960") +
                                    line("Birth Month", "3") + line("Birth Day", "12") +
                                    line("Height", "180") + line("Weight", "80") +
                                    line("Smoking Per Day", "0") + line("Reference", "nhanes iii");
    test::write_file_bytes(import_file, {import_text.begin(), import_text.end()});

    // Simulated devices, none at start; the spirometer is plugged in at once.
    shell = std::make_unique<Shell>(
        ws, messages, time,
        ShellOptions{core::default_data_folder(),
                     {"import", import_file.string(), results.string(), flag.string(), "unlock", "formoff"},
                     std::string()},
        [] {});
    shell->start();
    shell->devices()->start();  // as after the main window's first paint
    ASSERT_NE(shell->devices()->backend().simulated_bus(), nullptr);
    shell->devices()->backend().simulated_bus()->attach(spirometer);
    shell->devices()->poll_changes();
    ASSERT_TRUE(run_until([&] { return ws.core->command_line.command_line_done == 1; }, milliseconds(6000)));
    ASSERT_EQ(ws.device->link.device_ready, 1);
    ASSERT_EQ(ws.core->store.work_mode,
              core::WorkMode::testing);  // the imported patient's consultation, ready for testing
    EXPECT_EQ(ws.session->last_name, "Smith");
    EXPECT_FALSE(fs::exists(results));
    messages.clear();

    // One stroke: two seconds at rest for Start's baseline, a forced blow of about 4 litres, a second at
    // rest; End once it has played; Accept.
    device::simulator::SpirometerScript script(spirometer->profile().sample_rate,
                                               spirometer->profile().baseline);
    script.rest(milliseconds(2000)).forced_manoeuvre(4.0, 9.0).rest(milliseconds(1000));
    spirometer->play(script);
    for (int i = 0; i < 4; ++i) messages.answer_next(platform::Answer::Yes);
    end_pending = true;
    shell->workflow()->press("SpeedButton3");
    ASSERT_EQ(ws.testing->awaiting_accept, 1)
        << (messages.shown().empty() ? "" : messages.shown().back().text);
    shell->workflow()->press("SpeedButton4");
    ASSERT_EQ(ws.session->test_count, 1);
    const core::test_record& test = ws.session->test(1);
    ASSERT_GT(test.best_exp_curve, 0);
    const double fvc = test.curve_at(test.best_exp_curve).fvc;
    EXPECT_GT(fvc, 3.0);

    messages.clear();
    shell->workflow()->press("SpeedButton14");
    EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text;
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::recall);
    // The page after Save prints what the imported patient's portrait shows: no picture, "No Photo".
    const auto* report = dynamic_cast<report::ReportWindow*>(shell->window("Form20"));
    ASSERT_NE(report, nullptr);
    ASSERT_FALSE(report->document().pages.empty());
    const report::Page& first = report->document().pages.front();
    EXPECT_TRUE(std::any_of(first.ops.begin(), first.ops.end(), [](const report::DrawOp& op) {
        const auto* t = std::get_if<report::TextOp>(&op);
        return t != nullptr && t->text == "No Photo";
    }));
    EXPECT_FALSE(std::any_of(first.ops.begin(), first.ops.end(), [](const report::DrawOp& op) {
        const auto* p = std::get_if<report::PictureOp>(&op);
        return p != nullptr && p->rect.top == 1750;  // the photo box's top
    }));

    // The results file at the given path: 100 CR LF lines, the patient first, the test's FVC in line 51 as
    // the pre value and as test 1's field.
    const auto bytes = test::read_file_bytes(results);
    const std::string text(bytes.begin(), bytes.end());
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines[0], "\"Last Name\",\"Smith\"");
    const std::string shown = core::format_fixed(fvc, 5, 2);
    EXPECT_EQ(lines[50].rfind("\"FVC\",\"", 0), 0u) << lines[50];
    EXPECT_NE(lines[50].find("\",\"" + shown + "\","), std::string::npos) << lines[50];
    EXPECT_EQ(lines[50].substr(lines[50].size() - shown.size() - 3), "\"" + shown + "\",") << lines[50];
    // The flag file: its one line names the results file.
    const auto flag_bytes = test::read_file_bytes(flag);
    EXPECT_EQ(std::string(flag_bytes.begin(), flag_bytes.end()), results.string() + " Created\r\n");
    // Nothing of the results went beside the reports.
    for (const auto& entry : fs::directory_iterator(home.path() / "spirometer" / "reports"))
        EXPECT_NE(entry.path().extension(), ".txt") << entry.path();
}

}  // namespace
}  // namespace spiro::app::practice_link_save_test
