#pragma once
// Report lengths from a HID report descriptor, counted as the platform counts them: the longest report of
// each kind in bytes plus one byte for the report id, which is sent (as 0) also by devices without numbered
// reports. A device whose output reports are 64 bytes long thus has an output-report length of 65.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace spiro::platform::hid {

struct ReportLengths {
    std::size_t input = 0;  // 0 when the device has no report of that kind
    std::size_t output = 0;
    std::size_t feature = 0;
    bool numbered = false;  // the device puts a report id in front of its reports
};

// None when the descriptor is malformed (an item runs past its end, or pushes and pops do not pair).
std::optional<ReportLengths> parse_report_lengths(std::span<const std::uint8_t> descriptor);

}  // namespace spiro::platform::hid
