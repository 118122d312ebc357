#pragma once
// Core state: the store's travelling state variables, the command line and the start values of start-up.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/test_store.h"
#include "core/window_slots.h"

namespace spiro::core {

struct CoreState {
    StoreState store;                    // work_mode, test_type, post_mode, curve_shown, ...
    std::filesystem::path data_folder;   // the program folder of the original: see data_folder.h
    std::uint8_t limited_mode = 0;
    // Result of the last consultation-file check, and the size of the last file checked or read whole.
    std::uint8_t file_valid = 0;
    std::int64_t settings_file_size = 0;

    // Kept in the settings file beside `settings`.
    std::uint8_t remember_positions = 0;  // 1: windows reopen where they were
    std::array<std::int32_t, kWindowSlotCount> window_left = kDefaultWindowLeft;
    std::array<std::int32_t, kWindowSlotCount> window_top = kDefaultWindowTop;
    std::uint8_t colour_inverted = 0;  // colour scheme: 0 dark, 1 light; follows `invert_colour` at load
};

}  // namespace spiro::core
