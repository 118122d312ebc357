/*
 * Maps service clicks to the window to open and to link flags such as the debug level; the static
 * text 2 click unlocks and arms service mode and reruns the device change.
 */
#include "device/service_gestures.h"

namespace spiro::device {

ServiceWindow static_text2_click(DeviceLinkState& link, DeviceLists& lists, core::ses& session,
                                 DeviceListPort& port) {
    link.service_unlocked = 1;
    link.service_armed = 1;
    hid_device_change(link, lists, session, port);
    return ServiceWindow::flow_monitor;
}

ServiceWindow label1_click(DeviceLinkState& link) {
    ++link.status_label_clicks;
    // The first click never opens a window, and clicks made while locked still count.
    if (link.status_label_clicks < 2 || link.service_unlocked != 1) return ServiceWindow::none;
    link.debug_level = 10;
    return ServiceWindow::diagnostics;
}

void shape1_mouse_down(DeviceLinkState& link) {
    if (link.status_label_clicks > 3 && link.service_armed == 1) link.debug_level = 15;
}

ServiceWindow static_text1_click() {
    return ServiceWindow::weather_gauges;
}

}  // namespace spiro::device
