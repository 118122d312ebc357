#pragma once
// The report's input from the Workstation: the test store, settings, texts, report state, test type, the
// consultation's path for the footer, the header's values and the upright offsets of the motion sensor,
// with the program's two logos. The consultation's own photo and manual report are the caller's (a file
// read carries them; the consultation on screen has them in the patient window's fields).
#include "report/composer.h"
#include "report/report_input.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

report::ReportInput report_input(const Workstation& ws);

// Composes the report of the consultation held in `ws.session` with its photo and manual report; the trend
// report of the patient's trend table when the patient window's Trends page asked for it
// (`print_from_patients`).
report::ReportDocument compose_session_report(Workstation& ws, std::shared_ptr<const report::Picture> photo,
                                              const std::string& manual_report);

}  // namespace spiro::workstation
