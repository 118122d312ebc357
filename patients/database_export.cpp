/*
 * Writes the spreadsheet export of the database. export_database checks the search criteria, walks
 * every consultation file and writes one sheet row for each consultation that
 * consultation_selected accepts; only after a walk without error does it write the whole sheet to
 * the file atomically. write_consultation_row fills the particulars and the best-test numbers. It
 * then fills either the FVC block (16 parameters per test, plus predicted and best pre/post
 * columns) or the single SVC/MVV value columns. Header rows 0 and 1 are written again with every
 * data row, so a sheet with no selected consultation has no headers. Every measured value passes
 * export_value, which rounds it to hundredths.
 */
#include "patients/database_export.h"

#include <cmath>

#include "core/atomic_file.h"

namespace spiro::patients {

namespace {

constexpr int kParameters = 16;
// RowWriter narrows rows to 16 bits, and export_database stops before passing this row, so the
// largest row written is 65535.
constexpr int kLastSheetRow = 65535;  // rows are 16-bit numbers

// One parameter of an FVC row: its row-1 name, the value of a test's best expiratory (or inspiratory)
// trial, and its predicted value where the sheet has one.
struct Parameter {
    // Member pointers let one loop read each parameter's label, trial value and predicted value.
    // predicted is null where the table gives no predicted value (FEF25-75 and FEF75-85).
    std::string core::UiTexts::*name;
    // When true, the value comes from the test's best inspiratory trial instead of its best
    // expiratory one.
    bool inspiratory;
    double core::curve::*value;
    double predicted::NormBlock::*predicted;
};

const Parameter kParameterTable[kParameters] = {
    {&core::UiTexts::txt_fvc, false, &core::curve::fvc, &predicted::NormBlock::fvc_pred},
    {&core::UiTexts::txt_fivc, true, &core::curve::fivc, &predicted::NormBlock::fivc_pred},
    {&core::UiTexts::txt_fev1, false, &core::curve::fev1, &predicted::NormBlock::fev1_pred},
    {&core::UiTexts::txt_fev1_pct, false, &core::curve::fev1_fvc, &predicted::NormBlock::fev1pct_pred},
    {&core::UiTexts::txt_fev3, false, &core::curve::fev3, &predicted::NormBlock::fev3_pred},
    {&core::UiTexts::txt_fev6, false, &core::curve::fev6, &predicted::NormBlock::fev6_pred},
    {&core::UiTexts::txt_fef25, false, &core::curve::fef25, &predicted::NormBlock::fef25_pred},
    {&core::UiTexts::txt_fef50, false, &core::curve::fef50, &predicted::NormBlock::fef50_pred},
    {&core::UiTexts::txt_fef75, false, &core::curve::fef75, &predicted::NormBlock::fef75_pred},
    {&core::UiTexts::txt_fef25_75, false, &core::curve::fef2575, nullptr},
    {&core::UiTexts::txt_fef75_85, false, &core::curve::fef7585, nullptr},
    {&core::UiTexts::txt_fif50, true, &core::curve::fif50, &predicted::NormBlock::fif50_pred},
    {&core::UiTexts::txt_pefr, false, &core::curve::pef, &predicted::NormBlock::pef_pred},
    {&core::UiTexts::txt_pifr, true, &core::curve::pif, &predicted::NormBlock::pif_pred},
    {&core::UiTexts::txt_t_exp, false, &core::curve::exp_time, &predicted::NormBlock::texp_pred},
    {&core::UiTexts::txt_t_ins, true, &core::curve::ins_time, &predicted::NormBlock::tins_pred},
};

class RowWriter {
  public:
    RowWriter(XlsBytes& out, int row) : out_(out), row_(static_cast<std::uint16_t>(row)) {}

    // Headers go to a fixed row, 0 or 1, not to row_, so every data row rewrites the same header
    // cells.
    void header(int header_row, int column, const std::string& text) const {
        xls_write_label_1252(out_, text, static_cast<std::uint16_t>(column),
                             static_cast<std::uint16_t>(header_row));
    }
    // Empty text writes no cell, so the cell stays blank rather than holding an empty label.
    void text(int column, const std::string& value) const {
        if (!value.empty()) xls_write_label_1252(out_, value, static_cast<std::uint16_t>(column), row_);
    }
    // Keeps at most the first kExportTextRoom bytes; shorter text passes whole.
    void cut_text(int column, const std::string& value) const {
        text(column, value.substr(0, std::min(value.size(), kExportTextRoom)));
    }
    void number(int column, double value) const {
        xls_write_number(out_, static_cast<std::uint16_t>(column), row_, value);
    }
    // Zero, negative and NaN values write no cell.
    void positive(int column, double value) const {
        if (value > 0) number(column, value);
    }
    // Measured values are always written after rounding, zero included.
    void measured(int column, double value) const { number(column, export_value(value)); }
    // The check is made on the value before rounding; a predicted value of zero or less writes no
    // cell.
    void predicted(int column, double value) const {
        if (value > 0) number(column, export_value(value));
    }

  private:
    XlsBytes& out_;
    std::uint16_t row_;
};

// Test numbers are 1-based and bounded both by the consultation's test count and by kMaxTests.
bool valid_test(const core::ses& s, std::int32_t test) {
    return test >= 1 && test <= s.test_count && test <= core::kMaxTests;
}

// The best expiratory or inspiratory trial of a test, or null when the test has none.
const core::curve* best_trial(const core::ses& s, std::int32_t test, bool inspiratory) {
    if (!valid_test(s, test)) return nullptr;
    const core::test_record& t = s.test(test);
    const std::int32_t k = inspiratory ? t.best_ins_curve : t.best_exp_curve;
    // Curve numbers are 1-based and must lie within both curve_count and the stored curves, so 0
    // or a number past either of them gives null.
    if (k < 1 || k > t.curve_count || k >= static_cast<std::int32_t>(t.curves.size())) return nullptr;
    return &t.curve_at(k);
}

// Numbers are not padded: 5 March 1960 gives "5/3/1960".
std::string day_text(int day, int month, int year) {
    return std::to_string(day) + "/" + std::to_string(month) + "/" + std::to_string(year);
}

void write_particulars(const RowWriter& w, const core::ses& s, const core::UiTexts& t) {
    w.header(0, 0, t.txt_particulars);
    const std::string* names[] = {
        &t.txt_last_name,  &t.txt_first_name, &t.txt_gender,     &t.txt_ethnic,
        &t.txt_smoking,    &t.txt_company,    &t.txt_department, &t.txt_industry,
        &t.txt_occupation, &t.txt_illness,    &t.txt_reference,  &t.txt_date_of_birth,
        &t.txt_test_date,  &t.txt_age,        &t.txt_height,     &t.txt_weight};
    // Sixteen headers for columns 0 to 15, matching the cells written below.
    for (int c = 0; c < 16; ++c) w.header(1, c, *names[c]);
    w.cut_text(0, s.last_name);
    w.cut_text(1, s.first_name);
    // A sex other than 0 or 1 leaves the column blank.
    if (s.sex == 0) w.text(2, t.txt_male);
    if (s.sex == 1) w.text(2, t.txt_female);
    w.text(3, s.ethnicity_text);
    w.text(4, s.smoking_text);
    w.cut_text(5, s.company);
    w.cut_text(6, s.department);
    w.cut_text(7, s.industry);
    w.cut_text(8, s.occupation);
    w.cut_text(9, s.illness);
    w.text(10, s.reference);
    // A year of 1800 or less counts as no date, and the cell stays empty.
    if (s.birth_year > 1800) w.text(11, day_text(s.birth_day, s.birth_month, s.birth_year));
    if (s.test_year > 1800) w.text(12, day_text(s.test_day, s.test_month, s.test_year));
    w.positive(13, s.age);
    w.positive(14, s.height_cm);
    w.positive(15, s.weight_kg);
}

std::string test_label(const core::UiTexts& t, int test) {
    return t.txt_test + " " + std::to_string(test);
}

void write_fvc(const RowWriter& w, const core::ses& s, const predicted::NormBlock& norm,
               const DatabaseRowInputs& in, std::int32_t best_pre, std::int32_t best_post) {
    const core::UiTexts& t = *in.texts;
    for (int k = 0; k < kParameters; ++k) {
        const Parameter& p = kParameterTable[k];
        const std::string& name = t.*p.name;
        w.header(0, kExportPredictedColumn + k, t.txt_pred);
        w.header(1, kExportPredictedColumn + k, name);
        w.header(0, kExportBestPreColumn + k, t.txt_best_pre);
        w.header(1, kExportBestPreColumn + k, name);
        w.header(0, kExportBestPostColumn + k, t.txt_best_post);
        w.header(1, kExportBestPostColumn + k, name);
        for (int i = 1; i <= core::kMaxTests; ++i) {
            // Test i of parameter k lands at kExportTestColumn + i + 10k, so test 2 of FEV1 (k =
            // 2) lands at kExportTestColumn + 22. The parameters' blocks stay apart only while
            // kMaxTests is at most 10.
            w.header(0, kExportTestColumn + i + 10 * k, test_label(t, i));
            w.header(1, kExportTestColumn + i + 10 * k, name);
        }
        // One predicted column per parameter, starting at kExportPredictedColumn. Parameters with
        // no predicted pointer get only their headers.
        if (p.predicted) w.predicted(kExportPredictedColumn + k, norm.*p.predicted);
    }
    // Tests beyond kMaxTests are never written, even when test_count is larger.
    for (int i = 1; i <= std::min(s.test_count, core::kMaxTests); ++i) {
        for (int k = 0; k < kParameters; ++k) {
            const Parameter& p = kParameterTable[k];
            if (const core::curve* c = best_trial(s, i, p.inspiratory))
                w.measured(kExportTestColumn + i + 10 * k, (*c).*p.value);
        }
    }
    // The best pre/post values are filled only in work modes that show best tests. Their headers
    // above are written either way.
    if (!in.best_blocks) return;
    const auto best_block = [&](int column, std::int32_t test, std::int32_t ins_test) {
        // A best test number of zero or less means there is no best test, and the whole block
        // stays empty.
        if (test <= 0) return;
        for (int k = 0; k < kParameters; ++k) {
            const Parameter& p = kParameterTable[k];
            // Inspiratory parameters come from the separately chosen best inspiratory test. When
            // that number is zero or less, those cells stay blank while the expiratory ones are
            // still filled.
            const core::curve* c = p.inspiratory ? (ins_test > 0 ? best_trial(s, ins_test, true) : nullptr)
                                                 : best_trial(s, test, false);
            if (c) w.measured(column + k, (*c).*p.value);
        }
    };
    best_block(kExportBestPreColumn, best_pre, s.best_pre_ins_test);
    best_block(kExportBestPostColumn, best_post, s.best_post_ins_test);
}

void write_svc_or_mvv(const RowWriter& w, const core::ses& s, core::TestType test_type,
                      const predicted::NormBlock& norm, const DatabaseRowInputs& in, std::int32_t best_pre,
                      std::int32_t best_post) {
    const core::UiTexts& t = *in.texts;
    const bool mvv = test_type == core::TestType::mvv;
    const std::string& name = mvv ? t.txt_mvv : t.txt_svc;
    // MVV has its own pre and post columns. SVC reuses the FVC best pre/post columns, taking their
    // first cell.
    const int pre_column = mvv ? kExportMvvPreColumn : kExportBestPreColumn;
    const int post_column = mvv ? kExportMvvPostColumn : kExportBestPostColumn;
    w.header(0, kExportPredictedColumn, t.txt_pred);
    w.header(1, kExportPredictedColumn, name);
    w.header(0, pre_column, t.txt_pre);
    w.header(1, pre_column, name);
    w.header(0, post_column, t.txt_post);
    w.header(1, post_column, name);
    for (int i = 1; i <= core::kMaxTests; ++i) {
        w.header(0, kExportTestColumn + i, test_label(t, i));
        w.header(1, kExportTestColumn + i, name);
    }
    // For SVC the predicted value shown is the predicted FVC.
    w.predicted(kExportPredictedColumn, mvv ? norm.mvv_pred : norm.fvc_pred);

    // SVC: the vital capacity of the test's best expiratory trial; MVV: the test's MVV.
    const auto value = [&](std::int32_t test, int column) {
        if (mvv) {
            if (valid_test(s, test)) w.measured(column, s.test(test).mvv);
        } else if (const core::curve* c = best_trial(s, test, false)) {
            w.measured(column, c->fvc);
        }
    };
    for (int i = 1; i <= std::min(s.test_count, core::kMaxTests); ++i) value(i, kExportTestColumn + i);
    if (!in.best_blocks) return;
    if (best_pre > 0) value(best_pre, pre_column);
    if (best_post > 0) value(best_post, post_column);
}

}  // namespace

double export_value(double value) {
    // Non-finite values and magnitudes above 1e12 are returned as they are, without rounding.
    if (!std::isfinite(value) || std::fabs(value) > 1e12) return value;
    if (value == 0) return 0;
    // Millionths as a whole number, then hundredths rounded half up: (n + 5000) / 10000 taken down.
    const double millionths = std::round(value * 1e6);
    // Worked example: a value stored just below 2.345 still rounds to 2345000 millionths; (2345000
    // + 5000) / 10000 = 235, which gives 2.35. For -2.345, (-2345000 + 5000) / 10000 = -234, which
    // gives -2.34, so negative halves round toward zero.
    return std::floor((millionths + 5000) / 10000) / 100;
}

void write_consultation_row(XlsBytes& out, int row, const core::ses& s, core::TestType test_type,
                            const predicted::NormBlock& norm, const DatabaseRowInputs& in) {
    const core::UiTexts& t = *in.texts;
    const RowWriter w(out, row);
    write_particulars(w, s, t);
    // The best pre and post test numbers go in columns 18 and 19 when they are above zero, and
    // they choose the tests for the best blocks.
    const std::int32_t best_pre = s.best_pre_test;
    const std::int32_t best_post = s.best_post_test;
    w.header(1, 18, t.txt_best_pre);
    w.header(1, 19, t.txt_best_post);
    w.positive(18, best_pre);
    w.positive(19, best_post);
    // Other test types get only the particulars and the best-test columns.
    if (test_type == core::TestType::fvc) {
        write_fvc(w, s, norm, in, best_pre, best_post);
    } else if (test_type == core::TestType::svc || test_type == core::TestType::mvv) {
        write_svc_or_mvv(w, s, test_type, norm, in, best_pre, best_post);
    }
}

predicted::NormBlock export_predicted(core::ses& session, core::TestType test_type,
                                      const testing::AdjustPercentages& percentages) {
    predicted::NormBlock norm;
    // The predicted block is built fresh for each consultation from its own store and test type.
    testing::predict_consultation({norm, session, test_type, percentages});
    return norm;
}

DatabaseExportResult export_database(const std::filesystem::path& tests_folder,
                                     const std::filesystem::path& file, const SearchCriteria& criteria,
                                     const ConsultationWalkOptions& walk, const DatabaseExportInputs& inputs,
                                     const WalkProgress& progress) {
    DatabaseExportResult result;
    // The criteria are checked before the folder is listed. A problem returns with no rows and
    // writes no file.
    if (auto problem = criteria_problem(criteria)) {
        result.error = std::move(problem);
        return result;
    }
    const core::WorkMode mode = inputs.work_mode;
    DatabaseRowInputs row_inputs;
    row_inputs.texts = inputs.texts;
    row_inputs.best_blocks = core::shows_best_tests(mode);

    XlsBytes sheet;
    xls_write_sheet_start(sheet);
    // Rows 0 and 1 hold the headers, and row is incremented before each write, so the first
    // consultation lands in row 2.
    int row = 1;
    const ConsultationWalkResult walked = walk_consultations(
        tests_folder, walk, progress, [&](const WalkedConsultation& c) -> std::optional<std::string> {
            // A consultation the criteria reject takes no row and does not stop the walk.
            if (!consultation_selected(criteria, c.session, c.read.test_type)) return std::nullopt;
            // With row at 65534, the next consultation takes row 65535. The one after that ends
            // the walk with this error, and no file is written.
            if (row + 1 > kLastSheetRow) return "The spreadsheet has no room for more consultations.";
            const predicted::NormBlock norm =
                export_predicted(c.session, c.read.test_type, inputs.percentages);
            write_consultation_row(sheet, ++row, c.session, c.read.test_type, norm, row_inputs);
            ++result.rows;
            return std::nullopt;
        });
    // The skipped files are passed on even when the walk ended with an error.
    result.skipped = walked.skipped;
    if (walked.error) {
        result.error = walked.error;
        return result;
    }
    xls_write_eof(sheet);
    // The end record is added only after a walk without error. Any error from writing the file
    // becomes the result's error.
    result.error = core::write_file_atomically(file, sheet);
    return result;
}

}  // namespace spiro::patients
