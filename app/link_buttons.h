#pragma once
// The main window's hidden Read and climate buttons, pressed down by the connect step: each binds its side
// of the device link.
#include "device/device_commands.h"
#include "device/device_link.h"

namespace spiro::app {

class LinkButtons : public device::ConnectButtons {
  public:
    explicit LinkButtons(device::DeviceLink& link) : link_(link) {}
    void press_read_button() override { link_.bind_spirometer(); }
    void press_climate_button() override { link_.bind_climate(); }

  private:
    device::DeviceLink& link_;
};

}  // namespace spiro::app
