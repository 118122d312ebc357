#pragma once
// The trend side of the patient window on the Workstation: what every change of page does to the trend
// table, and the Trends page's Print.
#include <functional>
#include <string>

#include "patients/trend_table.h"

namespace spiro::workstation {

struct Workstation;

// How the trend collection reads the consultation files: the program's read and reprocessing options as a
// recall uses them, as a patient consultation (no patient rewrite, no calibration replay, the file's own
// coefficients), with the month texts of the language.
patients::TrendReadOptions trend_read_options(const Workstation& ws);

enum class TrendPage { patient, consultations, trends, other };

struct TrendPageSwitch {
    bool collected = false;  // the table was collected afresh: the picture starts from a bare grid
    bool list_rebuilt = false;  // the consultation list was built again: its dates are shown again
    std::string error;       // a file could not be read: its message (the table stays to be collected)
};

// After every change of page: on the Patient page the patient list shows `patient_index` again; the
// columns are re-derived from the consultation list (no file is read); `patient_index` becomes the list's
// selection; on the Trends or Consultations page, with a patient selected and the table not collected for
// them, the patient's consultation list is built again (refresh_consultation_list, nothing recalled) and the
// table is collected from it, and `trends_built` becomes 1. A file that cannot be read leaves `trends_built`
// 0, so the next change of page collects again.
TrendPageSwitch trend_page_switch(Workstation& ws, TrendPage page);

// The Trends page's Print, in order: the report to come is the trend report (`print_from_patients`); the
// window closes; the work mode becomes recall (`trend_print_closed`); then the main window's Print. A close
// the user refused (unsaved data kept) prints nothing and the next report is the consultation's again.
void prepare_trend_print(Workstation& ws);
void trend_print_closed(Workstation& ws, bool closed);

}  // namespace spiro::workstation
