#include "ui/device/status_bar_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <map>
#include <memory>

#include "device/device_state.h"
#include "device/identification.h"
#include "support/window_test.h"
#include "workstation/workstation.h"
#include "workstation/workstation_identification.h"

namespace spiro::device {
namespace {

// One application per test, gone before the program's statics are.
class StatusBarViewTest : public ::testing::Test, protected test::WindowTestApplication {};

TEST_F(StatusBarViewTest, ShowsTheLampAndTextsOfTheState) {
    auto ws = std::make_unique<workstation::Workstation>();
    StatusBarView view;
    view.show_state(ws->device->link);
    EXPECT_EQ(view.lamp()->brush(), QColor(255, 0, 0));

    hid_arrival(workstation::identification_targets(*ws), "Bre Vix Spirometer Ver4");
    view.show_state(ws->device->link);
    EXPECT_EQ(view.lamp()->brush(), QColor(0, 255, 0));
    EXPECT_EQ(view.lamp()->pen(), QColor(255, 0, 0));  // this model's arrival leaves the pen
    EXPECT_EQ(view.lamp()->toolTip(), "Bre Vix Spirometer Ver4");
    EXPECT_EQ(view.lamp_text()->text(), "ONLINE");
    EXPECT_EQ(view.findChild<QLabel*>("Label1"), view.lamp_text());

    hid_removal(workstation::identification_targets(*ws), "Brevix Spirometer Ver4");
    ws->device->link.status_bar.static_text2 = "R";
    view.show_state(ws->device->link);
    EXPECT_EQ(view.lamp()->brush(), QColor(255, 0, 0));
    EXPECT_EQ(view.lamp_text()->text(), "OFFLINE");
    EXPECT_EQ(view.status_text2()->text(), "R");
}

// The state is shown with every display frame of a test: an unchanged state is shown again as it was, and a
// change after an unchanged showing is shown.
TEST_F(StatusBarViewTest, AChangeAfterAnUnchangedShowingIsShown) {
    DeviceLinkState link;
    link.status_bar.static_text3 = "Ready";
    StatusBarView view;
    view.show_state(link);
    view.show_state(link);
    EXPECT_EQ(view.status_text3()->text(), "Ready");

    link.status_bar.progress = 40;
    link.status_bar.static_text3 = "Test";
    view.show_state(link);
    EXPECT_EQ(view.progress()->value(), 40);
    EXPECT_EQ(view.status_text3()->text(), "Test");
}

void send_mouse(QWidget* widget, QEvent::Type type) {
    const QPointF inside(2, 2);
    QMouseEvent event(type, inside, widget->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

TEST_F(StatusBarViewTest, ReportsTheGestures) {
    StatusBarView view;
    view.resize(400, 24);
    int lamp = 0, text = 0, status = 0;
    QObject::connect(&view, &StatusBarView::lamp_pressed, [&] { ++lamp; });
    QObject::connect(&view, &StatusBarView::lamp_text_clicked, [&] { ++text; });
    QObject::connect(&view, &StatusBarView::status_text2_clicked, [&] { ++status; });
    send_mouse(view.findChild<QWidget*>("Shape1"), QEvent::MouseButtonPress);
    send_mouse(view.findChild<QLabel*>("Label1"), QEvent::MouseButtonRelease);
    send_mouse(view.findChild<QLabel*>("StaticText2"), QEvent::MouseButtonRelease);
    EXPECT_EQ(lamp, 1);
    EXPECT_EQ(text, 1);
    EXPECT_EQ(status, 1);
}

// Counts the paint events of every widget it is installed on, and keeps the area of each one's last.
class PaintCounter : public QObject {
  public:
    std::map<const QObject*, int> paints;
    std::map<const QObject*, QRegion> last_area;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints[watched];
            last_area[watched] = static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

// The progress bar moves a few times a second during a test; it paints its whole rectangle, so nothing
// behind it is painted again.
TEST_F(StatusBarViewTest, TheProgressPaintsAloneWhenItMoves) {
    StatusBarView view;
    view.resize(400, 24);
    view.show();
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    PaintCounter counter;
    GradientProgress* bar = view.progress();
    for (QWidget* widget = bar; widget != nullptr; widget = widget->parentWidget())
        widget->installEventFilter(&counter);
    bar->set_value(40);
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    EXPECT_EQ(counter.paints[bar], 1);
    EXPECT_EQ(counter.paints[bar->parentWidget()], 0);
    EXPECT_EQ(counter.paints[&view], 0);
    // From 40 % to 41 %: only the strip between the two ends is painted, 1 % of the width and the column
    // the new end rounds into.
    const int w = bar->width();
    bar->set_value(41);
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    EXPECT_EQ(counter.paints[bar], 2);
    EXPECT_EQ(counter.last_area[bar].boundingRect(),
              QRect(w * 40 / 100, 0, w * 41 / 100 - w * 40 / 100 + 1, bar->height()));
}

}  // namespace
}  // namespace spiro::device
