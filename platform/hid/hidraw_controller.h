#pragma once
// The controller of the real backend, on hidapi's hidraw library. hidapi 0.13 has no hot-plug
// notification, so the program calls poll_changes() from a timer (every 500 ms is plenty). A poll only
// lists the hidraw folder of sysfs, which costs microseconds; the full hidapi enumeration runs when that
// listing changed (a node came, went, or was replaced by another device under the same name).
//
// Input reports are handed to the user-interface thread through `dispatcher`, which must outlive the
// controller and every device checked out from it.
#include <filesystem>
#include <string>

#include "platform/hid/hid_controller.h"
#include "platform/ui_dispatcher.h"

namespace spiro::platform::hid {

class HidrawController : public HidController {
  public:
    explicit HidrawController(UiDispatcher& dispatcher,
                              std::filesystem::path sysfs_hidraw_folder = "/sys/class/hidraw");

    void poll_changes() override;

    // Empty while the library works; otherwise why no device can be listed.
    const std::string& last_error() const { return last_error_; }

  private:
    UiDispatcher& dispatcher_;
    std::filesystem::path sysfs_hidraw_folder_;
    bool polled_ = false;
    std::string last_signature_;
    std::string last_error_;
};

}  // namespace spiro::platform::hid
