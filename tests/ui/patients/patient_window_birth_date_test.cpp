// The patient window's Birthdate box driven as the user drives it: a click into the box (or Home) and keys
// typed to whatever has the keyboard, through Qt Test's mouse and key clicks on the shown window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>

#include "patient_window_fixture.h"
#include "patients/patient_fields.h"
#include "ui/patients/patient_page.h"

namespace spiro::patients {
namespace {

std::string iso(QDate date) {
    return date.toString(Qt::ISODate).toStdString();
}

class PatientWindowBirthDateTest : public test::PatientWindowFixture {
  protected:
    QDateEdit* box = nullptr;
    QLineEdit* edit = nullptr;

    void SetUp() override {
        window.show();
        QApplication::setActiveWindow(&window);
        box = control<QDateEdit>("JvDateTimePicker1");
        ASSERT_NE(box, nullptr);
        edit = box->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        box->setDate(QDate(1966, 6, 15));  // the box shows 15/06/1966
    }

    // Where a click lands for the cursor to stand at `position` of the text "dd/MM/yyyy" (-1: the middle of
    // the box, past the end of the text).
    QPoint place(int position) {
        const int y = edit->height() / 2;
        if (position < 0) return {edit->width() / 2, y};
        // The middle of the run of points the line edit maps to that cursor position.
        int first = -1, last = -1;
        for (int x = 0; x < edit->width(); ++x) {
            if (edit->cursorPositionAt(QPoint(x, y)) != position) continue;
            if (first < 0) first = x;
            last = x;
        }
        EXPECT_GE(first, 0) << position;
        return {(first + last) / 2, y};
    }

    // A click into the box, then the keys typed to the widget that has the keyboard.
    void click_and_type(int position, const QString& keys) {
        QTest::mouseClick(edit, Qt::LeftButton, {}, place(position));
        ASSERT_EQ(QApplication::focusWidget(), box);
        QTest::keyClicks(QApplication::focusWidget(), keys);
    }

    // The keyboard leaves the box, as a Tab to the next control takes it.
    void tab_away() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }

    std::size_t shown_messages() const { return messages.shown().size(); }
};

// 3 April 1972 typed whole, with and without the separators, after a click on the day, the month, the year
// or the middle of the box (past the text), and after Home: taken as typed, no message.
TEST_F(PatientWindowBirthDateTest, ADateTypedInOneGoIsTakenAsTyped) {
    const int clicks[] = {-1, 0, 1, 4, 8, 10};
    for (const QString& keys : {QStringLiteral("03/04/1972"), QStringLiteral("03041972")}) {
        for (const int at : clicks) {
            SCOPED_TRACE(keys.toStdString() + " after a click at " + std::to_string(at));
            box->setDate(QDate(1966, 6, 15));
            click_and_type(at, keys);
            EXPECT_EQ(iso(box->date()), iso(QDate(1972, 4, 3)));
            EXPECT_EQ(edit->text().toStdString(), "03/04/1972");
            tab_away();
            EXPECT_EQ(iso(box->date()), iso(QDate(1972, 4, 3)));
        }
        SCOPED_TRACE(keys.toStdString() + " after Home");
        box->setDate(QDate(1966, 6, 15));
        QTest::mouseClick(edit, Qt::LeftButton, {}, place(8));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QTest::keyClicks(QApplication::focusWidget(), keys);
        EXPECT_EQ(iso(box->date()), iso(QDate(1972, 4, 3)));
        tab_away();
    }
    EXPECT_EQ(shown_messages(), 0u);
}

// One section typed after a click on it changes that section alone, taken when the keyboard leaves the box.
// "7/" is a day of one digit ended by its separator; a day typed over the year's place is read from the day.
TEST_F(PatientWindowBirthDateTest, ASectionTypedAfterAClickOnItChangesThatSection) {
    struct Case {
        int at;
        const char* keys;
        QDate taken;
    };
    const Case cases[] = {{8, "1972", QDate(1972, 6, 15)},     {4, "04", QDate(1966, 4, 15)},
                          {1, "03", QDate(1966, 6, 3)},        {0, "7/", QDate(1966, 6, 7)},
                          {4, "4/1972", QDate(1972, 4, 15)},   {0, "7/4/1972", QDate(1972, 4, 7)},
                          {8, "1/2/2001", QDate(2001, 2, 1)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " after a click at " + std::to_string(c.at));
        box->setDate(QDate(1966, 6, 15));
        click_and_type(c.at, QString::fromLatin1(c.keys));
        tab_away();
        EXPECT_EQ(iso(box->date()), iso(c.taken));
    }
    EXPECT_EQ(shown_messages(), 0u);
}

// A date the box cannot hold is refused with a message, and the box shows the date it had: 31 February, month
// 13, the year 0000 and 1699 (below the box's first year, 1700; 1700 itself is taken), a two-digit year ended
// by the keyboard leaving, and a key left over past a year its separator ended.
TEST_F(PatientWindowBirthDateTest, ADateTheBoxCannotHoldIsRefusedWithAMessage) {
    struct Case {
        const char* keys;
        const char* quoted;  // what the message quotes: the box's text as typed, or the keys left over
    };
    const Case cases[] = {{"31021972", "31/02/1972"}, {"01131972", "01/13/1972"}, {"03060000", "03/06/0000"},
                          {"31121699", "31/12/1699"}, {"01011700", nullptr},      {"3/4/72", "03/04/72__"},
                          {"3/4/197/2", "3/4/197/2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        messages.clear();
        box->setDate(QDate(1966, 6, 15));
        click_and_type(0, QString::fromLatin1(c.keys));
        tab_away();
        if (c.quoted == nullptr) {
            EXPECT_EQ(iso(box->date()), iso(QDate(1700, 1, 1)));
            EXPECT_EQ(shown_messages(), 0u);
            continue;
        }
        EXPECT_EQ(iso(box->date()), iso(QDate(1966, 6, 15)));
        EXPECT_EQ(edit->text().toStdString(), "15/06/1966");
        ASSERT_EQ(shown_messages(), 1u);
        EXPECT_EQ(messages.shown()[0].text,
                  "\"" + std::string(c.quoted) +
                      "\" is not a birth date the box can take: type the day, the month and the year as the box "
                      "shows them (05/03/1960), the year from 1700 to 9000. The birth date stays 15/06/1966.");
        EXPECT_EQ(messages.shown()[0].kind, platform::MessageKind::Warning);
    }
}

// Backspace takes back the last key and Esc drops what was typed (the box shows its date again); a date being typed is taken before the
// page's fields are read (as the window's saves read them) though the keyboard never left the box.
TEST_F(PatientWindowBirthDateTest, TypingCanBeCorrectedDroppedAndIsTakenWhenTheFieldsAreRead) {
    // What is typed shows as typed, the section being typed with its places still to come.
    click_and_type(0, QStringLiteral("3102"));
    EXPECT_EQ(edit->text().toStdString(), "31/02/1966");
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("19"));
    EXPECT_EQ(edit->text().toStdString(), "31/02/19__");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(edit->text().toStdString(), "15/06/1966");

    click_and_type(0, QStringLiteral("035"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("041972"));
    EXPECT_EQ(iso(box->date()), iso(QDate(1972, 4, 3)));

    click_and_type(0, QStringLiteral("0905"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    tab_away();
    EXPECT_EQ(iso(box->date()), iso(QDate(1972, 4, 3)));

    click_and_type(8, QStringLiteral("1980"));
    PatientFields fields;
    window.findChild<PatientPage*>()->take_fields(fields);
    EXPECT_EQ(fields.birth_year, 1980);
    EXPECT_EQ(fields.birth_month, 4);
    EXPECT_EQ(fields.birth_day, 3);
    EXPECT_EQ(shown_messages(), 0u);
}

}  // namespace
}  // namespace spiro::patients
