/*
 * Gathers the Workstation's device state, settings, work mode, closing flag, settings-form gate
 * and texts, with the spirometer and host, into a NegotiationContext. Two helpers sit beside it:
 * picking the device coefficient set for the calibration loader, and setting one toolbar button's
 * enabled flag.
 */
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
    // The flag passed on is true only when a device is present and no-device mode is off; which
    // set results is decided by device_normal_set_for_working_set.
    return device_normal_set_for_working_set(ws.device, link.device_present == 1 && link.no_device_mode == 0);
}

void set_toolbar_button(testing::ToolbarState& toolbar, ToolbarButton button, bool enabled) {
    // Toolbar flags hold 1 or 0, so true becomes 1; a button value outside the listed cases
    // changes nothing.
    const std::uint8_t value = enabled ? 1 : 0;
    switch (button) {
        case ToolbarButton::fvc:
            toolbar.fvc_enabled = value;
            break;
        case ToolbarButton::clear:
            toolbar.clear_enabled = value;
            break;
        case ToolbarButton::pre_post:
            toolbar.pre_post_enabled = value;
            break;
        case ToolbarButton::start:
            toolbar.start_enabled = value;
            break;
        case ToolbarButton::end_test:
            toolbar.end_test_enabled = value;
            break;
        case ToolbarButton::accept:
            toolbar.accept_enabled = value;
            break;
        case ToolbarButton::reject:
            toolbar.reject_enabled = value;
            break;
        case ToolbarButton::save:
            toolbar.save_enabled = value;
            break;
        case ToolbarButton::patient_interface:
            toolbar.patient_interface_enabled = value;
            break;
        case ToolbarButton::toolbox:
            toolbar.toolbox_enabled = value;
            break;
    }
}

}  // namespace spiro::device
