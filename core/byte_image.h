#pragma once
// A file image built or parsed whole in memory: little-endian integers and doubles at fixed offsets,
// and texts stored as raw single-byte (Windows-1252) characters with their int32 length elsewhere.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace spiro::core {

class ByteImage {
public:
    ByteImage() = default;
    explicit ByteImage(std::size_t size) : bytes_(size, 0) {}
    explicit ByteImage(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    std::size_t size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

    // True when [offset, offset + length) lies inside the image.
    bool fits(std::size_t offset, std::size_t length) const {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }

    // Writers: a field outside the image is a programming error and throws std::out_of_range.
    void put_byte(std::size_t offset, std::uint8_t value);
    void put_int32(std::size_t offset, std::int32_t value);
    // A uint16 goes into the first two bytes of a 4-byte slot; the other two bytes are left as they are.
    void put_uint16_slot(std::size_t offset, std::uint16_t value);
    void put_double(std::size_t offset, double value);
    void put_bytes(std::size_t offset, const std::uint8_t* data, std::size_t length);
    // Stores `text` at text_offset, cut to `room` bytes, and its stored length as int32 at length_offset.
    void put_text(std::size_t text_offset, std::size_t length_offset, std::size_t room,
                  std::string_view text);

    // Readers: bytes outside the image read as 0, so a short file never makes a read go outside it.
    std::uint8_t get_byte(std::size_t offset) const;
    std::int32_t get_int32(std::size_t offset) const;
    std::uint16_t get_uint16_slot(std::size_t offset) const;
    double get_double(std::size_t offset) const;
    // Reads the text whose int32 length is at length_offset. The length is clamped to [0, room] and to the
    // bytes the image holds from text_offset on.
    std::string get_text(std::size_t text_offset, std::size_t length_offset, std::size_t room) const;
    // The same with the length already known (for formats that keep it elsewhere).
    std::string get_text_of_length(std::size_t text_offset, std::int64_t length, std::size_t room) const;

private:
    void check_write(std::size_t offset, std::size_t length) const;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace spiro::core
