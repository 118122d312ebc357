/*
 * Drives the flow monitor window through its buttons and its picture check box, against a
 * temporary data folder. SpeedButton1 starts the monitor: it sets dolphin_running, the scale label
 * to 20, a white pen and a 902 x 580 monitor. SpeedButton7 raises the scale to 40 and SpeedButton2
 * stops the monitor. When the log cannot be created in the data folder, starting reports one error
 * and the monitor stays stopped. CheckBox1 puts dolphin.bmp under the grid as the background when
 * that file exists, and it changes the pen colour either way.
 */
#include "ui/testing/flow_monitor_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "core/core_state.h"
#include "support/temp_folder.h"
#include "support/window_test.h"
#include "testing/testing_state.h"
#include "workstation/workstation.h"

namespace spiro::testing {
namespace {

class FlowMonitorWindowTest : public test::WindowTest {
  protected:
    // The data folder is set before any window is built; one test sets it again before it builds
    // its window.
    FlowMonitorWindowTest() { ws->core->data_folder = folder.path(); }
    test::TempFolder folder;
};

TEST_F(FlowMonitorWindowTest, StartSpanButtonsAndStop) {
    FlowMonitorWindow window(context);
    EXPECT_EQ(window.windowTitle(), "Davuziz Monitor");
    auto* label10 = window.findChild<QLabel*>("Label10");
    window.findChild<QPushButton*>("SpeedButton1")->click();
    EXPECT_EQ(ws->testing->dolphin_running, 1);
    EXPECT_EQ(label10->text(), "20");
    EXPECT_EQ(window.surface().pen_colour(), QColor(Qt::white));
    EXPECT_EQ(window.monitor().width(), 902);
    EXPECT_EQ(window.monitor().height(), 580);

    window.findChild<QPushButton*>("SpeedButton7")->click();
    EXPECT_EQ(label10->text(), "40");
    EXPECT_EQ(window.monitor().scale(), 40);
    window.findChild<QPushButton*>("SpeedButton2")->click();
    EXPECT_EQ(ws->testing->dolphin_running, 0);
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(FlowMonitorWindowTest, ALogThatCannotBeCreatedIsReportedAndTheMonitorDoesNotStart) {
    // This subfolder does not exist, so the monitor's log cannot be created there.
    ws->core->data_folder = folder / "gone";
    FlowMonitorWindow window(context);
    window.findChild<QPushButton*>("SpeedButton1")->click();
    EXPECT_EQ(ws->testing->dolphin_running, 0);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].kind, platform::MessageKind::Error);
}

TEST_F(FlowMonitorWindowTest, ThePictureCheckBoxWithoutThePictureOnlyChangesThePen) {
    FlowMonitorWindow window(context);
    auto* picture = window.findChild<QCheckBox*>("CheckBox1");
    // A copy of the plain background, compared after each toggle.
    const QImage plain = window.surface().background();
    EXPECT_EQ(plain.pixelColor(450, 110), QColor(Qt::black));
    EXPECT_EQ(window.surface().pen_colour(), QColor(0xC8, 0xC8, 0xFA));

    picture->click();  // no "dolphin.bmp" in the data folder or the share folder
    EXPECT_EQ(window.surface().background(), plain);
    EXPECT_EQ(window.surface().pen_colour(), QColor(0x14, 0x14, 0x14));
    picture->click();
    EXPECT_EQ(window.surface().background(), plain);
    EXPECT_EQ(window.surface().pen_colour(), QColor(0xC8, 0xC8, 0xFA));
}

TEST_F(FlowMonitorWindowTest, ThePictureFromTheDataFolderBecomesTheBackgroundUnderTheGrid) {
    // A solid green picture the size of the monitor, saved in the data folder as dolphin.bmp.
    QImage picture(902, 580, QImage::Format_RGB32);
    picture.fill(QColor(0, 128, 0));
    ASSERT_TRUE(picture.save(QString::fromStdString((folder / "dolphin.bmp").string()), "BMP"));
    FlowMonitorWindow window(context);
    window.findChild<QCheckBox*>("CheckBox1")->click();
    EXPECT_EQ(window.surface().background().pixelColor(450, 110), QColor(0, 128, 0));
    // At x 440 a grid line is drawn over the picture, while x 450 shows the picture itself.
    EXPECT_EQ(window.surface().background().pixelColor(440, 110), QColor(0x46, 0x46, 0x78));  // grid line
    EXPECT_EQ(window.surface().pen_colour(), QColor(0x14, 0x14, 0x14));
    window.findChild<QCheckBox*>("CheckBox1")->click();
    EXPECT_EQ(window.surface().background().pixelColor(450, 110), QColor(Qt::black));
}

}  // namespace
}  // namespace spiro::testing
