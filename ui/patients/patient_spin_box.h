#pragma once
// The patient window's spin boxes. The user may type any text; an arrow (button, key or wheel) reads the
// text as a whole number first (blanks around it ignored, empty counting as 0): text that is not one is
// reported and stays as typed, and a number is stepped and handed to the box's rule (limits, unit labels),
// which sets the value. Without a rule the stepped number is set within the box's range, so that an arrow
// brings a number outside the range to the range's nearer end. Text that the box cannot hold as its value (no
// whole number, or one outside the box's range) stays in the box until it is typed over or the box is set.
#include <QSpinBox>
#include <functional>

namespace spiro::patients {

class PatientSpinBox : public QSpinBox {
    Q_OBJECT
  public:
    explicit PatientSpinBox(QWidget* parent = nullptr) : QSpinBox(parent) {}

    // Called with the text when an arrow finds no whole number in it.
    void on_not_a_number(std::function<void(const QString& text)> report) {
        not_a_number_ = std::move(report);
    }
    // Called with the stepped number instead of setting it.
    void on_step(std::function<void(int stepped)> rule) { rule_ = std::move(rule); }
    // Only digits, blanks and the minus sign can be typed: a box whose value is a whole number the saves
    // check (height, weight) never shows a decimal it does not hold.
    void take_whole_numbers_only() { whole_numbers_only_ = true; }

    void stepBy(int steps) override;

  protected:
    QValidator::State validate(QString& input, int& pos) const override;
    // Text the box cannot hold (no whole number, or one outside the box's range) stays as typed when the
    // cursor leaves the box or the box is hidden and shown again (a page change, the window closed), where a
    // spin box would put its last value back in silence: the saves find it there and refuse it, naming it.
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // True when the text is a whole number within the box's range, which the box takes as its value.
    bool holds(const QString& text) const;
    // Runs the spin box's own handling of an event, then puts back text that the box cannot hold.
    template <class Handle>
    void keeping_unread_text(Handle handle);

    std::function<void(const QString&)> not_a_number_;
    std::function<void(int)> rule_;
    bool whole_numbers_only_ = false;
};

}  // namespace spiro::patients
