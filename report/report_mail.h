#pragma once
// E-mail of report pages. Every page of the report shown is written as a JPEG picture in the reports folder
// and sent as a message of its own, with the picture as its only attachment, through the configured
// sendmail-compatible program (platform/mail_program.h).
//
// The typed address goes into the To header only (the program reads its recipients from the headers), and
// it must be one plain address: a line break, a second address or a leading "-" sends nothing. A page that
// could not be sent is reported once after all pages, with the pages concerned; success stays silent.
//
// The report window's "Send Email" calls report::send_report_email (ui/report/report_email.h) with its
// "To Email Address:" edit, the number of pages of the document in its preview, the JPEG page names of that
// document (consultation, trend or batch) and the one-page JPEG writer.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings_record.h"
#include "platform/mail_program.h"
#include "platform/messages.h"

namespace spiro::report {

// The body of a message when none is given.
inline constexpr std::string_view kDefaultMailBody = "Please see the attached file.";
// Subject of a report page's message: this text and the page number.
inline constexpr std::string_view kReportMailSubject = "Orvo Spirometer Report ";
// The one-line body of a report page's message.
inline constexpr std::string_view kReportMailBody =
    "Please find attached one page of the spirometer test report.";

// send_mail's result code when a header value or the attachment was refused before any program started.
inline constexpr int kMailRefused = -1;
// An attachment larger than this is refused (a report page is well under 2 MB).
inline constexpr std::uintmax_t kMailAttachmentByteLimit = 32 * 1024 * 1024;

// The general one-recipient, one-attachment sender (`sendMail`). Texts are UTF-8. An empty recipient name
// becomes the recipient address, an empty originator name the originator address, an empty body
// kDefaultMailBody; an empty attachment path sends no attachment. `unused` is taken and ignored, as callers
// pass it. Returns the mail program's result (0 sent, 1 no mail program, else its exit status) or
// kMailRefused with the reason.
platform::MailProgramResult send_mail(std::string_view mail_program, std::string recipient_name,
                                      std::string recipient_address, std::string originator_name,
                                      std::string originator_address, std::string subject, std::string body,
                                      const std::filesystem::path& attachment, int unused);

struct EmailPagesRequest {
    std::string to_address;  // as typed (UTF-8)
    int page_count = 0;
    // The JPEG file of page n (1-based) in the reports folder: the consultation's, the trend's or the
    // batch's page names.
    std::function<std::filesystem::path(int page)> page_file;
    // Writes page n to the file; returns the error text shown to the user, or nothing on success.
    std::function<std::optional<std::string>(int page, const std::filesystem::path& file)> write_page;
    std::string mail_program;  // from service.conf; empty: the default program (platform/mail_program.h)
};

struct EmailPagesOutcome {
    bool refused = false;            // the address or the sender was refused: nothing written or sent
    std::vector<int> pages_written;  // JPEG files written
    std::vector<int> pages_sent;     // accepted by the mail program
    std::vector<int> pages_failed;   // refused by the program, or no program
};

// Send Email: for each page, write its JPEG and send it from the practice address (`settings.email`) with
// the doctor's first and last name as display name (Windows-1252 texts of the settings). A JPEG that cannot
// be written ends the loop with its message.
EmailPagesOutcome send_email_pages(const EmailPagesRequest& request, const core::sett& settings,
                                   platform::Messages& messages);

}  // namespace spiro::report
