/*
 * Tests the mail message builder and its helpers. build_mail turns a MailMessage (sender,
 * recipient, subject, body, optional attachment, date and message id) into MIME text, or into an
 * error with empty text. The tests read that text back with the test MIME reader and compare it
 * header by header and part by part. They also check is_plain_mail_address, which decides which
 * addresses are accepted; mail_date, which writes a time with a zone offset; and base64 encoding
 * and decoding.
 */
#include "platform/mail_message.h"

#include <gtest/gtest.h>

#include "support/mime_reader.h"

namespace spiro::platform {
namespace {

// The only addresses accepted are a bare local part, one '@' and a domain, all in ASCII. Blanks,
// line breaks, tabs, separators, a display name and a leading dash are each refused, and each case
// breaks the rule in one way.
TEST(MailAddress, OnlyOnePlainAddressIsAccepted) {
    struct Case {
        const char* address;
        bool plain;
    };
    const Case cases[] = {
        {"clinic@example.org", true},
        {"first.last+reports@mail.example.co.uk", true},
        {"", false},
        {"-oQ/tmp@example.org", false},  // would read as an option of the mail program
        {"a@example.org\r\nBcc: spy@example.org", false},
        {"a@example.org\nBcc: spy@example.org", false},
        {"a@example.org, b@example.org", false},
        {"a@example.org;b@example.org", false},
        {"Name <a@example.org>", false},
        {"a b@example.org", false},
        {"a@example.org\t", false},
        {"example.org", false},
        {"a@", false},
        {"@example.org", false},
        {"a@b@example.org", false},
        {"z\xc3\xab@example.org", false},  // not ASCII
    };
    // Streaming the address names the case that failed.
    for (const Case& c : cases) EXPECT_EQ(is_plain_mail_address(c.address), c.plain) << c.address;
}

// The sender's display name has a quote and a backslash, so both must come back escaped. The
// recipient has an empty display name, so it must be written as a bare address without angle
// brackets.
TEST(MailMessage, HeadersPartsAndAttachmentRoundTrip) {
    MailMessage message;
    message.from = {"Dr \"Quote\" Back\\slash", "clinic@example.org"};
    message.to = {"", "patient@example.org"};
    message.subject = "Report 1";
    message.body = "Please see the attached file.";
    std::vector<unsigned char> bytes;
    // Because 7 is odd, i * 7 cut to 8 bits visits all 256 byte values in each run of 256. The
    // 1000 bytes therefore include every value, which plain text could not carry.
    for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<unsigned char>(i * 7));
    message.attachment = MailAttachment{"Smith John 1.jpg", "image/jpeg", bytes};

    const BuiltMail built = build_mail(message);
    ASSERT_TRUE(built.error.empty()) << built.error;
    const test::MimeMessage read = test::read_mime(built.text);
    // The whole name is put in quotes, and each quote or backslash in it gets a backslash before
    // it, so Dr "Quote" Back\slash becomes "Dr \"Quote\" Back\\slash".
    EXPECT_EQ(read.headers.at("From"), "\"Dr \\\"Quote\\\" Back\\\\slash\" <clinic@example.org>");
    EXPECT_EQ(read.headers.at("To"), "patient@example.org");
    EXPECT_EQ(read.headers.at("Subject"), "Report 1");
    EXPECT_EQ(read.headers.at("MIME-Version"), "1.0");
    // Having an attachment makes the message multipart: a text part for the body and one part for
    // the file.
    ASSERT_EQ(read.parts.size(), 2u);
    EXPECT_EQ(read.parts[0].headers.at("Content-Type"), "text/plain; charset=UTF-8");
    EXPECT_EQ(read.parts[0].content, "Please see the attached file.");
    EXPECT_EQ(read.parts[1].headers.at("Content-Type"), "image/jpeg; name=\"Smith John 1.jpg\"");
    EXPECT_EQ(read.parts[1].headers.at("Content-Disposition"), "attachment; filename=\"Smith John 1.jpg\"");
    // Comparing with a string of the same bytes shows that the reader's base64 decoding gives back
    // every attachment byte.
    EXPECT_EQ(read.parts[1].content, std::string(bytes.begin(), bytes.end()));
    // No line of the message is longer than the 76 characters of base64 lines.
    std::size_t longest = 0;
    for (std::size_t pos = 0, end; pos < built.text.size(); pos = end + 1) {
        end = built.text.find('\n', pos);
        // The length is the count of characters before the '\n', so a '\r' of a CR LF ending is
        // counted as part of the line.
        longest = std::max(longest, end - pos);
    }
    EXPECT_LE(longest, 78u);
}

TEST(MailMessage, NamesThatAreNotPlainAsciiAreEncoded) {
    MailMessage message;
    // "Zoë Åberg" and a long name whose encoded form needs several words of at most 75 characters.
    message.from = {
        "Zo\xc3\xab \xc3\x85"
        "berg",
        "clinic@example.org"};
    std::string long_name;
    // The 60 bytes become 80 base64 characters. An encoded word of at most 75 characters, less its
    // 12 characters of "=?UTF-8?B?" and "?=", has room for only 63, so the name has to be split
    // over several words.
    for (int i = 0; i < 30; ++i) long_name += "\xc3\xa9";  // 30 x "é" = 60 bytes
    message.to = {long_name, "a@example.org"};
    message.subject = "Bericht f\xc3\xbcr Seite 1";
    message.body = "x";
    message.attachment = MailAttachment{"M\xc3\xbcller 1.jpg", "image/jpeg", {1, 2, 3}};

    const BuiltMail built = build_mail(message);
    ASSERT_TRUE(built.error.empty()) << built.error;
    const test::MimeMessage read = test::read_mime(built.text);
    // The short name fits into one encoded word, and the address after it stays plain.
    EXPECT_EQ(read.headers.at("From"), "=?UTF-8?B?Wm/DqyDDhWJlcmc=?= <clinic@example.org>");
    // decode_words joins the split words back together, so this shows that the split loses no
    // byte.
    EXPECT_EQ(test::decode_words(read.headers.at("To")), long_name + " <a@example.org>");
    EXPECT_EQ(test::decode_words(read.headers.at("Subject")), "Bericht f\xc3\xbcr Seite 1");
    // Each word is measured from its "=?UTF-8?B?" start to the first "?=" after that 10-character
    // prefix. The +2 counts the closing marker, so the whole word must fit in 75 characters.
    for (std::size_t pos = 0; (pos = built.text.find("=?UTF-8?B?", pos)) != std::string::npos; ++pos) {
        EXPECT_LE(built.text.find("?=", pos + 10) + 2 - pos, 75u);
    }
    // RFC 2231: the UTF-8 bytes of "ü" percent-encoded.
    EXPECT_EQ(read.parts[1].headers.at("Content-Disposition"),
              "attachment; filename*=UTF-8''M%C3%BCller%201.jpg");
}

// Each of seven copies of a valid message breaks one field. Every copy must give an error and no
// text, so no part of a bad message can be sent.
TEST(MailMessage, HeaderValuesThatCouldAddHeadersAreRefused) {
    MailMessage good;
    good.from = {"Doctor", "clinic@example.org"};
    good.to = {"", "patient@example.org"};
    good.subject = "Report 1";
    // The valid message is checked first, so any failure below comes from the one field that was
    // changed.
    ASSERT_TRUE(build_mail(good).error.empty());

    std::vector<MailMessage> bad(7, good);
    bad[5].date = "Tue, 05 Mar 2024 09:30:00 +0000\nBcc: spy@example.org";
    bad[6].message_id = "<a@example.org>\r\nBcc: spy@example.org";
    bad[0].subject = "Report\r\nBcc: spy@example.org";
    bad[1].from.display_name = "Doctor\nBcc: spy@example.org";
    // A recipient that starts with a dash, as an option of the mail program would.
    bad[2].to.address = "-t@example.org";
    // An empty sender address.
    bad[3].from.address = "";
    // A line break in the attachment's file name.
    bad[4].attachment = MailAttachment{"page\n1.jpg", "image/jpeg", {}};
    for (const MailMessage& message : bad) {
        const BuiltMail built = build_mail(message);
        EXPECT_FALSE(built.error.empty());
        EXPECT_TRUE(built.text.empty());
    }
}

// Mail servers and clients date, sort and thread messages by these two headers; some refuse a message
// without them.
TEST(MailMessage, EveryMessageCarriesADateAndItsOwnMessageId) {
    MailMessage message;
    message.from = {"Doctor", "clinic@example.org"};
    message.to = {"", "patient@example.org"};
    message.subject = "Report 1";
    const test::MimeMessage first = test::read_mime(build_mail(message).text);
    const test::MimeMessage second = test::read_mime(build_mail(message).text);

    // Day, date, time and zone: "Tue, 05 Mar 2024 09:30:00 +0100".
    ASSERT_EQ(first.headers.count("Date"), 1u);
    const std::string& date = first.headers.at("Date");
    // The example has 31 characters: "Tue, " fills 0 to 4, the date 5 to 15, the time 17 to 24,
    // and the zone sign sits at 26.
    EXPECT_EQ(date.size(), 31u) << date;
    EXPECT_EQ(date.substr(3, 2), ", ") << date;
    EXPECT_TRUE(date[26] == '+' || date[26] == '-') << date;

    // "<" 32 hexadecimal digits "." seconds "@" the sender's domain ">", new for every message.
    const std::string& id = first.headers.at("Message-ID");
    // The id must be longer than 48 characters: two angle brackets, 32 digits, the dot, the '@',
    // and at least 12 for the seconds and the domain.
    ASSERT_GT(id.size(), 2u + 32 + 1 + 1 + 12);
    EXPECT_EQ(id.front(), '<');
    // The 32 digits fill positions 1 to 32 after the '<', so the dot is at 33.
    EXPECT_EQ(id.substr(33, 1), ".");
    // The first character after the '<' that is not a lowercase hexadecimal digit must be the dot
    // at 33.
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef", 1), 33u) << id;
    EXPECT_TRUE(id.ends_with("@example.org>")) << id;
    // Building the same message twice gives two different ids.
    EXPECT_NE(second.headers.at("Message-ID"), id);

    // Given values are taken as they are.
    message.date = "Tue, 05 Mar 2024 09:30:00 +0000";
    message.message_id = "<page1@example.org>";
    const test::MimeMessage given = test::read_mime(build_mail(message).text);
    EXPECT_EQ(given.headers.at("Date"), "Tue, 05 Mar 2024 09:30:00 +0000");
    EXPECT_EQ(given.headers.at("Message-ID"), "<page1@example.org>");
}

TEST(MailMessage, TheDateIsWrittenInEnglishWithItsZone) {
    // 2024-03-05 09:30:00 UTC, a Tuesday: from 1970 to 2024, 54 years of 365 days and 13 leap days (1972 to
    // 2020) are 19723 days; January 31 and February 29 days and 4 days of March make 19787 days,
    // 19787 * 86400 = 1709596800 s, and 9.5 h more are 34200 s.
    const std::time_t when = 1709596800 + 34200;
    struct Case {
        long offset;
        const char* date;
    };
    const Case cases[] = {
        {0, "Tue, 05 Mar 2024 09:30:00 +0000"},
        {3600, "Tue, 05 Mar 2024 10:30:00 +0100"},
        {-(4 * 3600 + 30 * 60), "Tue, 05 Mar 2024 05:00:00 -0430"},
        {14 * 3600 + 45 * 60, "Wed, 06 Mar 2024 00:15:00 +1445"},  // past midnight: the next day
        {-10 * 3600, "Mon, 04 Mar 2024 23:30:00 -1000"},            // before midnight: the day before
    };
    // The offset is in seconds east of UTC. The wall time is when plus the offset, and the zone is
    // the offset's sign, hours and minutes: -16200 s gives 05:00 and "-0430".
    for (const Case& c : cases) EXPECT_EQ(mail_date(when, c.offset), c.date) << c.offset;
}

TEST(Base64, EncodesAndDecodesEveryRemainder) {
    // RFC 4648's test vectors.
    const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                           {"f", "Zg=="},
                                                           {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},
                                                           {"foob", "Zm9vYg=="},
                                                           {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"}};
    // Each vector is checked in both directions.
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(base64_encode(std::string_view(plain)), encoded);
        EXPECT_EQ(base64_decode(encoded), std::string(plain));
    }
    // Line breaks between groups are skipped, as in the base64 lines of a message.
    EXPECT_EQ(base64_decode("Zm9v\nYmFy\n"), std::string("foobar"));
    // A character outside the alphabet gives nullopt, not a partial result.
    EXPECT_EQ(base64_decode("Zm9v*"), std::nullopt);
}

}  // namespace
}  // namespace spiro::platform
