/*
 * Mirrors a SimulatedHidBus's attachments as listed devices keyed "simulated:<id>", handing the
 * key list and a factory to update_devices. Each device object reads its attachment either through
 * a bus listener whose callback pump() runs, or through a ReportReader that drains the listener's
 * queue on its own thread. stop_reading undoes either one before a new callback is set and on
 * close, unplug or destruction.
 */
#include "platform/hid/simulated_controller.h"

#include <string>
#include <vector>

namespace spiro::platform::hid {
namespace {

std::string key_of(SimulatedHidBus::AttachmentId id) {
    // Attachment ids are never reused, so a model attached again gets a new key.
    return "simulated:" + std::to_string(id);
}

}  // namespace

SimulatedHidController::SimulatedHidController(SimulatedHidBus& bus) : bus_(&bus) {
    bus_->add_controller(this);
}

SimulatedHidController::~SimulatedHidController() {
    if (bus_ != nullptr) bus_->remove_controller(this);
}

void SimulatedHidController::poll_changes() {
    if (bus_ == nullptr) return;
    std::vector<std::string> keys;
    for (const auto id : bus_->attachment_ids()) keys.push_back(key_of(id));
    update_devices(keys, [this](const std::string& key) -> std::shared_ptr<ListedDevice> {
        for (const auto id : bus_->attachment_ids()) {
            if (key_of(id) != key) continue;
            // The key came from the current attachment list, so description() finds the attachment
            // here.
            return std::make_shared<SimulatedHidDevice>(*bus_, id, *bus_->description(id));
        }
        return nullptr;
    });
}

void SimulatedHidController::forget_bus() {
    // An empty key list takes every device out of the list; clearing bus_ afterwards makes
    // poll_changes and the destructor leave the bus alone.
    update_devices({}, [](const std::string&) { return nullptr; });
    bus_ = nullptr;
}

SimulatedHidDevice::SimulatedHidDevice(SimulatedHidBus& bus, SimulatedHidBus::AttachmentId id,
                                       const SimulatedDeviceDescription& description)
    : ListedDevice(description.identity), bus_(&bus), id_(id), description_(description) {}

SimulatedHidDevice::~SimulatedHidDevice() {
    stop_reading();
}

bool SimulatedHidDevice::set_input_report_callback(InputReportCallback callback) {
    stop_reading();
    // An empty callback only clears reading, and succeeds even on an unplugged or closed device.
    if (!callback) return true;
    if (!has_read_write_access() || !plugged_) return false;
    if (bus_->delivery() == SimulatedHidBus::Delivery::pumped) {
        listener_ = bus_->listen(id_, std::move(callback));
    } else {
        // The listener gets no callback, so pump() skips it; the reader takes from the same queue
        // instead.
        listener_ = bus_->listen(id_, nullptr);
        reader_ = std::make_unique<ReportReader>(std::make_unique<SimulatedQueueSource>(listener_->queue),
                                                 *bus_->dispatcher(), std::move(callback));
    }
    return true;
}

void SimulatedHidDevice::flush_queue() {
    if (reader_ != nullptr) {
        reader_->flush();
    } else if (listener_ != nullptr) {
        listener_->queue->discard_queued();
    }
}

WriteResult SimulatedHidDevice::write_output_report(std::span<const std::uint8_t> report) {
    if (!has_read_write_access() || !plugged_) return {};
    // Only the exact length from the description is taken, such as 65 bytes with the report id
    // first.
    if (report.size() != description_.output_report_length) return {};
    if (!bus_->write(id_, report)) return {};
    return {true, report.size()};
}

std::size_t SimulatedHidDevice::queued_reports() const {
    return listener_ != nullptr ? listener_->queue->size() : 0;
}

void SimulatedHidDevice::close() {
    stop_reading();
    open_ = false;
}

void SimulatedHidDevice::unplug() {
    stop_reading();
    plugged_ = false;
}

void SimulatedHidDevice::stop_reading() {
    // The read thread ends first, so nothing takes from the queue while it is closed.
    reader_.reset();
    if (listener_ == nullptr) return;
    listener_->queue->close();
    // stop_listening adds the queue's drop count to the bus's total before the listener leaves the
    // bus.
    bus_->stop_listening(listener_);
    listener_.reset();
}

}  // namespace spiro::platform::hid
