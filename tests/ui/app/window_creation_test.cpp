// Windows made when they are first needed look as they would have had they existed all along: what the
// program gave them before (the composite's caption and value lists, the negotiation's sample rate, a
// language file's texts) shows when they are made, and they are wired as they are made.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QStringListModel>
#include <algorithm>
#include <fstream>

#include "app/diagnostics_memo.h"
#include "app/shell.h"
#include "core/core_state.h"
#include "core/data_folder.h"
#include "core/toolbar_state.h"
#include "core/ui_texts.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "qt_application.h"
#include "support/temp_folder.h"
#include "testing/testing_state.h"
#include "ui/testing/main_window.h"
#include "ui/testing/volume_time_window.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

// The program just started: only the main window exists (no paint has made the resident windows).
class WindowCreationTest : public ::testing::Test {
  protected:
    WindowCreationTest() {
        test::ensure_qt_application();
        setenv("SPIROMETER_HOME", (home.path() / "spirometer").c_str(), 1);
        shell = std::make_unique<Shell>(ws, messages, time,
                                        ShellOptions{core::default_data_folder(), {}, std::nullopt}, [] {});
        shell->start();
        messages.clear();
    }
    ~WindowCreationTest() override {
        shell.reset();
        unsetenv("SPIROMETER_HOME");
    }

    bool made(std::string_view form) const {
        const std::vector<std::string>& log = shell->creation_log();
        return std::find(log.begin(), log.end(), form) != log.end();
    }

    test::TempFolder home;
    workstation::Workstation ws;
    platform::ScriptedMessages messages;
    platform::VirtualTime time;
    std::unique_ptr<Shell> shell;
};

TEST_F(WindowCreationTest, TheCompositeWindowMadeAfterARecallShowsTheCaptionAndValueListsTheGraphGave) {
    ASSERT_FALSE(made("Form12"));
    // A recall redraws the composite and captions it; the value lists are the graph's state.
    ws.texts->txt_volume_versus_time_composite = "Composite of the recalled tests";
    testing::GraphState& graph = ws.testing->graph;
    graph.vt_list_captions = {"Volume vs. Time", "Flow vs. Time"};
    graph.volume_time_lines = {"0.00 s 0.000 L", "0.10 s 0.420 L"};
    testing::MainGraph& main_graph = shell->main_window().main_graph();
    QApplication::processEvents();  // the graphs are laid out just after the first show
    ASSERT_TRUE(main_graph.main_surface().has_size());
    main_graph.redraw_composite();
    ASSERT_FALSE(made("Form12"));
    // No test drew on the composite: its pictures wait for the window.
    EXPECT_FALSE(main_graph.composite_made());

    auto* composite = shell->window<testing::VolumeTimeWindow>();
    ASSERT_NE(composite, nullptr);
    // The window shows the composite, made with its grid (800 x 520) as the window was made.
    EXPECT_EQ(composite->paint_box().surface(), &main_graph.volume_time_surface());
    EXPECT_TRUE(main_graph.composite_made());
    EXPECT_EQ(main_graph.volume_time_surface().width(), 800);
    EXPECT_EQ(main_graph.volume_time_surface().height(), 520);
    EXPECT_EQ(composite->windowTitle(), "Composite of the recalled tests");
    const auto* list = composite->findChild<QListView*>(QStringLiteral("ListBox1"));
    ASSERT_NE(list, nullptr);
    const auto* model = qobject_cast<const QStringListModel*>(list->model());
    ASSERT_NE(model, nullptr);
    // The caption, then the two lines.
    EXPECT_EQ(model->stringList(), (QStringList{"Volume vs. Time", "0.00 s 0.000 L", "0.10 s 0.420 L"}));
    // From now on the graph captions the window itself.
    ws.texts->txt_volume_versus_time_composite = "Composite";
    main_graph.redraw_composite();
    EXPECT_EQ(composite->windowTitle(), "Composite");
}

TEST_F(WindowCreationTest, TheDiagnosticsWindowMadeAfterTheNegotiationShowsItsSampleRateAndMemo) {
    ASSERT_FALSE(made("Form19"));
    DiagnosticsMemo& memo = shell->devices()->memo();
    memo.add_line("negotiation started");
    memo.show_sample_rate("sample rate: 335");
    QWidget* diagnostics = shell->window("Form19");
    ASSERT_NE(diagnostics, nullptr);
    EXPECT_EQ(diagnostics->findChild<QLabel*>(QStringLiteral("Label3"))->text(), "sample rate: 335");
}

// The integration window's "Test language.txt" (its link to the main window is made with it) changes the
// texts; a window made afterwards shows them.
TEST_F(WindowCreationTest, AWindowMadeAfterALanguageFileWasLoadedShowsItsTexts) {
    std::ofstream(ws.core->data_folder / "language.txt", std::ios::binary)
        << "\"Quality Control\" \"Qualit\xE4tskontrolle\"\r\n\"File\" \"Datei\"\r\n";
    shell->window("Form5")->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    ASSERT_TRUE(messages.shown().empty());
    EXPECT_EQ(shell->main_window().menuBar()->actions().at(0)->text(), "Datei");

    ASSERT_FALSE(made("Form9"));
    shell->workflow()->press(core::ToolbarButton::quality);
    QWidget* quality = shell->window("Form9");
    EXPECT_TRUE(quality->isVisible());
    EXPECT_EQ(quality->windowTitle(), QString::fromUtf8("Qualit\u00E4tskontrolle"));
    quality->hide();
}

}  // namespace
}  // namespace spiro::app
