// What the patient window holds when the main window's Patient button opens it again in the running program:
// after a quick calibration check or a calibration saved from the Toolbox it opens with no patient, as New
// Patient leaves it, so that Save/Edit Patient cannot write the run's names into the patient selected before;
// after the tests folder was changed in the Toolbox (also when it was set back) the same, and Save/Edit
// Patient leaves every consultation in the folder it lies in; an ordinary patient's window opens on its
// patient.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/consultation_reader.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "device/device_state.h"
#include "device/simulator/spirometer_script.h"
#include "patients/patients_state.h"
#include "recorded_consultation.h"
#include "started_shell.h"
#include "support/temp_folder.h"
#include "testing/testing_state.h"
#include "ui/core/settings_window.h"
#include "ui/patients/patient_window.h"
#include "ui/report/report_window.h"
#include "ui/testing/main_window.h"
#include "ui/testing/toolbar_panel.h"
#include "workstation/patient_recall.h"
#include "workstation/workflow_fixture.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A stored patient of the tests folder: the file and the names it holds.
struct Stored {
    fs::path file;
    std::string last, first;
};

class PatientWindowReopened : public StartedShellTest {
  protected:
    PatientWindowReopened() {
        tests = workstation::database_folder(ws).tests_folder;
        fs::create_directories(tests);
        ws.settings->reference = "ERS93";  // the practice's equation set
        ws.settings->calibrations_folder = (home.path() / "calibrations").string();
    }

    // A consultation of two recorded tests for `last`, `first`, with the equation set Knudson.
    Stored store_patient(const std::string& last, const std::string& first, std::array<int, 3> day) {
        auto s = recorded_consultation();
        s->last_name = last;
        s->first_name = first;
        s->reference = "Knudson";
        write_consultation_at(tests, *s, day);
        Stored stored{{}, last, first};
        for (const auto& e : fs::directory_iterator(tests))
            if (e.path().filename().string().rfind(last + ", " + first, 0) == 0) stored.file = e.path();
        EXPECT_FALSE(stored.file.empty()) << last;
        return stored;
    }

    core::SettingsWindow* settings_window() {
        return static_cast<core::SettingsWindow*>(shell->window("Form13"));
    }
    QListWidget* patient_list() { return in_patient_window<QListWidget>("ListBox1"); }
    std::string last_name_box() { return in_patient_window<QLineEdit>("Edit6")->text().toStdString(); }
    std::string first_name_box() { return in_patient_window<QLineEdit>("Edit3")->text().toStdString(); }
    std::string reference_box() {
        return in_patient_window<QComboBox>("ComboBox18")->currentText().toStdString();
    }
    std::string caption() { return patient_window()->windowTitle().toStdString(); }
    // Keys typed into a box of the patient window, as the keyboard sends them.
    void type_into(const char* box, const QString& text) {
        QWidget* target = in_patient_window<QLineEdit>(box);
        for (const QChar ch : text) {
            const auto k = static_cast<Qt::Key>(ch.toUpper().unicode());
            QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(target, &release);
        }
    }
    // The one consultation file of `folder` whose names start with `last`.
    static core::ses stored_named(const fs::path& folder, const std::string& last) {
        core::ses s;
        int found = 0;
        for (const auto& e : fs::directory_iterator(folder)) {
            if (e.path().filename().string().rfind(last + ",", 0) != 0) continue;
            core::StoreState store;
            EXPECT_TRUE(
                core::read_consultation_file(e.path(), s, store, core::ConsultationReadOptions{}).ok());
            ++found;
        }
        EXPECT_EQ(found, 1) << last;
        return s;
    }
    void click(const char* name) { in_patient_window<QAbstractButton>(name)->click(); }

    // The main window's Patient button opens the window; the patient listed as `names` is clicked.
    void select_in_patient_window(const std::string& names) {
        press_toolbar("SpeedButton11");
        ASSERT_TRUE(patient_window()->isVisible());
        QListWidget* list = patient_list();
        const auto found = list->findItems(QString::fromStdString(names), Qt::MatchStartsWith);
        ASSERT_EQ(found.size(), 1) << names;
        list->setCurrentItem(found[0]);
        emit list->itemClicked(found[0]);
    }

    // The window shows no patient, as the New Patient button leaves it: no list entry highlighted, the name
    // boxes empty, the practice's equation set, no patient selected, no consultation listed.
    void expect_new_patient_state() {
        EXPECT_TRUE(patient_list()->selectedItems().isEmpty());
        EXPECT_EQ(last_name_box(), "");
        EXPECT_EQ(first_name_box(), "");
        EXPECT_EQ(caption(), "Patient Record  [, ]");
        EXPECT_EQ(reference_box(), "ERS93");
        EXPECT_EQ(ws.core->store.patient_selected, 0);
        EXPECT_TRUE(ws.patients->session_files.empty());
    }

    // The names in every consultation file of `folder`.
    static std::vector<std::string> names_in(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) {
            if (e.path().extension() != ".spi") continue;
            core::ses s;
            core::StoreState store;
            EXPECT_TRUE(
                core::read_consultation_file(e.path(), s, store, core::ConsultationReadOptions{}).ok());
            names.push_back(s.last_name + ", " + s.first_name);
        }
        return names;
    }

    fs::path tests;
};

// The run's strokes recorded as the simulated spirometer gives them: three strokes of a 3 L syringe whose
// best expirations read `exp` litres and best inspirations 3 L (as save_shows_report_test records them).
void record_quick_strokes(core::ses& session, const std::array<double, 3>& exp) {
    workstation::WorkflowFixture f;
    f.ws().core->store.work_mode = core::WorkMode::quick_calibration;
    for (int i = 0; i < 3; ++i) {
        device::simulator::SpirometerScript script(335, 512);
        script.rest(2000ms).syringe_stroke(1000ms + 200ms * i, 3.0).rest(1000ms);
        f.sim->record(script);
        f.flow().accept();
    }
    // Into the store the run's start cleared (no names, 170 cm, 60 kg), as Start and End put them there: the
    // strokes, with the coefficients and the climate they were converted with.
    const core::ses& recorded = f.ws().session;
    session.tests = recorded.tests;
    session.test_count = recorded.test_count;
    session.next_test = recorded.next_test;
    session.sample_rate = recorded.sample_rate;
    session.exp_coef = recorded.exp_coef;
    session.ins_coef = recorded.ins_coef;
    session.cal_temp = recorded.cal_temp;
    session.cal_humidity = recorded.cal_humidity;
    session.cal_pressure = recorded.cal_pressure;
    session.btps_exp_factor = recorded.btps_exp_factor;
    session.btps_ins_factor = recorded.btps_ins_factor;
    for (int n = 1; n <= 3; ++n) {
        core::test_record& t = session.test(n);
        t.curve_at(t.best_exp_curve).fvc = exp[static_cast<std::size_t>(n - 1)];
        t.curve_at(t.best_ins_curve).fivc = 3.0;
    }
}

struct RunCase {
    const char* name;
    std::array<double, 3> expiratory;  // what the strokes' best expirations read, litres
    const char* run_names;             // the names the run's save writes into the store
};

class AfterACalibrationRun : public PatientWindowReopened, public ::testing::WithParamInterface<RunCase> {};

// Alpha, Ann selected; Toolbox > Calibration page > Quick calibration check, the three strokes, Save > Yes >
// OK; the report window closed; Patient. The window opens with no patient (it read "Calthreestroke" /
// "CheckedOK" in the name boxes with Alpha, Ann highlighted and in its caption, and Save/Edit Patient then
// rewrote Alpha, Ann's consultations under the run's names and deleted hers). Save/Edit Patient renames
// nobody, and Alpha, Ann selected again is shown as she is stored.
TEST_P(AfterACalibrationRun, ThePatientWindowOpensWithNoPatientAndSaveEditRenamesNobody) {
    const Stored alpha = store_patient("Alpha", "Ann", {2024, 5, 6});
    const std::vector<unsigned char> alpha_bytes = test::read_file_bytes(alpha.file);
    select_in_patient_window("Alpha, Ann");
    ASSERT_EQ(last_name_box(), "Alpha");
    patient_window()->close();
    ASSERT_FALSE(patient_window()->isVisible());

    // A spirometer without memory attached (the run's calibration is kept in calibration.cal: no device write
    // that nothing here would answer); Toolbox, Calibration page, Quick calibration check.
    ws.device->link.device_present = 1;
    ws.device->link.no_device_mode = 1;
    ws.device->link.hardware_version = 5;
    press_toolbar("SpeedButton2");
    ASSERT_TRUE(settings_window()->isVisible());
    auto* quick = settings_window()->findChild<QAbstractButton*>(QStringLiteral("SpeedButton34"));
    ASSERT_NE(quick, nullptr);
    quick->click();
    ASSERT_EQ(ws.core->store.work_mode, core::WorkMode::quick_calibration);
    EXPECT_FALSE(settings_window()->isVisible());
    ASSERT_EQ(ws.session->last_name, "");  // the run starts from an empty store
    ASSERT_EQ(ws.session->height_cm, 170);
    record_quick_strokes(ws.session, GetParam().expiratory);
    messages.clear();
    messages.answer_next(platform::Answer::Yes);  // "Do you wish to analyze and save calibration?"
    press_toolbar("SpeedButton14");               // Save
    ASSERT_EQ(ws.core->store.work_mode, core::WorkMode::recall);
    ASSERT_EQ(ws.session->last_name, GetParam().run_names) << "the run's save wrote its names";
    shell->window<report::ReportWindow>()->close();

    press_toolbar("SpeedButton11");  // Patient
    ASSERT_TRUE(patient_window()->isVisible());
    expect_new_patient_state();
    // Closed and opened again, nobody selected: still the practice's set (the second opening gave "ECCS"),
    // and a patient typed in is saved with it.
    patient_window()->close();
    press_toolbar("SpeedButton11");
    ASSERT_TRUE(patient_window()->isVisible());
    expect_new_patient_state();
    type_into("Edit6", QStringLiteral("Typed"));
    type_into("Edit3", QStringLiteral("Ida"));
    messages.clear();
    click("SpeedButton8");  // Save/Edit Patient
    EXPECT_EQ(stored_named(tests, "Typed").reference, "ERS93");

    messages.clear();
    click("SpeedButton8");  // Save/Edit Patient again
    EXPECT_EQ(test::read_file_bytes(alpha.file), alpha_bytes) << "Alpha, Ann's consultation is unchanged";
    for (const std::string& names : names_in(tests)) {
        EXPECT_EQ(names.find("Cal"), std::string::npos) << names;
        EXPECT_EQ(names.find("CheckedOK"), std::string::npos) << names;
    }

    // Alpha, Ann selected loads her as stored.
    select_in_patient_window("Alpha, Ann");
    EXPECT_EQ(last_name_box(), "Alpha");
    EXPECT_EQ(first_name_box(), "Ann");
    EXPECT_EQ(reference_box(), "Knudson");
    EXPECT_EQ(caption(), "Patient Data  [Alpha, Ann]");  // a selection's caption
    EXPECT_EQ(ws.core->store.patient_selected, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, AfterACalibrationRun,
    ::testing::Values(
        // All three strokes within 3 % of 3 L: the check is saved under "Calthreestroke, CheckedOK".
        RunCase{"QuickCheck", {3.05, 2.96, 3.08}, "Calthreestroke"},
        // The expirations read 3.10 to 3.12 L: the run rescales them and saves a calibration, whose file
        // the save writes last, under "Calibration, Calibration".
        RunCase{"Calibration", {3.10, 3.11, 3.12}, "Calibration"}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// With no calibration run between, the Patient button opens the window on the patient selected before: its
// entry highlighted, its names in the boxes and the caption.
TEST_F(PatientWindowReopened, AnOrdinaryPatientsWindowOpensOnItsPatient) {
    store_patient("Alpha", "Ann", {2024, 5, 6});
    store_patient("Gamma", "Gus", {2024, 5, 7});
    select_in_patient_window("Gamma, Gus");
    patient_window()->close();

    press_toolbar("SpeedButton11");
    ASSERT_TRUE(patient_window()->isVisible());
    ASSERT_EQ(patient_list()->selectedItems().size(), 1);
    EXPECT_TRUE(patient_list()->selectedItems()[0]->text().startsWith(QStringLiteral("Gamma, Gus")));
    EXPECT_EQ(last_name_box(), "Gamma");
    EXPECT_EQ(first_name_box(), "Gus");
    EXPECT_EQ(caption(), "Patient Record  [Gamma, Gus]");
    EXPECT_EQ(ws.core->store.patient_selected, 1);
}

class AfterATestsFolderChange : public PatientWindowReopened {
  protected:
    // Toolbox > Folders > the tests folder's "..." > `folder`, then the Toolbox closed (which stores it).
    void choose_tests_folder(const fs::path& folder) {
        press_toolbar("SpeedButton2");
        ASSERT_TRUE(settings_window()->isVisible());
        settings_window()->set_folder_dialog([folder](const std::string&) { return folder.string(); });
        auto* browse = settings_window()->findChild<QAbstractButton*>(QStringLiteral("SpeedButton16"));
        ASSERT_NE(browse, nullptr);
        browse->click();  // "The software needs to be restarted", then the folder chosen
        ASSERT_TRUE(settings_window()->close());
        ASSERT_EQ(workstation::database_folder(ws).tests_folder, folder);
    }
    test::TempFolder elsewhere;  // an empty folder
};

// Gamma, Gus recalled; the tests folder changed to an empty folder; Patient: the window opens with no
// patient (it kept Gamma in its boxes and caption), and Save/Edit Patient leaves Gamma's consultation in
// tests/ (it was written into the new folder and deleted from tests/). The folder set back, Patient: no entry
// highlighted and no patient in the boxes (Alpha, Ann was highlighted with Gamma, Gus in the boxes), and
// Save/Edit Patient again moves nothing; both patients are listed and Gamma selected is shown.
TEST_F(AfterATestsFolderChange, ThePatientWindowOpensWithNoPatientAndSaveEditMovesNoConsultation) {
    const Stored alpha = store_patient("Alpha", "Ann", {2024, 5, 6});
    const Stored gamma = store_patient("Gamma", "Gus", {2024, 5, 7});
    const std::vector<unsigned char> gamma_bytes = test::read_file_bytes(gamma.file);
    select_in_patient_window("Gamma, Gus");
    ASSERT_EQ(last_name_box(), "Gamma");
    patient_window()->close();

    choose_tests_folder(elsewhere.path());
    press_toolbar("SpeedButton11");
    ASSERT_TRUE(patient_window()->isVisible());
    EXPECT_EQ(patient_list()->count(), 0);  // the new folder holds no patient
    expect_new_patient_state();
    messages.clear();
    click("SpeedButton8");  // Save/Edit Patient, nothing typed
    EXPECT_EQ(test::read_file_bytes(gamma.file), gamma_bytes) << "Gamma's consultation stays in tests/";
    for (const std::string& names : names_in(elsewhere.path())) EXPECT_NE(names, "Gamma, Gus");
    patient_window()->close();

    choose_tests_folder(tests);
    press_toolbar("SpeedButton11");
    ASSERT_TRUE(patient_window()->isVisible());
    expect_new_patient_state();
    messages.clear();
    click("SpeedButton8");
    EXPECT_EQ(test::read_file_bytes(gamma.file), gamma_bytes);
    EXPECT_TRUE(fs::exists(alpha.file));
    for (const std::string& names : names_in(elsewhere.path())) EXPECT_NE(names, "Gamma, Gus");

    select_in_patient_window("Gamma, Gus");
    EXPECT_EQ(last_name_box(), "Gamma");
    EXPECT_EQ(caption(), "Patient Data  [Gamma, Gus]");
    ASSERT_EQ(ws.patients->session_files.size(), 1u);
    EXPECT_EQ(ws.patients->session_files[0], gamma.file);
}

// The tests folder changed while the patient window stays open on Gamma, Gus's Trends page (her two
// consultations drawn): the open window starts again as New Patient leaves it, on the Patient page, with the
// new folder's (empty) list; it went on listing and drawing Gamma, and its buttons wrote her into the new
// folder. Add Consultation now finds no patient selected, the Consultations page's Save/Edit and Save/Edit
// Patient write no Gamma into the new folder, and tests/ keeps her consultations as they were.
TEST_F(AfterATestsFolderChange, AWindowLeftOpenAcrossTheChangeStartsAsNewPatient) {
    const Stored gamma = store_patient("Gamma", "Gus", {2024, 5, 7});
    store_patient("Gamma", "Gus", {2025, 6, 8});
    const auto consultations_in_tests = [this] {
        std::vector<std::vector<unsigned char>> files;
        for (const auto& e : fs::directory_iterator(tests))
            if (e.path().extension() == ".spi") files.push_back(test::read_file_bytes(e.path()));
        std::sort(files.begin(), files.end());
        return files;
    };
    const std::vector<std::vector<unsigned char>> before = consultations_in_tests();
    select_in_patient_window("Gamma, Gus");
    ASSERT_EQ(last_name_box(), "Gamma");
    auto* pages = patient_window()->findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    const int trends_page = pages->indexOf(patient_window()->findChild<QWidget*>(QStringLiteral("Trends")));
    pages->setCurrentIndex(trends_page);
    ASSERT_EQ(ws.patients->trend.trend_count, 2);

    choose_tests_folder(elsewhere.path());
    ASSERT_TRUE(patient_window()->isVisible());
    EXPECT_EQ(pages->currentWidget()->objectName().toStdString(), "Patient");
    EXPECT_EQ(patient_list()->count(), 0);  // the new folder holds no patient
    EXPECT_EQ(in_patient_window<QListWidget>("ListBox2")->count(), 0);
    expect_new_patient_state();
    pages->setCurrentIndex(trends_page);
    EXPECT_EQ(ws.patients->trend.trend_count, 0) << "no trend of the folder before";

    messages.clear();
    click("SpeedButton1");  // Add Consultation
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "No patients have been selected.");
    messages.clear();
    click("SpeedButton4");  // the Consultations page's Save/Edit
    messages.clear();
    click("SpeedButton8");  // Save/Edit Patient
    for (const std::string& names : names_in(elsewhere.path())) EXPECT_NE(names, "Gamma, Gus");
    EXPECT_TRUE(consultations_in_tests() == before) << "Gamma's consultations stay in tests/ as they were";
    EXPECT_TRUE(fs::exists(gamma.file));
}

// A fresh start with nothing recalled: the window shows nobody at its first opening and at the next, each
// time with the practice's set ("ECCS" both times before), and a patient typed in is saved with it.
TEST_F(PatientWindowReopened, AFreshStartsWindowGivesATypedPatientThePracticesSet) {
    for (int opening = 1; opening <= 2; ++opening) {
        press_toolbar("SpeedButton11");
        ASSERT_TRUE(patient_window()->isVisible());
        EXPECT_EQ(reference_box(), "ERS93") << "opening " << opening;
        if (opening == 1) patient_window()->close();
    }
    type_into("Edit6", QStringLiteral("Fresh"));
    type_into("Edit3", QStringLiteral("Fay"));
    EXPECT_EQ(reference_box(), "ERS93");  // the first key starts the new patient with the practice's set
    messages.clear();
    click("SpeedButton8");  // Save/Edit Patient
    EXPECT_EQ(stored_named(tests, "Fresh").reference, "ERS93");
}

// New Patient, "Mintest" typed; the window minimised with its title-bar button and restored, twice: the box
// keeps "Mintest" and Reference the practice's set (the restore emptied the boxes and showed "ECCS"), and
// the patient saved keeps them.
TEST_F(PatientWindowReopened, AMinimisedAndRestoredWindowKeepsWhatWasTyped) {
    store_patient("Alpha", "Ann", {2024, 5, 6});
    select_in_patient_window("Alpha, Ann");
    messages.clear();
    click("SpeedButton6");  // New Patient
    type_into("Edit6", QStringLiteral("Mintest"));
    for (int round = 1; round <= 2; ++round) {
        patient_window()->setWindowState(Qt::WindowMinimized);
        ASSERT_TRUE(patient_window()->isMinimized());
        patient_window()->setWindowState(Qt::WindowNoState);
        ASSERT_FALSE(patient_window()->isMinimized());
        EXPECT_EQ(last_name_box(), "Mintest") << "round " << round;
        EXPECT_EQ(reference_box(), "ERS93") << "round " << round;
    }
    EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text;
    type_into("Edit3", QStringLiteral("Max"));
    click("SpeedButton8");  // Save/Edit Patient
    EXPECT_EQ(stored_named(tests, "Mintest").reference, "ERS93");
}

}  // namespace
}  // namespace spiro::app
