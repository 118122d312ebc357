#pragma once
// The acquisition tick's view of the Workstation: its inputs from the calibration, predicted-normal and
// settings state, and its context over the session, the device and the test loop.
#include "device/acquisition_tick.h"

namespace spiro::workstation {

struct Workstation;

// Brings `inputs` up to date from the Workstation: the flow switches and lookup table, the predicted FVC and
// the automation setting. `app_closing` is left to the caller, who sets it once closing is accepted.
void update_acquisition_inputs(const Workstation& ws, device::AcquisitionInputs& inputs);

// At exit: the spirometer's read button counts as released, and a test loop still waiting ends.
void stop_acquisition_for_exit(Workstation& ws);

device::AcquisitionContext acquisition_context(Workstation& ws, const device::AcquisitionInputs& inputs,
                                               device::AcquisitionHooks& hooks,
                                               device::LiveFeedbackSink& sink);

}  // namespace spiro::workstation
