// The Workstation's state records are built and destroyed here, the one place that sees all their types.
#include "workstation/workstation.h"

#include "calibration/calibration_state.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "device/device_state.h"
#include "patients/patients_state.h"
#include "predicted/predicted_state.h"
#include "report/report_state.h"
#include "testing/testing_state.h"

namespace spiro::workstation {

Workstation::Workstation() = default;
Workstation::~Workstation() = default;

}  // namespace spiro::workstation
