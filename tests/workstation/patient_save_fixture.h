#pragma once
// A Workstation that saves from the patient window into a temporary tests folder, headless: recall shows the
// read consultation's patient in the patient being edited (`fields`, the Workstation's record), as the window
// does.
#include <gtest/gtest.h>

#include "core/settings_record.h"
#include "patients/patient_fields.h"
#include "patients/patients_state.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "support/temp_folder.h"
#include "workstation/patient_recall.h"
#include "workstation/patient_saving.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

class PatientSaveFixture : public ::testing::Test {
  protected:
    PatientSaveFixture() { ws.settings->tests_folder = folder.path().string(); }

    test::TempFolder folder;
    platform::VirtualTime time{{2024, 3, 5, 9, 30, 0, 0}};
    platform::ScriptedMessages messages;
    Workstation ws;
    patients::PatientFields& fields = ws.patients->edited;
    SaveContext context{ws,
                        messages,
                        time,
                        RecallHooks{[this](const core::ConsultationReadResult& read) {
                                        patients::show_patient(ws.session, ws.settings->unit_type, ws.texts,
                                                               fields, ws.patients);
                                        take_read_result(read, fields);
                                    },
                                    nullptr, nullptr, nullptr},
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr};
};

}  // namespace spiro::workstation
