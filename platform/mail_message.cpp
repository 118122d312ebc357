/*
 * Builds a complete multipart/mixed message as text, after refusing any header part that holds
 * control characters and any address that is not plain. Headers come first, with Date and
 * Message-ID filled in when absent. Then come a base64 text part and an optional base64
 * attachment, each opened by the boundary, and the whole is closed by the boundary followed by
 * "--". Names and subjects that are not plain ASCII become encoded words, and file names become
 * quoted or RFC 2231 parameters. The base64 helpers wrap nettle.
 */
#include "platform/mail_message.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>

#include <nettle/base64.h>

namespace spiro::platform {

namespace {

// Base64 bodies are cut into lines of this many characters (RFC 2045).
constexpr std::size_t kBase64LineLength = 76;

// An encoded word may be at most 75 characters long (RFC 2047); "=?UTF-8?B?" and "?=" take 12, so each word
// carries at most 45 bytes of text (60 base64 characters).
constexpr std::size_t kEncodedWordBytes = 45;

// The part boundary. "=_" cannot occur in base64 text, and every part below is base64, so the boundary can
// never appear inside a part.
constexpr std::string_view kBoundary = "=_spirometer_part_boundary";

bool is_control(unsigned char c) {
    // Tab counts as a control character here, as does every byte below space, and DEL.
    return c < 0x20 || c == 0x7F;
}

bool has_control(std::string_view text) {
    for (unsigned char c : text) {
        if (is_control(c)) return true;
    }
    return false;
}

bool is_plain_ascii(std::string_view text) {
    for (unsigned char c : text) {
        // Bytes 0x80 and above are rejected, so any UTF-8 beyond ASCII sends the text to encoded
        // words.
        if (c >= 0x80 || is_control(c)) return false;
    }
    return true;
}

// Lengths of UTF-8 sequences by their first byte; a stray byte counts as one, so cutting never loops.
std::size_t utf8_sequence_length(unsigned char first) {
    if (first >= 0xF0) return 4;
    if (first >= 0xE0) return 3;
    if (first >= 0xC0) return 2;
    // Continuation bytes 0x80 to 0xBF and other stray bytes fall through to a length of 1.
    return 1;
}

// RFC 2047 "B" encoded words, cut only between characters, joined by folding white space.
std::string encoded_words(std::string_view text) {
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size()) {
            const std::size_t next = end + utf8_sequence_length(static_cast<unsigned char>(text[end]));
            // Stops before a character that would push this word past 45 bytes; for example, with
            // 44 bytes taken, a 2-byte character starts the next word.
            if (next - start > kEncodedWordBytes) break;
            end = next;
        }
        if (end == start) end = std::min(text.size(), start + kEncodedWordBytes);  // never stall
        // Words after the first start on a continuation line, since LF followed by a space folds
        // the header.
        if (!out.empty()) out += "\n ";
        // 45 bytes give exactly 60 base64 characters, which keeps each word within 75.
        out += "=?UTF-8?B?" + base64_encode(text.substr(start, end - start)) + "?=";
        start = end;
    }
    return out;
}

// A display name as RFC 5322 wants it: a quoted string for plain ASCII, encoded words otherwise.
std::string display_phrase(std::string_view name) {
    if (!is_plain_ascii(name)) return encoded_words(name);
    std::string out = "\"";
    for (char c : name) {
        // Example: Ann "A" becomes "Ann \"A\"".
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string mailbox(const MailAddress& who) {
    // Without a display name, the bare address is written without angle brackets.
    if (who.display_name.empty()) return who.address;
    return display_phrase(who.display_name) + " <" + who.address + ">";
}

// A file name parameter (name= or filename=): quoted when plain ASCII, else RFC 2231's UTF-8 form.
std::string file_name_parameter(std::string_view parameter, std::string_view file_name) {
    bool quoted_ok = is_plain_ascii(file_name);
    for (char c : file_name) {
        // A quote or backslash would need escaping, which the RFC 2231 form avoids.
        if (c == '"' || c == '\\') quoted_ok = false;
    }
    if (quoted_ok) return std::string(parameter) + "=\"" + std::string(file_name) + "\"";
    std::string out = std::string(parameter) + "*=UTF-8''";
    constexpr std::string_view kHex = "0123456789ABCDEF";
    for (unsigned char c : file_name) {
        // Every byte other than letters, digits and . - _ is percent-encoded, so "Größe.pdf"
        // becomes filename*=UTF-8''Gr%C3%B6%C3%9Fe.pdf.
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '-' || c == '_';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string base64_lines(std::string_view data) {
    const std::string encoded = base64_encode(data);
    std::string out;
    // Reserves room for the encoded text plus one LF per 76 characters.
    out.reserve(encoded.size() + encoded.size() / kBase64LineLength + 1);
    // Example: 100 bytes encode to 136 characters, written as a line of 76 and a line of 60, each
    // ending in LF; empty data gives an empty string.
    for (std::size_t i = 0; i < encoded.size(); i += kBase64LineLength) {
        out += encoded.substr(i, kBase64LineLength);
        out += '\n';
    }
    return out;
}

std::optional<std::string> check_address(std::string_view role, const MailAddress& who) {
    if (has_control(who.display_name)) {
        return "The " + std::string(role) + " name contains a line break or control character.";
    }
    if (!is_plain_mail_address(who.address)) {
        return "The " + std::string(role) + " address \"" +
               std::string(has_control(who.address) ? "" : who.address) +
               "\" is not one plain e-mail address.";
    }
    return std::nullopt;
}

}  // namespace

bool is_plain_mail_address(std::string_view address) {
    // A leading "-" could be read as an option by the mail program.
    if (address.empty() || address.front() == '-') return false;
    constexpr std::string_view kSeparators = ",;<>()[]\"\\:";
    std::size_t at_count = 0;
    for (unsigned char c : address) {
        if (c <= 0x20 || c >= 0x7F) return false;  // blanks, control characters, anything not ASCII
        if (kSeparators.find(static_cast<char>(c)) != std::string_view::npos) return false;
        if (c == '@') ++at_count;
    }
    const std::size_t at = address.find('@');
    // Example: "a@b" passes, while "@b", "a@" and "a@b@c" fail.
    return at_count == 1 && at > 0 && at + 1 < address.size();
}

BuiltMail build_mail(const MailMessage& message) {
    // All checks run before any text is built, and only the first failure is reported.
    if (auto error = check_address("sender", message.from)) return {{}, *error};
    if (auto error = check_address("recipient", message.to)) return {{}, *error};
    if (has_control(message.subject)) return {{}, "The subject contains a line break or control character."};
    if (message.attachment && has_control(message.attachment->file_name)) {
        return {{}, "The attachment's name contains a line break or control character."};
    }
    if (message.attachment && (has_control(message.attachment->content_type) ||
                               message.attachment->content_type.find(';') != std::string::npos)) {
        return {{}, "The attachment's content type is not a plain type."};
    }

    if (has_control(message.date) || has_control(message.message_id)) {
        return {{}, "The date or the message identifier contains a line break or control character."};
    }

    std::string text;
    text += "Date: " + (message.date.empty() ? mail_date_now() : message.date) + "\n";
    text += "Message-ID: " +
            (message.message_id.empty()
                 ? new_message_id(
                       std::string_view(message.from.address).substr(message.from.address.find('@') + 1))
                 : message.message_id) +
            "\n";
    text += "From: " + mailbox(message.from) + "\n";
    text += "To: " + mailbox(message.to) + "\n";
    text +=
        "Subject: " + (is_plain_ascii(message.subject) ? message.subject : encoded_words(message.subject)) +
        "\n";
    text += "MIME-Version: 1.0\n";
    text += "Content-Type: multipart/mixed; boundary=\"" + std::string(kBoundary) + "\"\n";
    text += "\n";
    text += "This is a message in MIME format.\n";

    text += "--" + std::string(kBoundary) + "\n";
    text += "Content-Type: text/plain; charset=UTF-8\n";
    text += "Content-Transfer-Encoding: base64\n";
    text += "\n";
    // The body is base64 even when it is plain ASCII, so its text can never contain the boundary.
    text += base64_lines(message.body);

    if (message.attachment) {
        const MailAttachment& attachment = *message.attachment;
        text += "--" + std::string(kBoundary) + "\n";
        text += "Content-Type: " + attachment.content_type + "; " +
                file_name_parameter("name", attachment.file_name) + "\n";
        text += "Content-Transfer-Encoding: base64\n";
        text += "Content-Disposition: attachment; " + file_name_parameter("filename", attachment.file_name) +
                "\n";
        text += "\n";
        text += base64_lines(std::string_view(reinterpret_cast<const char*>(attachment.bytes.data()),
                                              attachment.bytes.size()));
    }
    text += "--" + std::string(kBoundary) + "--\n";
    return {std::move(text), {}};
}

std::string mail_date(std::time_t when, long utc_offset_seconds) {
    static constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t shifted = when + utc_offset_seconds;
    std::tm t{};
    // Taking the shifted time as UTC gives the wall-clock fields at that offset.
    gmtime_r(&shifted, &t);
    // Example: an offset of -18000 seconds is 300 minutes and prints "-0500"; 19800 seconds prints
    // "+0530".
    const long offset_minutes = (utc_offset_seconds < 0 ? -utc_offset_seconds : utc_offset_seconds) / 60;
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", kDays[t.tm_wday % 7],
                  t.tm_mday, kMonths[t.tm_mon % 12], t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec,
                  utc_offset_seconds < 0 ? '-' : '+', offset_minutes / 60, offset_minutes % 60);
    return text;
}

std::string mail_date_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is the local zone's offset at this moment, summer time included.
    return mail_date(now, local.tm_gmtoff);
}

std::string new_message_id(std::string_view domain) {
    static constexpr std::string_view kHex = "0123456789abcdef";
    std::random_device random;
    std::string id = "<";
    for (int k = 0; k < 4; ++k) {
        // Each 32-bit word gives eight hexadecimal digits, lowest nibble first, so the four words
        // give 32 digits.
        std::uint32_t word = random();
        for (int digit = 0; digit < 8; ++digit, word >>= 4) id += kHex[word & 0x0F];
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    return id + "." + std::to_string(seconds.count()) + "@" + std::string(domain) + ">";
}

std::string base64_encode(const unsigned char* data, std::size_t size) {
    // The output has four characters for every three bytes or part of three, padding included: 45
    // bytes give 60.
    std::string out(BASE64_ENCODE_RAW_LENGTH(size), '\0');
    base64_encode_raw(out.data(), size, data);
    return out;
}

std::string base64_encode(std::string_view data) {
    return base64_encode(reinterpret_cast<const unsigned char*>(data.data()), data.size());
}

std::optional<std::string> base64_decode(std::string_view text) {
    // nettle skips white space (the line breaks of a body) and refuses any other character that is not
    // base64, text after the padding, and a truncated last group.
    base64_decode_ctx context;
    base64_decode_init(&context);
    // BASE64_DECODE_LENGTH is an upper bound, and the string is cut to the decoded length
    // afterwards.
    std::string out(BASE64_DECODE_LENGTH(text.size()), '\0');
    std::size_t length = out.size();
    if (!base64_decode_update(&context, &length, reinterpret_cast<std::uint8_t*>(out.data()), text.size(),
                              text.data()) ||
        !base64_decode_final(&context))
        return std::nullopt;
    out.resize(length);
    return out;
}

}  // namespace spiro::platform
