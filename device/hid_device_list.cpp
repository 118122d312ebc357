/*
 * Keeps the devices a HID controller lists, checked out and held in list order, with each device's
 * report route in a parallel vector. A list index therefore names the same device in the returned
 * list, held_ and routes_. Every re-enumeration and the destructor check all held devices back in
 * first.
 */
#include "device/hid_device_list.h"

#include "device/display_name.h"

namespace spiro::device {

HidDeviceList::HidDeviceList(platform::hid::HidController& controller, CallbackMaker make_callback)
    : controller_(controller), make_callback_(std::move(make_callback)) {}

HidDeviceList::~HidDeviceList() { check_in_all(); }

void HidDeviceList::check_in_all() {
    for (const auto& device : held_) {
        if (device == nullptr) continue;
        // The callback is cleared before check-in, so no route stays installed on a device the
        // list gives up.
        device->set_input_report_callback({});
        controller_.check_in(device);
    }
    held_.clear();
    routes_.clear();
}

std::vector<ListedDevice> HidDeviceList::re_enumerate() {
    check_in_all();
    std::vector<ListedDevice> listed;
    controller_.enumerate([&](int index, const platform::hid::HidDevice& found) {
        const platform::hid::DeviceIdentity& id = found.identity();
        // A failed check-out still gets a list item (read_write false) and a null slot, so the
        // indices stay aligned.
        std::shared_ptr<platform::hid::HidDevice> device = controller_.check_out(index);
        ListedDevice item;
        item.name = device_display_name(id.product, id.serial_number, id.vendor_id, id.product_id);
        item.read_write = device != nullptr && device->has_read_write_access();
        item.version_number = id.version_number;
        listed.push_back(std::move(item));
        held_.push_back(std::move(device));
        routes_.push_back(ReportRoute::none);
        return true;
    });
    return listed;
}

void HidDeviceList::route_reports(std::size_t index, ReportRoute route) {
    if (index >= held_.size() || held_[index] == nullptr) return;
    if (routes_[index] == route) return;  // already so: the read thread is not restarted for nothing
    platform::hid::HidDevice& device = *held_[index];
    platform::hid::InputReportCallback callback;
    if (route != ReportRoute::none) callback = make_callback_(route, device);
    // An empty callback, from route none or from the maker, clears the device's callback and
    // records none.
    if (!callback) {
        device.set_input_report_callback({});
        routes_[index] = ReportRoute::none;
        return;
    }
    // If the device refuses the callback, the route is recorded as none.
    routes_[index] = device.set_input_report_callback(std::move(callback)) ? route : ReportRoute::none;
}

platform::hid::HidDevice* HidDeviceList::device(std::size_t index) const {
    return index < held_.size() ? held_[index].get() : nullptr;
}

ReportRoute HidDeviceList::route(std::size_t index) const {
    return index < routes_.size() ? routes_[index] : ReportRoute::none;
}

}  // namespace spiro::device
