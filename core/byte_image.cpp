/*
 * Reads and writes fixed-offset little-endian fields in an in-memory byte vector. Writers check
 * bounds through check_write and throw on overrun. Readers go through byte_of_field, which yields
 * 0 for any byte past the end, so a truncated file reads its missing fields as zeros.
 */
#include "core/byte_image.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace spiro::core {

// fits compares length with size - offset instead of computing offset + length, so huge offsets
// cannot wrap around.
void ByteImage::check_write(std::size_t offset, std::size_t length) const {
    if (!fits(offset, length)) {
        throw std::out_of_range("field at offset " + std::to_string(offset) + " lies outside a " +
                                std::to_string(bytes_.size()) + "-byte image");
    }
}

void ByteImage::put_byte(std::size_t offset, std::uint8_t value) {
    check_write(offset, 1);
    bytes_[offset] = value;
}

void ByteImage::put_int32(std::size_t offset, std::int32_t value) {
    check_write(offset, 4);
    const auto u = static_cast<std::uint32_t>(value);
    // Least significant byte first: -2 is 0xFFFFFFFE and is stored as FE FF FF FF.
    for (int i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

// The whole 4-byte slot must fit, even though only its first two bytes are written.
void ByteImage::put_uint16_slot(std::size_t offset, std::uint16_t value) {
    check_write(offset, 4);
    bytes_[offset] = static_cast<std::uint8_t>(value);
    bytes_[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void ByteImage::put_double(std::size_t offset, double value) {
    check_write(offset, 8);
    std::uint64_t u;
    std::memcpy(&u, &value, 8);
    for (int i = 0; i < 8; ++i) bytes_[offset + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

void ByteImage::put_bytes(std::size_t offset, const std::uint8_t* data, std::size_t length) {
    check_write(offset, length);
    // With length zero, memcpy is skipped, so `data` is never used.
    if (length) std::memcpy(bytes_.data() + offset, data, length);
}

void ByteImage::put_text(std::size_t text_offset, std::size_t length_offset, std::size_t room,
                         std::string_view text) {
    // A longer text is cut; with room 10, a 14-byte text stores 10 bytes and the length 10.
    const std::size_t stored = std::min(text.size(), room);
    put_bytes(text_offset, reinterpret_cast<const std::uint8_t*>(text.data()), stored);
    put_int32(length_offset, static_cast<std::int32_t>(stored));
}

std::uint8_t ByteImage::get_byte(std::size_t offset) const {
    return offset < bytes_.size() ? bytes_[offset] : 0;
}

namespace {
// Byte `i` of a field at `offset`, without letting offset + i wrap around.
std::uint8_t byte_of_field(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t i) {
    // Comparing i with size - offset rather than forming offset + i keeps the check free of
    // wraparound.
    return (offset < bytes.size() && i < bytes.size() - offset) ? bytes[offset + i] : 0;
}
}  // namespace

std::int32_t ByteImage::get_int32(std::size_t offset) const {
    std::uint32_t u = 0;
    // A field that runs past the end keeps its bytes inside the image and gets zeros for the rest.
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(byte_of_field(bytes_, offset, i)) << (8 * i);
    return static_cast<std::int32_t>(u);
}

std::uint16_t ByteImage::get_uint16_slot(std::size_t offset) const {
    return static_cast<std::uint16_t>(byte_of_field(bytes_, offset, 0) |
                                      (byte_of_field(bytes_, offset, 1) << 8));
}

double ByteImage::get_double(std::size_t offset) const {
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= static_cast<std::uint64_t>(byte_of_field(bytes_, offset, i)) << (8 * i);
    double value;
    std::memcpy(&value, &u, 8);
    return value;
}

std::string ByteImage::get_text(std::size_t text_offset, std::size_t length_offset, std::size_t room) const {
    return get_text_of_length(text_offset, get_int32(length_offset), room);
}

std::string ByteImage::get_text_of_length(std::size_t text_offset, std::int64_t length,
                                          std::size_t room) const {
    // A zero or negative stored length, or a text start at or past the end, gives an empty string.
    if (length <= 0 || text_offset >= bytes_.size()) return {};
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), room);
    // The text is clamped twice: first to `room`, then to the bytes the image holds from
    // text_offset.
    n = std::min(n, bytes_.size() - text_offset);
    return std::string(reinterpret_cast<const char*>(bytes_.data() + text_offset), n);
}

}  // namespace spiro::core
