#pragma once
// One e-mail message in MIME form, built by us: multipart/mixed with a text/plain body and at most one
// attachment, base64-encoded under its own file name. Texts are UTF-8. Display names are written as
// RFC 5322 quoted strings when they are plain ASCII and as RFC 2047 encoded words otherwise; a file name
// that is not plain ASCII is given as an RFC 2231 parameter. Lines end in LF, as a local mail program
// expects them on its input.
//
// Every message carries a Date header (the moment it is built, in local time, unless given) and a
// Message-ID header (new for every message, in the sender's domain, unless given).
//
// A header value that could add a header or a recipient (a CR, LF or other control character) is refused,
// and so is an address that could be taken for an option of the mail program (a leading "-").
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spiro::platform {

struct MailAddress {
    std::string display_name;  // UTF-8, may be empty
    std::string address;       // one plain address: local-part@domain
};

struct MailAttachment {
    std::string file_name;  // UTF-8, the name the receiver sees
    std::string content_type = "application/octet-stream";
    std::vector<unsigned char> bytes;
};

struct MailMessage {
    MailAddress from;
    MailAddress to;
    std::string subject;  // UTF-8
    std::string body;     // UTF-8
    std::optional<MailAttachment> attachment;
    std::string date;        // the Date header's value; empty: mail_date_now()
    std::string message_id;  // the Message-ID header's value with its "<" ">"; empty: a new one
};

// A Date header's value (RFC 5322) for the moment `when` seen at `utc_offset_seconds` east of UTC, with
// English day and month names whatever the locale: "Tue, 05 Mar 2024 09:30:00 +0100".
std::string mail_date(std::time_t when, long utc_offset_seconds);
// The same for now in the local time zone.
std::string mail_date_now();
// A new Message-ID value, "<" 32 random hexadecimal digits "." the seconds since 1970 "@" `domain` ">".
std::string new_message_id(std::string_view domain);

// True when `address` is one plain address: printable ASCII without blanks, none of the characters that
// separate or group addresses in a header (, ; < > ( ) [ ] " \ :), exactly one "@" with text on both
// sides, and no leading "-".
bool is_plain_mail_address(std::string_view address);

// The whole message as the mail program reads it, or an error text naming the refused part.
struct BuiltMail {
    std::string text;
    std::string error;  // empty when built
};
BuiltMail build_mail(const MailMessage& message);

// Helpers the builder uses; kept visible so that tests can decode what was built.
std::string base64_encode(const unsigned char* data, std::size_t size);
std::string base64_encode(std::string_view data);
// Decodes base64 text, skipping line breaks; nothing when it holds anything else that is not base64.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace spiro::platform
