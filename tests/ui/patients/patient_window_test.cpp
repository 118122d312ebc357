// The patient window's Patient and Consultations pages, offscreen: the controls under their names, filled by
// show_patient, and a new patient started by typing in Last Name.
#include "ui/patients/patient_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <memory>
#include <string>
#include <vector>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "patient_window_fixture.h"
#include "patients/patients_state.h"
#include "testing/testing_state.h"
#include "workstation/workstation.h"

namespace spiro::patients {
namespace {

class PatientWindowTest : public test::PatientWindowFixture {
  protected:
    void type(QWidget* target, Qt::Key key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
    }
};

TEST_F(PatientWindowTest, ControlsOfBothPagesExistUnderTheirNames) {
    for (const char* name : {"Edit6", "Edit3", "Edit4", "Edit1", "Edit2", "Edit5", "Edit12"})
        control<QLineEdit>(name);
    for (const char* name :
         {"JvComboBox2", "JvComboBox1", "ComboBox4", "ComboBox2", "ComboBox18", "ComboBox1", "ComboBox7",
          "ComboBox5", "ComboBox6", "ComboBox11", "ComboBox12"}) {
        control<QComboBox>(name);
    }
    for (const char* name : {"JvSpinEdit1", "JvSpinEdit2", "JvSpinEdit3", "JvSpinEdit4", "JvSpinEdit5",
                             "JvSpinEdit6", "JvSpinEdit7", "JvSpinEdit8"}) {
        control<QSpinBox>(name);
    }
    control<QDateEdit>("JvDateTimePicker1");
    control<QPlainTextEdit>("Memo1");
    control<QPlainTextEdit>("jvmemo1");
    control<QLabel>("Image2");
    control<QWidget>("SpeedButton8");
    control<QWidget>("SpeedButton4");
    EXPECT_EQ(control<QComboBox>("ComboBox18")->count(), 14);
    EXPECT_EQ(control<QComboBox>("ComboBox18")->itemText(13), "African SANS451");
    EXPECT_EQ(control<QDateEdit>("JvDateTimePicker1")->minimumDate(), QDate(1700, 1, 1));
}

// Every page of the window has the room its controls need: a page given less squeezes all of its controls
// (the Consultation page's long bronchodilator item once cut the Company box down to "e Mining"). And the
// Consultation page's work boxes and Medication show a company name whole, not only its end: "Acme Mining"
// fits into a box's text area, the edit's contents less its text margins and the 2 pixels the edit keeps
// clear on each side.
TEST_F(PatientWindowTest, PagesHaveTheirRoomAndTheWorkBoxesShowACompanyNameWhole) {
    window.show();
    QApplication::processEvents();
    for (const char* name : {"Patient", "Consultations", "Trends", "TabSheet3"}) {
        control<QTabWidget>("PageControl1")->setCurrentWidget(control<QWidget>(name));
        QApplication::processEvents();
        const QWidget* page = control<QWidget>(name);
        EXPECT_GE(page->width(), page->minimumSizeHint().width()) << name;
        EXPECT_GE(page->height(), page->minimumSizeHint().height()) << name;
    }
    control<QTabWidget>("PageControl1")->setCurrentWidget(control<QWidget>("Consultations"));
    QApplication::processEvents();
    for (const char* name : {"ComboBox7", "ComboBox5", "ComboBox6", "ComboBox11", "ComboBox12"}) {
        QComboBox* box = control<QComboBox>(name);
        box->setEditText(QStringLiteral("Acme Mining"));
        const QLineEdit* edit = box->lineEdit();
        const QMargins margins = edit->textMargins();
        const int room = edit->contentsRect().width() - margins.left() - margins.right() - 2 * 2;
        EXPECT_GE(room, edit->fontMetrics().horizontalAdvance(edit->text())) << name;
    }
}

TEST_F(PatientWindowTest, ShowPatientFillsTheControls) {
    core::ses& s = ws->session;
    s.last_name = "M\xFCller-" + std::string(30, 'x');  // longer than the 25 a user may type: shown whole
    s.first_name = "Eva";
    s.sex = 1;
    s.ethnicity = 3;
    s.birth_day = 5;
    s.birth_month = 3;
    s.birth_year = 1960;
    s.height_cm = 180;
    s.height_in = 71;
    s.weight_kg = 75;
    s.smoking = 2;
    s.smoking_years = 15;
    s.reference = "ERS93";
    s.company = "Mill";
    s.pressure = 745;
    window.show_patient();
    EXPECT_EQ(control<QLineEdit>("Edit6")->text().toStdString(), "M\xC3\xBCller-" + std::string(30, 'x'));
    EXPECT_EQ(control<QLineEdit>("Edit3")->text(), "Eva");
    EXPECT_EQ(control<QComboBox>("JvComboBox2")->currentText(), "Female");
    EXPECT_EQ(control<QComboBox>("JvComboBox1")->currentText(), "Asian");
    EXPECT_EQ(control<QDateEdit>("JvDateTimePicker1")->date(), QDate(1960, 3, 5));
    EXPECT_EQ(control<QSpinBox>("JvSpinEdit1")->value(), 180);
    EXPECT_EQ(control<QSpinBox>("JvSpinEdit2")->value(), 75);
    EXPECT_EQ(control<QSpinBox>("JvSpinEdit8")->value(), 745);
    EXPECT_EQ(control<QComboBox>("ComboBox18")->currentText(), "ERS93");
    EXPECT_EQ(control<QComboBox>("ComboBox7")->currentText(), "Mill");
    EXPECT_EQ(window.windowTitle().toStdString(),
              "Patient Record  [M\xC3\xBCller-" + std::string(30, 'x') + ", Eva]");

    // What the controls hold reads back as the same fields.
    const PatientFields read = window.fields_from_controls();
    EXPECT_EQ(read.last_name, s.last_name);
    EXPECT_EQ(read.reference_index, 9);
    EXPECT_EQ(read.sex_index, 1);
}

TEST_F(PatientWindowTest, TypingInLastNameStartsANewPatientWithTheDefaults) {
    ws->session->last_name = "Previous";
    ws->session->height_cm = 190;
    ws->session->reference = "Knudson";
    ws->settings->reference = "ERS93";  // the practice's set, which the new patient takes (not "ECCS")
    ws->core->store.patient_selected = 1;
    window.show_patient();
    type(control<QLineEdit>("Edit6"), Qt::Key_D, QStringLiteral("D"));
    EXPECT_EQ(control<QLineEdit>("Edit6")->text(), "D");
    EXPECT_EQ(control<QSpinBox>("JvSpinEdit1")->value(), 170);
    EXPECT_EQ(control<QSpinBox>("JvSpinEdit2")->value(), 60);
    EXPECT_EQ(control<QComboBox>("ComboBox18")->currentText(), "ERS93");
    EXPECT_EQ(control<QDateEdit>("JvDateTimePicker1")->date(), QDate(1966, 6, 15));
    EXPECT_EQ(ws->patients->patient_entry_active, 1);
    EXPECT_EQ(ws->patients->patient_index, -1);
    EXPECT_EQ(ws->core->store.patient_selected, 0);
    EXPECT_EQ(ws->session->last_name, "");  // the store is cleared; the window holds the new patient
    EXPECT_TRUE(messages.shown().empty());

    // While entering, Enter moves on and is swallowed; the other boxes take keys without a message.
    type(control<QLineEdit>("Edit3"), Qt::Key_A, QStringLiteral("A"));
    EXPECT_EQ(control<QLineEdit>("Edit3")->text(), "A");
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(PatientWindowTest, OtherPatientIdBoxesAskForAPatientFirst) {
    type(control<QLineEdit>("Edit1"), Qt::Key_5, QStringLiteral("5"));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text,
              "Please select a patient, or click \"New Patient\" to create a new patient.");
    EXPECT_EQ(control<QLineEdit>("Edit1")->text(), "5");
    EXPECT_EQ(ws->patients->patient_entry_active, 0);
}

// New Patient after a recalled consultation reaches the workstation's new-patient action: the settings'
// equation set and weather show, the main window goes back to pre-bronchodilator, and the manual report of
// the consultation shown before is emptied (kept in the window, Save/Edit Patient would store it with the new
// patient).
TEST_F(PatientWindowTest, NewPatientAfterARecallStartsFromTheSettingsWithAnEmptyManualReport) {
    ws->settings->reference = "Knudson";
    ws->settings->room_temp = 25;
    ws->settings->humidity = 45;
    ws->settings->pressure = 740;
    ws->session->last_name = "Previous";
    ws->core->store.patient_selected = 1;
    ws->core->store.post_mode = 1;
    ws->testing->toolbar.pre_post_enabled = 1;
    ws->testing->toolbar.post_look = 1;
    core::ConsultationReadResult read;
    read.manual_report = "Mild obstruction";
    read.patient_background = "Asthma since 2010";
    window.show_recalled(read);
    ASSERT_EQ(control<QPlainTextEdit>("jvmemo1")->toPlainText(), "Mild obstruction");
    ASSERT_EQ(control<QPlainTextEdit>("Memo1")->toPlainText(), "Asthma since 2010");
    std::vector<std::string> main_window;
    MainWindowLink link;
    link.clear_displays = [&] { main_window.push_back("cleared"); };
    link.toolbar_changed = [&] { main_window.push_back("toolbar"); };
    window.set_main_window_link(link);

    control<QAbstractButton>("SpeedButton6")->click();
    EXPECT_EQ(control<QPlainTextEdit>("jvmemo1")->toPlainText().toStdString(), "");
    EXPECT_EQ(window.fields_from_controls().manual_report, "");
    EXPECT_EQ(control<QPlainTextEdit>("Memo1")->toPlainText().toStdString(), "");
    EXPECT_EQ(control<QLineEdit>("Edit6")->text(), "");
    EXPECT_EQ(control<QComboBox>("ComboBox18")->currentText(), "Knudson");
    EXPECT_EQ(control<QSpinBox>("JvSpinEdit6")->value(), 25);   // room temperature
    EXPECT_EQ(control<QSpinBox>("JvSpinEdit7")->value(), 45);   // humidity
    EXPECT_EQ(control<QSpinBox>("JvSpinEdit8")->value(), 740);  // pressure
    EXPECT_EQ(main_window, (std::vector<std::string>{"cleared", "toolbar"}));
    EXPECT_EQ(ws->testing->toolbar.post_look, 0);  // the Pre/Post button's pre picture
    EXPECT_EQ(ws->session->reference, "Knudson");
    EXPECT_EQ(ws->core->store.post_mode, 0);
    EXPECT_EQ(ws->testing->toolbar.pre_post_enabled, 0);
    EXPECT_TRUE(messages.shown().empty());
}

}  // namespace
}  // namespace spiro::patients
