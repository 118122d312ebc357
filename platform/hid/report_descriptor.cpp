/*
 * Walks a HID report descriptor item by item and sums, per report kind and report id, the bits
 * that Input, Output and Feature main items declare, using the Report Size and Report Count
 * globals in force at each item. Push and Pop save and restore those globals on a stack of bounded
 * depth, and long items are stepped over unread. Each kind's length is then its longest report in
 * bytes plus the id byte.
 */
#include "platform/hid/report_descriptor.h"

#include <algorithm>
#include <array>
#include <vector>

namespace spiro::platform::hid {
namespace {

// Item types and tags of the short items that decide report lengths.
constexpr int kTypeMain = 0;
constexpr int kTypeGlobal = 1;
constexpr int kTagInput = 0x8;
constexpr int kTagOutput = 0x9;
constexpr int kTagFeature = 0xB;
constexpr int kTagReportSize = 0x7;
constexpr int kTagReportId = 0x8;
constexpr int kTagReportCount = 0x9;
constexpr int kTagPush = 0xA;
constexpr int kTagPop = 0xB;
constexpr std::uint8_t kLongItemPrefix = 0xFE;
constexpr std::size_t kMaxPushDepth = 32;
// Caps the bit count of one report kind and id, so that a hostile descriptor cannot overflow the sums.
constexpr std::uint64_t kMaxReportBits = 1u << 24;

struct Globals {
    std::uint32_t report_size = 0;
    std::uint32_t report_count = 0;
    std::uint8_t report_id = 0;
};

// Short-item data is little-endian, so the bytes {0x40, 0x01} give 0x140; an empty span gives 0.
std::uint32_t item_value(std::span<const std::uint8_t> data) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < data.size(); ++i) value |= static_cast<std::uint32_t>(data[i]) << (8 * i);
    return value;
}

// Rounds the longest report of one kind up to whole bytes and adds the id byte: 512 bits give 64 +
// 1 = 65. A kind with no bits under any id stays 0, as ReportLengths expects.
std::size_t bytes_with_id(const std::array<std::uint64_t, 256>& bits_per_id) {
    const std::uint64_t longest = *std::max_element(bits_per_id.begin(), bits_per_id.end());
    if (longest == 0) return 0;
    return static_cast<std::size_t>((longest + 7) / 8) + 1;
}

}  // namespace

std::optional<ReportLengths> parse_report_lengths(std::span<const std::uint8_t> descriptor) {
    // Bits per report id, for input, output and feature reports.
    std::array<std::array<std::uint64_t, 256>, 3> bits{};
    Globals globals;
    std::vector<Globals> stack;
    bool numbered = false;

    std::size_t pos = 0;
    while (pos < descriptor.size()) {
        const std::uint8_t prefix = descriptor[pos];
        if (prefix == kLongItemPrefix) {
            // Long item: prefix, data size, long tag, data.
            if (descriptor.size() - pos < 3) return std::nullopt;
            const std::size_t length = descriptor[pos + 1];
            if (descriptor.size() - pos < 3 + length) return std::nullopt;
            pos += 3 + length;
            continue;
        }
        // In the HID short-item prefix the low two bits give the data size, with 3 meaning 4
        // bytes; 0x95, for one, is a global (type 1) Report Count (tag 9) with one data byte.
        const std::size_t size = (prefix & 0x3) == 3 ? 4 : (prefix & 0x3);
        const int type = (prefix >> 2) & 0x3;
        const int tag = prefix >> 4;
        // pos is below descriptor.size() here, so the subtraction cannot wrap; the item's data
        // must fit in what is left.
        if (descriptor.size() - pos - 1 < size) return std::nullopt;
        const std::uint32_t value = item_value(descriptor.subspan(pos + 1, size));
        pos += 1 + size;

        if (type == kTypeGlobal) {
            switch (tag) {
                case kTagReportSize:
                    globals.report_size = value;
                    break;
                case kTagReportCount:
                    globals.report_count = value;
                    break;
                case kTagReportId:
                    // Only the low byte is kept, and any Report ID item, even one with value 0,
                    // marks the device as numbered.
                    globals.report_id = static_cast<std::uint8_t>(value);
                    numbered = true;
                    break;
                case kTagPush:
                    if (stack.size() >= kMaxPushDepth) return std::nullopt;
                    stack.push_back(globals);
                    break;
                case kTagPop:
                    if (stack.empty()) return std::nullopt;
                    globals = stack.back();
                    stack.pop_back();
                    break;
                default:
                    break;
            }
        } else if (type == kTypeMain) {
            int kind = -1;
            if (tag == kTagInput) kind = 0;
            if (tag == kTagOutput) kind = 1;
            if (tag == kTagFeature) kind = 2;
            // Collections and other main items declare no report fields, so they leave the sums
            // alone; local and reserved item types never reach this branch.
            if (kind < 0) continue;
            auto& sum = bits[static_cast<std::size_t>(kind)][globals.report_id];
            const std::uint64_t added = static_cast<std::uint64_t>(globals.report_size) *
                                        static_cast<std::uint64_t>(globals.report_count);
            // Both the addition and the running sum are held at kMaxReportBits, so a report of
            // 2^24 bits or more counts as exactly that many.
            sum = std::min(sum + std::min(added, kMaxReportBits), kMaxReportBits);
        }
    }

    ReportLengths lengths;
    lengths.input = bytes_with_id(bits[0]);
    lengths.output = bytes_with_id(bits[1]);
    lengths.feature = bytes_with_id(bits[2]);
    lengths.numbered = numbered;
    return lengths;
}

}  // namespace spiro::platform::hid
