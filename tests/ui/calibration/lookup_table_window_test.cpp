// The lookup-table editor driven through its controls: fills, mouse editing, the use switch, Update and
// the random search with its Stop button.
#include "ui/calibration/lookup_table_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <cmath>

#include "calibration/calibration_state.h"
#include "calibration/working_set.h"
#include "core/consultation_store.h"
#include "ui/calibration/calibration_window_fixture.h"
#include "workstation/workstation.h"

namespace spiro::calibration {
namespace {

class LookupTableWindowTest : public CalibrationWindowTest<LookupTableWindow> {
  protected:
    void mouse(QEvent::Type type, int x, int y, Qt::MouseButtons held) {
        const QPointF at(x, y);
        QMouseEvent event(type, at, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(child<QWidget>("Image1"), &event);
    }
};

// The settings' set into the table: both curves coincide, so the table's blue trace covers the reference's
// green one; the loaded consultation's set is read the same way.
TEST_F(LookupTableWindowTest, ReadButtonsFillTheTables) {
    child("SpeedButton4")->click();
    const double f100 = ws->calibration->flow_table[100];
    EXPECT_NEAR(f100,
                0.0869386968993765 * 100 - 0.000482494293752666 * 1e4 + 3.97020008182745e-06 * 1e6 -
                    1.65704084684709e-08 * 1e8 + 2.42155393340212e-11 * 1e10,
                1e-9);
    EXPECT_EQ(ws->calibration->flow_table_reference[100], f100);
    const int row = 300 - static_cast<int>(std::lround(10 * f100));
    EXPECT_EQ(window->picture().pixel(100, row), 0x0000FFu);

    ws->session->exp_coef = {0.01, 0, 0, 0, 0, 0, 0, 0};
    child("SpeedButton2")->click();
    EXPECT_DOUBLE_EQ(ws->calibration->flow_table[300], 3.0);
}

// A press at (100, 250) sets 5 L/s; a drag with the left button writes where it passes; a drag that leaves
// the picture, or a move without the button, writes nothing.
TEST_F(LookupTableWindowTest, MouseEditing) {
    mouse(QEvent::MouseButtonPress, 100, 250, Qt::LeftButton);
    EXPECT_EQ(ws->calibration->flow_table[100], 5.0);
    mouse(QEvent::MouseMove, 101, 280, Qt::LeftButton);
    EXPECT_EQ(ws->calibration->flow_table[101], 2.0);
    const auto before = ws->calibration->flow_table;
    mouse(QEvent::MouseMove, 102, 200, Qt::NoButton);
    mouse(QEvent::MouseMove, -3, 250, Qt::LeftButton);
    mouse(QEvent::MouseMove, LookupTableWindow::kPictureWidth, 250, Qt::LeftButton);
    mouse(QEvent::MouseMove, 103, LookupTableWindow::kPictureHeight + 5, Qt::LeftButton);
    EXPECT_EQ(ws->calibration->flow_table, before);
}

TEST_F(LookupTableWindowTest, CheckBoxPutsTheTableInUse) {
    child<QCheckBox>("CheckBox1")->click();
    EXPECT_EQ(ws->calibration->use_table_calibration, 1);
    child<QCheckBox>("CheckBox1")->click();
    EXPECT_EQ(ws->calibration->use_table_calibration, 0);
}

TEST_F(LookupTableWindowTest, UpdateWithoutALoadedConsultationShowsItsMessage) {
    child("SpeedButton3")->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "Please load a test or calibration file and retry");
}

// The search runs a chunk of iterations per timer tick and shows them; Stop ends it.
TEST_F(LookupTableWindowTest, SearchRunsInChunksUntilStopped) {
    window->set_search_random(FlowTableSearch::seeded(11));
    child("SpeedButton1")->click();
    EXPECT_TRUE(window->search_timer().isActive());
    EXPECT_EQ(ws->calibration->flow_table[8], 1.0);  // the straight start, i / 8
    window->search_tick();
    window->search_tick();
    EXPECT_EQ(window->search().iteration(), 2 * LookupTableWindow::kSearchChunk);
    EXPECT_EQ(child<QLabel>("Label14")->text(), QString::number(2 * LookupTableWindow::kSearchChunk));
    EXPECT_EQ(child<QLabel>("Label11")->text(), "30");  // no strokes: every volume 0, E = 10 × 3
    child("StopButton")->click();
    EXPECT_FALSE(window->search_timer().isActive());
    EXPECT_FALSE(window->search().running());
    window->search_tick();
    EXPECT_EQ(window->search().iteration(), 2 * LookupTableWindow::kSearchChunk);

    // Closing the window stops a running search as well.
    window->show();
    child("SpeedButton1")->click();
    ASSERT_TRUE(window->search_timer().isActive());
    window->hide();
    EXPECT_FALSE(window->search_timer().isActive());
    EXPECT_FALSE(window->search().running());
}

}  // namespace
}  // namespace spiro::calibration
