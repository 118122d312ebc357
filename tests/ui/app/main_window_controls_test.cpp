// Every control of the main window in the running program, pressed as the operator presses it: each
// toolbar button, each menu item and each clickable control of the status bar. A table gives for each
// control the state before the press and the effect that must be seen after it; a control whose press
// changes nothing fails its row. A control the window has and the table does not list fails too, so a
// button added later gets a row, and a dead one fails it. Controls of other windows that act on the main
// window (the patient window's Allow Post) have rows too, named "Form16.SpeedButton22".
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolButton>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/workflow_wiring.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "device/device_state.h"
#include "report/report_state.h"
#include "recorded_consultation.h"
#include "started_shell.h"
#include "ui/patients/patient_window.h"
#include "workstation/patient_recall.h"
#include "testing/testing_state.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

class MainWindowControls;

// One row of the table: the control (its objectName), the state before the press (`before`, set up by
// `prepare`) and the effect that must follow (`effect`, checked by `check`).
struct ControlRow {
    const char* name;  // the row's name in the test output
    const char* control;
    const char* before;
    const char* effect;
    std::function<void(MainWindowControls&)> prepare;
    std::function<void(MainWindowControls&)> check;
};

std::ostream& operator<<(std::ostream& out, const ControlRow& row) {
    return out << row.control << " (" << row.before << " -> " << row.effect << ")";
}

// A left click in the middle of `widget`: press, then release.
void click(QWidget* widget) {
    const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
    const QPointF global(widget->mapToGlobal(local));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// The menu items of the main window's menu bar (not the menus themselves nor separators).
std::vector<QAction*> menu_items(testing::MainWindow& window) {
    std::vector<QAction*> items;
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            if (action->menu() != nullptr) {
                walk(action->menu());
            } else {
                items.push_back(action);
            }
        }
    };
    for (QAction* action : window.menuBar()->actions()) {
        if (action->menu() != nullptr) walk(action->menu());
    }
    return items;
}

// The status bar's controls that answer a click: those with a clicked() or pressed() signal.
std::vector<QWidget*> status_bar_controls(testing::MainWindow& window) {
    std::vector<QWidget*> controls;
    for (QWidget* w : window.status_bar_view().findChildren<QWidget*>()) {
        const QMetaObject* meta = w->metaObject();
        if (meta->indexOfSignal("clicked()") >= 0 || meta->indexOfSignal("pressed()") >= 0)
            controls.push_back(w);
    }
    return controls;
}

class MainWindowControls : public StartedShellTest, public ::testing::WithParamInterface<ControlRow> {
  public:
    using StartedShellTest::messages;
    using StartedShellTest::shell;
    using StartedShellTest::ws;

    testing::MainWindow& main() { return shell->main_window(); }
    QWidget* form(const char* name) { return shell->window(name); }
    bool visible(const char* name) { return form(name) != nullptr && form(name)->isVisible(); }
    QToolButton* toolbar_button(const char* name) {
        return main().toolbar_panel().button(QString::fromLatin1(name));
    }
    // Every toolbar button usable, so that a press reaches the program as a click does.
    void enable_toolbar() {
        core::ToolbarState& bar = ws.testing->toolbar;
        for (std::uint8_t* flag :
             {&bar.toolbox_enabled, &bar.patient_interface_enabled, &bar.fvc_enabled, &bar.clear_enabled,
              &bar.pre_post_enabled, &bar.start_enabled, &bar.end_test_enabled, &bar.accept_enabled,
              &bar.reject_enabled, &bar.save_enabled, &bar.predicted_enabled, &bar.values_enabled,
              &bar.volume_time_enabled, &bar.comment_enabled, &bar.quality_enabled, &bar.print_enabled,
              &bar.close_enabled}) {
            *flag = 1;
        }
        shell->workflow()->show_toolbar();
    }
    // A patient with predicted values: a man of 175 cm and 75 kg born in 1980, tested in 2026, NHANES III.
    void patient_with_predicted_values() {
        core::ses& s = ws.session;
        s.sex = 0;
        s.height_cm = 175;
        s.weight_kg = 75;
        s.birth_year = 1980;
        s.test_year = 2026;
        s.reference = "NHANES III";
        for (auto field : core::kStoredAdjustPercentages) (*ws.settings).*field = 100;
        ws.settings->adjust_fev1_fev6 = 100;
        ws.settings->fvc_adjust2 = 100;
        ws.core->store.test_type = core::TestType::fvc;
    }
    // Doe, Jane's consultation of two Pre tests recalled in the patient window, as the operator recalls
    // it: the window shown, the patient clicked in its list. Recall mode; Start is disabled.
    void recall_a_consultation() {
        const std::filesystem::path tests = workstation::database_folder(ws).tests_folder;
        std::filesystem::create_directories(tests);
        write_consultation_at(tests, *recorded_consultation(), {2024, 6, 7});
        if (::testing::Test::HasFatalFailure()) return;
        auto* patient = shell->window<patients::PatientWindow>();
        patient->show();
        auto* list = patient->findChild<QListWidget*>(QStringLiteral("ListBox1"));
        ASSERT_TRUE(list != nullptr && list->count() == 1);
        list->setCurrentRow(0);
        emit list->itemClicked(list->item(0));
        shell->workflow()->show_toolbar();
        ASSERT_EQ(ws.session->test_count, 2);
        ASSERT_EQ(ws.core->store.work_mode, core::WorkMode::recall);
        ASSERT_FALSE(toolbar_button("SpeedButton3")->isEnabled());
        messages.clear();  // the recorded fixture's picture bytes are no JPEG, which the recall reports
    }
    // The texts drawn on the main graph that start with `start`.
    std::vector<std::string> graph_texts_starting(const std::string& start) {
        std::vector<std::string> found;
        for (const auto& t : main().main_graph().main_surface().drawn_texts())
            if (t.text.rfind(start, 0) == 0) found.push_back(t.text);
        return found;
    }

    // The last message shown, or "" when none was.
    std::string last_message() {
        return messages.shown().empty() ? std::string() : messages.shown().back().text;
    }
    // Pixels of the left graph (window units x 1..300) that differ from `picture`.
    int left_graph_changes(const QImage& picture) {
        const QImage& now = main().main_graph().main_surface().image();
        const int right = main().main_graph().scale().px(300);
        int changed = 0;
        for (int y = 0; y < now.height(); ++y) {
            for (int x = 0; x < right; ++x) changed += now.pixel(x, y) == picture.pixel(x, y) ? 0 : 1;
        }
        return changed;
    }

    // Presses the control of an objectName as the operator does: a click on a toolbar button (which must
    // be enabled), the menu item's trigger, a click on a status-bar control; "FormN.name" clicks the button
    // of another window.
    void press(const char* control) {
        const QString name = QString::fromLatin1(control);
        if (name.contains(QLatin1Char('.'))) {
            QWidget* window = form(name.section(QLatin1Char('.'), 0, 0).toLatin1().constData());
            const QString button_name = name.section(QLatin1Char('.'), 1);
            auto* button = window == nullptr ? nullptr : window->findChild<QAbstractButton*>(button_name);
            ASSERT_NE(button, nullptr) << control;
            ASSERT_TRUE(button->isEnabled()) << control;
            button->click();
            return;
        }
        if (QToolButton* button = main().toolbar_panel().button(name)) {
            ASSERT_TRUE(button->isEnabled()) << control;
            button->click();
            return;
        }
        for (QAction* item : menu_items(main())) {
            if (item->objectName() == name) {
                item->trigger();
                return;
            }
        }
        for (QWidget* w : status_bar_controls(main())) {
            if (w->objectName() == name) {
                click(w);
                return;
            }
        }
        FAIL() << "the main window has no control " << control;
    }

    QImage picture;  // a picture of main_surface taken by a row's preparation
};

// The rows. Unless a row says otherwise, the program has just started: recall mode (work mode 2), no
// spirometer, no patient, every other window hidden; each row runs in a program of its own.
const std::vector<ControlRow>& control_table() {
    using F = MainWindowControls;
    static const std::vector<ControlRow> rows = {
        // ---- Toolbar ----
        {"Toolbox", "SpeedButton2", "recall mode", "the settings window opens", [](F&) {},
         [](F& f) {
             EXPECT_TRUE(f.visible("Form13"));
             EXPECT_EQ(f.form("Form13")->windowTitle(), "Settings");
         }},
        {"Patient", "SpeedButton11", "recall mode", "the patient window opens", [](F&) {},
         [](F& f) { EXPECT_TRUE(f.visible("Form16")); }},
        {"TestType", "SpeedButton10", "testing, FVC, no test recorded", "the manoeuvre becomes SVC",
         [](F& f) {
             f.ws.core->store.work_mode = core::WorkMode::testing;
             f.ws.testing->test_type_locked = 0;
         },
         [](F& f) {
             EXPECT_EQ(f.ws.core->store.test_type, core::TestType::svc);
             EXPECT_EQ(f.toolbar_button("SpeedButton10")->text(), "SVC");
         }},
        {"Clear", "SpeedButton20", "two tests in the consultation; the question will be answered Yes",
         "asked, then the tests are cleared",
         [](F& f) {
             f.ws.session->test_count = 2;
             f.messages.answer_next(platform::Answer::Yes);
         },
         [](F& f) {
             EXPECT_EQ(f.last_message(), "Current tests will be cleared.");
             EXPECT_EQ(f.ws.session->test_count, 0);
         }},
        {"PrePost", "SpeedButton7", "recall mode with a patient selected", "testing mode, Start enabled",
         [](F& f) { f.ws.core->store.patient_selected = 1; },
         [](F& f) {
             EXPECT_EQ(f.ws.core->store.work_mode, core::WorkMode::testing);
             EXPECT_TRUE(f.toolbar_button("SpeedButton3")->isEnabled());
         }},
        {"AllowPost", "Form16.SpeedButton22",
         "a consultation of two Pre tests recalled in the patient window",
         "the main window tests post-bronchodilator, Start enabled",
         [](F& f) {
             f.recall_a_consultation();
             f.main().main_graph().main_surface().log_texts(true);
         },
         [](F& f) {
             EXPECT_EQ(f.ws.core->store.work_mode, core::WorkMode::testing);
             EXPECT_EQ(f.ws.core->store.post_mode, 1);
             EXPECT_EQ(f.ws.core->session_loaded, 1);
             EXPECT_EQ(f.ws.testing->toolbar.post_look, 1);  // the Pre/Post button's post picture
             EXPECT_TRUE(f.toolbar_button("SpeedButton3")->isEnabled());
             EXPECT_TRUE(f.toolbar_button("SpeedButton1")->isEnabled());
             EXPECT_TRUE(f.toolbar_button("SpeedButton7")->isEnabled());
             EXPECT_EQ(f.graph_texts_starting("Mode:"), std::vector<std::string>{"Mode: Testing: FVC Post"});
             EXPECT_TRUE(f.messages.shown().empty()) << f.last_message();
         }},
        {"Start", "SpeedButton3", "testing, no spirometer", "asks for the spirometer",
         [](F& f) { f.ws.core->store.work_mode = core::WorkMode::testing; },
         [](F& f) { EXPECT_EQ(f.last_message(), "Please make sure spirometer is plugged in."); }},
        {"End", "SpeedButton1", "no spirometer", "says the spirometer is offline", [](F&) {},
         [](F& f) {
             EXPECT_EQ(f.last_message(), "Spirometer Offline, Please connect Spirometer then retry.");
         }},
        {"Accept", "SpeedButton4", "testing, test 1 waits for a decision", "test 1 is kept",
         [](F& f) {
             f.ws.core->store.work_mode = core::WorkMode::testing;
             f.ws.testing->awaiting_accept = 1;
             f.ws.session->next_test = 1;
         },
         [](F& f) {
             EXPECT_EQ(f.ws.session->test_count, 1);
             EXPECT_EQ(f.ws.testing->awaiting_accept, 0);
             EXPECT_EQ(f.ws.device->link.status_bar.static_text3, "Test Accepted");
         }},
        {"Reject", "SpeedButton5", "testing, test 1 waits for a decision", "test 1 is dropped",
         [](F& f) {
             f.ws.core->store.work_mode = core::WorkMode::testing;
             f.ws.testing->awaiting_accept = 1;
             f.ws.session->next_test = 1;
         },
         [](F& f) {
             EXPECT_EQ(f.ws.session->test_count, 0);
             EXPECT_EQ(f.ws.testing->awaiting_accept, 0);
             EXPECT_EQ(f.ws.device->link.status_bar.static_text3, "Test Rejected");
         }},
        {"Save", "SpeedButton14", "a full calibration with nine strokes", "the calibration save refuses",
         [](F& f) {
             f.ws.core->store.work_mode = core::WorkMode::full_calibration;
             f.ws.session->test_count = 9;
         },
         [](F& f) {
             EXPECT_EQ(
                 f.last_message(),
                 "Unable to calibrate. Please complete 10 full maneuvres with the calibration syringe and "
                 "then retry.");
         }},
        {"PredictedDraws", "SpeedButton9", "a patient with predicted values, no outline",
         "the predicted outline is drawn in the left graph",
         [](F& f) {
             f.patient_with_predicted_values();
             f.picture = f.main().main_graph().main_surface().image().copy();
         },
         [](F& f) {
             EXPECT_EQ(f.ws.testing->graph.predicted_shown, 1);
             EXPECT_GT(f.left_graph_changes(f.picture), 50);
             EXPECT_TRUE(f.messages.shown().empty());
         }},
        {"PredictedRemoves", "SpeedButton9", "the predicted outline is shown", "the outline is taken away",
         [](F& f) {
             f.patient_with_predicted_values();
             f.picture = f.main().main_graph().main_surface().image().copy();
             f.main().main_graph().predicted_graph_click(f.messages);
             ASSERT_GT(f.left_graph_changes(f.picture), 50);
         },
         [](F& f) {
             EXPECT_EQ(f.ws.testing->graph.predicted_shown, 0);
             EXPECT_EQ(f.left_graph_changes(f.picture), 0);
         }},
        {"PredictedWarns", "SpeedButton9", "a patient without a height", "warns; nothing is drawn",
         [](F& f) {
             f.patient_with_predicted_values();
             f.ws.session->height_cm = 0;
             f.picture = f.main().main_graph().main_surface().image().copy();
         },
         [](F& f) {
             ASSERT_EQ(f.messages.shown().size(), 1u);
             EXPECT_EQ(f.messages.shown()[0].text, "Patient details not entered.");
             EXPECT_EQ(f.messages.shown()[0].kind, platform::MessageKind::Warning);
             EXPECT_EQ(f.left_graph_changes(f.picture), 0);
         }},
        {"Values", "SpeedButton6", "recall mode", "the values window opens", [](F&) {},
         [](F& f) { EXPECT_TRUE(f.visible("Form10")); }},
        {"VolTimeTesting", "SpeedButton13", "testing, composite window hidden", "the composite window opens",
         [](F& f) { f.ws.core->store.work_mode = core::WorkMode::testing; },
         [](F& f) {
             EXPECT_TRUE(f.visible("Form12"));
             EXPECT_EQ(f.ws.testing->vt_window_shown, 1);
             EXPECT_EQ(f.form("Form12")->windowTitle(), "Volume versus Time composite/MVV spirogram");
         }},
        {"VolTimeRecall", "SpeedButton13", "recall, composite window hidden", "the composite window opens",
         [](F&) {},
         [](F& f) {
             EXPECT_TRUE(f.visible("Form12"));
             EXPECT_EQ(f.ws.testing->vt_window_shown, 1);
         }},
        {"VolTimeCloses", "SpeedButton13", "the composite window shown by the button",
         "the composite window closes",
         [](F& f) {
             f.shell->workflow()->press("SpeedButton13");
             ASSERT_TRUE(f.visible("Form12"));  // else a dead button would pass this row
         },
         [](F& f) {
             EXPECT_FALSE(f.visible("Form12"));
             EXPECT_EQ(f.ws.testing->vt_window_shown, 0);
         }},
        {"Comment", "SpeedButton8", "a patient with sex and height", "the comment window opens",
         [](F& f) { f.patient_with_predicted_values(); }, [](F& f) { EXPECT_TRUE(f.visible("Form6")); }},
        {"Quality", "SpeedButton12", "quality window hidden", "the quality window opens", [](F&) {},
         [](F& f) {
             EXPECT_TRUE(f.visible("Form9"));
             EXPECT_EQ(f.ws.testing->qc_window_shown, 1);
         }},
        {"PrintTesting", "SpeedButton22", "testing, unsaved", "asks to save first",
         [](F& f) { f.ws.core->store.work_mode = core::WorkMode::testing; },
         [](F& f) {
             EXPECT_EQ(f.last_message(), "Save first then print.");
             EXPECT_FALSE(f.visible("Form20"));
         }},
        {"PrintRecall", "SpeedButton22", "recall of a selected patient's consultation", "the report opens",
         [](F& f) {
             f.ws.core->store.patient_selected = 1;
             f.ws.core->store.consultation_path = "recalled.spi";
             f.ws.session->last_name = "Smith";
         },
         [](F& f) { EXPECT_TRUE(f.visible("Form20")); }},
        {"Exit", "SpeedButton19", "started with parameters (the button is shown)", "the program closes",
         [](F& f) {
             // What start-up sets for a program started with parameters.
             f.ws.testing->toolbar.exit_shown = 1;
             f.shell->workflow()->show_toolbar();
             ASSERT_TRUE(f.main().toolbar_panel().button(QStringLiteral("SpeedButton19"))->isVisible());
         },
         [](F& f) {
             EXPECT_FALSE(f.main().isVisible());
             EXPECT_EQ(f.ws.core->app_closing, 1);
         }},

        // ---- Menu ----
        {"MenuPatientData", "PatientData1", "recall mode", "the patient window opens", [](F&) {},
         [](F& f) { EXPECT_TRUE(f.visible("Form16")); }},
        {"MenuSettings", "Settings1", "recall mode", "the settings window opens", [](F&) {},
         [](F& f) { EXPECT_TRUE(f.visible("Form13")); }},
        {"MenuIntegration", "Integration1", "recall mode", "the integration window opens", [](F&) {},
         [](F& f) { EXPECT_TRUE(f.visible("Form5")); }},
        {"MenuAbout", "About1", "About hidden", "the About window opens and stays", [](F&) {},
         [](F& f) {
             EXPECT_TRUE(f.visible("Form28"));
             EXPECT_EQ(f.ws.report->about_keep_open, 1);
         }},

        // ---- Status bar ----
        {"Lamp", "Shape1", "service gesture armed after four lamp-text clicks", "debug level 15",
         [](F& f) {
             f.ws.device->link.status_label_clicks = 4;
             f.ws.device->link.service_armed = 1;
         },
         [](F& f) { EXPECT_EQ(f.ws.device->link.debug_level, 15); }},
        {"LampText", "Label1", "service unlocked, one click before", "the diagnostics window opens",
         [](F& f) {
             f.ws.device->link.service_unlocked = 1;
             f.ws.device->link.status_label_clicks = 1;
         },
         [](F& f) {
             EXPECT_TRUE(f.visible("Form19"));
             EXPECT_EQ(f.ws.device->link.debug_level, 10);
         }},
        {"StatusText2", "StaticText2", "service locked", "the flow monitor opens; service unlocked",
         [](F&) {},
         [](F& f) {
             EXPECT_TRUE(f.visible("Form34"));
             EXPECT_EQ(f.ws.device->link.service_unlocked, 1);
         }},
        {"ClimateText", "StaticText1", "gauges hidden", "the weather gauges open", [](F&) {},
         [](F& f) { EXPECT_TRUE(f.visible("Form41")); }},
        {"Progress", "JvSpecialProgress1", "no click yet", "the click is counted; the baseline is forced",
         [](F&) {},
         [](F& f) {
             EXPECT_EQ(f.ws.testing->progress_click_count, 1);
             EXPECT_EQ(f.ws.device->acquisition.baseline.force_baseline, 1);
         }},
        {"ProgressPanel", "Panel4", "settling on", "settling is skipped",
         [](F& f) { f.ws.device->acquisition.baseline.skip_settle = 0; },
         [](F& f) { EXPECT_EQ(f.ws.device->acquisition.baseline.skip_settle, 1); }},
    };
    return rows;
}

TEST_P(MainWindowControls, PressChangesWhatTheTableSays) {
    const ControlRow& row = GetParam();
    SCOPED_TRACE(row.before);
    enable_toolbar();
    row.prepare(*this);
    if (HasFatalFailure()) return;
    press(row.control);
    if (HasFatalFailure()) return;
    row.check(*this);
}

INSTANTIATE_TEST_SUITE_P(Table, MainWindowControls, ::testing::ValuesIn(control_table()),
                         [](const ::testing::TestParamInfo<ControlRow>& info) { return info.param.name; });

// Every control the main window has is in the table.
using MainWindowControlList = StartedShellTest;

TEST_F(MainWindowControlList, EveryControlOfTheWindowHasARow) {
    std::set<std::string> listed;
    for (const ControlRow& row : control_table()) listed.insert(row.control);
    testing::MainWindow& window = shell->main_window();
    std::vector<std::string> controls;
    for (QToolButton* button : window.toolbar_panel().findChildren<QToolButton*>())
        controls.push_back(button->objectName().toStdString());
    for (QAction* item : menu_items(window)) controls.push_back(item->objectName().toStdString());
    for (QWidget* w : status_bar_controls(window)) controls.push_back(w->objectName().toStdString());
    EXPECT_GE(controls.size(), 17u + 3u + 6u);
    for (const std::string& control : controls) {
        EXPECT_FALSE(control.empty()) << "a control without an objectName";
        EXPECT_TRUE(listed.count(control) == 1) << control << " has no row in the control table";
    }
}

}  // namespace
}  // namespace spiro::app
