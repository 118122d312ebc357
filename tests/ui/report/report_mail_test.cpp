/*
 * Tests the mailing of report pages: `send_email_pages` writes each page through the request's
 * `write_page` callback into the file named by `page_file`, then hands one MIME message with that
 * page attached to a mail program, one run per page. The fixture builds requests against a fake
 * mail program and a temporary reports folder, counts the pages written and can make one chosen
 * page fail. The tests check headers, attachments, and the refusal of bad addresses before any
 * page is written or any program runs. They also check the error messages shown and the report
 * window's entry points, which read the mail program from `service.conf` in the data folder.
 */
#include "report/report_mail.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <fstream>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "report/report_state.h"
#include "support/fake_mail_program.h"
#include "support/mime_reader.h"
#include "support/temp_folder.h"
#include "support/window_test.h"
#include "ui/report/report_email.h"
#include "ui/report/report_window.h"
#include "workstation/workstation.h"

namespace spiro::report {
namespace {

// Sends report pages through a fake mail program; pages are white 2480 x 3508 JPEGs at quality 80, as the
// report's page files are.
class ReportMailTest : public ::testing::Test, protected test::WindowTestApplication {
  protected:
    // The reports folder is made up front because `write_page` saves into it and fails if it is
    // missing. The doctor's first name holds a single non-UTF-8 byte, so the From header only
    // matches if that name is converted to UTF-8 and encoded.
    ReportMailTest() {
        std::filesystem::create_directories(reports);
        settings.email = "clinic@example.org";
        settings.doctor_first_name = "Zo\xeb";  // Windows-1252 "Zoë"
        settings.doctor_last_name = "Berg";
    }

    // Page n goes to reports/base + n + ".jpg". With the default base, page 1 is
    // "Smith_John_12031960M_11.jpg" and page 2 is "Smith_John_12031960M_12.jpg", because the page
    // number is appended straight after the base's own trailing "1".
    EmailPagesRequest request(std::string to, int pages, const std::string& base = "Smith_John_12031960M_1") {
        EmailPagesRequest r;
        r.to_address = std::move(to);
        r.page_count = pages;
        r.page_file = [this, base](int n) { return reports / (base + std::to_string(n) + ".jpg"); };
        // Every call is counted, failing ones included, so tests can tell how far the loop got. A
        // `fail_page` of 0 matches no page, since pages count from 1; the failure text carries the
        // file name that a later message must show.
        r.write_page = [this](int n, const std::filesystem::path& file) -> std::optional<std::string> {
            ++pages_written;
            QImage page(2480, 3508, QImage::Format_RGB32);
            page.fill(Qt::white);
            if (fail_page == n || !page.save(QString::fromStdString(file.string()), "JPG", 80)) {
                return "Cannot write " + file.string();
            }
            return std::nullopt;
        };
        r.mail_program = program.path().string();
        return r;
    }

    test::TempFolder folder;
    std::filesystem::path reports = folder / "reports";
    // The fake program records each run, so `calls()`, `arguments(n)` and `message(n)` let a test
    // inspect what the nth send passed and piped in.
    test::FakeMailProgram program{folder.path()};
    core::sett settings;
    platform::ScriptedMessages messages;
    int pages_written = 0;
    int fail_page = 0;
};

TEST_F(ReportMailTest, TwoPagesSendTwoMessagesEachWithItsOwnPage) {
    const EmailPagesOutcome outcome = send_email_pages(request("patient@example.org", 2), settings, messages);

    EXPECT_EQ(outcome.pages_sent, (std::vector<int>{1, 2}));
    EXPECT_TRUE(messages.shown().empty());  // success is silent
    ASSERT_EQ(program.calls(), 2);
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        // With -t the program takes the recipients from the message headers; -i keeps a line
        // holding a lone dot from ending the message early.
        EXPECT_EQ(program.arguments(n), (std::vector<std::string>{"-i", "-t"}));
        const test::MimeMessage mail = test::read_mime(program.message(n));
        EXPECT_EQ(mail.headers.at("Subject"), "Orvo Spirometer Report " + std::to_string(n));
        // Dated, and each message its own identity.
        EXPECT_EQ(mail.headers.count("Date"), 1u);
        // Each Message-ID's domain is taken from the practice address.
        EXPECT_TRUE(mail.headers.at("Message-ID").ends_with("@example.org>"))
            << mail.headers.at("Message-ID");
        if (n == 2) {
            EXPECT_NE(mail.headers.at("Message-ID"),
                      test::read_mime(program.message(1)).headers.at("Message-ID"));
        }
        // "Zoë Berg" in UTF-8, encoded; the practice address as sender.
        EXPECT_EQ(mail.headers.at("From"), "=?UTF-8?B?Wm/DqyBCZXJn?= <clinic@example.org>");
        EXPECT_EQ(test::decode_words(mail.headers.at("From")), "Zo\xc3\xab Berg <clinic@example.org>");
        // The recipient's display name is its address.
        EXPECT_EQ(mail.headers.at("To"), "\"patient@example.org\" <patient@example.org>");
        ASSERT_EQ(mail.parts.size(), 2u);
        EXPECT_EQ(mail.parts[0].content, std::string(kReportMailBody));
        const std::string name = "Smith_John_12031960M_1" + std::to_string(n) + ".jpg";
        EXPECT_EQ(mail.parts[1].headers.at("Content-Disposition"), "attachment; filename=\"" + name + "\"");
        const std::string& jpeg = mail.parts[1].content;
        // The attachment is decoded back into an image to show that the whole JPEG survived the
        // MIME encoding.
        const QImage attached = QImage::fromData(reinterpret_cast<const uchar*>(jpeg.data()),
                                                 static_cast<int>(jpeg.size()), "JPG");
        EXPECT_EQ(attached.size(), QSize(2480, 3508));
        // The pictures stay in the reports folder.
        EXPECT_EQ(test::read_file_bytes(reports / name),
                  std::vector<unsigned char>(jpeg.begin(), jpeg.end()));
    }
}

// The display name is the first name, a blank and the last name; with both empty only the blank
// remains, and it is still quoted.
TEST_F(ReportMailTest, EmptyDoctorNamesGiveASingleBlankAsDisplayName) {
    settings.doctor_first_name.clear();
    settings.doctor_last_name.clear();
    send_email_pages(request("patient@example.org", 1), settings, messages);
    ASSERT_EQ(program.calls(), 1);
    EXPECT_EQ(test::read_mime(program.message(1)).headers.at("From"), "\" \" <clinic@example.org>");
}

// A trend document's base adds "Trend", so its page 1 is "…_1Trend1.jpg". The consultation's own
// "…_11.jpg" is prewritten with three marker bytes and must come through byte for byte.
TEST_F(ReportMailTest, ATrendDocumentSendsItsOwnPagesAndLeavesTheConsultationsPages) {
    const std::vector<unsigned char> own_page{'o', 'w', 'n'};
    test::write_file_bytes(reports / "Smith_John_12031960M_11.jpg", own_page);

    send_email_pages(request("patient@example.org", 1, "Smith_John_12031960M_1Trend"), settings, messages);

    ASSERT_EQ(program.calls(), 1);
    EXPECT_EQ(test::read_mime(program.message(1)).parts.at(1).headers.at("Content-Disposition"),
              "attachment; filename=\"Smith_John_12031960M_1Trend1.jpg\"");
    EXPECT_TRUE(std::filesystem::exists(reports / "Smith_John_12031960M_1Trend1.jpg"));
    EXPECT_EQ(test::read_file_bytes(reports / "Smith_John_12031960M_11.jpg"), own_page);
}

TEST_F(ReportMailTest, HostileAddressesSendAndWriteNothing) {
    // The cases are: an empty address, header injection by CR LF or LF, a leading dash the mail
    // program would read as an option, and two addresses separated by a comma or a blank.
    for (const char* to :
         {"", "a@example.org\r\nBcc: spy@example.org", "a@example.org\nBcc: spy@example.org",
          "-oQ/tmp/x@example.org", "a@example.org, b@example.org", "a@example.org b@example.org"}) {
        SCOPED_TRACE(to);
        // The shown messages are cleared every round, so each refusal must show exactly one
        // message of its own.
        messages.clear();
        const EmailPagesOutcome outcome = send_email_pages(request(to, 2), settings, messages);
        EXPECT_TRUE(outcome.refused);
        EXPECT_EQ(messages.shown().size(), 1u);
    }
    EXPECT_EQ(program.calls(), 0);  // the program never ran, so no option reached it
    EXPECT_EQ(pages_written, 0);
}

// Blanks around an address are no part of it: the settings file keeps an empty text as one blank, so a
// practice address typed after it arrived as " clinic@example.org"; a pasted recipient may carry blanks too.
TEST_F(ReportMailTest, BlanksAroundTheAddressesAreDroppedBeforeTheCheck) {
    // Blanks on both sides of the practice address and blanks plus a tab around the recipient are
    // all trimmed before the check.
    settings.email = " clinic@example.org ";
    const EmailPagesOutcome outcome =
        send_email_pages(request("  patient@example.org\t", 1), settings, messages);
    EXPECT_FALSE(outcome.refused);
    EXPECT_TRUE(messages.shown().empty());
    ASSERT_EQ(program.calls(), 1);
    const test::MimeMessage mail = test::read_mime(program.message(1));
    EXPECT_EQ(test::decode_words(mail.headers.at("From")), "Zo\xc3\xab Berg <clinic@example.org>");
    EXPECT_EQ(mail.headers.at("To"), "\"patient@example.org\" <patient@example.org>");
    // A practice address of blanks only is still missing.
    settings.email = " ";
    EXPECT_TRUE(send_email_pages(request("patient@example.org", 1), settings, messages).refused);
    // The count stays at 1 from the first send: the refused second call ran nothing.
    EXPECT_EQ(program.calls(), 1);
}

TEST_F(ReportMailTest, ABadPracticeAddressSendsNothing) {
    // The practice address gets the same checks as the recipient: empty, a leading dash, and an
    // injected header.
    for (const char* email : {"", "-t@example.org", "clinic@example.org\nBcc: spy@example.org"}) {
        messages.clear();
        settings.email = email;
        EXPECT_TRUE(send_email_pages(request("patient@example.org", 1), settings, messages).refused);
        EXPECT_EQ(messages.shown().size(), 1u);
    }
    settings.email = "clinic@example.org";
    // The doctor's name goes into the From header, so a line break in it must refuse the send as
    // well.
    settings.doctor_last_name = "Berg\r\nBcc: spy@example.org";
    EXPECT_TRUE(send_email_pages(request("patient@example.org", 1), settings, messages).refused);
    EXPECT_EQ(program.calls(), 0);
}

TEST_F(ReportMailTest, AMissingMailProgramWritesThePagesAndReportsOnce) {
    EmailPagesRequest r = request("patient@example.org", 2);
    // A path that does not exist: the pages are still written before each send fails, and both
    // failures are merged into one message naming the pages and the program path.
    r.mail_program = (folder / "no-such-sendmail").string();
    const EmailPagesOutcome outcome = send_email_pages(r, settings, messages);

    EXPECT_EQ(outcome.pages_failed, (std::vector<int>{1, 2}));
    EXPECT_TRUE(std::filesystem::exists(reports / "Smith_John_12031960M_11.jpg"));
    EXPECT_TRUE(std::filesystem::exists(reports / "Smith_John_12031960M_12.jpg"));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_NE(messages.shown()[0].text.find("Pages 1 and 2"), std::string::npos) << messages.shown()[0].text;
    EXPECT_NE(messages.shown()[0].text.find("no-such-sendmail"), std::string::npos);
}

// What the mail program said is what a clinic needs to mend it: a wrong address, a full queue, no relay.
TEST_F(ReportMailTest, AFailingMailProgramsOwnWordsAreShown) {
    std::filesystem::create_directories(folder / "refusing");
    // This fake exits with status 78 and prints the given line, which the error message must quote
    // alongside the exit status.
    const test::FakeMailProgram refusing(
        folder / "refusing", 78, "sendmail",
        "sendmail: fatal: open /etc/mail/sendmail.cf: No such file or directory");
    EmailPagesRequest r = request("patient@example.org", 2);
    r.mail_program = refusing.path().string();
    const EmailPagesOutcome outcome = send_email_pages(r, settings, messages);

    EXPECT_EQ(outcome.pages_failed, (std::vector<int>{1, 2}));
    ASSERT_EQ(messages.shown().size(), 1u);
    const std::string& shown = messages.shown()[0].text;
    EXPECT_EQ(messages.shown()[0].kind, platform::MessageKind::Error);
    EXPECT_NE(shown.find("Pages 1 and 2"), std::string::npos) << shown;
    EXPECT_NE(shown.find("exit status 78"), std::string::npos) << shown;
    EXPECT_NE(shown.find("sendmail: fatal: open /etc/mail/sendmail.cf: No such file or directory"),
              std::string::npos)
        << shown;
}

// With no mail program set, "sendmail" is taken from the PATH: the page goes out dated, identified and
// with its picture.
TEST_F(ReportMailTest, WithNoMailProgramSetSendmailOnThePathSendsThePage) {
    std::filesystem::create_directories(folder / "bin");
    const test::FakeMailProgram sendmail(folder / "bin", 0, "sendmail");
    // PATH is restored straight after the call and before any ASSERT, so a failing check cannot
    // return early and leave the changed PATH behind for later tests.
    const char* old_path = std::getenv("PATH");
    const std::string saved = old_path ? old_path : "";
    setenv("PATH", ((folder / "bin").string() + ":" + saved).c_str(), 1);  // the script needs cat
    EmailPagesRequest r = request("patient@example.org", 1);
    // An empty mail program makes the send look up "sendmail" on the PATH, which here finds the
    // fake placed first.
    r.mail_program.clear();
    const EmailPagesOutcome outcome = send_email_pages(r, settings, messages);
    setenv("PATH", saved.c_str(), 1);

    EXPECT_EQ(outcome.pages_sent, (std::vector<int>{1}));
    ASSERT_EQ(sendmail.calls(), 1);
    const test::MimeMessage mail = test::read_mime(sendmail.message(1));
    EXPECT_EQ(mail.headers.count("Date"), 1u);
    EXPECT_EQ(mail.headers.count("Message-ID"), 1u);
    ASSERT_EQ(mail.parts.size(), 2u);
    EXPECT_EQ(mail.parts[1].headers.at("Content-Type"), "image/jpeg; name=\"Smith_John_12031960M_11.jpg\"");
    EXPECT_EQ(mail.parts[1].content.substr(0, 3), "\xFF\xD8\xFF");  // a JPEG's start
}

TEST_F(ReportMailTest, APageThatCannotBeWrittenEndsTheLoopWithItsMessage) {
    // With three pages, page 1 is written and sent, the write of page 2 fails and the loop stops.
    // That gives 2 writes, 1 run and page 3 never tried.
    fail_page = 2;
    const EmailPagesOutcome outcome = send_email_pages(request("patient@example.org", 3), settings, messages);
    EXPECT_EQ(outcome.pages_sent, (std::vector<int>{1}));
    EXPECT_EQ(program.calls(), 1);
    EXPECT_EQ(pages_written, 2);  // page 3 is never tried
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_NE(messages.shown()[0].text.find("Smith_John_12031960M_12.jpg"), std::string::npos);

    // An unwritable reports folder: the first page fails and nothing is sent.
    messages.clear();
    fail_page = 0;
    // With the folder gone the first save fails, so no program runs; the call count stays at 1
    // from the first half.
    std::filesystem::remove_all(reports);
    send_email_pages(request("patient@example.org", 2), settings, messages);
    EXPECT_EQ(program.calls(), 1);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].kind, platform::MessageKind::Error);
}

// `send_report_email` takes the settings from the workstation and the mail program from the
// `mail_program=` line of `service.conf` in the data folder. `request("", 1)` is used only for its
// two callbacks.
TEST_F(ReportMailTest, TheReportWindowsEntryUsesTheMailProgramOfServiceConf) {
    workstation::Workstation ws;
    ws.core->data_folder = folder.path();
    *ws.settings = settings;
    platform::VirtualTime time;
    core::WindowContext context{ws, messages, time};
    const EmailPagesRequest pages = request("", 1);
    std::ofstream(folder / "service.conf") << "mail_program=" << program.path().string() << "\n";

    const EmailPagesOutcome outcome = send_report_email(context, QString::fromUtf8("patient@example.org"), 1,
                                                        pages.page_file, pages.write_page);
    EXPECT_EQ(outcome.pages_sent, (std::vector<int>{1}));
    EXPECT_EQ(program.calls(), 1);
}

// The page names come from the current consultation's file stem: "Smith_John_1.spi" gives
// "Smith_John_1" + n + ".jpg". With `second_page` set, the report has two pages.
TEST_F(ReportMailTest, TheReportWindowSendsEveryPageOfItsDocumentUnderItsPageNames) {
    auto ws = std::make_unique<workstation::Workstation>();
    ws->core->data_folder = folder.path();
    *ws->settings = settings;
    ws->settings->reports_folder = reports.string();
    ws->settings->second_page = 1;  // an FVC report on two pages
    ws->session->last_name = "Smith";
    ws->core->store.current_consultation = (folder / "Smith_John_1.spi").string();
    platform::VirtualTime time;
    core::WindowContext context{*ws, messages, time};
    std::ofstream(folder / "service.conf") << "mail_program=" << program.path().string() << "\n";
    ReportWindow window(context);
    // `do_show` composes the document that the window will mail.
    window.do_show(nullptr, "");
    ASSERT_EQ(window.document().pages.size(), 2u);

    EXPECT_EQ(window.send_email(QStringLiteral("patient@example.org")).pages_sent, (std::vector<int>{1, 2}));
    ASSERT_EQ(program.calls(), 2);
    for (int n = 1; n <= 2; ++n) {
        const test::MimeMessage mail = test::read_mime(program.message(n));
        EXPECT_EQ(mail.headers.at("Subject"), "Orvo Spirometer Report " + std::to_string(n));
        const std::string name = "Smith_John_1" + std::to_string(n) + ".jpg";
        EXPECT_EQ(mail.parts.at(1).headers.at("Content-Disposition"),
                  "attachment; filename=\"" + name + "\"");
        const std::string& jpeg = mail.parts.at(1).content;
        EXPECT_EQ(QImage::fromData(reinterpret_cast<const uchar*>(jpeg.data()), static_cast<int>(jpeg.size()))
                      .size(),
                  QSize(2480, 3508));
        EXPECT_TRUE(std::filesystem::exists(reports / name));
    }

    // The same document as a trend report: its own names, the consultation's pages untouched.
    const std::vector<unsigned char> consultation_page = test::read_file_bytes(reports / "Smith_John_11.jpg");
    // Switching to a trend report makes the same window send under "Trend" names, as the third and
    // fourth runs of the program.
    ws->report->print_from_patients = 1;
    window.send_email(QStringLiteral("patient@example.org"));
    ASSERT_EQ(program.calls(), 4);
    EXPECT_EQ(test::read_mime(program.message(3)).parts.at(1).headers.at("Content-Disposition"),
              "attachment; filename=\"Smith_John_1Trend1.jpg\"");
    EXPECT_TRUE(std::filesystem::exists(reports / "Smith_John_1Trend1.jpg"));
    EXPECT_EQ(test::read_file_bytes(reports / "Smith_John_11.jpg"), consultation_page);
}

// `send_mail` is called directly with empty texts apart from the two addresses and with no
// attachment. Each display name falls back to its address, the body falls back to a fixed
// sentence, and the message keeps a single part.
TEST(SendMail, DefaultsFillEmptyTexts) {
    test::TempFolder folder;
    const test::FakeMailProgram program(folder.path());
    const platform::MailProgramResult result =
        send_mail(program.path().string(), "", "to@example.org", "", "from@example.org", "", "", {}, 1);
    EXPECT_EQ(result.code, 0) << result.problem;
    const test::MimeMessage mail = test::read_mime(program.message(1));
    EXPECT_EQ(mail.headers.at("From"), "\"from@example.org\" <from@example.org>");
    EXPECT_EQ(mail.headers.at("To"), "\"to@example.org\" <to@example.org>");
    EXPECT_EQ(mail.headers.at("Subject"), "");
    ASSERT_EQ(mail.parts.size(), 1u);  // no attachment
    EXPECT_EQ(mail.parts[0].content, "Please see the attached file.");
}

}  // namespace
}  // namespace spiro::report
