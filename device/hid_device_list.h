#pragma once
// A device list over a HID controller: re-enumeration checks every held device back in and checks out
// every device the controller lists now; routing installs or clears a device's input-report callback. The
// callbacks themselves come from the owner, one per route.
#include <functional>
#include <memory>
#include <vector>

#include "device/device_binding.h"
#include "platform/hid/hid_controller.h"

namespace spiro::device {

class HidDeviceList : public DeviceListPort {
public:
    // The callback for a route, for the listed device it is installed on.
    using CallbackMaker = std::function<platform::hid::InputReportCallback(ReportRoute route,
                                                                           platform::hid::HidDevice& device)>;

    HidDeviceList(platform::hid::HidController& controller, CallbackMaker make_callback);
    ~HidDeviceList() override;
    HidDeviceList(const HidDeviceList&) = delete;
    HidDeviceList& operator=(const HidDeviceList&) = delete;

    std::vector<ListedDevice> re_enumerate() override;
    void route_reports(std::size_t index, ReportRoute route) override;

    // The device object of list item `index`; none when the item is not listed or could not be checked out.
    platform::hid::HidDevice* device(std::size_t index) const;
    ReportRoute route(std::size_t index) const;

private:
    void check_in_all();

    platform::hid::HidController& controller_;
    CallbackMaker make_callback_;
    std::vector<std::shared_ptr<platform::hid::HidDevice>> held_;
    std::vector<ReportRoute> routes_;
};

}  // namespace spiro::device
