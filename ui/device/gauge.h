#pragma once
// A small gauge: it takes a value, keeps it within its range and draws it. The weather gauges window uses
// four looks of it: a dial with a needle, a horizontal bar, a thermometer and a row of lit segments.
#include <QString>
#include <QWidget>

namespace spiro::device {

class Gauge : public QWidget {
    Q_OBJECT
  public:
    enum class Look { dial, bar, thermometer, segments };

    Gauge(Look look, double minimum, double maximum, QString unit, QWidget* parent = nullptr);

    // Shows `value` limited to [minimum, maximum].
    void set_value(double value);
    double value() const { return value_; }
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double fraction() const;

    Look look_;
    double minimum_;
    double maximum_;
    QString unit_;
    double value_;
};

}  // namespace spiro::device
