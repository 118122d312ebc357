#pragma once
// State of this subsystem that the system keeps in shared variables, owned by the Workstation.
// Device link and acquisition: device lists, report ring, acquisition working state, device memory images.

namespace spiro::device {

struct DeviceState {};

}  // namespace spiro::device
