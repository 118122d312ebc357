/*
 * Keeps the controller's list of entries and the check-out flag on each device. Backends call
 * update_devices with the keys present now. It drops missing entries and builds objects for new
 * keys; only after the list is settled does it raise removal, arrival and device_change. check_out
 * and check_in set and clear a device's flag around open and close, so only one holder has a
 * device at a time.
 */
#include "platform/hid/hid_controller.h"

#include <algorithm>

namespace spiro::platform::hid {

HidController::~HidController() {
    for (auto& entry : entries_) {
        // Closing and then unplugging leaves any shared_ptr a caller still holds pointing at a
        // device that no longer reads or writes.
        entry.device->close();
        entry.device->unplug();
    }
}

int HidController::enumerate(const EnumerateCallback& callback) {
    // A snapshot, so that the callback may check devices out (or the list change) while it runs.
    std::vector<std::shared_ptr<ListedDevice>> devices;
    devices.reserve(entries_.size());
    for (const auto& entry : entries_) devices.push_back(entry.device);
    // visited also counts the device whose callback returned false, so stopping at the third
    // device returns 3.
    int visited = 0;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        ++visited;
        if (!callback(static_cast<int>(i), *devices[i])) break;
    }
    return visited;
}

std::shared_ptr<HidDevice> HidController::check_out(int index) {
    if (index < 0 || index >= device_count()) return nullptr;
    const auto& device = entries_[static_cast<std::size_t>(index)].device;
    // A second check_out of the same index returns nullptr until check_in clears the flag.
    if (device->checked_out_) return nullptr;
    device->checked_out_ = true;
    // The result of open is not checked. A device that failed to open is still handed out, with
    // has_read_write_access false.
    device->open();
    return device;
}

void HidController::check_in(const std::shared_ptr<HidDevice>& device) {
    auto* listed = dynamic_cast<ListedDevice*>(device.get());
    // Only a ListedDevice whose flag is set is closed. A device of another kind, or one already
    // checked in, is ignored, so a second check_in does nothing.
    if (listed == nullptr || !listed->checked_out_) return;
    listed->close();
    listed->checked_out_ = false;
}

void HidController::update_devices(const std::vector<std::string>& present_keys,
                                   const DeviceMaker& make_device) {
    const auto is_present = [&](const std::string& key) {
        return std::find(present_keys.begin(), present_keys.end(), key) != present_keys.end();
    };
    std::vector<std::shared_ptr<ListedDevice>> removed;
    // Removed devices are only collected here. They are unplugged after the list is rebuilt, so
    // their handlers see the final list.
    std::erase_if(entries_, [&](const Entry& entry) {
        if (is_present(entry.key)) return false;
        removed.push_back(entry.device);
        return true;
    });
    std::vector<std::shared_ptr<ListedDevice>> arrived;
    for (const auto& key : present_keys) {
        // A key that is already listed keeps its object and its check-out state. A key repeated in
        // present_keys is added once.
        const bool listed = std::any_of(entries_.begin(), entries_.end(),
                                        [&](const Entry& entry) { return entry.key == key; });
        if (listed) continue;
        auto device = make_device(key);
        // A null from make_device leaves the key unlisted and raises no arrival for it.
        if (device == nullptr) continue;
        entries_.push_back({key, device});
        arrived.push_back(std::move(device));
    }

    // The list is complete before any handler runs, so handlers may enumerate and check devices out; the
    // handlers are copied because one of them may set new ones.
    const ControllerEvents events = events_;
    for (const auto& device : removed) {
        device->unplug();
        if (events.removal) events.removal(*device);
    }
    for (const auto& device : arrived) {
        if (events.arrival) events.arrival(*device);
    }
    // device_change fires at most once per update, and only when something came or went.
    if ((!removed.empty() || !arrived.empty()) && events.device_change) events.device_change();
}

}  // namespace spiro::platform::hid
