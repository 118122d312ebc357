#include "workstation/patient_window_actions.h"

#include <algorithm>
#include <system_error>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/program_caption.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "device/device_state.h"
#include "device/read_pressure.h"
#include "patients/folder_listing.h"
#include "patients/patient_fields.h"
#include "patients/patient_list.h"
#include "patients/patients_state.h"
#include "patients/pick_lists.h"
#include "platform/cp1252.h"
#include "report/report_state.h"
#include "testing/testing_state.h"
#include "workstation/edited_patient.h"
#include "workstation/hook_call.h"
#include "workstation/main_window_flags.h"
#include "workstation/new_patient.h"
#include "workstation/status_texts.h"
#include "workstation/unsaved_tests.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

using namespace patients;
namespace fs = std::filesystem;

namespace {

bool save_refused_in_limited_mode(SaveContext& c) {
    if (c.ws.core->limited_mode != 1) return false;
    c.messages.warning(kLimitedModeText);
    return true;
}

std::string shown_path(const fs::path& file) {
    return platform::utf8_to_cp1252(file.string());
}

// The consultation list of the selected patient, its newest consultation recalled.
void build_sessions(SaveContext& c) {
    const SessionsResult sessions = rebuild_sessions(c.ws, c.hooks);
    if (!sessions.error.empty()) c.messages.error(sessions.error);
    if (sessions.recall && !sessions.recall->ok()) c.messages.error(sessions.recall->message);
}

void disable_test_buttons(Workstation& ws) {
    core::ToolbarState& bar = ws.testing->toolbar;
    bar.start_enabled = bar.end_test_enabled = bar.accept_enabled = bar.reject_enabled = 0;
    bar.save_enabled = bar.clear_enabled = bar.fvc_enabled = bar.pre_post_enabled = 0;
}

// Before a step that recalls a consultation over the test store or empties it (another patient or
// consultation selected, Add Consultation): recorded tests that the toolbar's Save has not saved are let go
// only after the main window's Patient button's question, "Current test not saved. Do you wish to
// continue?". True when there are none, or Yes.
bool unsaved_tests_may_go(const Workstation& ws, platform::Messages& messages) {
    if (!holds_unsaved_tests(ws)) return true;
    return messages.ask_yes_no(platform::MessageKind::Warning, ws.texts->txt_current_test_not_saved + "?");
}

void mark_saved(Workstation& ws) {
    ws.patients->patient_saved = 1;
    ws.patients->patient_data_saved = 1;
}

// The list's selected entry becomes the working patient (`do_listbox`). Without `recall` the consultation
// list and the test store stay as they are (the same patient selected again over tests not yet saved).
void do_listbox(SaveContext& c, const PatientWindowView& view, int row, bool recall = true) {
    Workstation& ws = c.ws;
    PatientsState& state = ws.patients;
    call(view.set_save_patient_hint, ws.texts->txt_edit_patient);
    state.patient_list_index = row;
    state.window_starts_new = 0;  // the window shows the patient chosen in the list
    if (recall) build_sessions(c);
    if (!state.session_files.empty()) {
        ws.core->store.patient_selected = 1;
        state.patient_saved = 1;
        state.patient_entry_active = 1;
    }
    state.patient_index = row;
    state.trends_built = 0;
    call(view.set_window_caption,
         ws.texts->txt_patient_data + "  [" + ws.session->last_name + ", " + ws.session->first_name + "]");
    state.photo_loaded = 0;
    const std::string part = patient_caption_part(ws);
    if (!part.empty()) call(view.set_main_caption, main_caption(ws, part));
}

// Recalls the consultation at `row` of the consultation list for viewing (was `do_listbox2`).
void recall_listed_consultation(SaveContext& c, int row) {
    Workstation& ws = c.ws;
    PatientsState& state = ws.patients;
    ws.testing->graph.predicted_shown = 0;
    state.selected_consultation = row;
    const fs::path file = state.session_files[static_cast<std::size_t>(row)];
    core::ConsultationReadResult read = recall_consultation(ws, file, c.hooks);
    if (read.ok() && ws.core->store.test_type == core::TestType::mvv) {
        core::derive_age_and_bmi(ws.session);
        read = recall_consultation(ws, file, c.hooks);
    }
    if (!read.ok()) c.messages.error(read.message);
    mark_saved(ws);
}

}  // namespace

void rebuild_patient_list(SaveContext& c) {
    PatientsState& state = c.ws.patients;
    const RebuildResult rebuilt = rebuild(database_folder(c.ws), c.time, state);
    if (const std::string message = rebuilt.message(); !message.empty()) c.messages.error(message);
    const int count = static_cast<int>(state.patient_list.size());
    // The working patient (the patient of the consultation the store holds) is highlighted where the new
    // list holds them: a consultation added or a list read afresh may put the entries in another order, and
    // the entry at the old position would then be another patient. A patient the list does not name so keeps
    // the position.
    const core::ses& working = c.ws.session;
    if (state.patient_index >= 0 && !(working.last_name.empty() && working.first_name.empty())) {
        for (int i = 0; i < count; ++i) {
            const PatientListEntry& e = state.patient_list[static_cast<std::size_t>(i)];
            if (same_ignoring_case(e.last_name, working.last_name) &&
                same_ignoring_case(e.first_name, working.first_name) &&
                same_ignoring_case(e.patient_key, working.patient_key)) {
                state.patient_index = i;
                break;
            }
        }
    }
    state.patient_list_index =
        state.patient_index >= 0 && state.patient_index < count ? state.patient_index : -1;
}

void filter_patients_by_company(SaveContext& c, const std::string& company) {
    PatientsState& state = c.ws.patients;
    state.company_filter = company;
    const RebuildResult rebuilt = rebuild(database_folder(c.ws), c.time, state);
    if (const std::string message = rebuilt.message(); !message.empty()) c.messages.error(message);
    state.patient_list_index = -1;
}

void patient_window_created(Workstation& ws) {
    ws.core->gates.patient_window_ready = 1;
}

void patient_window_opened(Workstation& ws) {
    ws.testing->test_type_locked = false;
    ws.testing->tests_saved = true;
}

void patient_window_starts_new(Workstation& ws) {
    ws.patients->window_starts_new = 1;
}

void reset_for_tests_folder(SaveContext& c, const PatientWindowView& view) {
    reset_to_new_patient(c, view);
    // No trend of the patient of the folder before stays drawn.
    c.ws.patients->trend = {};
    c.ws.patients->trends_built = 0;
    rebuild_patient_list(c);
}

void prepare_window_show(SaveContext& c, const PatientWindowView& view) {
    Workstation& ws = c.ws;
    if (ws.patients->window_starts_new == 1) {
        reset_to_new_patient(c, view);
        return;
    }
    const core::ses& s = ws.session;
    if (s.last_name.empty() && s.first_name.empty() && s.patient_id.empty()) {
        // Nobody is shown: a patient typed in takes the practice's equation set, as New Patient gives it,
        // at every showing, not the consultation defaults' "ECCS".
        new_patient_defaults(ws.session, ws.settings, ws.texts);
        ws.session->reference = ws.settings->reference;
    }
    const std::string caption = c.fields().caption;
    show_patient(ws.session, ws.settings->unit_type, ws.texts, c.fields(), ws.patients);
    c.fields().caption = caption;  // showing the window keeps its caption
}

void smoking_rate_chosen(Workstation& ws, int index) {
    ws.session->smoking = static_cast<std::uint8_t>(std::clamp(index, 0, 4));
}

bool continue_without_saving(const Workstation& ws, platform::Messages& messages) {
    return messages.ask_yes_no(platform::MessageKind::Warning, ws.texts->txt_patient_data_not_saved);
}

std::string patient_caption_part(Workstation& ws) {
    core::derive_age_and_bmi(ws.session);
    const core::ses& s = ws.session;
    if (s.sex != 0 && s.sex != 1) return {};
    if (s.last_name.empty() && s.first_name.empty()) return {};
    return s.last_name + ", " + s.first_name + "  (" + std::to_string(s.age) + " " + ws.texts->txt_years_old +
           " " + (s.sex == 0 ? ws.texts->txt_male : ws.texts->txt_female) + ")";
}

std::string main_caption(const Workstation& ws, const std::string& patient_part) {
    return core::caption_with_patient(
        core::program_caption(ws.core->brand_name, ws.texts->txt_spirometer, ws.core->version_text),
        patient_part);
}

WeatherSource weather_source(const Workstation& ws) {
    WeatherSource source;
    const device::ClimateReadings& climate = ws.device->climate;
    bool from_device = false;
    if (ws.device->link.climate_device_present == 1) {
        source.caption = "Weather - read from weather station";
        from_device = true;
    }
    if (ws.device->link.weather_station_present == 1) {
        source.caption = "Weather - read from Orvo weather station";
        from_device = true;
    }
    if (climate.climate_valid == 1) {
        source.caption = "Weather - read from base";
        from_device = true;
    }
    if (from_device) {
        source.colour = WeatherColour::blue;
        source.room_temp = climate.weather_temp_c;
        source.humidity = climate.weather_humidity;
        source.pressure = device::read_pressure_usable(climate.weather_pressure_mmhg)
                              ? climate.weather_pressure_mmhg
                              : ws.settings->pressure;
    } else {
        source.caption = "Weather - enter manually";
        source.colour = WeatherColour::red;
        source.room_temp = ws.settings->room_temp;
        source.humidity = ws.settings->humidity;
        source.pressure = ws.settings->pressure;
    }
    return source;
}

void update_main_buttons(Workstation& ws) {
    core::ToolbarState& bar = ws.testing->toolbar;
    core::StoreState& store = ws.core->store;
    const bool loaded_for_post = ws.core->session_loaded == 1;
    // Tests recorded for the selected patient and not yet saved (the window opened between them and their
    // Save, to mend a height the Save refused, say) stay in testing with Save as it was: the close never
    // takes a recorded test's Save away. They count as unsaved again, so the Patient button asks first.
    const bool recorded_unsaved = store.work_mode == core::WorkMode::testing && ws.session->test_count > 0 &&
                                  !loaded_for_post && store.patient_selected == 1 &&
                                  !ws.patients->listed.empty();
    if (recorded_unsaved) {
        ws.testing->tests_saved = false;
    } else if (ws.session->test_count == 0) {
        store.work_mode = core::WorkMode::testing;
        bar.start_enabled = bar.end_test_enabled = bar.clear_enabled = bar.fvc_enabled = 1;
        bar.pre_post_enabled = 1;
        bar.save_enabled = 0;
    } else {
        store.work_mode = core::WorkMode::recall;
        if (loaded_for_post) {
            store.work_mode = core::WorkMode::testing;
            store.post_mode = 1;
            ws.testing->toolbar.post_look = 1;
        } else {
            bar.start_enabled = bar.end_test_enabled = 0;
        }
        bar.clear_enabled = bar.save_enabled = bar.fvc_enabled = 0;
    }
    if (ws.patients->listed.empty() || ws.core->store.patient_selected == 0) {
        store.work_mode = core::WorkMode::recall;
        if (!loaded_for_post) bar.start_enabled = bar.end_test_enabled = bar.pre_post_enabled = 0;
        bar.clear_enabled = bar.save_enabled = bar.fvc_enabled = 0;
    }
    ws.testing->test_type_changed = 1;
}

bool select_patient(SaveContext& c, const PatientWindowView& view, int row) {
    Workstation& ws = c.ws;
    call(view.close_report);
    if (row < 0 || row >= static_cast<int>(ws.patients->patient_list.size())) return true;
    const bool tests_held = holds_unsaved_tests(ws);
    if (!unsaved_tests_may_go(ws, c.messages)) return false;
    clear_main_view_flags(ws);
    const std::uint8_t post_mode = ws.core->store.post_mode;
    ws.core->store.post_mode = 0;
    ws.report->report_patient_session = 1;
    if (ws.patients->patient_saved == 1) {
        do_listbox(c, view, row);
        call(view.weather_reset);
        disable_test_buttons(ws);
    } else {
        if (!continue_without_saving(ws, c.messages)) {
            ws.core->store.post_mode = post_mode;  // the tests recorded stay as they were recorded
            return false;
        }
        mark_saved(ws);
        do_listbox(c, view, row);
        // The tests let go leave nothing for the toolbar's Save.
        if (tests_held) disable_test_buttons(ws);
    }
    call(view.redraw_composite);
    return true;
}

bool select_consultation(SaveContext& c, const PatientWindowView& view, int row) {
    Workstation& ws = c.ws;
    call(view.close_report);
    if (row < 0 || row >= static_cast<int>(ws.patients->session_files.size())) return true;
    const bool tests_held = holds_unsaved_tests(ws);
    if (!unsaved_tests_may_go(ws, c.messages)) return false;
    if (ws.patients->patient_data_saved == 1) {
        clear_main_view_flags(ws);
        ws.core->store.post_mode = 0;
        ws.report->report_patient_session = 1;
        recall_listed_consultation(c, row);
        call(view.weather_reset);
        call(view.refresh_values);
        call(view.redraw_composite);
        disable_test_buttons(ws);
        return true;
    }
    if (!continue_without_saving(ws, c.messages)) return false;
    mark_saved(ws);
    recall_listed_consultation(c, row);
    // The tests let go leave nothing for the toolbar's Save.
    if (tests_held) disable_test_buttons(ws);
    return true;
}

bool save_and_show(SaveContext& c, const PatientWindowView& view, bool (*save)(SaveContext&)) {
    const PatientFields before = c.ws.patients->edited_as_shown;
    const bool saved = save(c);
    call(view.show_fields);
    if (saved)
        mark_patient_shown(c.ws);
    else
        c.ws.patients->edited_as_shown = before;  // what was typed is still not stored
    call(view.show_lists);
    return saved;
}

bool add_consultation(SaveContext& c, const PatientWindowView& view) {
    Workstation& ws = c.ws;
    if (save_refused_in_limited_mode(c)) return false;
    if (ws.core->store.patient_selected == 0) {
        c.messages.warning(kNoPatientsSelectedText);
        return false;
    }
    if (refuse_unread_number(c)) return false;
    if (refuse_measure_outside_limits(c)) return false;
    if (!unsaved_tests_may_go(ws, c.messages)) return false;
    const WeatherSource weather = weather_source(ws);
    c.fields().room_temp = weather.room_temp;
    c.fields().humidity = weather.humidity;
    c.fields().pressure = weather.pressure;
    call(view.show_weather, weather);

    ws.report->report_patient_session = 1;
    ws.core->store.test_type = core::TestType::fvc;
    ws.testing->test_type_changed = 0;
    call(view.clear_main_displays);
    core::clear_tests(ws.session, ws.core->store);
    ws.testing->toolbar.save_enabled = 0;  // no test is left for the toolbar's Save
    ws.core->store.calibration_replay = 0;  // the new consultation's tests are a patient's
    c.fields().illness.clear();
    c.fields().manual_report.clear();
    call(view.clear_memos);

    // A refused or failed save leaves the lists as they were.
    if (!save_patient(c)) {
        call(view.show_lists);
        return false;
    }
    rebuild_patient_list(c);
    build_sessions(c);
    ws.patients->trends_built = 0;
    mark_saved(ws);
    ws.core->store.post_mode = 0;
    ws.testing->toolbar.post_look = 0;
    ws.testing->toolbar.pre_post_enabled = 1;
    call(view.show_lists);
    return true;
}

bool delete_patient(SaveContext& c, const PatientWindowView& view) {
    Workstation& ws = c.ws;
    PatientsState& state = ws.patients;
    if (save_refused_in_limited_mode(c)) return false;
    if (state.patient_list_index < 0) {
        c.messages.warning(kNoPatientsSelectedText);
        return false;
    }
    state.patient_saved = 1;
    call(view.set_save_patient_hint, ws.texts->txt_edit_patient);
    call(view.weather_reset);
    // Every file that Yes deletes is named in the question.
    std::string question = ws.texts->txt_sure_delete + ": ";
    for (const fs::path& file : state.session_files) question += "\r\n" + shown_path(file);
    question += " ?";
    if (!c.messages.ask_yes_no(platform::MessageKind::Warning, question)) return false;

    std::vector<std::string> failed;
    for (const fs::path& file : state.session_files) {
        std::error_code error;
        if (!fs::remove(file, error) && error) failed.push_back(shown_path(file) + ": " + error.message());
    }
    if (!failed.empty()) {
        std::string text = "These files could not be deleted:";
        for (const std::string& line : failed) text += "\r\n" + line;
        c.messages.error(text);
    }
    // No patient is selected any more: the list highlights none, also when the window is shown again.
    state.patient_index = -1;
    new_patient_defaults(ws.session, ws.settings, ws.texts);
    c.fields().background.clear();
    show_store_patient(ws);
    call(view.show_fields);
    rebuild_patient_list(c);
    state.patient_list_index = -1;
    state.session_files.clear();
    state.session_dates.clear();
    state.selected_consultation = -1;
    state.patient_entry_active = 0;
    ws.core->store.patient_selected = 0;
    call(view.clear_main_displays);
    // The main window works on no patient now: its caption names none.
    call(view.set_main_caption, main_caption(ws, ""));
    core::clear_session(ws.session, ws.core->store, core::patient_defaults(ws.texts));
    // The store holds no consultation now: the header, drawn while the deleted patient's tests were still
    // held, must not go on naming their manoeuvre; it reads as recall with no test. Nor does the status
    // line go on telling of a held test ("Test Accepted"): it went with the patient.
    ws.testing->test_type_changed = 0;
    clear_test_status_line(ws);
    call(view.show_mode);
    new_patient_defaults(ws.session, ws.settings, ws.texts);
    show_store_patient(ws);
    call(view.show_fields);
    call(view.show_lists);
    return true;
}

bool delete_consultation(SaveContext& c, const PatientWindowView& view) {
    Workstation& ws = c.ws;
    PatientsState& state = ws.patients;
    if (save_refused_in_limited_mode(c)) return false;
    if (ws.core->store.patient_selected == 0) {
        c.messages.warning(kNoPatientsSelectedText);
        return false;
    }
    if (state.session_files.size() < 2) {
        c.messages.warning(ws.texts->txt_unable_delete_single_consultation);
        return false;
    }
    const fs::path file = ws.core->store.current_consultation;
    if (!c.messages.ask_yes_no(platform::MessageKind::Warning,
                               ws.texts->txt_sure_delete + " " + shown_path(file) + "?")) {
        return false;
    }
    call(view.weather_reset);
    std::error_code error;
    if (!fs::remove(file, error) && error) {
        c.messages.error("Cannot delete " + shown_path(file) + ": " + error.message() + ".");
        return false;
    }
    rebuild_patient_list(c);
    build_sessions(c);
    ws.patients->trends_built = 0;  // the consultation list changed
    mark_saved(ws);
    call(view.show_lists);
    return true;
}

bool consultations_page_close(SaveContext& c, const PatientWindowView& view, int ethnicity_index) {
    Workstation& ws = c.ws;
    if (ethnicity_index == 1 && ws.session->reference == "ECCS") c.messages.information(kEccs10AdviceText);
    if (ws.patients->patient_data_saved != 1) {
        if (!continue_without_saving(ws, c.messages)) return false;
        ws.patients->patient_data_saved = 1;
        call(view.set_save_patient_hint, ws.texts->txt_edit_patient);
    }
    return true;
}

bool patient_page_close(SaveContext& c, const PatientWindowView& view) {
    Workstation& ws = c.ws;
    if (ws.patients->patient_saved != 1) {
        if (!continue_without_saving(ws, c.messages)) return false;
        mark_saved(ws);
        call(view.set_save_patient_hint, ws.texts->txt_edit_patient);
    }
    return true;
}

bool page_may_change(SaveContext& c, const PatientWindowView& view) {
    PatientsState& state = c.ws.patients;
    if (state.patient_saved == 1 && state.patient_data_saved == 1) return true;
    // Only a patient of the list is selected again, which replaces the fields; with none (a new patient
    // being entered) the page changes and every typed field stays: nothing to ask, and the data still counts
    // as unsaved for the leaves that would lose it.
    if (state.patient_list_index < 0 ||
        state.patient_list_index >= static_cast<int>(state.patient_list.size()))
        return true;
    if (!continue_without_saving(c.ws, c.messages)) return false;
    mark_saved(c.ws);
    // Tests recorded and not yet saved (their Save refused for the height or weight, say) are the selected
    // patient's: no stored consultation is recalled over them, and the boxes keep what was typed for their
    // Save, as closing the window with Yes keeps it; the question is not asked again for the same typing.
    const bool unsaved_tests = holds_unsaved_tests(c.ws);
    do_listbox(c, view, state.patient_list_index, !unsaved_tests);
    if (unsaved_tests) mark_patient_shown(c.ws);
    return true;
}

bool other_page_close(SaveContext& c, const PatientWindowView& view) {
    Workstation& ws = c.ws;
    if (ws.patients->patient_data_saved != 1) {
        if (!continue_without_saving(ws, c.messages)) return false;
        ws.patients->patient_data_saved = 1;
        call(view.set_save_patient_hint, ws.texts->txt_edit_patient);
    }
    return true;
}

bool allow_post(SaveContext& c, const PatientWindowView& view) {
    Workstation& ws = c.ws;
    if (save_refused_in_limited_mode(c)) return false;
    if (ws.core->store.patient_selected == 0) {
        c.messages.warning(kNoPatientsSelectedText);
        return false;
    }
    if (ws.session->test_count == 0) {
        c.messages.warning(ws.texts->txt_must_perform_post_after_pre);
        return false;
    }
    ws.core->store.post_mode = 1;
    ws.testing->toolbar.post_look = 1;
    ws.testing->toolbar.pre_post_enabled = 1;
    ws.core->session_loaded = 1;
    call(view.press_pre_post);
    call(view.enable_manual_report);
    return true;
}

bool close_window(SaveContext& c, const PatientWindowView& view) {
    Workstation& ws = c.ws;
    if (ws.patients->patient_data_saved == 1) {
        const std::string part = patient_caption_part(ws);
        if (!part.empty()) call(view.set_main_caption, main_caption(ws, part));
    } else {
        if (!continue_without_saving(ws, c.messages)) return false;
        call(view.set_save_patient_hint, ws.texts->txt_edit_patient);
        mark_saved(ws);
        const std::string part = patient_caption_part(ws);
        if (!part.empty()) call(view.set_main_caption, main_caption(ws, part));
        ws.patients->patient_index = ws.patients->patient_list_index;
    }
    update_main_buttons(ws);
    // The header names the mode the toolbar is now in (testing after Add Consultation or an import).
    call(view.show_mode);
    return true;
}

bool patient_button_may_open(const Workstation& ws, platform::Messages& messages, bool tests_saved) {
    switch (ws.core->store.work_mode) {
        case core::WorkMode::testing:
            return tests_saved || messages.ask_yes_no(platform::MessageKind::Warning,
                                                      ws.texts->txt_current_test_not_saved + "?");
        case core::WorkMode::full_calibration:
        case core::WorkMode::quick_calibration:
            return messages.ask_yes_no(platform::MessageKind::Warning,
                                       ws.texts->txt_calibration_not_complete + "?");
        default:
            return true;
    }
}

std::optional<std::vector<std::string>> read_pick_list(const fs::path& file) {
    patients::PickListRead read = patients::read_pick_list_file(file);
    if (read.status != patients::PickListRead::Status::read) return std::nullopt;
    return std::move(read.entries);
}

PickLists load_pick_lists(const fs::path& folder) {
    const auto list = [&folder](patients::PickList which) -> std::optional<std::vector<std::string>> {
        patients::PickListRead read = patients::read_pick_list(folder, which);
        if (read.status != patients::PickListRead::Status::read) return std::nullopt;
        return std::move(read.entries);
    };
    PickLists lists;
    lists.medication = list(patients::PickList::medication);
    lists.company = list(patients::PickList::company);
    lists.department = list(patients::PickList::department);
    lists.industry = list(patients::PickList::industry);
    lists.occupation = list(patients::PickList::occupation);
    return lists;
}

}  // namespace spiro::workstation
