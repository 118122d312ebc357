#pragma once
// The report composer: draws the report of one consultation into a document of pages. It decides which pages
// the report has, starts them (with their rounded frames), draws the page furniture (patient photo, the two
// logos, the coloured bands, the footers), the header, the FVC page or the second-page layout (the second
// page of an FVC report, the only page of an SVC or MVV report), and hands the document back. It reads only
// its `ReportInput` and never a window; the batch appends several consultations to one document.
//
// A session without tests still gets its furniture, header, grids and labels: every value and curve is drawn
// only for a test number of at least 1.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/settings_record.h"
#include "core/consultation_store.h"
#include "core/ui_texts.h"
#include "predicted/gli_block.h"
#include "predicted/interpretation.h"
#include "predicted/norm_block.h"
#include "report/composition_input.h"
#include "report/display_list.h"
#include "report/report_state.h"

namespace spiro::report {

// The consultation report (FVC page, second page, SVC/MVV page), or the trend report of the patient window.
enum class ReportKind { consultation, trend };

// The values a composition prints besides the store: predicted values with their limits, the GLI-2012 block
// and the interpretation lines, computed afresh for each composition so that no report shows another
// consultation's values.
struct ReportValues {
    predicted::NormBlock norm{};
    predicted::gli_block gli{};
    predicted::InterpretationLines interpretation{};
    bool gli_computed = false;  // GLI values belong to this session (patient report with a best pre test)
};

// Computes the values of `session` for its report. For a patient report (`is_patient_report`): the predicted
// values of the session's equation set scaled by the settings' percentages, the GLI-2012 values, and with a
// best pre test the interpretation of that test's best trials (with a best post test also the bronchodilator
// response), an empty line 4 taking line 5. A calibration run's report gets empty values. Like every
// recompute of predicted values it writes the age and body-mass index into the session.
ReportValues compute_report_values(core::ses& session, const core::sett& settings, const core::UiTexts& texts,
                                   const ReportState& state, core::TestType test_type);

// An empty interpretation line 4 takes line 5, which becomes empty (the FVC page has no gap there).
void move_fifth_line_up(predicted::InterpretationLines& lines);

// Points `input`'s predicted block, GLI block and interpretation lines at `values`.
void use_values(ReportInput& input, const ReportValues& values);

// A composed report: its pages and the report state after composing (`report_page_two`, `report_page_rect`,
// `report_built`).
struct ReportDocument {
    Document document;
    ReportState state;
};

// Composes the report of `input` into a new document. `input.norm`, `input.gli` and `input.interpretation`
// must hold the session's values (compute_report_values, use_values).
ReportDocument compose(const ReportInput& input, ReportKind kind);

// The same into `target`: outside a batch (`report_from_list` 0) the document is replaced; in a batch the
// consultation's pages are appended, unless `report_built` is 1, which starts a new document and is cleared.
// `target.state` receives the state after composing.
void compose_into(ReportDocument& target, const ReportInput& input, ReportKind kind);

// Computes the session's values and composes its report: what Print, Save, the batch and spirotool run.
ReportDocument compose_report(core::ses& session, ReportInput input, ReportKind kind);

// The text of the bronchodilator type stored with a consultation: "none", "inhaled bronchodilator
// (4 hours)", ... (the patient window's list), empty for an index outside the list.
std::string bronchodilator_text(std::uint8_t index);

// The lines of a manual report as the patient window's memo shows them (CR LF, LF or CR ends a line).
std::vector<std::string> memo_lines(const std::string& text);

// Picture files larger than this are not read.
inline constexpr std::size_t kMaxPictureFileBytes = 16 * 1024 * 1024;

// An encoded picture file (PNG, JPEG, BMP) for the report, or null when it cannot be read, is empty, is not a
// regular file or is larger than kMaxPictureFileBytes.
std::shared_ptr<const Picture> read_picture_file(const std::filesystem::path& file);

// The patient photo of a consultation file's picture buffer (`patient_picture_length` bytes of it), or null
// for none and for a JPEG picture whose header claims more than platform::kMaxCameraPixels pixels.
std::shared_ptr<const Picture> photo_of(const std::vector<std::uint8_t>& buffer, std::int32_t length);

// The program's two report logos, found among the installed files (`pictures/report_logo_1.png` and
// `pictures/report_logo_2.png`); a missing one is null and its box stays empty.
struct ReportLogos {
    std::shared_ptr<const Picture> left;
    std::shared_ptr<const Picture> right;
};
ReportLogos find_report_logos(const std::filesystem::path& data_folder);

// Fit rules of the furniture: the photo proportional, enlarged or shrunk, centred; the logos proportional,
// shrunk only, centred.
inline constexpr PictureFit kPhotoFit{true, false, true};
inline constexpr PictureFit kLogoFit{true, true, true};

}  // namespace spiro::report
