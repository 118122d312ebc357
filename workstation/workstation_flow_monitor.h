#pragma once
// The flow monitor's view of the Workstation.
#include "testing/flow_monitor.h"

namespace spiro::workstation {

struct Workstation;

testing::FlowMonitorParts flow_monitor_parts(Workstation& ws);

}  // namespace spiro::workstation
