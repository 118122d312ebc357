#pragma once
// Which buttons of the main window's toolbar are enabled (the button's objectName in the comment). The
// window shows this state; the logic that enables and disables buttons writes it.
#include <cstdint>

namespace spiro::core {

struct ToolbarState {
    std::uint8_t fvc_enabled = 1;                // SpeedButton10: the test-type button
    std::uint8_t clear_enabled = 1;              // SpeedButton20
    std::uint8_t pre_post_enabled = 1;           // SpeedButton7
    std::uint8_t start_enabled = 1;              // SpeedButton3
    std::uint8_t end_test_enabled = 1;           // SpeedButton1
    std::uint8_t accept_enabled = 0;             // SpeedButton4
    std::uint8_t reject_enabled = 0;             // SpeedButton5
    std::uint8_t save_enabled = 0;               // SpeedButton14
    std::uint8_t patient_interface_enabled = 1;  // SpeedButton11
    std::uint8_t toolbox_enabled = 1;            // SpeedButton2: the settings window
};

}  // namespace spiro::core
