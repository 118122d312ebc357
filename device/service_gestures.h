#pragma once
// Hidden service gestures on the status bar. No visible control announces them: a click on the right-hand
// status text opens the flow monitor and unlocks the others; clicks on the lamp's text open the diagnostics
// window and raise the diagnostic level; a press on the lamp raises it further.
#include "core/consultation_store.h"
#include "device/device_binding.h"
#include "device/device_link_state.h"

namespace spiro::device {

// The window a gesture asks the main window to show.
enum class ServiceWindow { none, flow_monitor, diagnostics, weather_gauges };

// `TForm1.StaticText2Click`: unlocks and arms the service gestures and lists the spirometers again.
ServiceWindow static_text2_click(DeviceLinkState& link, DeviceLists& lists, core::ses& session,
                                 DeviceListPort& port);
// `TForm1.Label1Click`: counts the click; from the second click on, while unlocked, debug level 10.
ServiceWindow label1_click(DeviceLinkState& link);
// `TForm1.Shape1MouseDown`: after more than three clicks on the text, while armed, debug level 15.
void shape1_mouse_down(DeviceLinkState& link);
// `TForm1.StaticText1Click` (the climate read-out): the weather gauges.
ServiceWindow static_text1_click();

}  // namespace spiro::device
