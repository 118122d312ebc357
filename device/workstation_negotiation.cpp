#include "device/workstation_negotiation.h"

#include "device/device_calibration_sets.h"

namespace spiro::device {

NegotiationContext negotiation_context(core::Workstation& ws, NegotiationDevice& spirometer,
                                       NegotiationHost& host) {
    return NegotiationContext{ws.device,
                              ws.settings,
                              ws.core.store.work_mode,
                              ws.core.app_closing,
                              ws.core.gates.settings_form_ready,
                              ws.texts,
                              spirometer,
                              host};
}

std::optional<calibration::CoefficientSet> device_set_for_calibration_loader(const core::Workstation& ws) {
    const DeviceLinkState& link = ws.device.link;
    return device_normal_set_for_working_set(ws.device, link.device_present == 1 && link.no_device_mode == 0);
}

}  // namespace spiro::device
