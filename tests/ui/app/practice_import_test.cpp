// The command-line link end to end, offscreen and without a device: the program started by a practice
// system with "import <file> <results> <flag> unlock formoff" imports the patient and closes the patient
// window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/shell.h"
#include "core/consultation_reader.h"
#include "core/core_state.h"
#include "core/data_folder.h"
#include "core/settings_record.h"
#include "device/device_state.h"
#include "patients/patients_state.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "qt_application.h"
#include "report/display_list_queries.h"
#include "support/temp_folder.h"
#include "testing/testing_state.h"
#include "testing/toolbar_texts.h"
#include "ui/core/settings_window.h"
#include "ui/report/report_window.h"
#include "ui/testing/main_window.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

namespace fs = std::filesystem;

std::string line(const std::string& key, const std::string& value) {
    return "\"" + key + "\",\"" + value + "\"\r\n";
}

std::string patient_file() {
    return line("Last Name", "Smith") + line("First Name", "John") + line("ID", "A12") +
           line("Gender", "Male") + line("Birth Year", "1960") + line("Birth Month", "3") +
           line("Birth Day", "12") + line("Operator", "Nurse Ann") + line("Height", "180") +
           line("Weight", "80") + line("Smoking Per Day", "12") + line("Room Temp", "24") +
           line("Reference", "nhanes iii") + line("Company", "Acme Works") +
           line("Manual Report", "Referred for a yearly check");
}

class PracticeImportTest : public ::testing::Test {
  protected:
    PracticeImportTest() {
        test::ensure_qt_application();
        setenv("SPIROMETER_HOME", (home.path() / "spirometer").c_str(), 1);
        fs::create_directories(practice);
    }
    ~PracticeImportTest() override { unsetenv("SPIROMETER_HOME"); }

    // The program's message timers that take part in an import, run in virtual time instead of the wall
    // clock until the import has run (at most 3 s): the command-line timer every 100 ms and the settings
    // window's ambient timer (which copies a weather station's readings into the settings) every 500 ms,
    // window messages handled between the ticks.
    void run_timers_until_imported(Shell& shell) {
        auto& settings = *static_cast<core::SettingsWindow*>(shell.window("Form13"));
        shell.main_window().command_line_timer().stop();
        settings.ambient_timer().stop();
        for (int tick = 1; tick <= 30 && ws->core->command_line.command_line_done != 1; ++tick) {
            time.advance(std::chrono::milliseconds(100));
            QApplication::processEvents();
            if (tick % 5 == 1) settings.ambient_tick();  // at 100, 600, ... ms: before the first import tick
            shell.command_line_tick();
        }
    }

    // One run of the program with the practice system's parameters, until its import has run.
    // `devices` sets what the device side would know (a weather station and its readings) before the
    // import's timer first ticks.
    void run_program(const std::string& import_text,
                     const std::function<void(workstation::Workstation&)>& devices = {}) {
        test::write_file_bytes(import_file, {import_text.begin(), import_text.end()});
        ws = std::make_unique<workstation::Workstation>();
        messages.clear();
        auto shell = std::make_unique<Shell>(
            *ws, messages, time,
            ShellOptions{core::default_data_folder(),
                         {"import", import_file.string(), (practice / "Results File.TXT").string(),
                          (practice / "Flag File.TXT").string(), "unlock", "formoff"},
                         std::nullopt},
            [] {});
        shell->start();
        if (devices) devices(*ws);
        run_timers_until_imported(*shell);
        patient_window_visible = shell->window("Form16")->isVisible();
        weather_caption = shell->window("Form16")->findChild<QGroupBox*>("Weather")->title().toStdString();
        weight_labels.clear();
        const QWidget* weight_box = shell->window("Form16")->findChild<QWidget*>("JvSpinEdit2");
        for (const QLabel* label : weight_box->parentWidget()->findChildren<QLabel*>())
            weight_labels << label->text();
    }

    std::vector<fs::path> consultations() const {
        std::vector<fs::path> files;
        const fs::path tests = home.path() / "spirometer" / "tests";
        if (!fs::exists(tests)) return files;
        for (const auto& entry : fs::directory_iterator(tests)) {
            if (entry.path().extension() == ".spi") files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    core::ses read(const fs::path& file) const {
        core::ses session;
        core::StoreState store;
        const core::ConsultationReadResult result = core::read_consultation_file(file, session, store, {});
        EXPECT_TRUE(result.ok()) << result.message;
        return session;
    }

    // Starts the program with the practice system's parameters and waits for its import; the shell stays up
    // for the test to go on with. `started` sees the shell once it has started, before the import runs.
    std::unique_ptr<Shell> start_with_import(const std::function<void(Shell&)>& started = {},
                                             const std::string& import_text = patient_file()) {
        test::write_file_bytes(import_file, {import_text.begin(), import_text.end()});
        ws = std::make_unique<workstation::Workstation>();
        auto shell = std::make_unique<Shell>(
            *ws, messages, time,
            ShellOptions{core::default_data_folder(),
                         {"import", import_file.string(), (practice / "Results File.TXT").string(),
                          (practice / "Flag File.TXT").string(), "unlock", "formoff"},
                         std::nullopt},
            [] {});
        shell->start();
        if (started) started(*shell);
        run_timers_until_imported(*shell);
        EXPECT_EQ(ws->core->store.work_mode, core::WorkMode::testing);
        messages.clear();
        return shell;
    }

    // Two accepted tests of a few samples each, as the test loop leaves them.
    void record_two_tests() {
        core::ses& s = ws->session;
        s.sample_rate = 335;
        for (int n = 1; n <= 2; ++n) {
            core::test_record& t = s.test(n);
            t.n_samples = 400;
            t.samples.assign(400, 2048 + n);
        }
        s.test_count = 2;
        s.next_test = 3;
    }

    fs::path reports_folder() const { return home.path() / "spirometer" / "reports"; }

    // A plain file where the reports folder should be: nothing can be written into it, not even by root.
    void block_reports_folder() {
        fs::remove_all(reports_folder());
        test::write_file_bytes(reports_folder(), {'x'});
    }

    test::TempFolder home;
    fs::path practice = home.path() / "Practice Link";
    fs::path import_file = practice / "Import File.TXT";
    std::unique_ptr<workstation::Workstation> ws;
    platform::ScriptedMessages messages;
    platform::VirtualTime time;
    bool patient_window_visible = true;
    std::string weather_caption;
    QStringList weight_labels;  // the texts beside the patient window's weight box after the last run
};

TEST_F(PracticeImportTest, ANewPatientThenASecondConsultationOfTheSamePatient) {
    run_program(patient_file());
    EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text;
    EXPECT_FALSE(patient_window_visible);  // "formoff"
    ASSERT_EQ(consultations().size(), 1u);
    core::ses first = read(consultations()[0]);
    EXPECT_EQ(first.last_name, "Smith");
    EXPECT_EQ(first.first_name, "John");
    EXPECT_EQ(first.patient_id, "A12");
    EXPECT_EQ(first.sex, 0);
    EXPECT_EQ(first.birth_year, 1960);
    EXPECT_EQ(first.height_cm, 180);
    EXPECT_EQ(first.weight_kg, 80);
    EXPECT_EQ(first.reference, "NHANES III");     // the list's entry, found without regard to case
    EXPECT_EQ(first.operator_name, "Nurse Ann");  // the imported operator in command-line mode
    EXPECT_EQ(first.company, "Acme Works");
    ASSERT_EQ(ws->patients->patient_list.size(), 1u);

    // The same patient again in a later run (a new consultation a second later): one list entry, two
    // consultations; the refill takes the import's weather, with 760 for the missing "Pressure".
    time.advance(std::chrono::milliseconds(1500));
    run_program(patient_file());
    EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text;
    ASSERT_EQ(consultations().size(), 2u);
    EXPECT_EQ(ws->patients->patient_list.size(), 1u);
    EXPECT_EQ(weather_caption, "Weather - read from import file");
    const core::ses second = read(ws->core->store.current_consultation);
    EXPECT_EQ(second.last_name, "Smith");
    EXPECT_EQ(second.pressure, 760);
    EXPECT_EQ(second.room_temp, 24);
    EXPECT_EQ(second.test_count, 0);
}

// The patient window closes after the import ("formoff"): the main window's header is drawn again for the
// testing mode the close sets (it stayed "Mode: Recall: No Test", drawn while the import saved), and the
// manoeuvre button names the same test type.
TEST_F(PracticeImportTest, ClosingThePatientWindowAfterTheImportDrawsTheTestingHeader) {
    std::vector<std::string> headers;  // the header as drawn at each call, from the state at that moment
    const auto shell = start_with_import([&headers, this](Shell& started) {
        std::function<void()>& show_mode = started.main_window().main_graph().hooks().show_mode;
        ASSERT_TRUE(show_mode != nullptr);
        show_mode = [&headers, this, drawn = show_mode] {
            testing::ModeInputs in;
            in.work_mode = ws->core->store.work_mode;
            in.test_type = ws->core->store.test_type;
            in.spiro_mode = ws->settings->spiro_mode;
            in.post_mode = ws->core->store.post_mode;
            in.test_count = ws->session->test_count;
            in.test_type_changed = ws->testing->test_type_changed;
            headers.push_back(testing::mode_header(ws->texts, in));
            drawn();
        };
    });
    EXPECT_FALSE(shell->window("Form16")->isVisible());
    ASSERT_FALSE(headers.empty());
    EXPECT_EQ(headers.back(), "Mode: Testing: FVC Pre");
    EXPECT_EQ(ws->testing->toolbar.test_type_caption, "FVC ");
    // The caption the close gives the main window starts with the program's one caption.
    const std::string title = shell->main_window().windowTitle().toStdString();
    EXPECT_EQ(title.rfind("Orvo Spirometer v2.53       Smith, John  (", 0), 0u) << title;
}

// A practice on NHANES III with imperial units imports a file without a "Reference" line: the patient gets
// the practice's equation set (it got ECCS), and the label beside the weight gives the kilograms of the
// imported weight: 80 kg are trunc(80 x 2.205 + 0.5) = 176 lbs, 176 / 2.205 = 79.82 kg (it kept "59.86 kg",
// the new-patient defaults' 132 lbs).
TEST_F(PracticeImportTest, WithoutAReferenceThePracticesSetAndInImperialUnitsTheKilograms) {
    std::string text = patient_file();
    const std::string reference = line("Reference", "nhanes iii");
    text.erase(text.find(reference), reference.size());
    run_program(text, [](workstation::Workstation& w) {
        w.settings->reference = "NHANES III";
        w.settings->unit_type = 101;
    });
    EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text;
    ASSERT_EQ(consultations().size(), 1u);
    const core::ses stored = read(consultations()[0]);
    EXPECT_EQ(stored.reference, "NHANES III");
    EXPECT_EQ(stored.weight_lbs, 176);
    EXPECT_TRUE(weight_labels.contains(QStringLiteral("79.82 kg"))) << weight_labels.join("|").toStdString();
}

// Imperial units show an imported "Height","158" as 62 inches (158 / 2.54 = 62.20, + 0.5 -> 62). Nobody
// changes the box, so the consultation and the results file keep 158 cm; converting the 62 inches back gave
// 62 x 2.54 = 157.48, + 0.5 -> 157 cm. The 80 kg shown as 176 lbs stay 80 kg.
TEST_F(PracticeImportTest, InImperialUnitsAnImportedHeightIsSavedAsRead) {
    const auto shell = start_with_import([this](Shell&) { ws->settings->unit_type = 101; },
                                         patient_file() + line("Height", "158"));  // the last line wins
    ASSERT_EQ(consultations().size(), 1u);
    const core::ses imported = read(consultations()[0]);
    EXPECT_EQ((std::array{imported.height_cm, imported.height_in}), (std::array{158, 62}));
    EXPECT_EQ((std::array{imported.weight_kg, imported.weight_lbs}), (std::array{80, 176}));

    // Save with tests: the consultation and the practice system's results file.
    record_two_tests();
    shell->workflow()->press("SpeedButton14");
    ASSERT_EQ(consultations().size(), 1u);
    EXPECT_EQ(read(consultations()[0]).height_cm, 158);
    const std::vector<unsigned char> bytes = test::read_file_bytes(practice / "Results File.TXT");
    const std::string results(bytes.begin(), bytes.end());
    EXPECT_NE(results.find("\"Height\",\"158\"\r\n"), std::string::npos) << results.substr(0, 400);
    EXPECT_NE(results.find("\"Weight\",\"80\"\r\n"), std::string::npos) << results.substr(0, 400);
}

TEST_F(PracticeImportTest, AWeatherStationGivesTheWeatherWithinItsRanges) {
    const auto station = [](workstation::Workstation& w) {
        w.device->link.weather_station_present = 1;
        w.device->climate.weather_temp_c = 19;
        w.device->climate.weather_humidity = 35;
        w.device->climate.weather_pressure_mmhg = 1600;  // outside 300..1500: the settings' pressure
    };
    run_program(patient_file(), station);
    ASSERT_EQ(consultations().size(), 1u);
    const core::ses first = read(consultations()[0]);
    EXPECT_EQ(first.room_temp, 19);
    EXPECT_EQ(first.humidity, 35);
    // The station's pressure reached neither the settings (the ambient timer ran) nor the consultation.
    EXPECT_EQ(ws->settings->pressure, 760);
    EXPECT_EQ(first.pressure, 760);

    time.advance(std::chrono::milliseconds(1500));
    run_program(patient_file(), station);
    EXPECT_EQ(weather_caption, "Weather - read from weather station");
    EXPECT_EQ(read(ws->core->store.current_consultation).room_temp, 19);
}

TEST_F(PracticeImportTest, ABadIntegerOrAnImpossibleDateShowsItsMessageAndSavesNothing) {
    std::string without_smoking_rate = patient_file();
    const std::string smoking_rate = line("Smoking Per Day", "12");
    without_smoking_rate.erase(without_smoking_rate.find(smoking_rate), smoking_rate.size());
    for (const auto& [file, message] :
         {std::pair<std::string, std::string>{patient_file() + line("Height", "17O"),
                                              "'17O' is not a valid integer value"},
          {patient_file() + line("Birth Month", "2") + line("Birth Day", "30"),
           "Invalid argument to date encode"},
          {without_smoking_rate, "'' is not a valid integer value"}}) {
        run_program(file);
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, message);
        EXPECT_TRUE(consultations().empty());
        // The names come before each failing step: the window keeps them, and nothing is saved.
        EXPECT_EQ(ws->patients->edited.last_name, "Smith") << message;
        EXPECT_EQ(ws->patients->edited.first_name, "John") << message;
        EXPECT_EQ(ws->core->store.patient_selected, 0) << message;
    }
}

// An import that stops at a bad value leaves the new patient of its first step in the patient window. That
// patient takes the practice's equation set from the settings, as New Patient gives it: a patient typed in
// then and saved with Save/Edit Patient is saved with ERS93, where it got the consultation defaults' "ECCS".
// With "formon" the window stays open; with "formoff" it closes, and opened again it still starts so.
TEST_F(PracticeImportTest, AStoppedImportLeavesThePracticesEquationSetForThePatientTypedIn) {
    const std::string bad_date = patient_file() + line("Birth Month", "2") + line("Birth Day", "31");
    const std::string bad_height = patient_file() + line("Height", "17O");
    struct Case {
        std::string file, message, form;
    };
    for (const auto& [file, message, form] :
         {Case{bad_date, "Invalid argument to date encode", "formon"},
          Case{bad_height, "'17O' is not a valid integer value", "formon"},
          Case{bad_date, "Invalid argument to date encode", "formoff"}}) {
        SCOPED_TRACE(message + " " + form);
        fs::remove_all(home.path() / "spirometer");
        test::write_file_bytes(import_file, {file.begin(), file.end()});
        ws = std::make_unique<workstation::Workstation>();
        messages.clear();
        auto shell = std::make_unique<Shell>(
            *ws, messages, time,
            ShellOptions{core::default_data_folder(),
                         {"import", import_file.string(), (practice / "Results File.TXT").string(),
                          (practice / "Flag File.TXT").string(), "unlock", form},
                         std::nullopt},
            [] {});
        shell->start();
        ws->settings->reference = "ERS93";  // the practice's set, as the settings file gives it
        run_timers_until_imported(*shell);
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, message);
        EXPECT_TRUE(consultations().empty());

        QWidget* window = shell->window("Form16");
        if (form == "formoff") {
            ASSERT_FALSE(window->isVisible());
            window->show();  // as the Patient button shows it
        }
        ASSERT_TRUE(window->isVisible());
        EXPECT_EQ(window->findChild<QComboBox*>("ComboBox18")->currentText().toStdString(), "ERS93");
        // The user types the patient in and saves it.
        window->findChild<QLineEdit*>("Edit6")->setText(QStringLiteral("Typed"));
        window->findChild<QLineEdit*>("Edit3")->setText(QStringLiteral("Ida"));
        messages.clear();
        window->findChild<QAbstractButton*>("SpeedButton8")->click();  // Save/Edit Patient
        EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text;
        ASSERT_EQ(consultations().size(), 1u);
        const core::ses saved = read(consultations()[0]);
        EXPECT_EQ(saved.last_name, "Typed");
        EXPECT_EQ(saved.reference, "ERS93");
        // The window holds the patient just saved: opened again, it shows that patient, not an empty one.
        window->hide();
        window->show();
        EXPECT_EQ(window->findChild<QLineEdit*>("Edit6")->text().toStdString(), "Typed");
        shell.reset();
    }
}

// A practice on ERS93 runs an import ("formon") that stops at a bad value: the patient window stays open
// and keeps what the steps before the bad value filled (it showed New Patient's defaults: no names, Male,
// 15/06/1966, 170 cm), and nothing is saved. Stopped at the birth date ("III" for the month), only the names
// and the sex are there, with the practice's equation set; stopped at the missing "Smoking Per Day", the last
// step, everything before it, the file's "nhanes iii" with it. The user then mends the one box and saves.
TEST_F(PracticeImportTest, AStoppedImportKeepsWhatTheStepsBeforeTheBadValueFilled) {
    std::string without_smoking_rate = patient_file();
    const std::string smoking_rate = line("Smoking Per Day", "12");
    without_smoking_rate.erase(without_smoking_rate.find(smoking_rate), smoking_rate.size());
    struct Case {
        std::string name, file, message;
        QDate birth;
        int height;
        std::string company, reference;
    };
    const Case cases[] = {
        {"birth date", patient_file() + line("Birth Month", "III"), "'III' is not a valid integer value",
         QDate(1966, 6, 15), 170, "", "ERS93"},
        {"smoking rate", without_smoking_rate, "'' is not a valid integer value", QDate(1960, 3, 12), 180,
         "Acme Works", "NHANES III"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home.path() / "spirometer");
        test::write_file_bytes(import_file, {c.file.begin(), c.file.end()});
        ws = std::make_unique<workstation::Workstation>();
        messages.clear();
        auto shell = std::make_unique<Shell>(
            *ws, messages, time,
            ShellOptions{core::default_data_folder(),
                         {"import", import_file.string(), (practice / "Results File.TXT").string(),
                          (practice / "Flag File.TXT").string(), "unlock", "formon"},
                         std::nullopt},
            [] {});
        shell->start();
        ws->settings->reference = "ERS93";  // the practice's set
        run_timers_until_imported(*shell);
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, c.message);
        EXPECT_TRUE(consultations().empty());

        QWidget* window = shell->window("Form16");
        ASSERT_TRUE(window->isVisible());
        const auto text = [window](const char* name) {
            return window->findChild<QLineEdit*>(name)->text().toStdString();
        };
        const auto combo = [window](const char* name) {
            return window->findChild<QComboBox*>(name)->currentText().toStdString();
        };
        EXPECT_EQ(text("Edit6"), "Smith");
        EXPECT_EQ(text("Edit3"), "John");
        EXPECT_EQ(text("Edit4"), "A12");
        EXPECT_EQ(combo("JvComboBox2"), "Male");
        EXPECT_EQ(window->findChild<QDateEdit*>("JvDateTimePicker1")->date(), c.birth);
        EXPECT_EQ(window->findChild<QSpinBox*>("JvSpinEdit1")->value(), c.height);
        EXPECT_EQ(combo("ComboBox7"), c.company);
        EXPECT_EQ(combo("ComboBox18"), c.reference);
        EXPECT_EQ(ws->core->store.patient_selected, 0);

        if (c.name == "smoking rate") {
            // The one box mended: "11-20 per day", then Save/Edit Patient saves the imported patient.
            window->findChild<QComboBox*>("ComboBox4")->setCurrentIndex(2);
            messages.clear();
            window->findChild<QAbstractButton*>("SpeedButton8")->click();
            EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text;
            ASSERT_EQ(consultations().size(), 1u);
            const core::ses saved = read(consultations()[0]);
            EXPECT_EQ(saved.last_name, "Smith");
            EXPECT_EQ(saved.height_cm, 180);
            EXPECT_EQ(saved.smoking, 2);
            EXPECT_EQ(saved.reference, "NHANES III");
        }
        shell.reset();
    }
}

// Started with the practice system's parameters on a file naming "Operator","Nurse Ann": the tests saved
// print "Nurse Ann" on the report's Operator line (at x 13600, y 2400), which was empty.
TEST_F(PracticeImportTest, TheReportNamesTheImportsOperator) {
    auto shell = start_with_import();
    record_two_tests();
    shell->workflow()->press("SpeedButton14");  // Save
    auto* report = shell->window<report::ReportWindow>();
    ASSERT_NE(report, nullptr);
    ASSERT_FALSE(report->document().pages.empty());
    EXPECT_EQ(test::text_at(report->document().pages[0], 13600, 2400), " Nurse Ann");
    EXPECT_EQ(read(consultations()[0]).operator_name, "Nurse Ann");
    shell.reset();
}

// A returning patient imported again from a file with no room values, with no weather source: the new
// consultation takes the settings' 26 C / 50 % / 755 mmHg as the first import did, not the placeholders
// 22 C / 40 % / 760 mmHg that nobody measured; the weather boxes show them under the plain caption.
TEST_F(PracticeImportTest, AReturningPatientWithoutRoomValuesGetsTheSettingsRoom) {
    std::string roomless = patient_file();
    const std::string room = line("Room Temp", "24");
    roomless.erase(roomless.find(room), room.size());
    const auto practice_room = [](workstation::Workstation& w) {
        w.settings->room_temp = 26;
        w.settings->humidity = 50;
        w.settings->pressure = 755;
    };
    run_program(roomless, practice_room);
    ASSERT_EQ(consultations().size(), 1u);
    const core::ses first = read(consultations()[0]);
    EXPECT_EQ((std::array{first.room_temp, first.humidity, first.pressure}), (std::array{26, 50, 755}));

    time.advance(std::chrono::milliseconds(1500));
    run_program(roomless, practice_room);
    EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text;
    ASSERT_EQ(consultations().size(), 2u);
    const core::ses second = read(ws->core->store.current_consultation);
    EXPECT_EQ((std::array{second.room_temp, second.humidity, second.pressure}), (std::array{26, 50, 755}));
    EXPECT_EQ(weather_caption, "Weather");
}

// After the import the program is ready for testing; Save writes the consultation with its tests, the
// results and flag files the practice system waits for, and the report's metafile and JPEG pages.
TEST_F(PracticeImportTest, SaveAfterAnImportWritesTheTestsTheResultsAndTheReportPages) {
    auto shell = start_with_import();
    record_two_tests();
    shell->workflow()->press("SpeedButton14");
    EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text;

    ASSERT_EQ(consultations().size(), 1u);
    EXPECT_EQ(read(consultations()[0]).test_count, 2);
    EXPECT_TRUE(fs::exists(practice / "Results File.TXT"));
    EXPECT_TRUE(fs::exists(practice / "Flag File.TXT"));
    int emf_pages = 0, jpeg_pages = 0;
    for (const auto& entry : fs::directory_iterator(reports_folder())) {
        emf_pages += entry.path().extension() == ".emf";
        jpeg_pages += entry.path().extension() == ".jpg";
    }
    EXPECT_GE(emf_pages, 1);
    EXPECT_EQ(jpeg_pages, emf_pages);
    shell.reset();
}

// The report pages are the last step of Save: when they cannot be written, the consultation and the
// practice system's results file are saved all the same, and the page failure is one message.
TEST_F(PracticeImportTest, AnUnwritableReportsFolderCostsOnlyThePages) {
    auto shell = start_with_import();
    record_two_tests();
    block_reports_folder();
    shell->workflow()->press("SpeedButton14");

    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_NE(messages.shown()[0].text.find(".emf"), std::string::npos) << messages.shown()[0].text;
    ASSERT_EQ(consultations().size(), 1u);
    EXPECT_EQ(read(consultations()[0]).test_count, 2);
    EXPECT_TRUE(fs::exists(practice / "Results File.TXT"));
    EXPECT_TRUE(fs::exists(practice / "Flag File.TXT"));
    shell.reset();
}

// Without a practice-system command line the results file goes to the reports folder too, so a blocked
// folder gives the results file's own message and then the pages' one; the consultation is still saved.
TEST_F(PracticeImportTest, WithoutACommandLineABlockedReportsFolderGivesTheResultsAndThePagesMessage) {
    auto shell = start_with_import();
    ws->core->command_line.command_line_mode = 0;
    record_two_tests();
    block_reports_folder();
    shell->workflow()->press("SpeedButton14");

    ASSERT_EQ(messages.shown().size(), 2u);
    // Save makes a missing reports folder again; here a file stands in its place, so the message names
    // the results file that could not be written and the folder that could not be made.
    EXPECT_NE(messages.shown()[0].text.find("results file"), std::string::npos) << messages.shown()[0].text;
    EXPECT_NE(messages.shown()[1].text.find(".emf"), std::string::npos) << messages.shown()[1].text;
    ASSERT_EQ(consultations().size(), 1u);
    EXPECT_EQ(read(consultations()[0]).test_count, 2);
    EXPECT_FALSE(fs::exists(practice / "Results File.TXT"));
    shell.reset();
}

}  // namespace
}  // namespace spiro::app
