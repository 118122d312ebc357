#pragma once
// Tests recorded for the selected patient that the toolbar's Save has not yet saved, kept across a patient
// window save that reads other consultations into the test store: Save/Edit Patient loads each of the
// patient's consultations to rewrite it and then recalls the newest. The tests are held before and put back
// after, into the consultation they were recorded for (under its new name), in testing with Save enabled,
// so that the toolbar's Save still writes the consultation, the results file and the report pages.
//
// The Consultations page's Save/Edit writes the consultation's particulars into its file as stored, without
// the held tests: until the toolbar's Save, no consultation file holds a recorded test whose results file
// and report pages were not written.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/consultation_store.h"
#include "core/toolbar_state.h"
#include "workstation/patient_saving.h"

namespace spiro::workstation {

struct Workstation;

// Whether the session holds tests that the toolbar's Save has not saved: testing mode, tests recorded and
// Save enabled for them (after Accept, or after a Save refused for the height or weight).
bool holds_unsaved_tests(const Workstation& ws);

struct UnsavedTests {
    std::unique_ptr<core::ses> session;  // the test store as it was, tests and recording state
    std::filesystem::path consultation;  // the consultation they were recorded for
    core::TestType test_type = core::TestType::fvc;
    std::uint8_t post_mode = 0;
    std::uint8_t session_loaded = 0;
    // Which tests' curves the graphs show (the arrows of the test panel): a recall clears them.
    std::array<std::uint8_t, core::kCurveShownSlots> curve_shown{};
    std::uint8_t show_new_tests = 1;
    core::ToolbarState toolbar;
    std::string grade_pre, grade_post;
    std::vector<std::uint8_t> header_bytes;  // the patient being edited's header bytes for their save
};

// The unsaved tests held, or nothing when the session holds none.
std::optional<UnsavedTests> hold_unsaved_tests(const Workstation& ws);

// After Save/Edit Patient rewrote the patient's consultations: the held tests' consultation under its new
// name is recalled (the path line, the list's selection and what the window shows follow it), and the held
// store is put back with the patient rewritten into it as the consultations were (`take_reference` as
// there), in testing with the toolbar as it was. A consultation that is no longer there leaves the newest
// recalled and the tests with it all the same, to be saved under the new name.
void put_back_after_patient_rewrite(SaveContext& c, UnsavedTests held, bool take_reference);

// Before the Consultations page's Save/Edit over held tests: the consultation they were recorded for, as its
// file holds it (without them), is loaded into the test store for the save to rewrite with the boxes'
// particulars (the file's header bytes taken for it). A file that cannot be read is reported, the held
// tests are put back as they were and false is returned: nothing is to be saved then.
bool load_stored_consultation_of(SaveContext& c, UnsavedTests& held);

// After that save: the held tests back in the test store, in testing with the toolbar as it was, taking the
// particulars the save wrote (`saved`; the equation set when `take_reference`), so that the toolbar's Save
// writes the consultation again with them, the results file and the report pages.
void put_back_after_consultation_save(SaveContext& c, UnsavedTests held, bool saved, bool take_reference);

}  // namespace spiro::workstation
