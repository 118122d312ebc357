#pragma once
// A small reader of enhanced metafiles for the tests: it walks the records of a file as the format defines
// them and keeps what the tests look at (the header's frame and counts, every record's type, the texts with
// their reference points, the embedded bitmaps' compression). It knows nothing of the writer's code.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace spiro::test {

struct EmfText {
    int x = 0;
    int y = 0;
    std::u16string text;
};

struct EmfFile {
    bool valid = false;
    std::string problem;
    std::int32_t frame[4]{};
    std::uint32_t header_bytes = 0;
    std::uint32_t header_records = 0;
    std::vector<std::uint32_t> types;  // every record, in order
    std::vector<EmfText> texts;
    std::vector<std::uint32_t> bitmap_compressions;

    int count(std::uint32_t type) const {
        int n = 0;
        for (auto t : types) n += t == type ? 1 : 0;
        return n;
    }
};

inline std::uint32_t emf_u32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
           (std::uint32_t(b[at + 3]) << 24);
}

inline EmfFile read_emf(const std::vector<std::uint8_t>& b) {
    EmfFile f;
    std::size_t at = 0;
    while (at + 8 <= b.size()) {
        const std::uint32_t type = emf_u32(b, at), size = emf_u32(b, at + 4);
        if (size < 8 || size % 4 != 0 || at + size > b.size()) {
            f.problem = "bad record size at " + std::to_string(at);
            return f;
        }
        f.types.push_back(type);
        if (type == 1) {  // header: bounds, frame, signature, version, bytes, records
            for (int i = 0; i < 4; ++i) f.frame[i] = static_cast<std::int32_t>(emf_u32(b, at + 24 + 4 * i));
            if (emf_u32(b, at + 40) != 0x464D4520) {
                f.problem = "no EMF signature";
                return f;
            }
            f.header_bytes = emf_u32(b, at + 48);
            f.header_records = emf_u32(b, at + 52);
        } else if (type == 84) {  // EXTTEXTOUTW: bounds, mode, scales, then the EMRTEXT at 36
            EmfText t;
            t.x = static_cast<std::int32_t>(emf_u32(b, at + 36));
            t.y = static_cast<std::int32_t>(emf_u32(b, at + 40));
            const std::uint32_t n = emf_u32(b, at + 44), offset = emf_u32(b, at + 48);
            for (std::uint32_t i = 0; i < n; ++i) {
                t.text.push_back(
                    static_cast<char16_t>(b[at + offset + 2 * i] | (b[at + offset + 2 * i + 1] << 8)));
            }
            f.texts.push_back(t);
        } else if (type == 81) {  // STRETCHDIBITS: the BITMAPINFOHEADER's compression
            const std::uint32_t info = emf_u32(b, at + 48);
            f.bitmap_compressions.push_back(emf_u32(b, at + info + 16));
        }
        at += size;
        if (type == 14) break;
    }
    f.valid = at == b.size() && !f.types.empty() && f.types.front() == 1 && f.types.back() == 14;
    if (!f.valid && f.problem.empty()) f.problem = "no header, no end record or bytes after the end";
    return f;
}

}  // namespace spiro::test
