// The interpretation and manual-report window, offscreen: the Comment button, the five-line memo and the
// copies to and from the patient window's memo.
#include "ui/predicted/interpretation_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <memory>

#include "app/window_buttons.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_file.h"
#include "core/settings_record.h"
#include "predicted/predicted_state.h"
#include "support/window_test.h"
#include "testing/best_test_fixture.h"
#include "workstation/workstation.h"

namespace spiro::predicted {
namespace {

// Each test starts from a stored session with one trial and the ECCS reference, a patient born 1
// January 1980 and tested 1 June 2020 at 175 cm, in testing mode with patient 1 selected.
class InterpretationWindowTest : public test::WindowTest {
  protected:
    InterpretationWindowTest() {
        *ws->session = *testing::fixture::store_with({testing::fixture::Trial{false, 4.5, 3.5, 9, 4.4, 4.4}});
        core::ses& s = ws->session;
        s.reference = "ECCS";
        s.test_year = 2020;
        s.test_month = 6;
        s.test_day = 1;
        s.birth_year = 1980;
        s.birth_month = 1;
        s.birth_day = 1;
        s.height_cm = 175;
        s.sex = 0;
        // The ratio of the fixture's 3.5 to 4.5 as a percentage: 3.5 / 4.5 * 100 ≈ 77.8.
        s.test(1).curve_at(1).fev1_fvc = 3.5 / 4.5 * 100;
        s.best_pre_test = 1;
        core::check_adjust_percentages(ws->settings);
        ws->core->store.work_mode = core::WorkMode::testing;
        ws->core->store.patient_selected = 1;
        // The window reaches the patient's memo only through these three callbacks: read, write
        // and mark unsaved. Tests check patient_memo and marked_unsaved to see what the window
        // wrote back.
        window.set_manual_report_memo({[this] { return patient_memo; },
                                       [this](const std::string& text) { patient_memo = text; },
                                       [this] { ++marked_unsaved; }});
    }

    // Presses the Comment toolbar button through a window set that holds only this window, which
    // is what opens and fills it.
    void comment() {
        app::WindowSet windows;
        windows.add(window);
        app::press_window_button(core::ToolbarButton::comment, windows);
    }

    // Sends a press and then a release straight to the memo, bypassing focus; text carries the
    // typed character, such as "\r" for Return.
    void type_key(int key, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(window.memo(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(window.memo(), &release);
    }

    InterpretationWindow window{context};
    std::string patient_memo = "line one\nline two";
    int marked_unsaved = 0;
};

// Comment opens the window titled Report, shows interp_lines[0] in the first label and the
// patient's memo in the memo, and raises no message.
TEST_F(InterpretationWindowTest, CommentShowsTheLinesAndTheManualReport) {
    comment();
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Report");
    EXPECT_FALSE(window.line_label(0)->text().isEmpty());
    EXPECT_EQ(window.line_label(0)->text().toStdString(), ws->predicted->interp_lines[0]);
    EXPECT_EQ(window.memo()->toPlainText(), "line one\nline two");
    EXPECT_TRUE(window.memo()->isEnabled());
    EXPECT_TRUE(messages.shown().empty());
}

// A line wider than the window wraps inside it: each label is as high as its wrapped text, the lines under
// it, the memo and Close move down and the window grows by as much. A large font makes every line wider
// than the window.
TEST_F(InterpretationWindowTest, LongLinesWrapInsideTheWindowAndPushWhatFollowsDown) {
    // At 30-pixel Arial every non-empty line is wider than the window, so each one must wrap.
    QFont large(QStringLiteral("Arial"));
    large.setPixelSize(30);
    window.setFont(large);
    comment();
    ASSERT_TRUE(window.isVisible());
    ASSERT_FALSE(window.line_label(0)->text().isEmpty());
    QWidget* group = window.findChild<QWidget*>(QStringLiteral("GroupBox1"));
    ASSERT_NE(group, nullptr);
    int previous_bottom = 0;
    for (int i = 0; i < 6; ++i) {
        QLabel* label = window.line_label(i);
        SCOPED_TRACE(label->text().toStdString());
        // The label's rectangle in window coordinates, so its right edge can be checked against
        // the window's width.
        const QRect in_window(label->mapTo(&window, QPoint(0, 0)), label->size());
        EXPECT_LE(in_window.right(), window.width() - 1);
        if (!label->text().isEmpty()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));  // no row is cut off
            EXPECT_GE(label->y(), previous_bottom);                             // nor covered
            previous_bottom = label->geometry().bottom() + 1;
        }
        // Every label, empty ones too, must end inside the group box.
        EXPECT_LE(label->geometry().bottom(), group->height() - 1);
    }
    EXPECT_GE(window.memo()->y(), group->height());
    QWidget* close = window.findChild<QWidget*>(QStringLiteral("SpeedButton1"));
    EXPECT_LE(close->geometry().bottom(), window.height() - 1);
    // 228 is the design height; wrapped lines must make the window taller than that.
    EXPECT_GT(window.height(), 228);

    // Short lines again: the design size.
    window.close();
    window.setFont(QFont(QStringLiteral("Arial")));
    // Each label's font is set back as well, not only the window's.
    for (int i = 0; i < 6; ++i) window.line_label(i)->setFont(QFont(QStringLiteral("Arial")));
    comment();
    // The design height is expected only when a line fits one 17-pixel row at 488 pixels wide, so
    // the font's metrics decide whether this check runs.
    if (window.line_label(0)->heightForWidth(488) <= 17) {
        EXPECT_EQ(window.height(), 228);
    }
}

TEST_F(InterpretationWindowTest, HeightOfTenCentimetresWarnsAndShowsNothing) {
    // A height of 10 cm counts as details not entered. Comment warns once, keeps the window hidden
    // and clears the label that held old text.
    ws->session->height_cm = 10;
    window.line_label(2)->setText("old line");
    comment();
    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "Patient details not entered.");
    EXPECT_EQ(messages.shown()[0].kind, platform::MessageKind::Warning);
    EXPECT_TRUE(window.line_label(2)->text().isEmpty());
}

TEST_F(InterpretationWindowTest, InterpretationOffLeavesTheLabelsEmptyButTheMemoWorks) {
    // Interpretation setting 1 leaves every line label empty, yet typing in the memo still writes
    // through to the patient's memo.
    ws->settings->interpretation = 1;
    comment();
    ASSERT_TRUE(window.isVisible());
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(window.line_label(i)->text().isEmpty()) << i;
    window.memo()->moveCursor(QTextCursor::End);
    type_key(Qt::Key_X, "x");
    EXPECT_EQ(patient_memo, "line one\nline twox");
}

TEST_F(InterpretationWindowTest, MemoKeepsFiveLines) {
    patient_memo = "1\n2\n3\n4\n5";
    comment();
    window.memo()->moveCursor(QTextCursor::End);
    // Return at the end of a full five-line memo is refused in both the memo and the patient's
    // copy. Inserting eight lines keeps only the first five.
    type_key(Qt::Key_Return, "\r");
    EXPECT_EQ(window.memo()->toPlainText(), "1\n2\n3\n4\n5");
    EXPECT_EQ(patient_memo, "1\n2\n3\n4\n5");

    window.memo()->clear();
    window.memo()->insertPlainText("a\nb\nc\nd\ne\nf\ng\nh");
    EXPECT_EQ(window.memo()->toPlainText(), "a\nb\nc\nd\ne");
}

TEST_F(InterpretationWindowTest, ClosingCopiesTheWholeMemoOnlyWithAPatientSelected) {
    // With a patient selected, closing copies the whole memo back and marks it unsaved once. With
    // patient 0, closing changes neither.
    comment();
    window.memo()->setPlainText("first\nsecond\nthird");
    window.close();  // the close box
    EXPECT_EQ(patient_memo, "first\nsecond\nthird");
    EXPECT_EQ(marked_unsaved, 1);

    ws->core->store.patient_selected = 0;
    comment();
    window.memo()->setPlainText("changed");
    window.close();
    EXPECT_EQ(patient_memo, "first\nsecond\nthird");
    EXPECT_EQ(marked_unsaved, 1);
}

TEST_F(InterpretationWindowTest, MemoIsReadOnlyOutsideTestingMode) {
    // In recall mode the memo is disabled and the button reads Close.
    ws->core->store.work_mode = core::WorkMode::recall;
    comment();
    EXPECT_FALSE(window.memo()->isEnabled());
    EXPECT_EQ(window.findChild<QWidget*>("SpeedButton1")->property("text").toString(), "Close");
}

}  // namespace
}  // namespace spiro::predicted
