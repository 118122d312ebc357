#include "ui/report/report_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/atomic_file.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "report/canvas.h"
#include "report/report_state.h"
#include "support/temp_folder.h"
#include "support/window_test.h"
#include "workstation/workstation.h"

namespace spiro::report {
namespace {

// A document of `pages` pages, each with its number as a text.
Document numbered(int pages) {
    Document d;
    Canvas canvas(d);
    for (int p = 1; p <= pages; ++p) {
        if (p > 1) canvas.new_page();
        canvas.text_out(1000, 1000, "page " + std::to_string(p));
    }
    return d;
}

// Pages of a PDF file: its page objects counted.
int pdf_pages(const std::filesystem::path& file) {
    const auto bytes = core::read_whole_file(file).value_or(std::vector<std::uint8_t>{});
    const std::string text(bytes.begin(), bytes.end());
    int n = 0;
    for (std::size_t at = text.find("/Type /Page"); at != std::string::npos;
         at = text.find("/Type /Page", at + 1)) {
        if (text.compare(at, 12, "/Type /Pages") != 0) ++n;
    }
    return n;
}

class ReportWindowTest : public test::WindowTest {
  protected:
    ReportWindowTest() {
        ws->settings->reports_folder = folder.path().string();
        ws->core->store.current_consultation = (folder / "Smith Anna.spi").string();
        window = std::make_unique<ReportWindow>(context);
    }

    QString label() const { return window->findChild<QLabel*>("page_label")->text(); }
    QPushButton* button(const char* name) const { return window->findChild<QPushButton*>(name); }

    // Prints with the dialog answered by `choice` (nothing: cancelled) into a PDF file.
    // The file is chosen in the dialog, as a user does.
    int print(std::optional<PrintChoice> choice, const std::string& name) {
        const auto file = folder / name;
        window->set_print_dialog([choice, file](QPrinter& printer, int, int) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(file.string()));
            return choice;
        });
        window->print();
        return std::filesystem::exists(file) ? pdf_pages(file) : 0;
    }

    test::TempFolder folder;
    std::unique_ptr<ReportWindow> window;
};

TEST_F(ReportWindowTest, PageLabelAndArrowsFollowTheDocumentAndThePageShown) {
    EXPECT_EQ(label(), "No Page");
    window->preview().set_document(numbered(1));
    EXPECT_EQ(label(), "1 of 1");
    EXPECT_FALSE(button("previous_page")->isEnabled());
    EXPECT_FALSE(button("next_page")->isEnabled());

    window->preview().set_document(numbered(2));
    EXPECT_EQ(label(), "1 of 2");
    EXPECT_FALSE(button("previous_page")->isEnabled());
    EXPECT_TRUE(button("next_page")->isEnabled());
    button("next_page")->click();
    EXPECT_EQ(label(), "2 of 2");
    EXPECT_TRUE(button("previous_page")->isEnabled());
    EXPECT_FALSE(button("next_page")->isEnabled());
    button("previous_page")->click();
    EXPECT_EQ(window->preview().current_page(), 1);
}

TEST_F(ReportWindowTest, ZoomItemsChangeThePagesSizeOnScreen) {
    window->preview().resize(600, 800);
    window->preview().set_document(numbered(1));
    window->preview().set_zoom(PreviewZoom::percent, 100);
    const QSize full = window->preview().page_pixels();
    // 100 % is the physical size: 210 mm at the screen's dots per inch.
    EXPECT_NEAR(full.width(), 210 / 25.4 * window->preview().logicalDpiX(), 1.0);
    window->preview().set_zoom(PreviewZoom::percent, 50);
    EXPECT_NEAR(window->preview().page_pixels().width(), full.width() / 2.0, 1.0);
    window->preview().set_zoom(PreviewZoom::percent, 200);
    EXPECT_NEAR(window->preview().page_pixels().width(), full.width() * 2.0, 2.0);
    window->preview().set_zoom(PreviewZoom::whole_page);
    const QSize whole = window->preview().page_pixels();
    EXPECT_LE(whole.height(), window->preview().viewport()->height());
    EXPECT_LE(whole.width(), window->preview().viewport()->width());
}

TEST_F(ReportWindowTest, PrintTakesAllTheSelectionOrARangeAndReportsProgress) {
    window->preview().set_document(numbered(3));
    EXPECT_EQ(print(PrintChoice{PrintRange::all, 1, 3}, "all.pdf"), 3);
    window->preview().set_current_page(2);
    EXPECT_EQ(print(PrintChoice{PrintRange::selection, 2, 2}, "selection.pdf"), 1);
    EXPECT_EQ(print(PrintChoice{PrintRange::pages, 2, 3}, "range.pdf"), 2);

    // The captions of the last print: page 1 of 2 at 0 %, page 2 of 2 at 50 %, then at 100 % the window's
    // own caption again.
    const auto& seen = window->captions_seen();
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(seen.end() - 3, seen.end()),
              (std::vector<std::string>{"%0 - Printing page 1 of 2...", "%50 - Printing page 2 of 2...",
                                        "Print Preview"}));
}

// Once a print is over, printed, cancelled or failed, the title bar no longer tells of a print: the window
// shows "Print Preview", as before the print. (An empty title is not what the screen shows: the window
// manager keeps the last one.)
TEST_F(ReportWindowTest, AfterEveryPrintTheCaptionNoLongerTellsOfAPrint) {
    struct Case {
        const char* what;
        int pages;
        std::optional<PrintChoice> choice;
        std::string file;  // inside `folder`; a missing folder cannot be written
        std::vector<std::string> captions;  // those the print went through
    };
    const Case cases[] = {
        // One page of one: the first page starts at 0 %; after it the print is at 100 %.
        {"one page of one", 1, PrintChoice{PrintRange::all, 1, 1}, "one.pdf",
         {"%0 - Printing page 1 of 1...", "Print Preview"}},
        // Pages 2 and 3 of 3: two pages, the second at 1 * 100 / 2 = 50 %.
        {"a range", 3, PrintChoice{PrintRange::pages, 2, 3}, "range.pdf",
         {"%0 - Printing page 1 of 2...", "%50 - Printing page 2 of 2...", "Print Preview"}},
        {"cancelled", 2, std::nullopt, "cancelled.pdf", {}},
        {"cannot be written", 1, PrintChoice{PrintRange::all, 1, 1}, "no such folder/failed.pdf",
         {"Print Preview"}},
    };
    for (const Case& c : cases) {
        window->preview().set_document(numbered(c.pages));
        const std::size_t before = window->captions_seen().size();
        print(c.choice, c.file);
        const auto& seen = window->captions_seen();
        EXPECT_EQ(std::vector<std::string>(seen.begin() + static_cast<std::ptrdiff_t>(before), seen.end()),
                  c.captions)
            << c.what;
        EXPECT_EQ(window->windowTitle().toStdString(), "Print Preview") << c.what;
    }
    ASSERT_EQ(messages.shown().size(), 1u);  // the file that cannot be written
}

TEST_F(ReportWindowTest, CancelledOrBusyPrintPrintsNothingButStillWritesTheMetafilePages) {
    window->preview().set_document(numbered(2));
    ws->settings->auto_metafile = 1;
    EXPECT_EQ(print(std::nullopt, "cancelled.pdf"), 0);
    EXPECT_TRUE(std::filesystem::exists(folder / "Smith AnnaTest2.emf"));

    std::filesystem::remove(folder / "Smith AnnaTest1.emf");
    window->preview().set_state(PreviewState::composing);
    EXPECT_EQ(print(PrintChoice{PrintRange::all, 1, 2}, "busy.pdf"), 0);
    EXPECT_TRUE(std::filesystem::exists(folder / "Smith AnnaTest1.emf"));

    // A trend document's metafile pages go only under its Trend names.
    window->preview().set_state(PreviewState::idle);
    ws->report->print_from_patients = 1;
    std::filesystem::remove(folder / "Smith AnnaTest1.emf");
    print(std::nullopt, "trend.pdf");
    EXPECT_TRUE(std::filesystem::exists(folder / "Smith AnnaTrend1.emf"));
    EXPECT_FALSE(std::filesystem::exists(folder / "Smith AnnaTest1.emf"));
    EXPECT_TRUE(messages.shown().empty());
}

// PDF's text strings: UTF-16, high byte first, after the byte order mark, with "(", ")" and "\\" escaped.
std::string pdf_text_string(const QString& text) {
    std::string out = "(\xFE\xFF";
    for (const QChar c : text) {
        for (const char byte : {static_cast<char>(c.unicode() >> 8), static_cast<char>(c.unicode() & 0xFF)}) {
            if (byte == '(' || byte == ')' || byte == '\\') out += '\\';
            out += byte;
        }
    }
    return out + ")";
}

// With no printer queue the report can still be printed, to a PDF file: the dialog starts on a file in the
// reports folder named like the page files, and the job and the file carry the patient and the test time.
TEST_F(ReportWindowTest, WithoutAPrinterTheReportPrintsToAPdfFileInTheReportsFolder) {
    ws->session->last_name = "Smith";
    ws->session->first_name = "Anna";
    ws->session->test_year = 2024;
    ws->session->test_month = 3;
    ws->session->test_day = 5;
    ws->session->test_hour = 9;
    ws->session->test_minute = 30;
    EXPECT_FALSE(button("SpeedButton4")->isEnabled());  // no page yet
    window->preview().set_document(numbered(2));
    EXPECT_TRUE(button("SpeedButton4")->isEnabled());

    QString offered_file, offered_name;
    bool to_pdf = false;
    window->set_print_dialog([&](QPrinter& printer, int pages, int) -> std::optional<PrintChoice> {
        offered_file = printer.outputFileName();
        offered_name = printer.docName();
        to_pdf = printer.outputFormat() == QPrinter::PdfFormat;
        return PrintChoice{PrintRange::all, 1, pages};  // confirmed as offered
    });
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        window->print();
        EXPECT_TRUE(to_pdf);
        EXPECT_EQ(offered_file.toStdString(), (folder / "Smith Anna.pdf").string());
    } else {
        // A machine with a printer queue: the dialog starts on the queue; the file is the user's choice.
        window->printer().setOutputFileName(QString::fromStdString((folder / "x.pdf").string()));
        window->print();
        EXPECT_EQ(offered_file.toStdString(), (folder / "Smith Anna.pdf").string());
    }
    EXPECT_EQ(offered_name, "Smith, Anna 2024-03-05 09:30");
    const auto file = folder / "Smith Anna.pdf";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(pdf_pages(file), 2);
    const auto bytes = core::read_whole_file(file).value_or(std::vector<std::uint8_t>{});
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("/Title " + pdf_text_string(offered_name)),
              std::string::npos);
    EXPECT_TRUE(messages.shown().empty());

    // A trend document: its own file and name.
    ws->report->print_from_patients = 1;
    window->print();
    EXPECT_EQ(offered_file.toStdString(), (folder / "Smith AnnaTrend.pdf").string());
    EXPECT_EQ(offered_name, "Smith, Anna Trend 2024-03-05 09:30");
    EXPECT_TRUE(std::filesystem::exists(folder / "Smith AnnaTrend.pdf"));
}

// A PDF file holds the patient's report: a new one is made with mode 0600 whatever the umask leaves (022
// would give 0644); a file that is replaced keeps its own mode, as the consultation files do.
TEST_F(ReportWindowTest, APdfFileIsMadeForItsOwnerOnly) {
    window->preview().set_document(numbered(1));
    namespace fs = std::filesystem;
    const ::mode_t umask_before = ::umask(022);
    EXPECT_EQ(print(PrintChoice{PrintRange::all, 1, 1}, "new.pdf"), 1);
    EXPECT_EQ(fs::status(folder / "new.pdf").permissions(), fs::perms::owner_read | fs::perms::owner_write);

    const auto kept = folder / "kept.pdf";
    test::write_file_bytes(kept, std::vector<unsigned char>{'x'});
    const fs::perms group_read = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(kept, group_read);
    EXPECT_EQ(print(PrintChoice{PrintRange::all, 1, 1}, "kept.pdf"), 1);
    EXPECT_EQ(fs::status(kept).permissions(), group_read);
    ::umask(umask_before);
    EXPECT_TRUE(messages.shown().empty());
}

// A PDF file that cannot be made printed nothing and said nothing.
TEST_F(ReportWindowTest, APrintThatCannotBeWrittenSaysSo) {
    window->preview().set_document(numbered(1));
    const auto missing = folder / "no such folder" / "report.pdf";
    window->set_print_dialog([&](QPrinter& printer, int, int) -> std::optional<PrintChoice> {
        printer.setOutputFileName(QString::fromStdString(missing.string()));
        return PrintChoice{};
    });
    window->print();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].kind, platform::MessageKind::Error);
    EXPECT_NE(messages.shown()[0].text.find(missing.string()), std::string::npos) << messages.shown()[0].text;
    EXPECT_EQ(window->captions_seen().back(), "Print Preview");
}

TEST_F(ReportWindowTest, PrintButtonByWorkMode) {
    ws->session->last_name = "Smith";
    ws->report->report_page_two = 1;
    struct Case {
        std::int32_t work_mode;
        std::uint8_t patient_selected;
        std::string path;
        bool shown;
        bool message;
    };
    for (const Case& c : {Case{1, 1, "x.spi", false, true}, Case{3, 1, "x.spi", false, false},
                          Case{5, 1, "x.spi", false, false}, Case{2, 0, "x.spi", false, false},
                          Case{2, 1, "", false, false}, Case{2, 1, "x.spi", true, false}}) {
        SCOPED_TRACE(c.work_mode);
        messages.clear();
        window->hide();
        ws->core->store.work_mode = core::WorkMode{c.work_mode};
        ws->core->store.patient_selected = c.patient_selected;
        ws->core->store.consultation_path = c.path;
        EXPECT_EQ(print_button(*window, context), c.shown);
        EXPECT_EQ(window->isVisible(), c.shown);
        EXPECT_EQ(messages.shown().size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(messages.shown()[0].text, "Save first then print.");
            EXPECT_EQ(messages.shown()[0].kind, platform::MessageKind::Warning);
            EXPECT_EQ(messages.shown()[0].buttons, platform::Buttons::Ok);
        }
    }
    // Shown in work mode 2: the composer's one FVC page of the session in memory.
    EXPECT_EQ(window->document().pages.size(), 1u);
    EXPECT_EQ(label(), "1 of 1");
    EXPECT_EQ(ws->report->report_built, 1);
}

// The clinician reads the address before the pages go: the edit shows an address of 40 characters whole.
TEST_F(ReportWindowTest, TheEmailAddressEditShowsAFortyCharacterAddressWhole) {
    window->show();
    QApplication::processEvents();
    auto* edit = window->findChild<QLineEdit*>("email_address");
    ASSERT_NE(edit, nullptr);
    const QString address = QStringLiteral("reception.desk@northside-practice.org.uk");
    ASSERT_EQ(address.size(), 40);
    edit->setText(address);
    // The room the edit gives its text: its contents less the text margins and Qt's 2 pixels a side.
    const QMargins margins = edit->textMargins();
    const int room = edit->contentsRect().width() - margins.left() - margins.right() - 4;
    EXPECT_GE(room, edit->fontMetrics().horizontalAdvance(address)) << edit->width();
}

}  // namespace
}  // namespace spiro::report
