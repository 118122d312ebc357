/*
 * Fills the acquisition tick's inputs and context from the Workstation. update_acquisition_inputs
 * copies values from the calibration, predicted-normal and settings records into a caller-held
 * inputs object. acquisition_context binds the session, store, device and test-loop records to
 * those inputs and the caller's hooks and sink.
 */
#include "workstation/workstation_acquisition.h"

#include "calibration/calibration_state.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "device/device_state.h"
#include "predicted/predicted_state.h"
#include "testing/testing_state.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

void update_acquisition_inputs(const Workstation& ws, device::AcquisitionInputs& inputs) {
    // HeldState converts here to a reference to the held calibration record, so the five flow
    // fields below are read from the live record.
    const calibration::CalibrationState& cal = ws.calibration;
    inputs.flow.exp_use_extrapolation = cal.exp_use_extrapolation;
    inputs.flow.insp_use_extrapolation = cal.insp_use_extrapolation;
    inputs.flow.use_table_calibration = cal.use_table_calibration;
    inputs.flow.show_flow_segments = cal.show_flow_segments;
    // A pointer into the calibration record, not a copy of the table, so it is only valid while
    // the Workstation exists.
    inputs.flow.flow_table = &cal.flow_table;
    inputs.fvc_pred = ws.predicted->norm.fvc_pred;
    inputs.auto_button_press = ws.settings->auto_button_press;
}

device::AcquisitionContext acquisition_context(Workstation& ws, const device::AcquisitionInputs& inputs,
                                               device::AcquisitionHooks& hooks,
                                               device::LiveFeedbackSink& sink) {
    return device::AcquisitionContext{ws.session, ws.core->store, ws.device, ws.testing, inputs, hooks, sink};
}

void stop_acquisition_for_exit(Workstation& ws) {
    // Clearing the flag and finishing the test are independent writes.
    ws.device->link.read_button_down = 0;
    ws.testing->test_finished = 1;
}

}  // namespace spiro::workstation
