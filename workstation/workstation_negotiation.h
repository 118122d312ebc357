#pragma once
// The connect negotiation over the Workstation: the device state, the settings, the work mode, app_closing,
// the settings window's gate and the UI texts come from there.
#include "device/device_negotiation.h"

namespace spiro::core {
struct ToolbarState;
}  // namespace spiro::core

namespace spiro::workstation {

struct Workstation;

// The references stay valid as long as the Workstation, `spirometer` and `host` do.
device::NegotiationContext negotiation_context(Workstation& ws, device::NegotiationDevice& spirometer,
                                               device::NegotiationHost& host);

// The device's normal set for the calibration file loader (calibration::load_calibration): only while a
// spirometer that keeps its own calibration is attached and gave that set.
std::optional<calibration::CoefficientSet> device_set_for_calibration_loader(const Workstation& ws);

// The negotiation's enabling or disabling of a toolbar button, in the state the main window shows.
void set_toolbar_button(core::ToolbarState& toolbar, device::ToolbarButton button, bool enabled);

}  // namespace spiro::workstation
