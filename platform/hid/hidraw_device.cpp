/*
 * Wraps one hidraw node. open, at check-out, takes a hidapi handle and reads the report lengths
 * from the kernel's report descriptor; close releases both, and unplug marks the device gone.
 * Writes go through the hidapi handle after a strict length check. set_input_report_callback
 * builds a ReportReader over a separate HidrawReportSource. close, unplug and every callback
 * change reset reader_ before anything else.
 */
#include "platform/hid/hidraw_device.h"

#include <fcntl.h>
#include <hidapi/hidapi.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <optional>

#include "platform/hid/hidraw_report_source.h"

namespace spiro::platform::hid {
namespace {

std::optional<ReportLengths> read_report_lengths(const std::string& path) {
    // This read-only open is only for querying the descriptor, and it is closed before returning.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<ReportLengths> lengths;
    int size = 0;
    hidraw_report_descriptor descriptor{};
    // The bounds check keeps the kernel's copy within the fixed buffer of
    // hidraw_report_descriptor. A size of 0 or one above the maximum gives nullopt.
    if (::ioctl(fd, HIDIOCGRDESCSIZE, &size) == 0 && size > 0 && size <= HID_MAX_DESCRIPTOR_SIZE) {
        descriptor.size = static_cast<__u32>(size);
        if (::ioctl(fd, HIDIOCGRDESC, &descriptor) == 0) {
            lengths = parse_report_lengths(std::span<const std::uint8_t>(descriptor.value, descriptor.size));
        }
    }
    ::close(fd);
    return lengths;
}

}  // namespace

HidrawDevice::HidrawDevice(DeviceIdentity identity, std::string path, UiDispatcher& dispatcher)
    : ListedDevice(std::move(identity)), path_(std::move(path)), dispatcher_(dispatcher) {}

HidrawDevice::~HidrawDevice() {
    close();
}

void HidrawDevice::open() {
    // A second open, or an open after unplug, does nothing.
    if (handle_ != nullptr || !plugged_) return;
    handle_ = hid_open_path(path_.c_str());
    if (handle_ == nullptr) return;
    // Without a readable description the lengths stay 0: no write is let through, because a report of the
    // wrong length must never reach the device.
    lengths_ = read_report_lengths(path_).value_or(ReportLengths{});
}

void HidrawDevice::close() {
    reader_.reset();
    if (handle_ != nullptr) hid_close(handle_);
    handle_ = nullptr;
    lengths_ = {};
}

void HidrawDevice::unplug() {
    plugged_ = false;
    reader_.reset();
}

bool HidrawDevice::set_input_report_callback(InputReportCallback callback) {
    reader_.reset();
    // An empty callback only stops the reader, and it returns true even when the device is not
    // checked out.
    if (!callback) return true;
    if (handle_ == nullptr || !plugged_) return false;
    // lengths_.numbered tells the source whether the first byte of each read is a report id.
    auto source = HidrawReportSource::open(path_, lengths_.numbered);
    if (source == nullptr) return false;
    reader_ = std::make_unique<ReportReader>(std::move(source), dispatcher_, std::move(callback));
    return true;
}

void HidrawDevice::flush_queue() {
    if (reader_ != nullptr) reader_->flush();
}

WriteResult HidrawDevice::write_output_report(std::span<const std::uint8_t> report) {
    if (handle_ == nullptr || !plugged_) return {};
    // Example: with an output length of 65, a 64-byte report is refused and the result is ok false
    // with 0 written.
    if (lengths_.output == 0 || report.size() != lengths_.output) return {};
    const int written = hid_write(handle_, report.data(), report.size());
    if (written < 0) return {};
    // ok is true only when hid_write accepted every byte of the report.
    return {static_cast<std::size_t>(written) == report.size(), static_cast<std::size_t>(written)};
}

}  // namespace spiro::platform::hid
