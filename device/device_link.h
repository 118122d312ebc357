#pragma once
// The device side of the main window, wired to the two HID controllers: the spirometer controller's
// arrivals, removals and changes drive identification and re-enumeration, and the bound spirometer's
// reports go to the report handler, which stores them in the report ring. The climate controller does the
// same for the climate device and the weather station, whose decoders the owner supplies.
#include <memory>

#include "core/consultation_store.h"
#include "device/acquisition_tick.h"
#include "device/hid_device_list.h"
#include "device/identification.h"
#include "device/service_gestures.h"
#include "platform/hid/hid_controller.h"

namespace spiro::device {

class DeviceLink {
public:
    // `targets` are what arrivals and removals change; `inputs` supplies app_closing to the report handler;
    // all references must outlive the link.
    DeviceLink(core::ses& session, const IdentificationTargets& targets,
               platform::hid::HidController& spirometers, platform::hid::HidController& climate,
               const AcquisitionInputs& inputs);
    ~DeviceLink();
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    // `TForm1.reset_hid` (also the spirometer controller's DeviceChange): the spirometer is chosen again
    // and delivers nothing until bind_spirometer().
    void reset_hid();
    // `ReadBtn` down and `TForm1.ReadBtnClick`: the chosen spirometer's reports go to the ring.
    void bind_spirometer();
    // `ReadBtn` up and `TForm1.ReadBtnClick`: the chosen spirometer's callback is cleared, so its read thread
    // ends; it stays chosen (shut-down does this).
    void unbind_spirometer();
    // `SpeedButton15` down and `TForm1.SpeedButton15Click`.
    void bind_climate();
    // `TForm1.StaticText2Click`.
    ServiceWindow status_text2_click();

    // The bound spirometer (`spiro_device`): the device commands write to it. None while unbound.
    platform::hid::HidDevice* spiro_device() const;
    // The climate decoders (`TForm13.ShowRead1`, `TForm13.ShowRead2`); without them nothing is bound there.
    void set_climate_decoders(platform::hid::InputReportCallback sensor,
                              platform::hid::InputReportCallback weather);

private:
    platform::hid::InputReportCallback spirometer_callback(platform::hid::HidDevice& device);

    core::ses& session_;
    IdentificationTargets targets_;
    DeviceState& device_;
    platform::hid::HidController& spirometers_;
    platform::hid::HidController& climate_;
    const AcquisitionInputs& inputs_;
    platform::hid::InputReportCallback sensor_decoder_;
    platform::hid::InputReportCallback weather_decoder_;
    HidDeviceList spirometer_list_;
    HidDeviceList climate_list_;
};

}  // namespace spiro::device
