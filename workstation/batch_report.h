#pragma once
// The batch report and the database export from the Workstation: every consultation file of the tests
// folder that the Export page's criteria select, read into a scratch store (never into `session`, which
// keeps the consultation on screen), and either composed onto new pages of one report document or written
// as a spreadsheet row.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "patients/consultation_walk.h"
#include "patients/database_export.h"
#include "patients/search_criteria.h"
#include "report/composer.h"

namespace spiro::workstation {

struct Workstation;

// The scratch walk's options from the Workstation: the reader's settings (memo texts always returned, the
// session's own calibration), the calibration switches and the extrapolation mode. Each file is rebuilt as a
// recalled consultation (work mode `recall`, no calibration replay), whatever the program is doing.
patients::ConsultationWalkOptions scratch_walk_options(const Workstation& ws);

// The database export into `file` with the settings' tests folder, percentages and the current work mode.
patients::DatabaseExportResult export_database(const Workstation& ws, const std::filesystem::path& file,
                                               const patients::SearchCriteria& criteria,
                                               const patients::WalkProgress& progress = {});

struct BatchResult {
    report::ReportDocument document;   // empty (no page) when no consultation was composed
    int reports = 0;                   // consultations composed
    std::vector<std::string> skipped;  // consultation files left out because they could not be read
    std::optional<std::string> error;  // the batch ended early with this error
};

// Composes the report of every selected consultation into one document, each starting on a new page with
// its own footer path, photo, manual report and predicted values. Uses the report state of `ws` with
// `report_from_list` 1 and `report_built` 1 (the first report starts the document).
BatchResult compose_batch(Workstation& ws, const patients::SearchCriteria& criteria,
                          const patients::WalkProgress& progress = {});

}  // namespace spiro::workstation
