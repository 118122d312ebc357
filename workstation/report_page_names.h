#pragma once
// Names of the report's page files in the reports folder. A consultation's pages are named after its file:
// `base` is the consultation file's name without its last four characters (".spi"):
//     metafile pages  base + "Test" + n + ".emf"   (with the patient ID: base + " ID" + id + " Test" + n +
//     ".emf") JPEG pages      base + n + ".jpg"
// A trend document writes only "Trend" names (base + "Trend" + n + ".emf" or base + " ID" + id + " Trend" + n
// +
// ".emf"; base + "Trend" + n + ".jpg"), so it never replaces a consultation's own pages. A batch document
// takes the base "Batch <yyyy-mm-dd hhHmmMssS>" from the batch's start. A print to a PDF file is offered
// the name base + ".pdf" (a trend document base + "Trend.pdf"). Every name passes the file-name sanitiser
// and must lie inside the reports folder.
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/test_store.h"
#include "patients/consultation_name.h"

namespace spiro::workstation {

enum class PageDocumentKind { consultation, trend, batch };

struct PageNaming {
    PageDocumentKind kind = PageDocumentKind::consultation;
    std::filesystem::path reports_folder;
    std::string base;  // Windows-1252
    std::uint8_t report_id = 0;
    std::string patient_id;  // Windows-1252
};

// The base of a consultation's pages: its file name without the last four characters.
std::string consultation_page_base(const std::string& current_consultation);

// The base of a batch document's pages: "Batch 2024-05-17 09H05M03S" for a batch started then.
std::string batch_page_base(int year, int month, int day, int hour, int minute, int second);

// The path of page n's metafile and JPEG file, or why it cannot be built.
patients::BuiltPath emf_page_path(const PageNaming& naming, int page);
patients::BuiltPath jpeg_page_path(const PageNaming& naming, int page);
// The PDF file that a print to a file is offered.
patients::BuiltPath pdf_print_path(const PageNaming& naming);

// The name a print job and a PDF file carry (Windows-1252): the patient and the consultation's date and
// time, the one its file name and the PDF file's name carry, "Smith, Anna 2024-03-05 09:30" ("Smith, Anna
// Trend 2024-03-05 09:30" for a trend document); the test session's time (its last Start) only for a
// session without a consultation date. A batch document's is its base. Without any date only the names;
// without names "Spirometry report".
std::string print_document_name(const core::ses& session, const PageNaming& naming);

}  // namespace spiro::workstation
