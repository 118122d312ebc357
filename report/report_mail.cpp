/*
 * Sends one-attachment mail messages through a mail program, and sends the report's pages by
 * e-mail. send_mail fills in empty names and the body, reads the attachment up to a byte limit,
 * builds the message with platform::build_mail and pipes it to the program. Any refusal before the
 * program starts returns kMailRefused with its reason. send_email_pages checks the recipient and
 * sender before any page is written, then writes and sends each page in turn, records which pages
 * were written, sent or failed, and reports all failures in one message after the loop.
 */
#include "report/report_mail.h"

#include "core/regular_file.h"
#include "core/trimmed_text.h"
#include "platform/cp1252.h"
#include "platform/mail_message.h"

namespace spiro::report {

namespace {

// Only ASCII A–Z are folded, so the result does not depend on the locale.
std::string lower_ascii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string content_type_of(const std::filesystem::path& file) {
    // extension() keeps the dot, so "PAGE.JPG" gives ".jpg"; a name with no extension gives "" and
    // is sent as octet-stream.
    const std::string extension = lower_ascii(file.extension().string());
    if (extension == ".jpg" || extension == ".jpeg") return "image/jpeg";
    return "application/octet-stream";
}

std::optional<std::vector<unsigned char>> read_attachment(const std::filesystem::path& file,
                                                          std::string& problem) {
    // A regular file only, read without blocking and no further than one byte past the limit.
    core::RegularFileBytes read = core::read_regular_file(file, kMailAttachmentByteLimit + 1);
    if (!read.ok()) {
        problem = "The attachment " + file.string() + " cannot be read: " + read.reason + ".";
        return std::nullopt;
    }
    // Because the read may take one byte past the limit, bytes.size() exceeds the limit when more
    // data is there, even if file_size reported less.
    if (read.file_size > kMailAttachmentByteLimit || read.bytes.size() > kMailAttachmentByteLimit) {
        problem = "The attachment " + file.string() + " is too large to send.";
        return std::nullopt;
    }
    return std::vector<unsigned char>(read.bytes.begin(), read.bytes.end());
}

// "1", "1 and 2", "1, 2 and 3".
std::string page_list(const std::vector<int>& pages) {
    std::string text;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // For {1, 2, 3}: i=1 is not the last, so it adds ", "; i=2 is the last, so it adds " and
        // ". The result is "1, 2 and 3". A single page gets no separator, and an empty list gives
        // "".
        if (i > 0) text += i + 1 == pages.size() ? " and " : ", ";
        text += std::to_string(pages[i]);
    }
    return text;
}

bool has_control(std::string_view text) {
    for (unsigned char c : text) {
        // Every C0 control and DEL counts, so a CR or LF that would split a header is caught,
        // while UTF-8 bytes of 0x80 and above pass.
        if (c < 0x20 || c == 0x7F) return true;
    }
    return false;
}

}  // namespace

platform::MailProgramResult send_mail(std::string_view mail_program, std::string recipient_name,
                                      std::string recipient_address, std::string originator_name,
                                      std::string originator_address, std::string subject, std::string body,
                                      const std::filesystem::path& attachment, int /*unused*/) {
    if (recipient_name.empty()) recipient_name = recipient_address;
    if (originator_name.empty()) originator_name = originator_address;
    if (body.empty()) body = kDefaultMailBody;

    platform::MailMessage message;
    message.from = {std::move(originator_name), std::move(originator_address)};
    message.to = {std::move(recipient_name), std::move(recipient_address)};
    message.subject = std::move(subject);
    message.body = std::move(body);
    if (!attachment.empty()) {
        std::string problem;
        auto bytes = read_attachment(attachment, problem);
        // A refused attachment returns before build_mail, so no program is started.
        if (!bytes) return {kMailRefused, problem, {}};
        message.attachment = platform::MailAttachment{attachment.filename().string(),
                                                      content_type_of(attachment), std::move(*bytes)};
    }
    const platform::BuiltMail built = platform::build_mail(message);
    if (!built.error.empty()) return {kMailRefused, built.error, {}};
    return platform::pipe_to_mail_program(mail_program, built.text);
}

EmailPagesOutcome send_email_pages(const EmailPagesRequest& request, const core::sett& settings,
                                   platform::Messages& messages) {
    EmailPagesOutcome outcome;
    // Everything that goes into a header is checked before the first page is written.
    // Blanks around an address (typed, or kept by the settings file for an empty text) are no part of it.
    const std::string to = core::trimmed(request.to_address);
    if (!platform::is_plain_mail_address(to)) {
        outcome.refused = true;
        // An empty address, or one with control characters, gets the general prompt; any other bad
        // address is quoted back in Windows-1252 for the message.
        messages.warning(to.empty() || has_control(to)
                             ? std::string("Please type one e-mail address to send the report to.")
                             : "\"" + platform::utf8_to_cp1252(to) +
                                   "\" is not one e-mail address. Please type one address, such as "
                                   "name@example.org.");
        return outcome;
    }
    // The settings texts are Windows-1252 and are converted to UTF-8 before the checks, so the
    // checks see the same text that goes into the headers.
    const std::string from = platform::cp1252_to_utf8(core::trimmed(settings.email));
    const std::string from_name = platform::cp1252_to_utf8(settings.doctor_first_name) + " " +
                                  platform::cp1252_to_utf8(settings.doctor_last_name);
    if (!platform::is_plain_mail_address(from) || has_control(from_name)) {
        outcome.refused = true;
        messages.warning(
            "The practice e-mail address in the settings is missing or is not one plain address, or the "
            "doctor's name holds a line break. Please correct the settings before sending.");
        return outcome;
    }

    std::string first_problem;
    // Each page is written and then sent before the next one. A write error stops the loop, but a
    // failed send does not, so later pages are still tried.
    for (int page = 1; page <= request.page_count; ++page) {
        const std::filesystem::path file = request.page_file(page);
        if (auto error = request.write_page(page, file)) {
            messages.error(*error);
            break;
        }
        outcome.pages_written.push_back(page);
        const platform::MailProgramResult result = send_mail(
            request.mail_program, {}, to, from_name, from,
            std::string(kReportMailSubject) + std::to_string(page), std::string(kReportMailBody), file, 1);
        if (result.code == 0) {
            outcome.pages_sent.push_back(page);
        } else {
            outcome.pages_failed.push_back(page);
            // Only the first failure's reason is kept; the later failures add only their page
            // numbers.
            if (first_problem.empty()) first_problem = result.problem;
        }
    }
    if (!outcome.pages_failed.empty()) {
        const char* pages = outcome.pages_failed.size() == 1 ? "Page " : "Pages ";
        // The mail program's reason, with what it wrote, comes last: it may run over several lines.
        messages.error(std::string(pages) + page_list(outcome.pages_failed) +
                       " of the report could not be sent; the pictures stay in the reports folder. " +
                       platform::utf8_to_cp1252(first_problem));
    }
    return outcome;
}

}  // namespace spiro::report
