/*
 * Joins the Workstation to the connect negotiation. negotiation_context binds records and caller
 * services, device_set_for_calibration_loader gives the calibration loader the device's normal
 * set, and set_toolbar_button applies the negotiation's button changes to the toolbar record.
 */
#include "workstation/workstation_negotiation.h"

#include "core/core_state.h"
#include "core/toolbar_state.h"
#include "device/device_calibration_sets.h"
#include "device/device_state.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

device::NegotiationContext negotiation_context(Workstation& ws, device::NegotiationDevice& spirometer,
                                               device::NegotiationHost& host) {
    // Work mode, app_closing and the settings-form gate are single fields reached through the core
    // record.
    return device::NegotiationContext{ws.device,
                                      ws.settings,
                                      ws.core->store.work_mode,
                                      ws.core->app_closing,
                                      ws.core->gates.settings_form_ready,
                                      ws.texts,
                                      spirometer,
                                      host};
}

std::optional<calibration::CoefficientSet> device_set_for_calibration_loader(const Workstation& ws) {
    const device::DeviceLinkState& link = ws.device->link;
    // The flag is true only when device_present is 1 and no_device_mode is 0. For example, present
    // 1 with no_device_mode 1 passes false.
    return device::device_normal_set_for_working_set(ws.device,
                                                     link.device_present == 1 && link.no_device_mode == 0);
}

void set_toolbar_button(core::ToolbarState& toolbar, device::ToolbarButton button, bool enabled) {
    // The toolbar fields are byte flags, so the bool is stored as 1 or 0.
    const std::uint8_t value = enabled ? 1 : 0;
    // There is no default case, so a button value outside the ten listed leaves the toolbar
    // unchanged.
    switch (button) {
        case device::ToolbarButton::fvc:
            toolbar.fvc_enabled = value;
            break;
        case device::ToolbarButton::clear:
            toolbar.clear_enabled = value;
            break;
        case device::ToolbarButton::pre_post:
            toolbar.pre_post_enabled = value;
            break;
        case device::ToolbarButton::start:
            toolbar.start_enabled = value;
            break;
        case device::ToolbarButton::end_test:
            toolbar.end_test_enabled = value;
            break;
        case device::ToolbarButton::accept:
            toolbar.accept_enabled = value;
            break;
        case device::ToolbarButton::reject:
            toolbar.reject_enabled = value;
            break;
        case device::ToolbarButton::save:
            toolbar.save_enabled = value;
            break;
        case device::ToolbarButton::patient_interface:
            toolbar.patient_interface_enabled = value;
            break;
        case device::ToolbarButton::toolbox:
            toolbar.toolbox_enabled = value;
            break;
    }
}

}  // namespace spiro::workstation
