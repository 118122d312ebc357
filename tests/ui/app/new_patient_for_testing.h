#pragma once
// A new patient (Ann Roe, female, born 5 Mar 1960, 170 cm) entered and saved through the workstation's
// actions alone, as `spirotool session` saves one, and the patient window closed: its empty consultation is
// ready for testing.
#include <gtest/gtest.h>

#include "core/core_state.h"
#include "patients/patients_state.h"
#include "platform/messages.h"
#include "platform/time_service.h"
#include "workstation/edited_patient.h"
#include "workstation/new_patient.h"
#include "workstation/patient_saving.h"
#include "workstation/patient_window_actions.h"
#include "workstation/workstation.h"

namespace spiro::app {

inline void save_new_patient_for_testing(workstation::Workstation& ws, platform::Messages& messages,
                                         platform::TimeService& time) {
    workstation::SaveContext c{ws, messages, time, {}, nullptr, nullptr, nullptr, nullptr, nullptr};
    const workstation::PatientWindowView no_window;
    ASSERT_TRUE(workstation::new_patient(c, no_window));
    patients::PatientFields typed = ws.patients->edited;
    typed.last_name = "Roe";
    typed.first_name = "Ann";
    typed.sex_index = 1;
    typed.birth_day = 5;
    typed.birth_month = 3;
    typed.birth_year = 1960;
    typed.height = 170;
    workstation::take_typed_patient(ws, typed);
    ASSERT_TRUE(workstation::save_button(c));
    ASSERT_TRUE(workstation::close_window(c, no_window));
    ASSERT_EQ(ws.core->store.work_mode, core::WorkMode::testing);
}

}  // namespace spiro::app
