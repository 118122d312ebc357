/*
 * Builds the file names of a report's pages and the title of its print job. A base string comes
 * either from the consultation file's name or from a batch's start time. The EMF, JPEG and PDF
 * builders add a kind word and a page number to that base, and patients::name_in_folder turns the
 * result into a path in the reports folder. print_document_name works apart from the paths: it
 * builds the title from the session's names and dates.
 */
#include "workstation/report_page_names.h"

#include <cstdio>

namespace spiro::workstation {

std::string consultation_page_base(const std::string& current_consultation) {
    // A name of four characters or fewer gives an empty base. For example, "Smith 2024.spi" (14
    // characters) gives "Smith 2024".
    const std::string name = patients::name_text(std::filesystem::path(current_consultation).filename());
    return name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
}

std::string batch_page_base(int year, int month, int day, int hour, int minute, int second) {
    char text[64];
    // The zero padding fixes the minimum widths only. A year of 12345 still prints all five
    // digits, and snprintf cuts the text at 63 characters.
    std::snprintf(text, sizeof text, "Batch %04d-%02d-%02d %02dH%02dM%02dS", year, month, day, hour, minute,
                  second);
    return text;
}

patients::BuiltPath emf_page_path(const PageNaming& naming, int page) {
    // A batch document also gets "Test", because only the trend kind chooses "Trend".
    const std::string word = naming.kind == PageDocumentKind::trend ? "Trend" : "Test";
    // With report_id 1, base "Smith", patient_id "42" and page 3, the stem is "Smith ID42 Test3".
    // With any other report_id it is "SmithTest3".
    const std::string stem = naming.report_id == 1
                                 ? naming.base + " ID" + naming.patient_id + " " + word + std::to_string(page)
                                 : naming.base + word + std::to_string(page);
    return patients::name_in_folder(naming.reports_folder, stem, ".emf");
}

patients::BuiltPath jpeg_page_path(const PageNaming& naming, int page) {
    // Consultation and batch JPEG pages carry no word, so base "Smith" on page 2 gives
    // "Smith2.jpg".
    const std::string word = naming.kind == PageDocumentKind::trend ? "Trend" : "";
    return patients::name_in_folder(naming.reports_folder, naming.base + word + std::to_string(page), ".jpg");
}


patients::BuiltPath pdf_print_path(const PageNaming& naming) {
    const std::string word = naming.kind == PageDocumentKind::trend ? "Trend" : "";
    return patients::name_in_folder(naming.reports_folder, naming.base + word, ".pdf");
}

std::string print_document_name(const core::ses& session, const PageNaming& naming) {
    // A batch title is the base alone, with no names or date.
    if (naming.kind == PageDocumentKind::batch) return naming.base;
    std::string name = session.last_name;
    // The comma is added only when both names are present.
    if (!session.first_name.empty()) name += (name.empty() ? "" : ", ") + session.first_name;
    if (name.empty()) name = "Spirometry report";
    if (naming.kind == PageDocumentKind::trend) name += " Trend";
    const auto add_time = [&name](int year, int month, int day, int hour, int minute) {
        char when[48];
        std::snprintf(when, sizeof when, " %04d-%02d-%02d %02d:%02d", year, month, day, hour, minute);
        name += when;
    };
    // The consultation date is used when its year, month and day are all nonzero. Hour and minute
    // are not checked, so zeros print as "00:00". For example, 2023, 11, 2, 14, 7 appends "
    // 2023-11-02 14:07".
    if (session.consult_year != 0 && session.consult_month != 0 && session.consult_day != 0) {
        add_time(session.consult_year, session.consult_month, session.consult_day, session.consult_hour,
                 session.consult_minute);
    } else if (session.test_year != 0 && session.test_month != 0 && session.test_day != 0) {
        add_time(session.test_year, session.test_month, session.test_day, session.test_hour,
                 session.test_minute);
    }
    return name;
}

}  // namespace spiro::workstation
