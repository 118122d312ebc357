#pragma once
// Core state: the store's travelling state variables, the command line and the start values of start-up.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/command_line.h"
#include "core/service_settings.h"
#include "core/consultation_store.h"
#include "core/window_slots.h"

namespace spiro::core {

// Gates that windows open when they are created; later work waits for them.
struct WindowGates {
    std::uint8_t settings_form_ready = 0;   // the settings window exists: device negotiation may run
    std::uint8_t patient_window_ready = 0;  // the patient window exists: the command-line import may run
    std::uint8_t about_created = 0;         // the About window exists: the device timer may show it once
};

struct CoreState {
    StoreState store;                    // work_mode, test_type, post_mode, curve_shown, ...
    std::filesystem::path data_folder;   // the data folder (settings, consultations): see data_folder.h
    std::uint8_t limited_mode = 0;       // 1: patient and report functions are disabled
    // Result of the last consultation-file check, and the size of the last file checked or read whole.
    std::uint8_t file_valid = 0;
    std::int64_t settings_file_size = 0;
    // 1 while the data folder's settings.spi exists but could not be read: no save replaces it until a load
    // reads it or the user saves from the settings window, so that a file the program could not read is
    // never overwritten with defaults.
    std::uint8_t settings_file_kept = 0;
    CommandLine command_line;
    WindowGates gates;
    std::uint8_t about_shown = 0;        // the device timer showed the About window once
    std::uint8_t app_closing = 0;  // 1 once closing was accepted: timer and device handlers return at once

    std::string version_text = SPIRO_VERSION_TEXT;  // "2.53"
    std::string brand_name = "Orvo";
    std::int32_t utc_offset_hours = 0;   // the system's standard-time offset from UTC, whole hours
    std::int32_t locale_country_code = 0;  // international dialling code of the system locale, 0 unknown
    std::string locale_country_name;       // Windows-1252, empty when unknown

    // Kept in the settings file beside `settings`.
    std::uint8_t remember_positions = 0;  // 1: windows reopen where they were
    std::array<std::int32_t, kWindowSlotCount> window_left = kDefaultWindowLeft;
    std::array<std::int32_t, kWindowSlotCount> window_top = kDefaultWindowTop;
    std::uint8_t colour_inverted = 0;  // colour scheme: 0 dark, 1 light; follows `invert_colour` at load

    // The consultation reader's switches and results.
    std::uint8_t session_has_calibration = 0;  // set by the reader's caller: use the file's calibration block
    std::uint8_t session_calibration_shown = 0;  // what the last read did with it, for the values window
    std::uint8_t session_loaded = 0;             // 0 after a stored consultation passed the format check
    std::uint8_t editing_patient = 0;            // the patient window keeps its background memo
    std::uint8_t editing_consultation = 0;       // the patient window keeps its manual-report memo

    // service.conf of the data folder, read at start-up.
    ServiceSettings service;
};

}  // namespace spiro::core
