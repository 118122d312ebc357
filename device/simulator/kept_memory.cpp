/*
 * Writes and reads the kept-memory text file. encode_kept_memory writes the header line and one
 * line for each page, with two upper-case hex digits for each byte. decode_kept_memory reads the
 * file back line by line and gives up at the first bad line, with the reason in error. page_line
 * parses a single page line. kept_memory_file builds the file's path from the data folder and the
 * setting name.
 */
#include "device/simulator/kept_memory.h"

#include <algorithm>

namespace spiro::device::simulator {
namespace {

constexpr std::string_view kHeader = "Simulated spirometer memory 1";
constexpr std::array<std::string_view, 4> kMemoryNames = {"eeprom", "radio base", "flash", "sectors"};
constexpr std::string_view kDigits = "0123456789ABCDEF";

// Upper case only, matching kDigits in the encoder; a line with lower-case hex is rejected.
int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One page line: "<memory> <page> <hex>". The memory's name may hold a blank, so the page number and the
// bytes are read from the end.
std::optional<KeptPage> page_line(std::string_view line) {
    const std::size_t bytes_at = line.rfind(' ');
    if (bytes_at == std::string_view::npos) return std::nullopt;
    const std::string_view hex = line.substr(bytes_at + 1);
    const std::string_view head = line.substr(0, bytes_at);
    const std::size_t page_at = head.rfind(' ');
    // The hex field must hold exactly 512 digits, two for each byte of the 256-byte page.
    if (page_at == std::string_view::npos || hex.size() != 2 * kKeptPageSize) return std::nullopt;
    const std::string_view name = head.substr(0, page_at);
    const std::string_view number = head.substr(page_at + 1);
    if (std::find(kMemoryNames.begin(), kMemoryNames.end(), name) == kMemoryNames.end()) return std::nullopt;
    // At most three decimal digits and no sign; with the check after the loop, pages 0..255.
    if (number.empty() || number.size() > 3) return std::nullopt;
    KeptPage page;
    page.memory = std::string(name);
    for (const char c : number) {
        if (c < '0' || c > '9') return std::nullopt;
        // Leading zeros are accepted: "017" steps through 0, 1 and 17.
        page.page = page.page * 10 + static_cast<std::size_t>(c - '0');
    }
    if (page.page > 255) return std::nullopt;
    for (std::size_t i = 0; i < kKeptPageSize; ++i) {
        const int high = digit_value(hex[2 * i]);
        const int low = digit_value(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        page.bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return page;
}

}  // namespace

std::vector<std::uint8_t> encode_kept_memory(std::span<const KeptPage> pages) {
    std::string text(kHeader);
    text += '\n';
    // Lines are written in the order given. The encoder checks neither names, page range nor
    // repeats, and the decoder rejects all three.
    for (const KeptPage& page : pages) {
        text += page.memory;
        text += ' ';
        text += std::to_string(page.page);
        text += ' ';
        for (const std::uint8_t b : page.bytes) {
            text += kDigits[b >> 4];
            text += kDigits[b & 0x0F];
        }
        text += '\n';
    }
    return {text.begin(), text.end()};
}

std::optional<std::vector<KeptPage>> decode_kept_memory(std::span<const std::uint8_t> bytes,
                                                        std::string& error) {
    // Views the bytes as characters without copying; each accepted page copies its name into its
    // own string.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::vector<KeptPage> pages;
    std::size_t at = 0;
    bool header = true;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        // Every line, the last one included, must end with a newline, as the encoder writes it.
        if (end == std::string_view::npos) {
            error = "the last line is cut short";
            return std::nullopt;
        }
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (header) {
            if (line != kHeader) {
                error = "it is not a simulated spirometer's memory";
                return std::nullopt;
            }
            header = false;
            continue;
        }
        std::optional<KeptPage> page = page_line(line);
        if (!page) {
            error = "line " + std::to_string(pages.size() + 2) + " is not a page of memory";
            return std::nullopt;
        }
        // A second line for the same memory and page fails the whole file rather than replacing
        // the first.
        const bool repeated = std::any_of(pages.begin(), pages.end(), [&](const KeptPage& kept) {
            return kept.memory == page->memory && kept.page == page->page;
        });
        if (repeated) {
            error = "line " + std::to_string(pages.size() + 2) + " repeats a page";
            return std::nullopt;
        }
        pages.push_back(std::move(*page));
    }
    // Empty bytes never reach the header; a header with no page lines is accepted as an empty
    // list.
    if (header) {
        error = "it is empty";
        return std::nullopt;
    }
    return pages;
}

std::filesystem::path kept_memory_file(const std::filesystem::path& data_folder, std::string_view name) {
    // The name "spiro100" gives "simulated spiro100 memory.txt" in the data folder.
    return data_folder / ("simulated " + std::string(name) + " memory.txt");
}

}  // namespace spiro::device::simulator
