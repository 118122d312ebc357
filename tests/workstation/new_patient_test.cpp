// A new patient in the patient window, headless: what the first key typed in Last Name and the New Patient
// button set in the patient state, the test store, the toolbar and the window's fields, in which order they
// ask the window to show it, and what each leaves as it was.
#include "workstation/new_patient.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "patient_save_fixture.h"
#include "patients/database_fixture.h"
#include "patients/patient_list.h"
#include "patients/patients_state.h"
#include "testing/testing_state.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

using namespace patients;
namespace {

class NewPatientTest : public PatientSaveFixture {
  protected:
    PatientWindowView view;
    std::vector<std::string> calls;  // what the action asked of the window, in order
    bool filter_shown = false;       // the window's company filter box reads other than "All"

    void SetUp() override {
        view.set_save_patient_hint = [this](const std::string& hint) { calls.push_back("hint " + hint); };
        view.show_fields = [this] { calls.push_back("fields " + shown_reference()); };
        view.show_picture_and_background = [this] { calls.push_back("picture"); };
        view.clear_main_displays = [this] { calls.push_back("main displays"); };
        view.weather_reset = [this] { calls.push_back("weather"); };
        view.show_lists = [this] { calls.push_back("lists"); };
        view.reset_company_filter = [this] {
            calls.push_back("filter");
            return std::exchange(filter_shown, false);
        };
        ws.settings->reference = "Knudson";
        ws.settings->room_temp = 25;
        ws.settings->humidity = 45;
        ws.settings->pressure = 740;
    }

    // The equation set the fields select.
    std::string shown_reference() const {
        const std::vector<std::string> items = reference_items();
        const int i = fields.reference_index;
        return i >= 0 && i < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(i)] : "none";
    }

    // Doe, Jane's newer consultation viewed, with a picture, a background and a manual report in the
    // window, recording post-bronchodilator.
    void view_a_patient() {
        test::PatientFile p;  // Doe, Jane, 5 Mar 1960, female
        test::write_consultation(folder.path(), p);
        p.stamp = {2016, 5, 8, 10, 0, 0};
        test::write_consultation(folder.path(), p);
        ASSERT_TRUE(rebuild(database_folder(ws), time, ws.patients).message().empty());
        ASSERT_TRUE(select_patient(context, PatientWindowView{}, 0));
        ASSERT_EQ(ws.patients->session_files.size(), 2u);
        ASSERT_EQ(ws.session->last_name, "Doe");
        fields.patient_picture = {0xFF, 0xD8, 0xFF};
        fields.patient_picture_length = 3;
        fields.photo_file_name = "jane.jpg";
        fields.background = "Asthma since 2010";
        fields.manual_report = "Mild obstruction";
        ws.patients->photo_loaded = 1;
        ws.core->store.post_mode = 1;
        ws.core->store.test_type = core::TestType::mvv;
        ws.testing->toolbar.pre_post_enabled = 1;
        ws.testing->toolbar.post_look = 1;
        ws.session->test_count = 2;
    }
};

// The two ways, each from a viewed patient.
struct Way {
    const char* how;
    bool button;
    const char* reference;  // of the store and the fields
    std::uint8_t post_mode, pre_post_enabled, post_look;
    const char* manual_report;  // what the window's fields keep
    std::vector<std::string> calls;
};

const Way kWays[] = {
    {"FirstKeyInLastName",
     false,
     "Knudson",
     1,
     1,
     1,
     "Mild obstruction",
     {"hint Save Patient", "main displays", "fields Knudson", "picture"}},
    {"NewPatientButton",
     true,
     "Knudson",
     0,
     0,
     0,
     "",
     {"filter", "hint Save Patient", "main displays", "fields Knudson", "picture", "fields Knudson",
      "weather", "lists"}},
};

class NewPatientWayTest : public NewPatientTest, public ::testing::WithParamInterface<Way> {};

// Both ways start the same new patient with the practice's equation set (the settings' Knudson, never the
// consultation defaults' "ECCS"); the button also empties the manual report and ends post-bronchodilator
// recording, which typing leaves as they were. Both take the settings' weather (the new-patient defaults do).
TEST_P(NewPatientWayTest, StartsANewPatientFromAViewedOne) {
    const Way& c = GetParam();
    view_a_patient();
    messages.clear();
    calls.clear();
    if (c.button) {
        ASSERT_TRUE(new_patient(context, view));
    } else {
        start_new_patient(context, view);
    }
    EXPECT_EQ(calls, c.calls);
    EXPECT_TRUE(messages.shown().empty());

    // The patient window's state: a new patient being entered, nothing listed or selected.
    const PatientsState& state = ws.patients;
    EXPECT_EQ(state.patient_saved, 0);
    EXPECT_EQ(state.patient_entry_active, 1);
    EXPECT_TRUE(state.session_files.empty());
    EXPECT_TRUE(state.session_dates.empty());
    EXPECT_EQ(state.selected_consultation, -1);
    EXPECT_EQ(state.patient_index, -1);
    EXPECT_EQ(state.patient_list_index, -1);
    EXPECT_EQ(state.photo_loaded, 0);
    EXPECT_EQ(state.patient_list.size(), 1u);  // the list itself stays

    // The test store: cleared, no patient selected.
    EXPECT_EQ(ws.core->store.patient_selected, 0);
    EXPECT_EQ(ws.core->store.test_type, core::TestType::fvc);
    EXPECT_EQ(ws.session->test_count, 0);
    EXPECT_EQ(ws.session->last_name, "");
    EXPECT_EQ(ws.session->reference, c.reference);
    EXPECT_EQ(ws.session->room_temp, 25);
    EXPECT_EQ(ws.session->humidity, 45);
    EXPECT_EQ(ws.session->pressure, 740);
    EXPECT_EQ(ws.core->store.post_mode, c.post_mode);
    EXPECT_EQ(ws.testing->toolbar.pre_post_enabled, c.pre_post_enabled);
    EXPECT_EQ(ws.testing->toolbar.post_look, c.post_look);  // the button's pre picture after the button

    // The fields: the new-patient defaults, no picture, no background.
    EXPECT_EQ(fields.last_name, "");
    EXPECT_EQ(fields.first_name, "");
    EXPECT_EQ(fields.height, 170);
    EXPECT_EQ(fields.weight, 60);
    EXPECT_EQ(fields.birth_day, 15);
    EXPECT_EQ(fields.birth_month, 6);
    EXPECT_EQ(fields.birth_year, 1966);
    EXPECT_EQ(shown_reference(), c.reference);
    EXPECT_EQ(fields.room_temp, 25);
    EXPECT_EQ(fields.humidity, 45);
    EXPECT_EQ(fields.pressure, 740);
    EXPECT_TRUE(fields.patient_picture.empty());
    EXPECT_EQ(fields.patient_picture_length, 0);
    EXPECT_EQ(fields.photo_file_name, "");
    EXPECT_TRUE(fields.header_bytes.empty());
    EXPECT_EQ(fields.background, "");
    EXPECT_EQ(fields.manual_report, c.manual_report);
}

INSTANTIATE_TEST_SUITE_P(Ways, NewPatientWayTest, ::testing::ValuesIn(kWays),
                         [](const ::testing::TestParamInfo<Way>& info) {
                             return std::string(info.param.how);
                         });

TEST_F(NewPatientTest, NewPatientInLimitedModeWarnsAndChangesNothing) {
    view_a_patient();
    messages.clear();
    calls.clear();
    ws.core->limited_mode = 1;
    EXPECT_FALSE(new_patient(context, view));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, kLimitedModeText);
    EXPECT_EQ(messages.shown()[0].kind, platform::MessageKind::Warning);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(ws.patients->session_files.size(), 2u);
    EXPECT_EQ(ws.core->store.patient_selected, 1);
    EXPECT_EQ(ws.core->store.post_mode, 1);
    EXPECT_EQ(ws.session->last_name, "Doe");
    EXPECT_EQ(fields.manual_report, "Mild obstruction");
}

// A company filter shown in the window goes back to all patients: the list is rebuilt unfiltered with nothing
// selected. Without a filter shown the list is not rebuilt.
TEST_F(NewPatientTest, NewPatientShowsEveryPatientAgainWhenACompanyWasFiltered) {
    test::PatientFile doe;  // Doe, Jane
    doe.company = "Acme";
    test::write_consultation(folder.path(), doe);
    test::PatientFile roe("Roe", "Max", 1, 12, 1999, 0);
    roe.company = "Beta";
    test::write_consultation(folder.path(), roe);
    ws.patients->company_filter = "Acme";
    ASSERT_TRUE(rebuild(database_folder(ws), time, ws.patients).message().empty());
    ASSERT_EQ(ws.patients->patient_list.size(), 1u);

    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "a filter shown" : "no filter shown");
        filter_shown = shown;
        calls.clear();
        ASSERT_TRUE(new_patient(context, view));
        EXPECT_EQ(calls.front(), "filter");
        EXPECT_EQ(ws.patients->company_filter, shown ? ws.texts->txt_all : "Acme");
        EXPECT_EQ(ws.patients->patient_list.size(), shown ? 2u : 1u);
        EXPECT_EQ(ws.patients->patient_list_index, -1);
        // The rebuilt list is shown before the new patient starts, and again at the end.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "lists"), shown ? 2 : 1);
    }
    EXPECT_TRUE(messages.shown().empty());
}

}  // namespace
}  // namespace spiro::workstation
