#include "workstation/report_page_names.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace spiro::workstation {
namespace {

TEST(ReportPageNames, NamesByDocumentKindReportIdAndPageInsideTheReportsFolder) {
    test::TempFolder folder;
    const std::string base = consultation_page_base("/data/tests/Doe, Jane (7 Apr 2015  09H05M03).spi");
    EXPECT_EQ(base, "Doe, Jane (7 Apr 2015  09H05M03)");
    const std::string batch = batch_page_base(2024, 5, 17, 9, 5, 3);
    EXPECT_EQ(batch, "Batch 2024-05-17 09H05M03S");

    struct Case {
        PageDocumentKind kind;
        std::string base;
        std::uint8_t report_id;
        std::string patient_id;
        int page;
        std::string emf;
        std::string jpeg;
    };
    const std::vector<Case> cases = {
        {PageDocumentKind::consultation, "Smith", 0, "A12", 1, "SmithTest1.emf", "Smith1.jpg"},
        {PageDocumentKind::consultation, "Smith", 0, "A12", 3, "SmithTest3.emf", "Smith3.jpg"},
        {PageDocumentKind::consultation, "Smith", 1, "A12", 1, "Smith IDA12 Test1.emf", "Smith1.jpg"},
        {PageDocumentKind::trend, "Smith", 0, "A12", 2, "SmithTrend2.emf", "SmithTrend2.jpg"},
        {PageDocumentKind::trend, "Smith", 1, "A12", 1, "Smith IDA12 Trend1.emf", "SmithTrend1.jpg"},
        {PageDocumentKind::batch, batch, 0, "", 2, batch + "Test2.emf", batch + "2.jpg"},
        // Hostile patient IDs stay one name inside the folder.
        {PageDocumentKind::consultation, "Smith", 1, "../x", 1, "Smith ID.._x Test1.emf", "Smith1.jpg"},
        {PageDocumentKind::consultation, "Smith", 1, "a/b", 1, "Smith IDa_b Test1.emf", "Smith1.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.emf);
        const PageNaming naming{c.kind, folder.path(), c.base, c.report_id, c.patient_id};
        const auto emf = emf_page_path(naming, c.page);
        const auto jpeg = jpeg_page_path(naming, c.page);
        ASSERT_TRUE(emf.ok()) << emf.error;
        ASSERT_TRUE(jpeg.ok()) << jpeg.error;
        EXPECT_EQ(emf.path, folder.path() / c.emf);
        EXPECT_EQ(jpeg.path, folder.path() / c.jpeg);
    }
}

// A print to a file is named like the page files, and the print job and the PDF carry the patient and the
// consultation's date and time, so that a printer queue or a folder of PDF files tells reports apart.
TEST(ReportPageNames, PrintToAFileAndThePrintJobsName) {
    test::TempFolder folder;
    core::ses session;
    session.last_name = "M\xfcller";  // Windows-1252 "Müller"
    session.first_name = "Jos\xe9";
    // The consultation of 5 Mar 2024 09:07 whose last test started at 09:41: the consultation's time names
    // the report, as its file name does (the page's header shows the first test's time).
    session.consult_year = 2024;
    session.consult_month = 3;
    session.consult_day = 5;
    session.consult_hour = 9;
    session.consult_minute = 7;
    session.test_year = 2024;
    session.test_month = 3;
    session.test_day = 5;
    session.test_hour = 9;
    session.test_minute = 41;
    const std::string batch = batch_page_base(2024, 5, 17, 9, 5, 3);

    struct Case {
        PageDocumentKind kind;
        std::string base;
        std::string pdf;
        std::string name;
    };
    const Case cases[] = {
        {PageDocumentKind::consultation, "Smith", "Smith.pdf", "M\xfcller, Jos\xe9 2024-03-05 09:07"},
        {PageDocumentKind::trend, "Smith", "SmithTrend.pdf", "M\xfcller, Jos\xe9 Trend 2024-03-05 09:07"},
        {PageDocumentKind::batch, batch, batch + ".pdf", batch},  // many patients: the batch's own name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pdf);
        const PageNaming naming{c.kind, folder.path(), c.base, 1, "A12"};
        const auto pdf = pdf_print_path(naming);
        ASSERT_TRUE(pdf.ok()) << pdf.error;
        EXPECT_EQ(pdf.path, folder.path() / c.pdf);
        EXPECT_EQ(print_document_name(session, naming), c.name);
    }

    // A session without a consultation date: its test time; neither: the names alone; no names either: a
    // general name.
    const PageNaming naming{PageDocumentKind::consultation, folder.path(), "Smith", 0, ""};
    session.consult_year = 0;
    EXPECT_EQ(print_document_name(session, naming), "M\xfcller, Jos\xe9 2024-03-05 09:41");
    session.test_year = 0;
    EXPECT_EQ(print_document_name(session, naming), "M\xfcller, Jos\xe9");
    session.last_name.clear();
    EXPECT_EQ(print_document_name(session, naming), "Jos\xe9");
    session.first_name.clear();
    EXPECT_EQ(print_document_name(session, naming), "Spirometry report");
}

}  // namespace
}  // namespace spiro::workstation
