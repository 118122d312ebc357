#pragma once
// Saving from the patient window: a new consultation for a new patient (`save_patient`), a consultation
// re-saved (`edit_consultation`), every consultation of a patient rewritten with new patient data
// (`save_button` with `edit_patient`), and the Consultations page's Save/Edit.
//
// Nothing recorded is lost: a consultation is never written over a file that is not the one being
// rewritten, an old file is deleted only once its new file is written and only when it is not the same
// file, and a file that cannot be read is left as it is.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/consultation_file.h"
#include "device/device_memory.h"
#include "patients/field_rules.h"
#include "patients/patient_fields.h"
#include "platform/messages.h"
#include "platform/time_service.h"
#include "workstation/patient_recall.h"

namespace spiro::workstation {

struct Workstation;

inline constexpr const char* kLimitedModeText = "This function is disabled in limited mode.";
inline constexpr const char* kEccs10AdviceText = "It is advisable to use ECCS-10 for African";
inline constexpr const char* kNamelessPatientText =
    "A patient needs a last name or a first name. Nothing was saved.";

// What the save operations reach outside the logic.
struct SaveContext {
    Workstation& ws;
    platform::Messages& messages;
    platform::TimeService& time;
    RecallHooks hooks;  // the consultation list's recall and the mode header
    // The main graph takes the predicted overlay's outline away (the saves switch the overlay off first).
    std::function<void()> remove_predicted_outline;
    // The weather group's caption back to "Weather" and its boxes' text black.
    std::function<void()> weather_reset;
    // A new patient who already exists while the program imports from the practice system: the import
    // adds a consultation to the entry at this position.
    std::function<void(int entry)> import_into_existing;
    // Runs between the check that a consultation's name may be written and the rename that publishes the
    // file: a test makes another workstation save there.
    std::function<void()> before_publish;
    // The height or weight box of a value a save refused takes the cursor.
    std::function<void(patients::BodyMeasure)> focus_measure;

    // The patient being edited (`PatientsState::edited`): what the saves take into the store.
    patients::PatientFields& fields() const;
};

// The serial text the consultation records (the maker's form); empty while no serial has been read.
std::string serial_number_text(const device::DeviceSerial& serial);

// The writer's inputs from the settings, the device and the window: memo texts, picture and its name.
core::ConsultationWriteInputs consultation_write_inputs(const Workstation& ws,
                                                        const patients::PatientFields& fields,
                                                        bool recalled_without_new_tests);

// Takes what a read returned for the window: the file's header bytes, the picture and the memo texts that
// were read (a memo the window kept is not replaced).
void take_read_result(const core::ConsultationReadResult& read, patients::PatientFields& fields);

// The saves that write the height and weight boxes (Save/Edit Patient, the Consultations page's Save/Edit,
// Add Consultation) refuse a value outside the limits the arrows keep (patients::measure_outside_limits):
// the box takes the cursor and a Warning names the field and its limits. True when refused; nothing has
// been changed then.
bool refuse_measure_outside_limits(SaveContext& context);

// Every save that takes the patient window's number boxes (the three above and the toolbar's Save of
// recorded tests) ends at the first box whose text the box could not hold (patients::unread_number_refusal):
// an Error naming the text, "'x25' is not a valid integer value" for text that is no whole number, "'99' is
// not a value from 0 to 55." for a whole number outside the box's range; a height or weight outside the
// box's range is refused as refuse_measure_outside_limits refuses one outside the limits, the box taking the
// cursor. True when refused; nothing has been changed then.
bool refuse_unread_number(SaveContext& context);

// `save_patient`: a new consultation file stamped now. Refused with the "exists" Warning when a file of that
// name exists, also when another workstation publishes one between the check and this write (the new file
// never replaces a file). Returns whether the file was written.
bool save_patient(SaveContext& context);

// `edit_consultation`: re-saves the consultation on screen under its canonical name and updates its index
// record. `recalled_without_new_tests` keeps the stored serial, dates and operator. Refuses to write over
// another consultation's file: the file under the name is replaced only while it is the one this workstation
// last read or wrote (`consultation_on_disk`), never another workstation's newer version. Returns whether the
// file was written.
bool edit_consultation(SaveContext& context, bool recalled_without_new_tests);

// Save/Edit Patient (`save_button`): a new patient, or the selected patient's data rewritten into all of
// the patient's consultations: those the tests folder holds when the save runs (listed again under the index
// lock, so one another workstation added since the patient was selected is rewritten too), each in the folder
// it lies in. A patient whose last and first names are both empty (or blank) is refused with
// kNamelessPatientText: no consultation is ever written for nobody. Returns whether anything was saved.
bool save_button(SaveContext& context);

// The Consultations page's Save/Edit. Returns whether the consultation was saved.
bool save_consultation_button(SaveContext& context);

}  // namespace spiro::workstation
