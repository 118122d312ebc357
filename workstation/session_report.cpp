/*
 * Collects state held across the Workstation's parts into one report::ReportInput, checks a stored
 * photo before passing it on, and composes the report. compose_session_report starts from
 * report_input and adds the caller's photo and manual report. It then chooses the consultation or
 * trend kind, and copies the composed document's page state back into ws.report so later steps see
 * the layout just built.
 */
#include "workstation/session_report.h"

#include <algorithm>
#include <span>

#include "calibration/calibration_state.h"
#include "core/core_state.h"
#include "device/device_state.h"
#include "patients/patient_photo.h"
#include "patients/patients_state.h"
#include "report/report_state.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

report::ReportInput report_input(const Workstation& ws) {
    report::ReportInput input;
    // The input points at the Workstation's session, settings and texts, so it is only usable
    // while ws lives.
    input.session = &*ws.session;
    input.settings = &*ws.settings;
    input.texts = &*ws.texts;
    input.report = ws.report;
    input.test_type = ws.core->store.test_type;
    input.current_consultation = ws.core->store.current_consultation;
    input.header.version_text = ws.core->version_text;
    input.header.cal_strokes = ws.calibration->cal_strokes;
    input.header.command_line_mode = ws.core->command_line.command_line_mode;
    // In command-line mode the operator line names the practice import's operator.
    input.header.import_operator = ws.patients->import_operator;
    input.accel_up_x = ws.device->negotiation.accel_up_x;
    input.accel_up_z = ws.device->negotiation.accel_up_z;
    input.trend = &ws.patients->trend;
    // The logos are looked up in the data folder again on every call.
    const report::ReportLogos logos = report::find_report_logos(ws.core->data_folder);
    input.logo_left = logos.left;
    input.logo_right = logos.right;
    return input;
}

std::shared_ptr<const report::Picture> report_photo(std::string_view photo_file_name,
                                                    const std::vector<std::uint8_t>& picture,
                                                    std::int32_t picture_length) {
    // The stated length is clamped to the bytes actually held. A negative length gives 0, and a
    // length of 5000 with 4096 bytes gives 4096. The span therefore never reads past the vector.
    const std::size_t length = static_cast<std::size_t>(
        std::clamp<std::int32_t>(picture_length, 0, static_cast<std::int32_t>(picture.size())));
    const patients::ShownPhoto shown =
        patients::stored_photo(photo_file_name, std::span<const std::uint8_t>(picture.data(), length));
    // When the photo check finds no picture, nullptr is returned and no picture object is built.
    if (!shown.picture) return nullptr;
    return report::photo_of(picture, picture_length);
}

report::ReportDocument compose_session_report(Workstation& ws, std::shared_ptr<const report::Picture> photo,
                                              const std::string& manual_report) {
    report::ReportInput input = report_input(ws);
    input.patient_picture = std::move(photo);
    input.manual_report = manual_report;
    // The Trends page's Print asks for the trend report.
    const report::ReportKind kind =
        ws.report->print_from_patients == 1 ? report::ReportKind::trend : report::ReportKind::consultation;
    report::ReportDocument document = report::compose_report(ws.session, input, kind);
    // The page layout the composer settled on is copied back into the shared report state, so
    // later steps use the layout just composed.
    ws.report->report_page_two = document.state.report_page_two;
    ws.report->report_page_rect = document.state.report_page_rect;
    ws.report->report_built = document.state.report_built;
    return document;
}

}  // namespace spiro::workstation
