#pragma once
// What the patient window does with its lists and buttons, on the Workstation and without widgets: selecting
// a patient or a consultation (recalled for viewing), adding an empty consultation for testing, deleting a
// patient or a consultation, the unsaved-data question on every leave, closing with the main window's caption
// and toolbar, the weather source of a new consultation and the main window's Patient button.
//
// The window supplies the view side through PatientWindowView; every member may be empty.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "workstation/patient_saving.h"

namespace spiro::workstation {

struct Workstation;

// The weather group's look: caption and the colour of its three boxes' text.
enum class WeatherColour { black, blue, red };

struct WeatherSource {
    std::string caption;
    WeatherColour colour = WeatherColour::red;
    std::int32_t room_temp = 0, humidity = 0, pressure = 0;  // °C, %, mmHg
};

struct PatientWindowView {
    std::function<void()> close_report;  // the report window closes
    // The main window's tests and displays cleared (a new consultation starts empty).
    std::function<void()> clear_main_displays;
    std::function<void()> refresh_values;    // the values window shows the store again
    std::function<void()> redraw_composite;  // the volume-time composite window, while shown
    std::function<void(const std::string&)> set_main_caption;
    std::function<void(const std::string&)> set_window_caption;
    std::function<void(const WeatherSource&)> show_weather;  // caption, colour and values
    std::function<void()> weather_reset;                     // "Weather", black
    std::function<void()> show_lists;                        // the two lists and their selections again
    std::function<void(const std::string&)> set_save_patient_hint;
    std::function<void()> clear_memos;  // the Illness box and the manual report memo emptied
    // The main window's Pre/Post button pressed (its picture is the toolbar state's `post_look`).
    std::function<void()> press_pre_post;
    std::function<void()> enable_manual_report;  // the interpretation window's manual-report memo editable
    // The patient being edited (SaveContext::fields) into the controls, as it now stands.
    std::function<void()> show_fields;
    // The portrait shows "No Photo" and the background memo is empty.
    std::function<void()> show_picture_and_background;
    // The company filter box back to "All" (not as a choice of the user); true when it read otherwise.
    std::function<bool()> reset_company_filter;
    // The main window's mode header drawn again (the work mode changed).
    std::function<void()> show_mode;
};

inline constexpr const char* kNoPatientsSelectedText = "No patients have been selected.";

// The question asked before leaving unsaved patient data; true for Yes.
bool continue_without_saving(const Workstation& ws, platform::Messages& messages);

// The main window's caption part of the patient: last, ", ", first, "  (", age, " years old Male|Female",
// ")". Empty for a sex other than 0 or 1, and while the session holds no patient (no last or first name):
// closing the window before any patient was chosen must not caption the main window with an empty name and
// an age worked out from no test date. Computes age and body-mass index first.
std::string patient_caption_part(Workstation& ws);

// The main window's caption: the program's caption (core/program_caption.h) and the patient part, or the
// program's caption alone for an empty part.
std::string main_caption(const Workstation& ws, const std::string& patient_part);

// Where a new consultation's weather comes from: the climate device, the weather station or the base's own
// valid readings (a later one wins), blue; otherwise the settings' values, red, to be entered by hand.
WeatherSource weather_source(const Workstation& ws);

// The main window's toolbar after the window closes (`update_main_buttons`).
void update_main_buttons(Workstation& ws);

// A click in the patient list on `row` (or the entry reached by the keys). Recorded tests that the toolbar's
// Save has not saved, which the recall would replace, are first asked about with the Patient button's
// question. Returns false when the click is refused (either question answered No): nothing has changed and
// the list's selection goes back to `patient_index`.
bool select_patient(SaveContext& c, const PatientWindowView& view, int row);

// A click in the consultation list on `row`; recorded tests not yet saved are first asked about as for a
// patient. Returns false when refused: nothing has changed and the selection goes back.
bool select_consultation(SaveContext& c, const PatientWindowView& view, int row);

// A save of the patient window's buttons (Save/Edit Patient, the Consultations page's Save/Edit): `save`
// with the patient being edited, the record shown again and the lists. A save that fails leaves what was
// typed counted as not stored. Returns whether it saved.
bool save_and_show(SaveContext& c, const PatientWindowView& view, bool (*save)(SaveContext&));

// Add Consultation: an empty consultation of the working patient stamped now, selected. Recorded tests not
// yet saved, which it clears, are first asked about with the Patient button's question (No: nothing changes).
// Returns whether it was created.
bool add_consultation(SaveContext& c, const PatientWindowView& view);

// Delete on the Patient page: every consultation file of the patient, after a question listing them.
bool delete_patient(SaveContext& c, const PatientWindowView& view);

// Delete on the Consultations page: the consultation shown, unless it is the patient's only one.
bool delete_consultation(SaveContext& c, const PatientWindowView& view);

// The Consultations page's Close: the ECCS-10 advice, then the unsaved-data question. True: close.
bool consultations_page_close(SaveContext& c, const PatientWindowView& view, int ethnicity_index);
// The Patient page's Close: the unsaved-data question on the Patient page's state. True: close.
bool patient_page_close(SaveContext& c, const PatientWindowView& view);

// The Close of the Trends and Export pages: the unsaved-data question on the window's data. True: close.
bool other_page_close(SaveContext& c, const PatientWindowView& view);

// Allow Post: the stored consultation of the working patient takes post-bronchodilator tests.
bool allow_post(SaveContext& c, const PatientWindowView& view);

// The window closing by any means. True: it closes (the main caption and toolbar are set); false: it stays.
bool close_window(SaveContext& c, const PatientWindowView& view);

// The page-leave question: leaving a page with unsaved data while a patient of the list is selected asks
// (Yes selects that patient again); with no patient selected the page changes without a question. True: the
// page may change.
bool page_may_change(SaveContext& c, const PatientWindowView& view);

// The window was created: the command-line import, which waits for it, may run.
void patient_window_created(Workstation& ws);

// The window was opened from the main window: the main window's test type may change again and its tests
// count as saved.
void patient_window_opened(Workstation& ws);

// The window is being shown: after patient_window_starts_new it starts as New Patient leaves it
// (reset_to_new_patient, workstation/new_patient.h). Otherwise a store without a patient (no names and no ID)
// takes the new-patient defaults with the practice's equation set; the store's patient goes into the fields,
// which keep their caption; in pounds the weight's label gives the kilograms.
void prepare_window_show(SaveContext& c, const PatientWindowView& view);

// The store no longer holds the patient the window showed, or that patient's list no longer belongs to the
// tests folder: a calibration run started (its strokes replace the patient, and its save writes the run's
// names into the store), a run file was loaded for viewing, or the tests folder changed. The window's next
// showing then starts as New Patient leaves it (no patient selected, empty boxes, the practice's equation
// set), so that Save/Edit Patient cannot write a run's names or another folder's patient into the selected
// patient's consultations. Selecting a patient or New Patient takes the mark away.
void patient_window_starts_new(Workstation& ws);

// The tests folder changed while the window is open: it starts again as New Patient leaves it, with no trend
// of the patient shown before and the new folder's patient list.
void reset_for_tests_folder(SaveContext& c, const PatientWindowView& view);

// Rebuilds the patient list (a failure is reported) and selects the working patient in it again when they
// are listed: `patient_index` follows them to their entry in the new list, whose order may differ.
void rebuild_patient_list(SaveContext& c);

// The company filter chose `company` ("All" or empty: every patient): the list rebuilt, nothing selected.
void filter_patients_by_company(SaveContext& c, const std::string& company);

// The smoking-rate box chose `index`: the store's smoking rate (0 to 4).
void smoking_rate_chosen(Workstation& ws, int index);

// The main window's Patient button: true when the window may open, after the question of the work mode.
// `tests_saved` is the main window's saved state of its tests.
bool patient_button_may_open(const Workstation& ws, platform::Messages& messages, bool tests_saved);

// One pick-list file: one entry per line (CR LF or LF), trailing blank lines dropped; nullopt when absent
// or unreadable (patients/pick_lists.h reports why).
std::optional<std::vector<std::string>> read_pick_list(const std::filesystem::path& file);

// The pick lists of the data folder (or of the installed share folder), each empty when its file is absent.
struct PickLists {
    std::optional<std::vector<std::string>> medication, company, department, industry, occupation;
};
PickLists load_pick_lists(const std::filesystem::path& folder);

}  // namespace spiro::workstation
