#pragma once
// Everything a report composition reads, as plain values: the composer and its drawers read nothing else
// (no window, no Workstation). The caller fills it from the program's state; tests fill it with fixtures.
// The pointed-to records must outlive the composition and are never written through.
#include <cstdint>
#include <memory>
#include <string>

#include "core/settings_record.h"
#include "core/consultation_store.h"
#include "core/trend_record.h"
#include "core/ui_texts.h"
#include "predicted/gli_block.h"
#include "predicted/interpretation.h"
#include "predicted/norm_block.h"
#include "report/display_list.h"
#include "report/report_state.h"

namespace spiro::report {

// Values of the rest of the program that the header prints.
struct HeaderValues {
    std::string version_text;      // the program version, printed as "v " + text
    std::int32_t cal_strokes = 0;  // strokes of the last calibration run
    std::string import_operator;   // operator named by the practice system's import
    // 1 when the program was started with at least one command-line parameter: the operator line then shows
    // `import_operator`.
    std::uint8_t command_line_mode = 0;
};

struct ReportInput {
    const core::ses* session = nullptr;
    const core::sett* settings = nullptr;
    const core::UiTexts* texts = nullptr;
    const predicted::NormBlock* norm = nullptr;
    const predicted::gli_block* gli = nullptr;
    const predicted::InterpretationLines* interpretation = nullptr;

    // True when `gli` holds values computed for this session (a patient report with a best pre test); the
    // GLI block is printed only then.
    bool gli_values = false;

    // The consultation's own manual report and patient photo (a consultation read from a file carries them
    // beside the test store; never the patient window's, which may show another patient).
    std::string manual_report;
    // The consultation's photo as the patient window's portrait shows it; none: the portrait's "No Photo"
    // picture is printed in its place.
    std::shared_ptr<const Picture> patient_picture;
    std::shared_ptr<const Picture> logo_left;  // the program's two report logos
    std::shared_ptr<const Picture> logo_right;

    ReportState report;                // fonts, row pitch, page bounds and state bytes
    core::TestType test_type = core::TestType::fvc;  // 0 FVC (or FEV6), 1 SVC, 2 MVV
    std::string current_consultation;  // path of the consultation file as on disk (UTF-8), for the footer
    HeaderValues header;

    // The patient's trend table, for the trend report; none gives a trend report without its trend page.
    const core::trend* trend = nullptr;

    // Upright offsets of the motion sensor, for the tilt chart.
    double accel_up_x = 0;
    double accel_up_z = 0;
};

}  // namespace spiro::report
