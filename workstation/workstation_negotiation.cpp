#include "workstation/workstation_negotiation.h"

#include "device/device_calibration_sets.h"

namespace spiro::workstation {

device::NegotiationContext negotiation_context(Workstation& ws, device::NegotiationDevice& spirometer,
                                               device::NegotiationHost& host) {
    return device::NegotiationContext{ws.device,
                                      ws.settings,
                                      ws.core.store.work_mode,
                                      ws.core.app_closing,
                                      ws.core.gates.settings_form_ready,
                                      ws.texts,
                                      spirometer,
                                      host};
}

std::optional<calibration::CoefficientSet> device_set_for_calibration_loader(const Workstation& ws) {
    const device::DeviceLinkState& link = ws.device.link;
    return device::device_normal_set_for_working_set(ws.device,
                                                     link.device_present == 1 && link.no_device_mode == 0);
}

}  // namespace spiro::workstation
