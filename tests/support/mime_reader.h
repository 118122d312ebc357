#pragma once
// A small reader of the messages the program builds, for tests: the top headers, and per part its headers
// and its base64-decoded content. Header lookups are by exact name; folded lines are joined.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/mail_message.h"

namespace spiro::test {

struct MimePart {
    std::map<std::string, std::string> headers;
    std::string content;  // decoded
};

struct MimeMessage {
    std::map<std::string, std::string> headers;
    std::vector<MimePart> parts;
};

inline std::map<std::string, std::string> read_headers(const std::string& text, std::size_t& pos) {
    std::map<std::string, std::string> headers;
    std::string last;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty()) break;
        if (line[0] == ' ' || line[0] == '\t') {
            headers[last] += line;
            continue;
        }
        const std::size_t colon = line.find(':');
        last = line.substr(0, colon);
        headers[last] = line.substr(colon + 2);
    }
    return headers;
}

inline MimeMessage read_mime(const std::string& text) {
    MimeMessage message;
    std::size_t pos = 0;
    message.headers = read_headers(text, pos);
    const std::string& type = message.headers["Content-Type"];
    const std::size_t b = type.find("boundary=\"");
    if (b == std::string::npos) return message;
    const std::string boundary = "--" + type.substr(b + 10, type.find('"', b + 10) - (b + 10));
    std::size_t start = text.find(boundary + "\n", pos);
    while (start != std::string::npos) {
        std::size_t part_pos = start + boundary.size() + 1;
        MimePart part;
        part.headers = read_headers(text, part_pos);
        const std::size_t next = text.find(boundary, part_pos);
        if (next == std::string::npos) break;
        part.content =
            platform::base64_decode(text.substr(part_pos, next - part_pos)).value_or("<not base64>");
        message.parts.push_back(std::move(part));
        if (text.compare(next, boundary.size() + 2, boundary + "--") == 0) break;
        start = next;
    }
    return message;
}

// The text of RFC 2047 "B" encoded words in UTF-8 (other text kept), for checking display names.
inline std::string decode_words(const std::string& text) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find("=?UTF-8?B?", pos);
        if (open == std::string::npos) {
            out += text.substr(pos);
            break;
        }
        std::string between = text.substr(pos, open - pos);
        if (between.find_first_not_of(" \n") != std::string::npos)
            out += between;  // space between words drops
        const std::size_t close = text.find("?=", open + 10);
        out += platform::base64_decode(text.substr(open + 10, close - open - 10)).value_or("<bad>");
        pos = close + 2;
    }
    return out;
}

}  // namespace spiro::test
