// The patient window end to end, offscreen, from an empty tests folder: opened from the main window's menu,
// a new patient typed and saved, a consultation added, the window closed for testing; the lists, limited
// mode and the page opened for an import.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTabWidget>
#include <memory>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "patient_window_fixture.h"
#include "patients/database_fixture.h"
#include "patients/patients_state.h"
#include "testing/testing_state.h"
#include "ui/patients/patient_window.h"
#include "workstation/workstation.h"

namespace spiro::patients {
namespace {

class PatientWindowListsTest : public test::PatientWindowFixture {
  protected:
    test::TempFolder folder;
    std::string main_caption;

    void SetUp() override {
        ws->settings->tests_folder = folder.path().string();
        ws->core->data_folder = folder.path();
        MainWindowLink link;
        link.set_caption = [this](const std::string& caption) { main_caption = caption; };
        window.set_main_window_link(link);
    }
    void click(const char* name) { control<QAbstractButton>(name)->click(); }
    // One stored patient with two consultations (7 Apr 2015 and 8 May 2016), the window shown.
    void show_one_patient_with_two_consultations() {
        test::PatientFile p;
        test::write_consultation(folder.path(), p);
        p.stamp = {2016, 5, 8, 10, 0, 0};
        test::write_consultation(folder.path(), p);
        window.show();
    }
    void write_doe_and_roe() {
        test::write_consultation(folder.path(), test::PatientFile());
        test::write_consultation(folder.path(), test::PatientFile("Roe", "Ann", 9, 11, 1975, 0));
    }
    // No entry of the patient list is current or selected, and the fields are empty.
    void expect_no_patient_selected() {
        auto* patients = control<QListWidget>("ListBox1");
        EXPECT_EQ(patients->currentRow(), -1);
        EXPECT_TRUE(patients->selectedItems().isEmpty());
        EXPECT_EQ(control<QLineEdit>("Edit6")->text(), "");
    }
    static void click_row(QListWidget* list, int row) {
        list->setCurrentRow(row);
        emit list->itemClicked(list->item(row));
    }
    void type(const char* box, const QString& text) {
        auto* edit = control<QLineEdit>(box);
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(edit, &press);
        }
    }
};

TEST_F(PatientWindowListsTest, NewPatientAndConsultationFromAnEmptyFolderLeaveTheMainWindowTesting) {
    ws->testing->test_type_locked = true;
    window.open_from_main();
    ASSERT_TRUE(window.isVisible());
    EXPECT_FALSE(ws->testing->test_type_locked);  // the main window's test type may change again
    type("Edit6", QStringLiteral("Doe"));  // the first key starts a new patient
    type("Edit3", QStringLiteral("Jane"));
    control<QComboBox>("JvComboBox2")->setCurrentIndex(1);  // Female
    click("SpeedButton8");
    auto* patients = control<QListWidget>("ListBox1");
    ASSERT_EQ(patients->count(), 1) << ::testing::PrintToString(messages.shown().size());
    EXPECT_EQ(patients->item(0)->text(), "Doe, Jane");

    time.advance(platform::Milliseconds(1000));
    click("SpeedButton1");  // Add Consultation
    auto* consultations = control<QListWidget>("ListBox2");
    ASSERT_EQ(consultations->count(), 2);
    EXPECT_EQ(consultations->currentRow(), 1);
    EXPECT_EQ(ws->session->consult_second, 1);
    EXPECT_EQ(control<QGroupBox>("Weather")->title(), "Weather - enter manually");

    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(ws->core->store.work_mode, core::WorkMode::testing);
    EXPECT_EQ(ws->testing->toolbar.start_enabled, 1);
    EXPECT_EQ(ws->testing->toolbar.save_enabled, 0);
    // The new patient's defaults: born 15 Jun 1966, tested 5 Mar 2024, so 57 years.
    const std::string tail = "Doe, Jane  (57 years old Female)";
    ASSERT_GE(main_caption.size(), tail.size());
    EXPECT_EQ(main_caption.substr(main_caption.size() - tail.size()), tail);
}

TEST_F(PatientWindowListsTest, PatientButtonWithUnsavedTestsAnsweredNoKeepsTheWindowClosed) {
    ws->testing->tests_saved = false;
    ws->testing->test_type_locked = true;
    ws->core->store.work_mode = core::WorkMode::testing;
    window.open_from_main();  // the question gets No
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(ws->testing->test_type_locked);  // left locked
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "Current test not saved. Do you wish to continue?");
}

TEST_F(PatientWindowListsTest, SelectingAConsultationInTheListRecallsIt) {
    show_one_patient_with_two_consultations();
    auto* patients = control<QListWidget>("ListBox1");
    ASSERT_EQ(patients->count(), 1);
    click_row(patients, 0);
    auto* consultations = control<QListWidget>("ListBox2");
    ASSERT_EQ(consultations->count(), 2);
    EXPECT_EQ(ws->session->consult_year, 2016);  // the newest is recalled
    click_row(consultations, 0);
    EXPECT_EQ(ws->session->consult_year, 2015);
    EXPECT_EQ(ws->core->store.work_mode, core::WorkMode::recall);
    EXPECT_EQ(ws->testing->toolbar.start_enabled, 0);
    EXPECT_EQ(control<QWidget>("StatusBar1")->property("text").toString().toStdString(),
              ws->core->store.current_consultation);
}

// The consultation group's caption counts the list it shows: a patient with two consultations gets
// "Consultations 2"; an empty list, before a patient is chosen and after New Patient or Delete Patient
// empties it, gets the plain "Consultations", not the count of the patient shown before. The status line
// shows the path of the consultation recalled, and nothing once New Patient or Delete Patient has cleared
// the store.
TEST_F(PatientWindowListsTest, TheConsultationCaptionCountsTheListShown) {
    show_one_patient_with_two_consultations();
    auto* patients = control<QListWidget>("ListBox1");
    auto* consultations = control<QListWidget>("ListBox2");
    auto* group = control<QGroupBox>("GroupBox6");
    auto* status_line = control<QLabel>("StatusBar1");
    EXPECT_EQ(consultations->count(), 0);
    EXPECT_EQ(group->title().toStdString(), "Consultations");

    click_row(patients, 0);
    ASSERT_EQ(consultations->count(), 2);
    EXPECT_EQ(group->title().toStdString(), "Consultations 2");
    EXPECT_EQ(status_line->text().toStdString(), ws->core->store.current_consultation);
    EXPECT_FALSE(status_line->text().isEmpty());
    click("SpeedButton6");  // New Patient
    EXPECT_EQ(consultations->count(), 0);
    EXPECT_EQ(group->title().toStdString(), "Consultations");
    EXPECT_EQ(status_line->text(), "");

    click_row(patients, 0);
    ASSERT_EQ(consultations->count(), 2);
    EXPECT_EQ(group->title().toStdString(), "Consultations 2");
    messages.answer_next(platform::Answer::Yes);  // delete both files
    click("SpeedButton2");                        // Delete Patient
    EXPECT_EQ(patients->count(), 0);
    EXPECT_EQ(consultations->count(), 0);
    EXPECT_EQ(group->title().toStdString(), "Consultations");
    EXPECT_EQ(status_line->text(), "");
}

TEST_F(PatientWindowListsTest, TwoPatientsAreListedAndTheCompanyFilterNarrowsTheList) {
    test::PatientFile doe;
    doe.company = "Acme";
    test::write_consultation(folder.path(), doe);
    test::PatientFile roe("Roe", "Ann", 9, 11, 1975, 0);
    roe.company = "Beta";
    test::write_consultation(folder.path(), roe);
    const std::string companies = "Acme\r\nBeta\r\n";
    test::write_file_bytes(folder / "Company.lst",
                           std::vector<unsigned char>(companies.begin(), companies.end()));
    window.open_from_main();
    auto* patients = control<QListWidget>("ListBox1");
    ASSERT_EQ(patients->count(), 2);
    auto* filter = control<QComboBox>("ComboBox19");
    ASSERT_EQ(filter->count(), 3);
    EXPECT_EQ(filter->currentText(), "All");
    click_row(patients, 1);
    EXPECT_EQ(ws->session->last_name, "Roe");
    // A picture of the window for the documentation, when asked for.
    if (const char* picture = std::getenv("PATIENT_WINDOW_PICTURE"))
        window.grab().save(QString::fromLocal8Bit(picture));

    filter->setCurrentIndex(2);  // Beta
    ASSERT_EQ(patients->count(), 1);
    EXPECT_EQ(patients->item(0)->text(), "Roe, Ann");
}

// At start-up no patient is selected: the first opening lists the patients with none of them selected, as
// the empty fields beside the list say.
TEST_F(PatientWindowListsTest, TheFirstOpeningSelectsNoPatient) {
    write_doe_and_roe();
    window.open_from_main();
    ASSERT_EQ(control<QListWidget>("ListBox1")->count(), 2);
    expect_no_patient_selected();
    EXPECT_EQ(ws->patients->patient_index, -1);
}

// After Delete Patient no patient is selected: the list shown again highlights none of those left.
TEST_F(PatientWindowListsTest, AfterDeletePatientTheListShownAgainSelectsNoPatient) {
    write_doe_and_roe();
    window.show();
    auto* patients = control<QListWidget>("ListBox1");
    click_row(patients, 0);
    messages.answer_next(platform::Answer::Yes);
    click("SpeedButton2");  // Delete Patient
    ASSERT_EQ(patients->count(), 1);
    EXPECT_EQ(patients->currentRow(), -1);
    window.hide();
    window.show();
    ASSERT_EQ(patients->count(), 1);
    expect_no_patient_selected();
}

TEST_F(PatientWindowListsTest, LimitedModeDisablesTheFiveGroupsAndRefusesTheButtons) {
    ws->core->limited_mode = 1;
    window.show();
    for (const char* group : {"GroupBox1", "GroupBox2", "GroupBox3", "GroupBox4"})
        EXPECT_FALSE(control<QGroupBox>(group)->isEnabled()) << group;
    for (const char* button : {"SpeedButton6", "SpeedButton22", "SpeedButton8", "SpeedButton2",
                               "SpeedButton1", "SpeedButton4", "SpeedButton3"}) {
        messages.clear();
        click(button);
        ASSERT_EQ(messages.shown().size(), 1u) << button;
        EXPECT_EQ(messages.shown()[0].text, "This function is disabled in limited mode.");
    }
}

TEST_F(PatientWindowListsTest, ShowingForAnImportOpensTheConsultationsPageWithDefaults) {
    ws->core->command_line.param_command = "import";
    window.show();
    EXPECT_EQ(control<QTabWidget>("PageControl1")->currentIndex(), 1);
    EXPECT_EQ(control<QLineEdit>("Edit6")->text(), "");
    EXPECT_EQ(ws->session->height_cm, 170);  // the new-patient defaults of an empty store
}

// The unsaved-data question is asked only when a field differs from what the window last showed from the
// store: clicks, a selection, page changes and an edit undone ask nothing; a real change asks, and a new
// patient's typed fields survive page changes without a question.
TEST_F(PatientWindowListsTest, TheUnsavedDataQuestionComesOnlyWhenAFieldDiffers) {
    test::PatientFile doe;
    test::write_consultation(folder.path(), doe);
    doe.stamp = {2016, 5, 8, 10, 0, 0};
    test::write_consultation(folder.path(), doe);
    test::write_consultation(folder.path(), test::PatientFile("Roe", "Ann", 9, 11, 1975, 0));
    window.show();
    auto* patients = control<QListWidget>("ListBox1");
    auto* consultations = control<QListWidget>("ListBox2");
    auto* pages = control<QTabWidget>("PageControl1");
    auto* birth = control<QDateEdit>("JvDateTimePicker1");
    auto* illness = control<QLineEdit>("Edit12");
    ASSERT_EQ(patients->count(), 2);
    const int doe_row = patients->item(0)->text().startsWith(QStringLiteral("Doe")) ? 0 : 1;
    const auto questions = [&] {
        int n = 0;
        for (const auto& m : messages.shown())
            n += m.text == "Patient data has not been saved. Do you wish to continue?";
        return n;
    };
    const auto press = [](QWidget* target) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };

    click_row(patients, doe_row);
    ASSERT_EQ(consultations->count(), 2);
    // A click into the birth date, the sex box and the illness box, then the other consultation, the pages
    // and the other patient: nothing changed, nothing asked.
    press(birth->findChild<QLineEdit*>());
    press(control<QComboBox>("JvComboBox2"));
    press(illness);
    EXPECT_EQ(ws->patients->patient_data_saved, 0);  // the clicks still mark the data as edited
    click_row(consultations, 0);
    EXPECT_EQ(ws->session->consult_year, 2015);
    press(birth->findChild<QLineEdit*>());
    pages->setCurrentIndex(1);
    pages->setCurrentIndex(0);
    EXPECT_EQ(pages->currentIndex(), 0);
    press(control<QComboBox>("JvComboBox2"));
    click_row(patients, 1 - doe_row);
    EXPECT_EQ(ws->session->last_name, "Roe");
    // An edit undone is no change either.
    illness->setText(QStringLiteral("Asthma"));
    illness->setText(QString());
    click_row(patients, doe_row);
    EXPECT_EQ(ws->session->last_name, "Doe");
    EXPECT_EQ(questions(), 0);

    // A real change asks; No keeps the patient and the typed value.
    illness->setText(QStringLiteral("Asthma"));
    click_row(patients, 1 - doe_row);
    EXPECT_EQ(questions(), 1);
    EXPECT_EQ(ws->session->last_name, "Doe");
    EXPECT_EQ(illness->text(), "Asthma");
    pages->setCurrentIndex(1);  // leaving would select Doe again: asked, No stays
    EXPECT_EQ(questions(), 2);
    EXPECT_EQ(pages->currentIndex(), 0);
    illness->setText(QString());

    // A new patient being entered: page changes keep the typed name and ask nothing; closing asks.
    messages.clear();
    click("SpeedButton6");                                       // New Patient
    for (const int page : {1, 0}) pages->setCurrentIndex(page);  // the defaults alone
    type("Edit6", QStringLiteral("Poe"));
    for (const int page : {1, 0, 1, 0}) pages->setCurrentIndex(page);
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(control<QLineEdit>("Edit6")->text(), "Poe");
    EXPECT_EQ(questions(), 0);
    window.close();  // No: the window stays
    EXPECT_EQ(questions(), 1);
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace spiro::patients
