// The calibration file as the running program meets it at Start, with the simulated spirometer "spiro100"
// (a device that keeps no calibration of its own, so the working set is calibration.cal's) and the toolbar's
// buttons. A file that cannot be read leaves no working set at start-up; Start then refuses with the read
// error (a folder in its place here; the service tool's test takes every kind of unreadable file) and
// records nothing, whatever is pressed after it. A missing or short file still records.
#include <gtest/gtest.h>

#include <QToolButton>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/data_folder.h"
#include "simulated_spirometer_shell.h"
#include "support/file_faults.h"
#include "support/temp_folder.h"
#include "testing/testing_state.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

using std::chrono::milliseconds;

class CalibrationFileAtStart : public SimulatedSpirometerShellTest {
  protected:
    std::filesystem::path data() const { return core::default_data_folder(); }
    std::filesystem::path calibration_file() const { return data() / "calibration.cal"; }

    // The program started over the data folder as `prepare` leaves it, the spirometer negotiated and a new
    // patient saved and chosen for testing; the start-up messages are kept in `startup_messages`.
    void start_program(const std::function<void()>& prepare) {
        std::filesystem::create_directories(data());
        prepare();
        make_shell();
        shell->start();
        shell->complete_start();
        for (const auto& shown : messages.shown()) startup_messages.push_back(shown.text);
        ready_for_a_test();
    }

    // The program ended, its data folder removed and a new Workstation made, for the next start.
    void restart_afresh() {
        shell.reset();
        std::filesystem::remove_all(home.path() / "spirometer");
        held = std::make_unique<workstation::Workstation>();
        messages.clear();
        startup_messages.clear();
    }

    // Start pressed on the toolbar, End 15 s later (the forced blow comes 3 s after Start).
    void press_start_and_end() {
        ASSERT_TRUE(button("SpeedButton3")->isEnabled());
        time.call_at(time.elapsed() + milliseconds(15000), [this] {
            if (button("SpeedButton1")->isEnabled()) button("SpeedButton1")->click();
        });
        button("SpeedButton3")->click();
    }

    std::vector<std::string> startup_messages;
};

TEST_F(CalibrationFileAtStart, AnUnreadableFileRefusesStartAndNothingIsRecorded) {
    {
        start_program([&] { test::put_not_a_file(calibration_file(), test::NotAFile::folder); });
        const std::string read_error = "Cannot read " + calibration_file().string();
        ASSERT_FALSE(startup_messages.empty());
        EXPECT_EQ(startup_messages[0].rfind(read_error, 0), 0u) << startup_messages[0];

        // Twice: the refusal holds at every press.
        for (int press = 0; press < 2; ++press) {
            SCOPED_TRACE(press);
            press_start_and_end();
            ASSERT_EQ(messages.shown().size(), 1u);
            EXPECT_EQ(messages.shown()[0].kind, platform::MessageKind::Error);
            EXPECT_EQ(messages.shown()[0].text.rfind(read_error, 0), 0u) << messages.shown()[0].text;
            EXPECT_NE(messages.shown()[0].text.find("remove it to use the built-in calibration"),
                      std::string::npos);
            messages.clear();
            // Nothing was recorded, nothing waits for Accept, and the session holds no test and no set.
            EXPECT_EQ(ws().testing->test_running, 0);
            EXPECT_EQ(ws().testing->awaiting_accept, 0);
            EXPECT_EQ(ws().session->test(1).n_samples, 0);
            EXPECT_EQ(ws().session->test_count, 0);
            EXPECT_FALSE(button("SpeedButton4")->isEnabled());   // Accept
            EXPECT_FALSE(button("SpeedButton14")->isEnabled());  // Save
            EXPECT_EQ(ws().session->exp_coef[0], 0.0);
        }
        EXPECT_FALSE(std::filesystem::is_regular_file(calibration_file()));
    }
}

// The nearest files that must go through: none (the built-in set, the file not created) and a short one
// (rewritten whole with the built-in set). Start records the blow of about 4 L and Accept keeps it.
TEST_F(CalibrationFileAtStart, AMissingOrShortFileStillRecords) {
    for (const bool short_file : {false, true}) {
        SCOPED_TRACE(short_file);
        if (short_file) restart_afresh();
        start_program([&] {
            if (short_file) test::write_file_bytes(calibration_file(), std::vector<unsigned char>(10, 7));
        });
        EXPECT_TRUE(startup_messages.empty());
        press_start_and_end();
        EXPECT_TRUE(messages.shown().empty());
        ASSERT_EQ(ws().testing->awaiting_accept, 1);
        button("SpeedButton4")->click();
        ASSERT_EQ(ws().session->test_count, 1);
        const core::test_record& test = ws().session->test(1);
        ASSERT_GT(test.best_exp_curve, 0);
        EXPECT_GT(test.curve_at(test.best_exp_curve).fvc, 3.5);
        EXPECT_NE(ws().session->exp_coef[0], 0.0);
        if (short_file) {
            EXPECT_EQ(std::filesystem::file_size(calibration_file()), 100u);
        } else {
            EXPECT_FALSE(std::filesystem::exists(calibration_file()));
        }
    }
}

}  // namespace
}  // namespace spiro::app
