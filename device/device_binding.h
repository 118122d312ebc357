#pragma once
// The device lists of the main window and the binding of the chosen devices' reports. A HID controller is
// seen through DeviceListPort: it lists the attached devices (each checked out from the controller) and
// routes a listed device's input reports to one of the program's report handlers, or nowhere.
//
// One spirometer is bound at a time: of the spirometers found in the list, only the one chosen last gets
// its reports delivered; every other listed device has its callback cleared.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/consultation_store.h"
#include "device/device_link_state.h"

namespace spiro::device {

// A listed device: its display name and what binding asks of it.
struct ListedDevice {
    std::string name;
    bool read_write = false;           // opened with read and write access
    std::uint16_t version_number = 0;  // the HID version number
};

// Which handler receives a listed device's input reports.
enum class ReportRoute {
    none,
    spirometer,       // the report handler of the report ring (`TForm13.ShowRead`)
    climate_sensor,   // the climate decoder (`TForm13.ShowRead1`)
    weather_station,  // the weather-station decoder (`TForm13.ShowRead2`)
};

class DeviceListPort {
  public:
    virtual ~DeviceListPort() = default;
    // Checks every listed device back in (stopping its read thread) and lists the devices attached now,
    // each checked out, in enumeration order.
    virtual std::vector<ListedDevice> re_enumerate() = 0;
    // Installs (or, for none, clears) the input-report callback of listed device `index`.
    virtual void route_reports(std::size_t index, ReportRoute route) = 0;
};

// The lists and the bound devices (indexes into the lists; −1 none).
struct DeviceLists {
    std::vector<ListedDevice> devlist;  // `Devlistbox`: spirometer side
    int devlist_selected = -1;
    int spiro_device = -1;
    std::vector<ListedDevice> climate_list;  // `ListBox3`: climate side
    int climate_selected = -1;
    int climate_device = -1;
};

// The product names of every spirometer the binding table knows, each once: the names it looks up and the
// names it sets as device_name_text (and so stores as last_spirometer). Compared whole and case-sensitively.
const std::vector<std::string_view>& supported_spirometer_names();
// Whether `name` is one of them.
bool is_supported_spirometer_name(std::string_view name);

// `TForm1.ReadBtnClick`: chooses the spirometer from the binding table (whole names without regard to
// case, the selection itself not used), delivers its reports while `ReadBtn` is down, and derives
// channel_flag and the version texts.
void read_btn_click(DeviceLinkState& link, DeviceLists& lists, core::ses& session, DeviceListPort& port);
// `TForm1.DevListBoxClick`: `ReadBtn` up, then the binding (which then delivers no reports).
void dev_list_box_click(DeviceLinkState& link, DeviceLists& lists, core::ses& session, DeviceListPort& port);
// `TForm1.HidCtlDeviceChange` and `TForm1.reset_hid`: unbind, list the devices again and choose item 0.
// The spirometer stays chosen without reports until something presses `ReadBtn` down and binds again.
void hid_device_change(DeviceLinkState& link, DeviceLists& lists, core::ses& session, DeviceListPort& port);

// Binding with `ReadBtn` held down (the negotiation, Start and the flow monitor do this).
void bind_spirometer_reports(DeviceLinkState& link, DeviceLists& lists, core::ses& session,
                             DeviceListPort& port);

// `TForm1.SpeedButton15Click`: the climate device ("Cumbra climate") and then the weather station
// ("Weather Station") get their decoders while `SpeedButton15` is down. "Orvo Weather Station" is never
// bound.
void speed_button15_click(DeviceLinkState& link, DeviceLists& lists, DeviceListPort& port);
// `TForm1.ListBox3Click`: `SpeedButton15` up, then the climate binding.
void list_box3_click(DeviceLinkState& link, DeviceLists& lists, DeviceListPort& port);
// `TForm1.JvHidDeviceController1DeviceChange`: unbind, list again, choose item 0.
void climate_device_change(DeviceLinkState& link, DeviceLists& lists, DeviceListPort& port);

}  // namespace spiro::device
