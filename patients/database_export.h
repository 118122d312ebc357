#pragma once
// The spreadsheet of the whole consultation database: every consultation file of the tests folder that
// passes the Export page's search criteria and is of the chosen test type becomes one row of patient
// particulars, predicted values, best pre- and post-bronchodilator values and the values of each test.
//
// Rows 0 and 1 hold the headers, which are written again with every consultation row; the first
// consultation lands in row 2. Columns: the particulars 0..15, the best test numbers 18 and 19; for FVC the
// sixteen parameters k = 0..15 in four blocks: predicted 20 + k, best pre 36 + k, best post 52 + k, and test
// i (1..10) at 68 + i + 10·k; for SVC the predicted value at 20, best pre and post at 36 and 52 (their
// headers with them), test i at 68 + i; for MVV the predicted value at 20, best pre and post at 34 and 48,
// test i at 68 + i. A cell is written only where there is a value.
//
// The sheet is built whole in memory and written through a temporary file renamed into place, so a failed
// export leaves no half file and keeps any file it was to replace.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/consultation_store.h"
#include "core/ui_texts.h"
#include "patients/consultation_walk.h"
#include "patients/search_criteria.h"
#include "patients/xls_writer.h"
#include "predicted/norm_block.h"
#include "testing/predicted_values.h"

namespace spiro::patients {

// Columns of the sheet.
inline constexpr int kExportPredictedColumn = 20;
inline constexpr int kExportBestPreColumn = 36;
inline constexpr int kExportBestPostColumn = 52;
inline constexpr int kExportTestColumn = 68;  // test i of parameter k at 68 + i + 10·k
inline constexpr int kExportMvvPreColumn = 34;
inline constexpr int kExportMvvPostColumn = 48;
// Texts of the particulars are cut to this many characters (the reference is written whole).
inline constexpr std::size_t kExportTextRoom = 23;

// A measured or predicted value as the sheet holds it: rounded to two decimals, a value lying exactly
// half-way going up. The value is first taken to a millionth, so that a decimal half-way value such as
// 1.005 computed as 1.00499999... still goes up (1.01). Values that are not finite stay as they are.
double export_value(double value);

// What a row needs besides the consultation.
struct DatabaseRowInputs {
    const core::UiTexts* texts = nullptr;
    // Best pre and post values are written only outside a calibration run (every work mode but
    // `full_calibration` and `quick_calibration`).
    bool best_blocks = true;
};

// Appends the header cells and the consultation's cells of sheet row `row`. `norm` holds the consultation's
// predicted values; the best tests are those in force in the store (`best_*`, which carry the operator's
// choice).
void write_consultation_row(XlsBytes& out, int row, const core::ses& session, core::TestType test_type,
                            const predicted::NormBlock& norm, const DatabaseRowInputs& inputs);

// The predicted values a row prints: the consultation's own equation set (Lindall's MVV for an MVV
// consultation), scaled by the settings' percentages.
predicted::NormBlock export_predicted(core::ses& session, core::TestType test_type,
                                      const testing::AdjustPercentages& percentages);

struct DatabaseExportInputs {
    const core::UiTexts* texts = nullptr;
    testing::AdjustPercentages percentages;
    core::WorkMode work_mode = core::WorkMode::recall;
};

struct DatabaseExportResult {
    std::optional<std::string> error;  // the export ended with this error; the output file was not written
    std::vector<std::string> skipped;  // consultation files left out because they could not be read
    int rows = 0;                      // consultations written
};

// The whole export of `tests_folder` into `file`. Criteria that cannot be applied end it before any file is
// read; so does a listing error. A folder without a passing consultation gives a sheet of the beginning and
// end records alone.
DatabaseExportResult export_database(const std::filesystem::path& tests_folder,
                                     const std::filesystem::path& file, const SearchCriteria& criteria,
                                     const ConsultationWalkOptions& walk, const DatabaseExportInputs& inputs,
                                     const WalkProgress& progress = {});

}  // namespace spiro::patients
