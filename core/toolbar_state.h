#pragma once
// What the main window's toolbar shows: which buttons are enabled (the button's objectName in the comment),
// the manoeuvre button's caption, the Pre/Post button's look and the Save button's hint. The window shows
// this state; the logic that enables and disables buttons writes it.
#include <cstdint>
#include <string>

namespace spiro::core {

struct ToolbarState {
    // Disabled until the device negotiation or the patient window enables them.
    std::uint8_t fvc_enabled = 0;       // SpeedButton10: the manoeuvre-type button
    std::uint8_t clear_enabled = 0;     // SpeedButton20
    std::uint8_t pre_post_enabled = 0;  // SpeedButton7
    std::uint8_t start_enabled = 0;     // SpeedButton3
    std::uint8_t end_test_enabled = 0;  // SpeedButton1
    std::uint8_t accept_enabled = 0;    // SpeedButton4
    std::uint8_t reject_enabled = 0;    // SpeedButton5
    std::uint8_t save_enabled = 0;      // SpeedButton14
    // Enabled from the start.
    std::uint8_t patient_interface_enabled = 1;  // SpeedButton11
    std::uint8_t toolbox_enabled = 1;            // SpeedButton2: the settings window
    std::uint8_t predicted_enabled = 1;          // SpeedButton9: predicted overlay
    std::uint8_t values_enabled = 1;             // SpeedButton6: values window
    std::uint8_t volume_time_enabled = 1;        // SpeedButton13: volume-time composite
    std::uint8_t comment_enabled = 1;            // SpeedButton8: interpretation and comment
    std::uint8_t quality_enabled = 1;            // SpeedButton12: quality-criteria text
    std::uint8_t print_enabled = 1;              // SpeedButton22
    std::uint8_t close_enabled = 1;              // SpeedButton19: closes the program

    std::string test_type_caption = "FVC";  // SpeedButton10's caption (Windows-1252)
    std::uint8_t post_look = 0;             // SpeedButton7 shows the post picture and colour
    std::string save_hint = "Save current tests";  // SpeedButton14's hint
};

}  // namespace spiro::core
