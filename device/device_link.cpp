/*
 * Connects the spirometer and climate HID controllers to the shared device state. The constructor
 * installs change, arrival and removal handlers on each controller, and builds two device lists
 * whose route callbacks pick a report callback for each device. Spirometer reports reach show_read
 * through a writer bound to the sending device. Climate reports go to the decoders the owner set.
 * Every handler captures this, so the destructor removes them all.
 */
#include "device/device_link.h"

#include "device/display_name.h"
#include "device/identification.h"
#include "device/report_handler.h"

namespace spiro::device {

namespace {

std::string display_name(const platform::hid::HidDevice& device) {
    const platform::hid::DeviceIdentity& id = device.identity();
    return device_display_name(id.product, id.serial_number, id.vendor_id, id.product_id);
}

// The report handler writes its LED byte to the device the report came from.
class DeviceWriter : public OutputReportWriter {
  public:
    explicit DeviceWriter(platform::hid::HidDevice& device) : device_(device) {}
    // Passes on only the ok flag of the write result, so a failed write reaches the report handler
    // as false.
    bool write_output_report(std::span<const std::uint8_t> report) override {
        return device_.write_output_report(report).ok;
    }

  private:
    platform::hid::HidDevice& device_;
};

}  // namespace

DeviceLink::DeviceLink(core::ses& session, const IdentificationTargets& targets,
                       platform::hid::HidController& spirometers, platform::hid::HidController& climate,
                       const AcquisitionInputs& inputs)
    : session_(session),
      targets_(targets),
      device_(targets.device),
      spirometers_(spirometers),
      climate_(climate),
      inputs_(inputs),
      spirometer_list_(spirometers,
                       [this](ReportRoute route, platform::hid::HidDevice& device) {
                           // Only devices routed as spirometers get a callback; any other route
                           // gets an empty one.
                           return route == ReportRoute::spirometer ? spirometer_callback(device)
                                                                   : platform::hid::InputReportCallback{};
                       }),
      climate_list_(climate, [this](ReportRoute route, platform::hid::HidDevice&) {
          // The decoders returned are the ones set_climate_decoders last stored at the moment the
          // list asks, so they must be set before the climate device binds.
          if (route == ReportRoute::climate_sensor) return sensor_decoder_;
          if (route == ReportRoute::weather_station) return weather_decoder_;
          return platform::hid::InputReportCallback{};
      }) {
    spirometers_.set_events({
        [this] { reset_hid(); },
        [this](const platform::hid::HidDevice& device) { hid_arrival(targets_, display_name(device)); },
        [this](const platform::hid::HidDevice& device) { hid_removal(targets_, display_name(device)); },
    });
    climate_.set_events({
        [this] { climate_device_change(device_.link, device_.lists, climate_list_); },
        [this](const platform::hid::HidDevice& device) {
            // The shared climate means start again with the new source's reports.
            DeviceLinkState& link = device_.link;
            // Means reset only when the first source appears. If a climate device is already
            // present and a weather station arrives, had_source is already true and nothing
            // resets.
            const bool had_source = link.climate_device_present == 1 || link.weather_station_present == 1;
            climate_arrival(link, display_name(device));
            const bool has_source = link.climate_device_present == 1 || link.weather_station_present == 1;
            if (has_source && !had_source) reset_climate_means(device_.climate);
        },
        [this](const platform::hid::HidDevice& device) {
            climate_removal(device_.link, display_name(device));
        },
    });
}

DeviceLink::~DeviceLink() {
    // Empties both controllers' handlers before the members go, since every handler captures this.
    spirometers_.set_events({});
    climate_.set_events({});
}

void DeviceLink::reset_hid() {
    hid_device_change(device_.link, device_.lists, session_, spirometer_list_);
}

void DeviceLink::bind_spirometer() {
    bind_spirometer_reports(device_.link, device_.lists, session_, spirometer_list_);
}

void DeviceLink::unbind_spirometer() {
    // Marks the button as up before the shared click handler runs, so that handler takes the
    // unbinding path.
    device_.link.read_button_down = 0;
    read_btn_click(device_.link, device_.lists, session_, spirometer_list_);
}

void DeviceLink::bind_climate() {
    // Marks the button as down, so the click handler binds the climate list.
    device_.link.climate_button_down = 1;
    speed_button15_click(device_.link, device_.lists, climate_list_);
}

ServiceWindow DeviceLink::status_text2_click() {
    return static_text2_click(device_.link, device_.lists, session_, spirometer_list_);
}

platform::hid::HidDevice* DeviceLink::spiro_device() const {
    const int index = device_.lists.spiro_device;
    // A negative index, such as -1, means no spirometer is chosen and yields nullptr.
    return index < 0 ? nullptr : spirometer_list_.device(static_cast<std::size_t>(index));
}

void DeviceLink::set_climate_decoders(platform::hid::InputReportCallback sensor,
                                      platform::hid::InputReportCallback weather) {
    sensor_decoder_ = std::move(sensor);
    weather_decoder_ = std::move(weather);
}

platform::hid::InputReportCallback DeviceLink::spirometer_callback(platform::hid::HidDevice& device) {
    // Captures the device by reference, so this callback must not outlive that device. The report
    // id is ignored.
    return [this, &device](std::uint8_t /*report_id*/, std::span<const std::uint8_t> data) {
        // A new writer for each report sends the LED byte back to the device this report came
        // from.
        DeviceWriter writer(device);
        DeviceState& d = device_;
        // The writer lives only for this call, so show_read must not keep the pointer.
        ReportHandlerContext context{
            d.ring, d.readings, d.hid_out_report, &writer, d.link.hardware_version, inputs_.app_closing};
        show_read(context, data);
    };
}

}  // namespace spiro::device
