#pragma once
// The device part of the main window's status bar: the hardware lamp `Shape1` with its text `Label1`, the
// battery picture `Image1` of a radio spirometer, the status texts `StaticText2`, `StaticText3` (the
// negotiation's) and `StaticText1` (climate read-out), and the negotiation's progress bar
// `JvSpecialProgress1`. It only shows DeviceLinkState and reports clicks; the service gestures and the
// climate window are handled by whoever owns it.
#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <optional>
#include <string>

#include "device/device_link_state.h"

namespace spiro::device {

// The lamp: an ellipse filled with one colour and outlined with another.
class StatusLamp : public QWidget {
    Q_OBJECT
  public:
    explicit StatusLamp(QWidget* parent = nullptr);
    void set_colours(QColor brush, QColor pen);
    QColor brush() const { return brush_; }
    QColor pen() const { return pen_; }

  signals:
    void pressed();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    QColor brush_;
    QColor pen_;
};

class ClickableLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;

  signals:
    void clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The progress bar `JvSpecialProgress1`: filled with a colour gradient, red to maroon while the baseline is
// taken, blue to navy while a test records; a click is reported.
class GradientProgress : public QWidget {
    Q_OBJECT
  public:
    explicit GradientProgress(QWidget* parent = nullptr);
    void set_value(int percent);
    int value() const { return value_; }
    void set_baseline_phase(bool baseline);
    bool baseline_phase() const { return baseline_; }

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    int value_ = 0;
    bool baseline_ = false;
};

// The panel around the progress bar (`Panel4`); a click on it is reported.
class ClickablePanel : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The width of the service click's corner at the right-hand end of the bar.
inline constexpr int kServiceCornerWidth = 48;

class StatusBarView : public QWidget {
    Q_OBJECT
  public:
    explicit StatusBarView(QWidget* parent = nullptr);

    // Shows the lamp's colours and hint, the lamp text and the status texts (Windows-1252 in the state).
    void show_state(const DeviceLinkState& link);
    // The climate read-out `StaticText1` (Windows-1252), in blue for a climate device or weather station,
    // in black for the spirometer.
    void show_climate_readout(const std::string& text, bool blue = false);
    // The battery picture: picture `index` (3 empty .. 17 full) of the status pictures, or none.
    void show_battery(std::optional<int> index);
    // The picture shown now, if any.
    std::optional<int> battery_shown() const { return battery_shown_; }

    StatusLamp* lamp() const { return lamp_; }
    QLabel* lamp_text() const { return lamp_label_; }
    QLabel* battery() const { return battery_label_; }
    QLabel* status_text2() const { return static_text2_; }
    QLabel* climate_text() const { return static_text1_; }
    QLabel* status_text3() const { return static_text3_; }
    GradientProgress* progress() const { return progress_; }
    ClickablePanel* progress_panel() const { return progress_panel_; }

  signals:
    void lamp_pressed();          // Shape1MouseDown
    void lamp_text_clicked();     // Label1Click
    void status_text2_clicked();  // StaticText2Click
    void climate_text_clicked();  // StaticText1Click
    void progress_clicked();      // JvSpecialProgress1Click
    void panel4_clicked();        // Panel1Click, the handler of the panel around the progress bar

  private:
    // A state text (Windows-1252) and its conversion: a running test shows the state with every display
    // frame, and a text that did not change is not converted again.
    struct ShownText {
        std::string text;
        QString shown;
    };
    static const QString& shown(ShownText& last, const std::string& text);

    StatusLamp* lamp_;
    ClickableLabel* lamp_label_;
    QLabel* battery_label_;
    std::optional<int> battery_shown_;
    ClickableLabel* static_text1_;
    std::optional<bool> readout_blue_;  // the read-out's colour last set: blue, black, or none yet
    ClickableLabel* static_text2_;
    QLabel* static_text3_;
    ClickablePanel* progress_panel_;
    GradientProgress* progress_;
    ShownText lamp_hint_, label1_text_, label1_hint_, static_text2_shown_, static_text3_shown_;
    // The state as last shown: a running test shows the state with every display frame, and a state that
    // did not change since is not shown again. None before the first showing.
    std::optional<StatusBar> shown_bar_;
};

// The colour a lamp state is drawn in.
QColor lamp_colour(LampColour colour);

// Status picture `index` of the battery pictures (59 x 17 pixels): a battery outline filled in proportion to
// the charge, from 3 (empty) to 17 (full); red for the lowest charges, amber, then green.
QPixmap battery_pixmap(int index);

}  // namespace spiro::device
