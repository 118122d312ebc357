#include "workstation/lifecycle.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "support/temp_folder.h"
#include "workstation/workstation.h"

namespace spiro::workstation {
namespace {

using namespace core;

// Records every step that start-up and shut-down take through their seams, in one log.
class RecordingWindows : public LifecycleWindows {
  public:
    // Keeps a reference to the fixture's log, which must outlive this object; the fixture declares
    // log before windows, so it does.
    explicit RecordingWindows(std::vector<std::string>& log) : log_(log) {}
    void start_device_timer() override { log_.push_back("device timer"); }
    void apply_window_state() override { log_.push_back("window state"); }
    void apply_captions() override { log_.push_back("captions"); }
    void start_command_line_timer() override { log_.push_back("command-line timer"); }
    // Returns the remember flag without logging, so the log shows only whether positions were then
    // stored.
    bool remember_positions() override { return remember; }
    void store_window_positions() override { log_.push_back("positions"); }
    void stop_for_exit() override { log_.push_back("stop"); }
    bool remember = false;

  private:
    std::vector<std::string>& log_;
};

class LifecycleTest : public ::testing::Test {
  protected:
    LifecycleTest() : windows(log) {
        files.load_settings = [this] {
            log.push_back("load settings");
            return settings_error;
        };
        files.save_settings = [this] {
            log.push_back("save settings");
            return std::optional<std::string>();
        };
        files.load_calibrations = [this] {
            log.push_back("calibrations");
            return calibration_messages;
        };
        files.load_language_file = [this] {
            log.push_back("language");
            return std::optional<std::string>();
        };
    }

    // Makes a fresh Lifecycle on each call, bound by reference to this fixture's members, so they
    // must outlive it.
    Lifecycle make() { return Lifecycle(ws, messages, time, files, windows); }

    std::vector<std::string> log;
    Workstation ws;
    platform::ScriptedMessages messages;
    platform::VirtualTime time;
    RecordingWindows windows;
    LifecycleFiles files;
    std::optional<std::string> settings_error;
    std::vector<std::string> calibration_messages;
    test::TempFolder folder;
};

TEST_F(LifecycleTest, CreationRunsItsStepsInOrderAndSetsTheStartValues) {
    // These values are not the start values, so the assertions below prove that create resets
    // them: recall mode, an empty session, next test 1, and post flags cleared.
    ws.core->store.work_mode = core::WorkMode::testing;
    ws.session->test_count = 4;
    ws.session->next_test = 5;
    ws.session->test(3).post = 1;
    ws.core->store.post_mode = 1;
    Lifecycle lifecycle = make();
    const auto data_folder = folder / "spirometer";
    // From these words create takes In.TXT as the import file and switches limited mode on. The
    // empty words are passed along as well.
    lifecycle.create(data_folder, {"import", "In.TXT", "", "", "LOCK"});

    EXPECT_EQ(log, (std::vector<std::string>{"load settings", "device timer", "window state", "calibrations",
                                             "language"}));
    struct stat info {};
    ASSERT_EQ(::stat(data_folder.c_str(), &info), 0);
    // The data folder is created with owner-only permissions 0700.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(ws.core->data_folder, data_folder);
    EXPECT_EQ(ws.core->command_line.param_import_file, "In.TXT");
    EXPECT_EQ(ws.core->limited_mode, 1);
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::recall);
    EXPECT_EQ(ws.session->test_count, 0);
    EXPECT_EQ(ws.session->next_test, 1);
    EXPECT_EQ(ws.session->test(3).post, 0);
    EXPECT_EQ(ws.core->store.post_mode, 0);
    EXPECT_EQ(ws.core->version_text, "2.53");
    EXPECT_TRUE(messages.shown().empty());

    // First show and activation then apply the captions, load the calibrations a second time and
    // start the command-line timer, in that order.
    log.clear();
    lifecycle.first_show();
    lifecycle.activate();
    EXPECT_EQ(log, (std::vector<std::string>{"captions", "calibrations", "command-line timer"}));
}

TEST_F(LifecycleTest, StartUpRemovesTemporariesLeftOverByKilledWritesButNotYoungOnes) {
    namespace fs = std::filesystem;
    const fs::path data_folder = folder / "spirometer";
    // The settings name a tests folder outside the data folder; the other two are the default ones.
    const fs::path tests = folder / "shared tests";
    const fs::path folders[] = {data_folder, tests, data_folder / "reports", data_folder / "calibrations"};
    // The settings loader is overridden to place the tests folder outside the data folder, so
    // clean-up must follow that setting too.
    files.load_settings = [&] {
        ws.settings->tests_folder = tests.string();
        return std::optional<std::string>();
    };
    for (const fs::path& f : folders) {
        fs::create_directories(f);
        // Both temporaries share the same prefix; only the age set below tells them apart.
        test::write_file_bytes(f / ".writing.old123", {1});
        test::write_file_bytes(f / ".writing.new123", {2});
        // Eleven minutes old: a write killed before its rename.
        timespec times[2]{};
        ::clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= 11 * 60;
        // Access and modification times are both set eleven minutes back.
        times[1] = times[0];
        ASSERT_EQ(::utimensat(AT_FDCWD, (f / ".writing.old123").c_str(), times, 0), 0);
    }
    make().create(data_folder, {});
    for (const fs::path& f : folders) {
        EXPECT_FALSE(fs::exists(f / ".writing.old123")) << f;
        EXPECT_TRUE(fs::exists(f / ".writing.new123")) << f;  // another workstation may be writing it
    }
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(LifecycleTest, StartUpErrorsAreShownAndStartUpGoesOn) {
    settings_error = "Cannot read settings.spi: Permission denied";
    calibration_messages = {"Cannot read calibration.cal: Input/output error."};
    // A plain file where a folder is expected makes the creation of spirometer beneath it fail.
    test::write_file_bytes(folder / "plain file", {});
    Lifecycle lifecycle = make();
    lifecycle.create(folder / "plain file" / "spirometer", {});

    // Three messages, in order: the folder error, then the settings error, then the calibration
    // message.
    ASSERT_EQ(messages.shown().size(), 3u);
    EXPECT_EQ(messages.shown()[0].kind, platform::MessageKind::Error);
    EXPECT_NE(messages.shown()[0].text.find("Cannot create folder"), std::string::npos);
    EXPECT_EQ(messages.shown()[1].text, *settings_error);
    EXPECT_EQ(messages.shown()[2].text, calibration_messages[0]);
    // Every later step still ran.
    EXPECT_EQ(log, (std::vector<std::string>{"load settings", "device timer", "window state", "calibrations",
                                             "language"}));
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::recall);
}

TEST_F(LifecycleTest, ClosingAsksOnlyBeforeDiscardingUnsavedWork) {
    struct Case {
        std::int32_t work_mode;
        const char* question;  // nullptr: closes without asking
    } cases[] = {
        {1, "Tests not saved. Exit without Saving?"},       {2, nullptr},
        {3, "Calibration not saved. Exit without Saving?"}, {4, nullptr},
        {5, "Calibration not saved. Exit without Saving?"},
    };
    for (const Case& c : cases) {
        for (const platform::Answer answer : {platform::Answer::No, platform::Answer::Yes}) {
            // Modes that do not ask run once only, since there is no answer to give.
            if (!c.question && answer == platform::Answer::No) continue;
            SCOPED_TRACE(std::to_string(c.work_mode) + (answer == platform::Answer::Yes ? " yes" : " no"));
            Workstation fresh;
            platform::ScriptedMessages asked;
            log.clear();
            fresh.core->store.work_mode = core::WorkMode{c.work_mode};
            Lifecycle lifecycle(fresh, asked, time, files, windows);
            if (c.question) asked.answer_next(answer);

            const bool closed = lifecycle.close();

            // Only a No to a question refuses. Then close returns false, app_closing stays 0 and
            // the stop step is never logged.
            const bool refused = c.question && answer == platform::Answer::No;
            EXPECT_EQ(closed, !refused);
            EXPECT_EQ(fresh.core->app_closing, refused ? 0 : 1);
            // The settings are saved first, also when closing is then refused.
            ASSERT_FALSE(log.empty());
            EXPECT_EQ(log.front(), "save settings");
            EXPECT_EQ(log.back() == "stop", !refused);
            if (c.question) {
                ASSERT_EQ(asked.shown().size(), 1u);
                EXPECT_EQ(asked.shown()[0].text, c.question);
                EXPECT_EQ(asked.shown()[0].kind, platform::MessageKind::Warning);
                EXPECT_EQ(asked.shown()[0].buttons, platform::Buttons::YesNo);
            } else {
                EXPECT_TRUE(asked.shown().empty());
            }
        }
    }
}

// The shown question is the table text with a question mark appended, so a replaced text gets one
// too.
TEST_F(LifecycleTest, TheQuestionComesFromTheTextTable) {
    ws.texts->txt_tests_not_saved_exit = "Tests nicht gespeichert. Ohne Speichern beenden";
    ws.core->store.work_mode = core::WorkMode::testing;
    messages.answer_next(platform::Answer::Yes);
    Lifecycle lifecycle = make();
    EXPECT_TRUE(lifecycle.close());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "Tests nicht gespeichert. Ohne Speichern beenden?");
}

// Positions are logged before the settings save only when remember_positions returns true.
// Otherwise closing logs just the save and the stop.
TEST_F(LifecycleTest, WindowPositionsAreStoredBeforeTheSettingsOnlyWhenRemembered) {
    Lifecycle lifecycle = make();
    EXPECT_TRUE(lifecycle.close());
    EXPECT_EQ(log, (std::vector<std::string>{"save settings", "stop"}));

    log.clear();
    windows.remember = true;
    EXPECT_TRUE(lifecycle.close());
    EXPECT_EQ(log, (std::vector<std::string>{"positions", "save settings", "stop"}));
}

}  // namespace
}  // namespace spiro::workstation
