/*
 * Plays the negotiation host by storing every call instead of drawing windows, so tests can
 * inspect memo lines, status, progress and button states afterwards. Calls that only open or save
 * something are tallied in counters. today and the country line return fixed values, so results
 * never depend on the clock or the locale. refresh_hardware_page does nothing.
 */
#pragma once
// The windows around the connect negotiation, recorded: memo lines, status text, progress, toolbar buttons.
#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "device/device_negotiation.h"

namespace spiro::device::fakes {

class RecordingHost : public NegotiationHost {
  public:
    std::vector<std::string> memo_lines;
    std::string status_text;
    // Holds the blue flag from the most recent set_status_text call.
    bool status_blue = false;
    // Each call appends a value, so the full sequence of percentages stays in order.
    std::vector<int> progress;
    // Holds the last enabled state per button; a button that was never set has no entry.
    std::map<ToolbarButton, bool> buttons;
    int settings_saves = 0;
    int coefficient_shows = 0;
    int about_shows = 0;
    int hardware_text_clears = 0;
    int climate_bindings = 0;
    std::vector<std::string> sample_rate_texts;

    void memo(std::string_view line) override { memo_lines.emplace_back(line); }
    void set_status_text(std::string_view text, bool blue) override {
        status_text = text;
        status_blue = blue;
    }
    void set_progress(int percent) override { progress.push_back(percent); }
    void set_button_enabled(ToolbarButton button, bool enabled) override { buttons[button] = enabled; }
    void refresh_hardware_page() override {}
    void show_sample_rate(std::string_view text) override { sample_rate_texts.emplace_back(text); }
    void show_calibration_coefficients() override { ++coefficient_shows; }
    void save_settings() override { ++settings_saves; }
    void show_about_once() override { ++about_shows; }
    void clear_hardware_texts() override { ++hardware_text_clears; }
    void bind_climate() override { ++climate_bindings; }
    // A fixed day, so anything derived from today's date stays the same on every run.
    std::chrono::year_month_day today() override {
        return std::chrono::year_month_day{std::chrono::year{2024}, std::chrono::January,
                                           std::chrono::day{9}};
    }
    std::string locale_country_line() override { return "United Kingdom 44"; }

    // Counts memo lines that equal the text exactly; a line that merely contains it does not
    // count.
    int memo_count(std::string_view line) const {
        return static_cast<int>(std::count(memo_lines.begin(), memo_lines.end(), line));
    }
};

}  // namespace spiro::device::fakes
