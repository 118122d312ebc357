#pragma once
// The flow monitor's view of the Workstation.
#include "testing/flow_monitor.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

testing::FlowMonitorParts flow_monitor_parts(Workstation& ws);

}  // namespace spiro::workstation
