#pragma once
// State of the main window's graphs that other parts of the program read or set: whether the surfaces and
// the candle picture are ready, the live pen colour, the predicted overlay toggle, and the text lists of the
// last volume-time drawing.
#include <cstdint>
#include <string>
#include <vector>

namespace spiro::testing {

struct GraphState {
    bool resize_done = false;               // surfaces created and the grid drawn
    bool candles_loaded = false;            // the candle picture is loaded
    std::uint32_t curve_colour = 0xC0C0C0;  // 0xRRGGBB of the live traces; Start sets it from the scheme
    bool predicted_shown = false;           // the predicted overlay is on; Start clears it
    // The volume-time drawing's value lists: volume (L) and flow (L/s) from the first sample, in general
    // number format, and the raw sample values; and the captions of the composite window's two lists.
    std::vector<std::string> volume_time_lines, flow_time_lines, time_lines;
    std::vector<std::string> vt_list_captions;
};

}  // namespace spiro::testing
