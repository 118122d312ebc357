#pragma once
// A device of the hidraw backend. Checking it out opens it through hidapi for reading and writing (the
// open fails without permission on the node, and the device is then listed but cannot be bound) and reads
// its report descriptor for the report lengths. Writes go through hidapi on the user-interface thread;
// the read thread reads the node through a file of its own (hidraw_report_source.h).
#include <memory>
#include <string>

#include "platform/hid/hid_controller.h"
#include "platform/hid/report_descriptor.h"
#include "platform/hid/report_reader.h"
#include "platform/ui_dispatcher.h"

struct hid_device_;

namespace spiro::platform::hid {

class HidrawDevice : public ListedDevice {
  public:
    HidrawDevice(DeviceIdentity identity, std::string path, UiDispatcher& dispatcher);
    ~HidrawDevice() override;

    const std::string& path() const { return path_; }

    bool has_read_write_access() const override { return handle_ != nullptr; }
    std::size_t input_report_length() const override { return lengths_.input; }
    std::size_t output_report_length() const override { return lengths_.output; }
    bool is_plugged_in() const override { return plugged_; }
    bool set_input_report_callback(InputReportCallback callback) override;
    bool has_input_report_callback() const override { return reader_ != nullptr; }
    void flush_queue() override;
    WriteResult write_output_report(std::span<const std::uint8_t> report) override;

  protected:
    void open() override;
    void close() override;
    void unplug() override;

  private:
    std::string path_;
    UiDispatcher& dispatcher_;
    hid_device_* handle_ = nullptr;
    ReportLengths lengths_;
    bool plugged_ = true;
    std::unique_ptr<ReportReader> reader_;
};

}  // namespace spiro::platform::hid
