#pragma once
// The Workstation owns every shared record and state variable of the program: the test store `session`,
// the settings, and the state of each subsystem. `main` owns one; every test builds its own. Logic takes the
// Workstation (or the parts of it it needs) by reference; there is no mutable global.
#include "calibration/calibration_state.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "core/consultation_store.h"
#include "core/ui_texts.h"
#include "device/device_state.h"
#include "patients/patients_state.h"
#include "predicted/predicted_state.h"
#include "report/report_state.h"
#include "testing/testing_state.h"

namespace spiro::workstation {

struct Workstation {
    core::ses session;
    core::sett settings;
    core::CoreState core;
    core::UiTexts texts;
    device::DeviceState device;
    testing::TestingState testing;
    predicted::PredictedState predicted;
    calibration::CalibrationState calibration;
    patients::PatientsState patients;
    report::ReportState report;
};

}  // namespace spiro::workstation
