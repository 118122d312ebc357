/*
 * Bundles the device, test-loop, calibration and text records that identification changes when a
 * spirometer arrives.
 */
#include "workstation/workstation_identification.h"

#include "testing/testing_state.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

device::IdentificationTargets identification_targets(Workstation& ws) {
    return device::IdentificationTargets{ws.device, ws.testing, ws.calibration, ws.texts};
}

}  // namespace spiro::workstation
