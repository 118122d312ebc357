#pragma once
// One HID device as the program uses it: its identity, a read-write open, an input-report callback that
// runs on the user-interface thread, a flush of the input queue and one synchronous output-report write.
// The hidraw backend (hidraw_controller.h) and the simulated backend (simulated_controller.h) implement it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>

namespace spiro::platform::hid {

// Largest input report carried, without its id byte: one full-speed interrupt packet. Every device the
// program talks to sends 64 data bytes or fewer; longer reports are cut to this length.
inline constexpr std::size_t kMaxReportData = 64;

// Receives one input report: its report id (0 for a device without numbered reports) and its data bytes
// without the id byte. Runs on the user-interface thread while the device's read thread waits for it.
using InputReportCallback = std::function<void(std::uint8_t report_id, std::span<const std::uint8_t> data)>;

struct WriteResult {
    bool ok = false;
    std::size_t written = 0;  // bytes taken by the device, report id byte included
};

// What a device says about itself. Texts are Windows-1252 bytes, like every text of the program.
struct DeviceIdentity {
    std::string product;
    std::string serial_number;
    std::uint16_t vendor_id = 0;
    std::uint16_t product_id = 0;
    std::uint16_t version_number = 0;
};

class HidDevice {
  public:
    virtual ~HidDevice() = default;

    const DeviceIdentity& identity() const { return identity_; }
    const std::string& product_string() const { return identity_.product; }
    const std::string& serial_number_string() const { return identity_.serial_number; }
    std::uint16_t vendor_id() const { return identity_.vendor_id; }
    std::uint16_t product_id() const { return identity_.product_id; }
    std::uint16_t version_number() const { return identity_.version_number; }

    // True while the device is checked out and was opened for reading and writing.
    virtual bool has_read_write_access() const = 0;
    // Report lengths as the platform counts them: the data bytes plus the report id byte (65 for a device
    // with 64-byte reports). 0 when the device has no such report or its description could not be read.
    virtual std::size_t input_report_length() const = 0;
    virtual std::size_t output_report_length() const = 0;
    // False once the device was unplugged; a checked-out device object outlives its removal.
    virtual bool is_plugged_in() const = 0;

    // Installs the callback and starts the device's read thread; an empty callback stops the read thread and
    // waits for it to end. Returns false (and installs nothing) when the device is not checked out with read
    // and write access or is gone. Replacing a callback stops the old read thread first.
    virtual bool set_input_report_callback(InputReportCallback callback) = 0;
    virtual bool has_input_report_callback() const = 0;
    // Discards every input report received but not yet handed to the callback.
    virtual void flush_queue() = 0;
    // Writes one output report, report id first, and returns when the device has taken it. A report whose
    // length is not output_report_length() is refused and nothing is sent.
    virtual WriteResult write_output_report(std::span<const std::uint8_t> report) = 0;

  protected:
    explicit HidDevice(DeviceIdentity identity) : identity_(std::move(identity)) {}

  private:
    DeviceIdentity identity_;
};

}  // namespace spiro::platform::hid
