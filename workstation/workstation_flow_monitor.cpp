/*
 * Gives the flow monitor the Workstation records it reads and a loader callback for the device's
 * coefficient set.
 */
#include "workstation/workstation_flow_monitor.h"

#include "core/core_state.h"
#include "testing/testing_state.h"
#include "workstation/workstation.h"
#include "workstation/workstation_negotiation.h"

namespace spiro::workstation {

testing::FlowMonitorParts flow_monitor_parts(Workstation& ws) {
    // The lambda captures ws by reference, so the Workstation must outlive the returned parts.
    return {ws.session,     ws.device,            ws.testing,
            ws.calibration, ws.core->data_folder, [&ws] { return device_set_for_calibration_loader(ws); }};
}

}  // namespace spiro::workstation
