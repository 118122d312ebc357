#pragma once
// The patient window's birth-date box (dd/MM/yyyy). A date is typed in one go as the box shows it: day,
// month and year, with or without the separators ("03/04/1972" or "03041972"), wherever a click or Home
// left the cursor. The keys typed one after another are read together, section by section: a section takes
// its digits until it is full or a separator ("/", ".", "-" or a blank) ends it, and the next section
// follows. Typing starts in the section under the cursor (the day when the cursor is at either end), so a
// click on the year and "1972" changes the year alone; keys that run past the year are read again from the
// day, so a whole date typed after a click on the month or the year is still taken whole.
// The date is taken when the year's last digit is typed from the day on, or when typing ends (Enter, Tab,
// an arrow, Home, a click, the box losing the keyboard, the window's saves reading it): a date the box
// cannot hold (31/02/1972, a year outside 1700..9000, keys left over) is refused with a message and the
// box shows its date as before, never a date of its own making. Esc drops what was typed; Backspace takes
// back the last key.
#include <QDate>
#include <QDateEdit>
#include <QString>
#include <QValidator>
#include <functional>

namespace spiro::patients {

class BirthDateBox : public QDateEdit {
    Q_OBJECT
  public:
    explicit BirthDateBox(QWidget* parent = nullptr);

    // Called with the message when a typed date is refused.
    void on_refused(std::function<void(const QString& message)> report) { refused_ = std::move(report); }
    // Ends a date being typed: taken, or refused with the message. Nothing when nothing is being typed.
    void finish_typing();
    // Drops a date being typed without taking it (the box is about to be set).
    void drop_typing();
    bool typing() const { return typing_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    enum Section { day = 0, month = 1, year = 2 };
    // The sections as typed keys read them from a first section; `overflow` when keys were left over.
    struct Reading {
        QString digits[3];
        bool touched[3] = {false, false, false};
        bool done[3] = {false, false, false};
        int current = day;  // the section the next key goes to (3 past the year)
        bool overflow = false;
        bool complete = false;  // the year's last digit typed
    };
    static Reading read(Section first, const QString& keys);
    Section section_at_cursor() const;
    void type(QChar key);
    QString text_of(const Reading& r) const;  // the box's text as the keys read so far make it
    void show_reading(const Reading& r);
    void give_back_validator();
    void refuse(QString shown);

    std::function<void(const QString&)> refused_;
    bool typing_ = false;
    Section first_ = day;
    QString keys_;
    QDate before_;
    const QValidator* validator_ = nullptr;  // the line edit's, set aside while a date is typed
};

}  // namespace spiro::patients
