// The values window and the quality-criteria window, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <memory>

#include "app/window_buttons.h"
#include "core/consultation_store.h"
#include "core/settings_record.h"
#include "patients/xls_reader.h"
#include "support/temp_folder.h"
#include "support/window_test.h"
#include "testing/best_test_fixture.h"
#include "testing/spiro_mode.h"
#include "testing/testing_state.h"
#include "ui/testing/quality_control_window.h"
#include "ui/testing/values_window.h"
#include "workstation/workstation.h"

namespace spiro::testing {
namespace {

// Gives each test the workstation ws, the window context and the message boxes whose answers are
// set in advance, all through test::WindowTest.
class ValuesAndQualityWindowTest : public test::WindowTest {};

// Returns an empty string for a cell that has no item, so a check on an unfilled cell fails by
// comparison instead of dereferencing null.
QString cell(const QTableWidget& grid, int row, int column) {
    const QTableWidgetItem* item = grid.item(row, column);
    return item != nullptr ? item->text() : QString();
}

TEST_F(ValuesAndQualityWindowTest, ValuesButtonShowsTheTableAndExportAsksBeforeReplacing) {
    *ws->session = *fixture::store_with({fixture::Trial{false, 3.5, 2.8, 7, 3.4, 0}});
    // Both the best and the first-ranked Pre test point at the single stored trial, so the table
    // and the second label refer to test 1.
    ws->session->best_pre_test = 1;
    ws->session->rank1_pre_test = 1;
    ws->session->height_cm = 50;  // no predictions
    ws->session->last_name = "Doe";
    ws->settings->spiro_mode = kSpiroModeNormal;
    ValuesWindow window(context);
    app::WindowSet windows;
    windows.add(window);
    // The window is shown by pressing its toolbar button through the window set, not by calling
    // show() directly.
    app::press_window_button(core::ToolbarButton::values, windows);
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Values");
    auto* grid = window.findChild<QTableWidget*>("StringGrid1");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->columnCount(), 17);
    EXPECT_EQ(grid->rowCount(), 19);
    EXPECT_EQ(grid->columnWidth(0), 60);
    EXPECT_EQ(cell(*grid, 1, 0), "FVC");
    // The trial's FVC of 3.5 appears in two columns, written with two decimals and three leading
    // blanks.
    EXPECT_EQ(cell(*grid, 1, 2), "   3.50");
    EXPECT_EQ(cell(*grid, 1, 7), "   3.50");
    EXPECT_EQ(window.findChild<QLabel*>("Label1")->text(), " *  < LLN");
    EXPECT_EQ(window.findChild<QLabel*>("Label2")->text(), "best pre = 1,0,0");

    test::TempFolder folder;
    const auto file = folder / "values.xls";
    test::write_file_bytes(file, {'o', 'l', 'd'});
    // Answering No to the overwrite question makes export_to return false and leaves the old three
    // bytes in place.
    messages.answer_next(platform::Answer::No);
    EXPECT_FALSE(window.export_to(file));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "File: " + file.string() + "exists. Do you wish to overwrite?");
    EXPECT_EQ(test::read_file_bytes(file), (std::vector<unsigned char>{'o', 'l', 'd'}));

    // Answering Yes replaces the file; reading it back as an XLS sheet checks that it has an
    // end-of-file record and at least one cell.
    messages.answer_next(platform::Answer::Yes);
    EXPECT_TRUE(window.export_to(file));
    const auto bytes = test::read_file_bytes(file);
    const patients::XlsSheet sheet =
        patients::read_xls_sheet(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_TRUE(sheet.has_eof);
    EXPECT_FALSE(sheet.cells.empty());

    // A new file is written without a question.
    messages.clear();
    EXPECT_TRUE(window.export_to(folder / "new.xls"));
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(ValuesAndQualityWindowTest, QualityButtonTogglesAndTheCloseBoxLetsTheNextPressShowIt) {
    QualityControlWindow window(context);
    app::WindowSet windows;
    windows.add(window);
    // The press returns true for the quality button here and false for the start button at the
    // end, with only this window in the set.
    ASSERT_TRUE(app::press_window_button(core::ToolbarButton::quality, windows));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(ws->testing->qc_window_shown, 1);
    EXPECT_EQ(window.windowTitle(), "Quality Control");
    const QStringList lines = window.findChild<QPlainTextEdit*>("Memo1")->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 34);
    EXPECT_EQ(lines[4], "1 No Artifacts:");
    EXPECT_EQ(lines[1], "");

    // A second press hides the window and clears qc_window_shown, so the button toggles.
    app::press_window_button(core::ToolbarButton::quality, windows);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(ws->testing->qc_window_shown, 0);

    app::press_window_button(core::ToolbarButton::quality, windows);
    ASSERT_TRUE(window.isVisible());
    // Closing through the close box must also clear qc_window_shown; otherwise the next press
    // would hide the window instead of showing it.
    window.close();  // the close box
    EXPECT_EQ(ws->testing->qc_window_shown, 0);
    app::press_window_button(core::ToolbarButton::quality, windows);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(ws->testing->qc_window_shown, 1);

    EXPECT_FALSE(app::press_window_button(core::ToolbarButton::start, windows));
}

}  // namespace
}  // namespace spiro::testing
