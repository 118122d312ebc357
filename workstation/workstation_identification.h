#pragma once
// Spirometer arrivals and removals over the Workstation: the device state, the test loop and toolbar, the
// calibration state and the texts they change.
#include "device/identification.h"

namespace spiro::workstation {

struct Workstation;

// The references stay valid as long as the Workstation does.
device::IdentificationTargets identification_targets(Workstation& ws);

}  // namespace spiro::workstation
