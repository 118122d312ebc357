#pragma once
// A text of a fixed-layout file: raw Windows-1252 bytes at `offset`, its int32 length at `length_offset`, and
// `room` bytes of space before the next field. Writing cuts a longer text to its room; reading clamps the
// stored length to the room and to the image.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/byte_image.h"

namespace spiro::core {

struct TextField {
    std::size_t offset;         // first character
    std::size_t length_offset;  // int32 length of the stored text
    std::size_t room;           // characters that fit before the next field
};

inline void put_text(ByteImage& image, const TextField& field, std::string_view text) {
    image.put_text(field.offset, field.length_offset, field.room, text);
}

inline std::string get_text(const ByteImage& image, const TextField& field) {
    return image.get_text(field.offset, field.length_offset, field.room);
}

}  // namespace spiro::core
