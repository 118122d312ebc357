#pragma once
// The report of the consultation held in the Workstation: its composition input (the test store, settings,
// texts, report state, test type, the consultation's path for the footer, the header's values, the upright
// offsets of the motion sensor and the program's two logos), the photo it prints, and its composition. The
// consultation's own photo and manual report are the caller's (a file read carries them; the consultation
// on screen has them in the patient being edited).
#include "report/composer.h"
#include "report/composition_input.h"

namespace spiro::workstation {

struct Workstation;

report::ReportInput report_input(const Workstation& ws);

// The photo the report prints for a consultation's stored picture (its name and picture area): the picture
// only where the patient window's portrait shows it; none (the report's "No Photo" picture) for a name of
// fewer than three characters or bytes that are no picture.
std::shared_ptr<const report::Picture> report_photo(std::string_view photo_file_name,
                                                    const std::vector<std::uint8_t>& picture,
                                                    std::int32_t picture_length);

// Composes the report of the consultation held in `ws.session` with its photo and manual report; the trend
// report of the patient's trend table when the patient window's Trends page asked for it
// (`print_from_patients`).
report::ReportDocument compose_session_report(Workstation& ws, std::shared_ptr<const report::Picture> photo,
                                              const std::string& manual_report);

}  // namespace spiro::workstation
