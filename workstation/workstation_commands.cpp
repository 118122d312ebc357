/*
 * Builds the device command routines' context from the Workstation's output report, memory images,
 * status-bar text and app_closing flag, plus the caller's link, clock and comms log.
 */
#include "workstation/workstation_commands.h"

#include "core/core_state.h"
#include "device/device_state.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

device::CommandContext command_context(Workstation& ws, device::CommandLink& spiro_device,
                                       platform::TimeService& time, device::CommsLog& comms) {
    // Positional aggregate initialisation, so the order must match CommandContext's member order.
    return device::CommandContext{ws.device->hid_out_report,
                                  ws.device->memory,
                                  spiro_device,
                                  time,
                                  ws.device->link.status_bar.static_text2,
                                  comms,
                                  ws.core->app_closing};
}

}  // namespace spiro::workstation
