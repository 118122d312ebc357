#pragma once
// State of this subsystem that the system keeps in shared variables, owned by the Workstation.
// Report and printing: report fonts and report state.

namespace spiro::report {

struct ReportState {};

}  // namespace spiro::report
