#pragma once
// A HID controller keeps the list of attached devices, lets a holder check a device out (open it) and back
// in, and raises DeviceChange, Arrival and Removal when the set of devices changes. Both backends share
// this list keeping; each only says which devices are present (poll_changes) and how to make a device object.
//
// Everything here runs on the user-interface thread. A change raises Removal for every device that went,
// then Arrival for every device that came, then one DeviceChange. Devices present when the controller
// starts count as arrivals at its first poll_changes().
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/hid/hid_device.h"

namespace spiro::platform::hid {

struct ControllerEvents {
    std::function<void()> device_change;
    std::function<void(const HidDevice&)> arrival;
    std::function<void(const HidDevice&)> removal;
};

// A device object as a controller lists it. At most one holder has it checked out at a time.
class ListedDevice : public HidDevice {
  public:
    bool is_checked_out() const { return checked_out_; }

  protected:
    using HidDevice::HidDevice;
    // Check-out: open the device for the holder.
    virtual void open() = 0;
    // Check-in: stop the read thread and close the device.
    virtual void close() = 0;
    // The device went away: its read thread stops and writes fail from now on.
    virtual void unplug() = 0;

  private:
    friend class HidController;
    bool checked_out_ = false;
};

class HidController {
  public:
    // Receives each listed device with its index; returns whether to go on.
    using EnumerateCallback = std::function<bool(int index, const HidDevice& device)>;

    HidController() = default;
    HidController(const HidController&) = delete;
    HidController& operator=(const HidController&) = delete;
    // Closes and unplugs every listed device, so that a device still held elsewhere is inert.
    virtual ~HidController();

    void set_events(ControllerEvents events) { events_ = std::move(events); }

    // Compares the devices present now with the list and raises the events of any change.
    virtual void poll_changes() = 0;

    // Calls `callback` for every listed device in list order; returns how many it was called for.
    int enumerate(const EnumerateCallback& callback);
    int device_count() const { return static_cast<int>(entries_.size()); }
    // Opens the listed device at `index` for the caller; none when the index is not listed or the device is
    // already checked out. A device opened without read and write access is still handed out.
    std::shared_ptr<HidDevice> check_out(int index);
    // Stops the device's read thread and closes it; the device can be checked out again.
    void check_in(const std::shared_ptr<HidDevice>& device);

  protected:
    using DeviceMaker = std::function<std::shared_ptr<ListedDevice>(const std::string& key)>;
    // Brings the list in line with the devices present now, each named by a key that changes when a device
    // is unplugged and plugged in again; `make_device` builds the object of a new key.
    void update_devices(const std::vector<std::string>& present_keys, const DeviceMaker& make_device);

  private:
    struct Entry {
        std::string key;
        std::shared_ptr<ListedDevice> device;
    };
    ControllerEvents events_;
    std::vector<Entry> entries_;
};

}  // namespace spiro::platform::hid
