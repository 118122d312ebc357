// The patient window's lists and buttons on a temporary tests folder, headless: a new patient and an empty
// consultation for testing, selection for viewing, deletions, limited mode, the unsaved-data question, the
// weather source of a new consultation and the Patient button's questions.
#include "workstation/patient_window_actions.h"

#include <gtest/gtest.h>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "device/device_state.h"
#include "patient_save_fixture.h"
#include "patients/database_fixture.h"
#include "patients/patient_list.h"
#include "patients/patients_state.h"
#include "report/report_state.h"
#include "testing/testing_state.h"
#include "testing/toolbar_texts.h"
#include "workstation/new_patient.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

using namespace patients;
namespace {

namespace fs = std::filesystem;

class PatientWindowActionsTest : public PatientSaveFixture {
  protected:
    std::string main_caption;
    std::optional<WeatherSource> weather;
    PatientWindowView view;

    void SetUp() override {
        view.set_main_caption = [this](const std::string& caption) { main_caption = caption; };
        view.show_weather = [this](const WeatherSource& w) { weather = w; };
    }

    std::vector<std::string> texts() const {
        std::vector<std::string> all;
        for (const auto& m : messages.shown()) all.push_back(m.text);
        return all;
    }
    std::size_t spi_count() const {
        std::size_t n = 0;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            n += entry.path().extension() == ".spi";
        return n;
    }
    // A new patient typed in and saved with Save/Edit Patient, as the window does.
    void new_patient(const std::string& last, const std::string& first) {
        ws.patients->patient_saved = 0;
        ws.patients->patient_entry_active = 1;
        new_patient_defaults(ws.session, ws.settings, ws.texts);
        show_patient(ws.session, ws.settings->unit_type, ws.texts, fields, ws.patients);
        fields.last_name = last;
        fields.first_name = first;
        fields.sex_index = 1;
        fields.birth_day = 5;
        fields.birth_month = 3;
        fields.birth_year = 1960;
        ASSERT_TRUE(save_button(context)) << ::testing::PrintToString(texts());
    }
    void set_up_two_consultations() {
        test::PatientFile p;  // Doe, Jane, 5 Mar 1960, female
        test::write_consultation(folder.path(), p);
        p.stamp = {2016, 5, 8, 10, 0, 0};
        test::write_consultation(folder.path(), p);
        ASSERT_TRUE(rebuild(database_folder(ws), time, ws.patients).message().empty());
        ASSERT_TRUE(select_patient(context, view, 0));
        ASSERT_EQ(ws.patients->session_files.size(), 2u);
    }
};

TEST_F(PatientWindowActionsTest, NewPatientThenAddConsultationAndCloseLeavesMainWindowReadyToTest) {
    new_patient("Doe", "Jane");
    ASSERT_EQ(ws.patients->patient_list.size(), 1u);
    EXPECT_EQ(ws.patients->patient_list[0].names, "Doe, Jane");
    ASSERT_EQ(spi_count(), 1u);

    time.advance(platform::Milliseconds(2000));  // a new second: a new file name
    ASSERT_TRUE(add_consultation(context, view)) << ::testing::PrintToString(texts());
    EXPECT_EQ(spi_count(), 2u);
    ASSERT_EQ(ws.patients->session_files.size(), 2u);
    // The new consultation is the newest and the one selected, empty and stamped now (09:30:02).
    EXPECT_EQ(ws.patients->selected_consultation, 1);
    EXPECT_EQ(ws.core->store.current_consultation, ws.patients->session_files[1].string());
    EXPECT_EQ(ws.session->test_count, 0);
    EXPECT_EQ(ws.session->consult_second, 2);
    EXPECT_EQ(ws.testing->toolbar.pre_post_enabled, 1);
    // Without any climate source the weather is entered by hand.
    ASSERT_TRUE(weather.has_value());
    EXPECT_EQ(weather->caption, "Weather - enter manually");

    ASSERT_TRUE(close_window(context, view));
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::testing);
    EXPECT_EQ(ws.testing->toolbar.start_enabled, 1);
    EXPECT_EQ(ws.testing->toolbar.save_enabled, 0);
    // Born 5 Mar 1960, tested 5 Mar 2024: 64 years.
    const std::string tail = "Doe, Jane  (64 years old Female)";
    ASSERT_GE(main_caption.size(), tail.size());
    EXPECT_EQ(main_caption.substr(main_caption.size() - tail.size()), tail);
    EXPECT_EQ(main_caption.rfind("Orvo Spirometer ", 0), 0u);
}

// Closing the window draws the main window's header for the mode the toolbar is now in: after Add
// Consultation (as after an import) the header left at "Mode: Recall: No Test" becomes the testing header.
TEST_F(PatientWindowActionsTest, ClosingDrawsTheHeaderOfTheModeTheToolbarIsIn) {
    std::vector<std::string> headers;  // the header as the main window would draw it at each call
    view.show_mode = [this, &headers] {
        testing::ModeInputs in;
        in.work_mode = ws.core->store.work_mode;
        in.test_type = ws.core->store.test_type;
        in.spiro_mode = ws.settings->spiro_mode;
        in.post_mode = ws.core->store.post_mode;
        in.test_count = ws.session->test_count;
        in.test_type_changed = ws.testing->test_type_changed;
        headers.push_back(testing::mode_header(ws.texts, in));
    };
    ws.settings->spiro_mode = core::kSpiroModeNormal;  // the forced test is named FVC
    new_patient("Doe", "Jane");
    time.advance(platform::Milliseconds(2000));
    ws.core->store.test_type = core::TestType::mvv;  // the session before was an MVV one
    ASSERT_TRUE(add_consultation(context, view));
    headers.clear();
    ASSERT_TRUE(close_window(context, view));
    ASSERT_EQ(ws.core->store.work_mode, core::WorkMode::testing);
    EXPECT_EQ(headers, std::vector<std::string>{"Mode: Testing: FVC Pre"});
}

// Opened at start-up and closed before any patient was chosen: the session holds no patient, so the main
// window keeps its caption (it read ",   (-1967 years old Male)": no names, an age from no test date).
TEST_F(PatientWindowActionsTest, ClosingBeforeAnyPatientWasChosenLeavesTheMainCaption) {
    ASSERT_TRUE(ws.session->last_name.empty() && ws.session->first_name.empty());
    bool captioned = false;
    view.set_main_caption = [&](const std::string& caption) {
        captioned = true;
        main_caption = caption;
    };
    ASSERT_TRUE(close_window(context, view));
    EXPECT_FALSE(captioned) << main_caption;
    EXPECT_TRUE(messages.shown().empty());

    // Once a patient is saved the caption names it.
    new_patient("Doe", "Jane");
    ASSERT_TRUE(close_window(context, view));
    EXPECT_NE(main_caption.find("Doe, Jane  ("), std::string::npos) << main_caption;
}

TEST_F(PatientWindowActionsTest, AddConsultationTwiceInOneSecondWarnsAndKeepsTheList) {
    new_patient("Doe", "Jane");
    time.advance(platform::Milliseconds(1000));
    ASSERT_TRUE(add_consultation(context, view));
    const auto files = ws.patients->session_files;
    messages.clear();
    EXPECT_FALSE(add_consultation(context, view));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_NE(messages.shown()[0].text.find("exists"), std::string::npos);
    EXPECT_EQ(ws.patients->session_files, files);
    EXPECT_EQ(spi_count(), 2u);
}

TEST_F(PatientWindowActionsTest, SelectingAConsultationIsForViewing) {
    set_up_two_consultations();
    update_main_buttons(ws);  // testing enabled, as after Add Consultation and close
    ws.testing->toolbar.start_enabled = ws.testing->toolbar.accept_enabled =
        ws.testing->toolbar.save_enabled = 1;
    ASSERT_TRUE(select_consultation(context, view, 0));
    const core::ToolbarState& bar = ws.testing->toolbar;
    for (std::uint8_t flag : {bar.start_enabled, bar.end_test_enabled, bar.accept_enabled, bar.reject_enabled,
                              bar.save_enabled, bar.clear_enabled, bar.fvc_enabled, bar.pre_post_enabled}) {
        EXPECT_EQ(flag, 0);
    }
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::recall);
    EXPECT_EQ(ws.core->store.current_consultation, ws.patients->session_files[0].string());
    EXPECT_EQ(ws.session->consult_year, 2015);
}

// Choosing a patient or a consultation shows that consultation's own tests: the main window's view flags
// go, without the window passing anything for them.
TEST_F(PatientWindowActionsTest, SelectingClearsTheMainWindowViewFlags) {
    set_up_two_consultations();
    const std::function<bool()> selections[] = {[this] { return select_patient(context, view, 0); },
                                                [this] { return select_consultation(context, view, 1); }};
    for (std::size_t i = 0; i < std::size(selections); ++i) {
        SCOPED_TRACE(i == 0 ? "patient" : "consultation");
        ws.testing->show_all_tests = 1;
        ws.testing->graph.predicted_shown = true;
        ws.report->print_from_patients = 1;
        ASSERT_TRUE(selections[i]());
        EXPECT_EQ(ws.testing->show_all_tests, 0);
        EXPECT_FALSE(ws.testing->graph.predicted_shown);
        EXPECT_EQ(ws.report->print_from_patients, 0);
    }
}

TEST_F(PatientWindowActionsTest, DeletingAConsultationLeavesTheOtherRecalledButNeverTheLastOne) {
    set_up_two_consultations();
    const fs::path newest = ws.patients->session_files[1];
    const fs::path oldest = ws.patients->session_files[0];
    messages.answer_next(platform::Answer::Yes);
    ws.patients->trends_built = 1;
    ASSERT_TRUE(delete_consultation(context, view));
    EXPECT_EQ(ws.patients->trends_built, 0);  // the trend is collected again from the shorter list
    EXPECT_FALSE(fs::exists(newest));
    ASSERT_EQ(ws.patients->session_files.size(), 1u);
    EXPECT_EQ(ws.core->store.current_consultation, oldest.string());
    EXPECT_EQ(ws.session->consult_year, 2015);

    messages.clear();
    EXPECT_FALSE(delete_consultation(context, view));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "Unable to delete a single consultation, rather delete patient.");
    EXPECT_TRUE(fs::exists(oldest));
}

TEST_F(PatientWindowActionsTest, DeletingAPatientNamesEveryFileItDeletes) {
    set_up_two_consultations();
    const auto files = ws.patients->session_files;
    ws.session->last_name = "Typed";  // the question lists the files even when the typed identity differs
    messages.answer_next(platform::Answer::Yes);
    ASSERT_TRUE(delete_patient(context, view));
    const std::string question = messages.shown().at(0).text;
    for (const fs::path& f : files) {
        EXPECT_NE(question.find("\r\n" + f.string()), std::string::npos) << question;
        EXPECT_FALSE(fs::exists(f));
    }
    EXPECT_TRUE(ws.patients->patient_list.empty());
    EXPECT_EQ(ws.patients->patient_list_index, -1);
    EXPECT_EQ(ws.patients->patient_entry_active, 0);
}

// The main window's caption names the program in one form wherever the patient window sets it (it read
// "Spirometer  Ver 2.53", "Orvo Spirometer 2.53" or "Orvo Ver 2.53" by the path), and once the patient is
// deleted it names no one (it kept "Doe, Jane"), also after the window closes.
TEST_F(PatientWindowActionsTest, TheMainCaptionIsOneTextAndForgetsADeletedPatient) {
    const std::string program = "Orvo Spirometer v2.53";
    const std::string patient = program + "       Doe, Jane  (";
    set_up_two_consultations();  // the patient chosen in the list
    EXPECT_EQ(main_caption.rfind(patient, 0), 0u) << main_caption;
    main_caption.clear();
    ASSERT_TRUE(close_window(context, view));  // the data saved
    EXPECT_EQ(main_caption.rfind(patient, 0), 0u) << main_caption;
    main_caption.clear();
    ws.patients->patient_data_saved = 0;
    messages.answer_next(platform::Answer::Yes);  // leave the unsaved data
    ASSERT_TRUE(close_window(context, view));
    EXPECT_EQ(main_caption.rfind(patient, 0), 0u) << main_caption;

    messages.answer_next(platform::Answer::Yes);
    ASSERT_TRUE(delete_patient(context, view));
    EXPECT_EQ(main_caption, program);
    ASSERT_TRUE(close_window(context, view));
    EXPECT_EQ(main_caption, program);
}

// New Patient leaves the main window with no patient: its caption names none until one is saved.
TEST_F(PatientWindowActionsTest, NewPatientTakesThePatientOutOfTheMainCaption) {
    set_up_two_consultations();
    ASSERT_NE(main_caption.find("Doe, Jane"), std::string::npos) << main_caption;
    ASSERT_TRUE(workstation::new_patient(context, view));
    EXPECT_EQ(main_caption, "Orvo Spirometer v2.53");
}

TEST_F(PatientWindowActionsTest, UnsavedDataQuestionAnsweredNoKeepsSelectionAndTypedValues) {
    set_up_two_consultations();
    test::PatientFile other("Roe", "Ann");
    test::write_consultation(folder.path(), other);
    ASSERT_TRUE(rebuild(database_folder(ws), time, ws.patients).message().empty());
    ws.patients->patient_index = ws.patients->patient_list_index = 0;
    fields.last_name = "typed";
    ws.patients->patient_saved = 0;
    ws.patients->patient_data_saved = 0;
    const fs::path shown = ws.core->store.current_consultation;

    EXPECT_FALSE(select_patient(context, view, 1));  // unanswered: No
    EXPECT_FALSE(select_consultation(context, view, 0));
    EXPECT_FALSE(close_window(context, view));
    EXPECT_EQ(messages.shown().size(), 3u);
    for (const auto& m : messages.shown()) EXPECT_EQ(m.text, ws.texts->txt_patient_data_not_saved);
    EXPECT_EQ(ws.patients->patient_index, 0);
    EXPECT_EQ(fields.last_name, "typed");
    EXPECT_EQ(ws.core->store.current_consultation, shown.string());
}

TEST_F(PatientWindowActionsTest, LimitedModeRefusesEveryChangeButStillSelects) {
    set_up_two_consultations();
    const auto before = test::folder_contents(folder.path());
    ws.core->limited_mode = 1;
    const std::vector<std::function<bool()>> buttons{
        [&] { return add_consultation(context, view); }, [&] { return delete_consultation(context, view); },
        [&] { return delete_patient(context, view); }, [&] { return save_button(context); },
        [&] { return save_consultation_button(context); }, [&] { return allow_post(context, view); }};
    for (const auto& press : buttons) {
        messages.clear();
        EXPECT_FALSE(press());
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, "This function is disabled in limited mode.");
    }
    EXPECT_EQ(test::folder_contents(folder.path()), before);
    EXPECT_TRUE(select_consultation(context, view, 0));
    EXPECT_EQ(ws.session->consult_year, 2015);
}

TEST_F(PatientWindowActionsTest, AllowPostNeedsAPatientWithStoredTests) {
    EXPECT_FALSE(allow_post(context, view));
    new_patient("Doe", "Jane");  // selected, its consultation holds no test
    EXPECT_FALSE(allow_post(context, view));
    ASSERT_GE(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown().front().text, "No patients have been selected.");
    EXPECT_EQ(messages.shown().back().text, "Must perform post after pre test");
    EXPECT_EQ(ws.core->store.post_mode, 0);
    EXPECT_EQ(ws.core->session_loaded, 0);

    ws.session->test_count = 1;
    bool pressed = false;
    view.press_pre_post = [&] { pressed = true; };
    ASSERT_TRUE(allow_post(context, view));
    EXPECT_EQ(ws.core->store.post_mode, 1);
    EXPECT_EQ(ws.core->session_loaded, 1);
    EXPECT_TRUE(pressed);
}

TEST_F(PatientWindowActionsTest, WeatherSourceByAttachedDevices) {
    ws.settings->room_temp = 21;
    ws.settings->humidity = 40;
    ws.settings->pressure = 750;
    ws.device->climate.weather_temp_c = 24;
    ws.device->climate.weather_humidity = 55;
    ws.device->climate.weather_pressure_mmhg = 761;
    struct Case {
        std::uint8_t climate_device, weather_station, base_valid;
        const char* caption;
        WeatherColour colour;
        std::int32_t temp;
    } cases[] = {
        {0, 0, 0, "Weather - enter manually", WeatherColour::red, 21},
        {1, 0, 0, "Weather - read from weather station", WeatherColour::blue, 24},
        {0, 1, 0, "Weather - read from Orvo weather station", WeatherColour::blue, 24},
        {1, 1, 0, "Weather - read from Orvo weather station", WeatherColour::blue, 24},
        {0, 0, 1, "Weather - read from base", WeatherColour::blue, 24},
        {0, 1, 1, "Weather - read from base", WeatherColour::blue, 24},
    };
    for (const Case& c : cases) {
        ws.device->link.climate_device_present = c.climate_device;
        ws.device->link.weather_station_present = c.weather_station;
        ws.device->climate.climate_valid = c.base_valid;
        const WeatherSource w = weather_source(ws);
        EXPECT_EQ(w.caption, c.caption);
        EXPECT_EQ(w.colour, c.colour);
        EXPECT_EQ(w.room_temp, c.temp);
        EXPECT_EQ(w.pressure, c.colour == WeatherColour::red ? 750 : 761);
    }
    // A read pressure outside what the pressure box holds (300..1500 mmHg) gives the settings' pressure;
    // the bounds are read.
    ws.device->link.weather_station_present = 1;
    for (const auto& [read, expected] : {std::pair{299, 750}, std::pair{300, 300}, std::pair{1500, 1500},
                                         std::pair{1501, 750}, std::pair{1600, 750}}) {
        ws.device->climate.weather_pressure_mmhg = read;
        EXPECT_EQ(weather_source(ws).pressure, expected) << read;
    }
}

TEST_F(PatientWindowActionsTest, PatientButtonAsksByWorkMode) {
    struct Case {
        std::int32_t work_mode;
        bool tests_saved;
        const char* question;  // nullptr: opens without asking
    } cases[] = {
        {1, true, nullptr},
        {1, false, "Current test not saved. Do you wish to continue?"},
        {2, false, nullptr},
        {3, true, "Calibration not complete, contine anyway?"},
        {5, true, "Calibration not complete, contine anyway?"},
    };
    for (const Case& c : cases) {
        ws.core->store.work_mode = core::WorkMode{c.work_mode};
        messages.clear();
        const bool opens = patient_button_may_open(ws, messages, c.tests_saved);  // a question gets No
        if (c.question == nullptr) {
            EXPECT_TRUE(opens);
            EXPECT_TRUE(messages.shown().empty());
        } else {
            EXPECT_FALSE(opens);
            ASSERT_EQ(messages.shown().size(), 1u);
            EXPECT_EQ(messages.shown()[0].text, c.question);
        }
    }
}

TEST_F(PatientWindowActionsTest, PickListsReadOneEntryPerLineAndSkipMissingFiles) {
    const std::string text = "Acme\r\nBeta Ltd\r\n\r\n";
    test::write_file_bytes(folder / "Company.lst", std::vector<unsigned char>(text.begin(), text.end()));
    const PickLists lists = load_pick_lists(folder.path());
    ASSERT_TRUE(lists.company.has_value());
    EXPECT_EQ(*lists.company, (std::vector<std::string>{"Acme", "Beta Ltd"}));
    EXPECT_FALSE(lists.medication.has_value());
}

}  // namespace
}  // namespace spiro::workstation
