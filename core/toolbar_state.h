#pragma once
// What the main window's toolbar shows: which buttons are enabled (the button's objectName in the comment),
// the manoeuvre button's caption, the Pre/Post button's look and the Save button's hint. The window shows
// this state; the logic that enables and disables buttons writes it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace spiro::core {

// The toolbar's buttons, in its order from left to right.
enum class ToolbarButton {
    toolbox,    // the settings window
    patient,    // the patient window
    test_type,  // FVC (or FEV6), SVC, MVV in turn
    clear,
    pre_post,  // pre- or post-bronchodilator tests
    start,
    end_test,
    accept,
    reject,
    save,
    predicted,    // the predicted overlay on the main graph
    values,       // the values window
    volume_time,  // the volume-time composite window
    comment,      // the interpretation and comment window
    quality,      // the quality-control criteria window
    print,        // the report window
    exit,         // closes the program
};

// Each button's object name: the name the tests, the text table and the language files know it by.
struct ToolbarButtonName {
    ToolbarButton button;
    std::string_view object_name;
};
inline constexpr std::array<ToolbarButtonName, 17> kToolbarButtonNames{{
    {ToolbarButton::toolbox, "SpeedButton2"},
    {ToolbarButton::patient, "SpeedButton11"},
    {ToolbarButton::test_type, "SpeedButton10"},
    {ToolbarButton::clear, "SpeedButton20"},
    {ToolbarButton::pre_post, "SpeedButton7"},
    {ToolbarButton::start, "SpeedButton3"},
    {ToolbarButton::end_test, "SpeedButton1"},
    {ToolbarButton::accept, "SpeedButton4"},
    {ToolbarButton::reject, "SpeedButton5"},
    {ToolbarButton::save, "SpeedButton14"},
    {ToolbarButton::predicted, "SpeedButton9"},
    {ToolbarButton::values, "SpeedButton6"},
    {ToolbarButton::volume_time, "SpeedButton13"},
    {ToolbarButton::comment, "SpeedButton8"},
    {ToolbarButton::quality, "SpeedButton12"},
    {ToolbarButton::print, "SpeedButton22"},
    {ToolbarButton::exit, "SpeedButton19"},
}};

constexpr std::string_view object_name(ToolbarButton button) {
    for (const ToolbarButtonName& entry : kToolbarButtonNames) {
        if (entry.button == button) return entry.object_name;
    }
    return {};
}

static_assert(
    [] {
        for (std::size_t i = 0; i < kToolbarButtonNames.size(); ++i) {
            if (kToolbarButtonNames[i].button != static_cast<ToolbarButton>(i)) return false;
        }
        return static_cast<std::size_t>(ToolbarButton::exit) + 1 == kToolbarButtonNames.size();
    }(),
    "kToolbarButtonNames has one row per button, in the order of ToolbarButton");

// The button of an object name; none for a name that is not a toolbar button's.
constexpr std::optional<ToolbarButton> toolbar_button_named(std::string_view object_name) {
    for (const ToolbarButtonName& entry : kToolbarButtonNames) {
        if (entry.object_name == object_name) return entry.button;
    }
    return std::nullopt;
}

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
    // SpeedButton19 is shown only when the program was started with parameters (a practice system's call):
    // started by hand, the program is closed like any other.
    std::uint8_t exit_shown = 0;

    std::string test_type_caption = "FVC";         // SpeedButton10's caption (Windows-1252)
    std::uint8_t post_look = 0;                    // SpeedButton7 shows the post picture and colour
    std::string save_hint = "Save current tests";  // SpeedButton14's hint
};

}  // namespace spiro::core
