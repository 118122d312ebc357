#include "patients/trend_table.h"

#include <algorithm>
#include <memory>

namespace spiro::patients {

namespace {

// The trial record k of a test, or null when the test has none there.
const core::curve* trial(const core::test_record& test, std::int32_t k) {
    if (k < 1 || static_cast<std::size_t>(k) >= test.curves.size()) return nullptr;
    return &test.curves[static_cast<std::size_t>(k)];
}

void clear_columns(core::trend& table) {
    table.trend_count = 0;
    table.trend_selected = -1;
    table.trend_values.clear();
    table.trend_dates.clear();
    table.trend_day_labels.clear();
    table.trend_years.clear();
}

}  // namespace

bool enters_trend(const core::ses& session, core::TestType test_type) {
    return session.test_count >= 1 && session.best_pre_test >= 1 &&
           session.best_pre_test <= core::kMaxTests && test_type == core::TestType::fvc;
}

core::TrendRow trend_row(const core::ses& session) {
    namespace e = core::trend_element;
    core::TrendRow row{};
    if (session.best_pre_test < 1 || session.best_pre_test > core::kMaxTests) return row;
    const core::test_record& test = session.test(session.best_pre_test);
    if (const core::curve* ex = trial(test, test.best_exp_curve)) {
        row[e::fvc] = ex->fvc;
        row[e::fev1] = ex->fev1;
        row[e::fev3] = ex->fev3;
        row[e::fev6] = ex->fev6;
        row[e::fev1_fvc] = ex->fev1_fvc;
        row[e::fef25] = ex->fef25;
        row[e::fef50] = ex->fef50;
        row[e::fef75] = ex->fef75;
        row[e::pef] = ex->pef;
        row[e::fef2575] = ex->fef2575;
        row[e::fef7585] = ex->fef7585;
        row[e::exp_time] = ex->exp_time;
    }
    if (const core::curve* in = trial(test, test.best_ins_curve)) {
        row[e::fivc] = in->fivc;
        row[e::fif50] = in->fif50;
        row[e::pif] = in->pif;
        row[e::ins_time] = in->ins_time;
    }
    return row;
}

std::string trend_day_label(int day, int month, const MonthTexts& months) {
    const std::string month_part(month_text(months, month));
    return month_part.empty() ? std::to_string(day) : std::to_string(day) + " " + month_part;
}

TrendCollection collect_trends(core::trend& table, const std::vector<std::filesystem::path>& files,
                               const std::vector<std::string>& dates, int selected,
                               const TrendReadOptions& options) {
    clear_columns(table);
    table.trend_test_counts.assign(files.size(), 0);
    table.trend_entered.assign(files.size(), 0);
    // One scratch record for every file: a consultation may hold ten tests of 300,000 samples.
    auto scratch = std::make_unique<core::ses>();
    for (std::size_t i = 0; i < files.size(); ++i) {
        core::StoreState store;
        const core::ConsultationReadResult read =
            core::read_consultation_file(files[i], *scratch, store, options.read);
        if (!read.ok()) {
            clear_columns(table);
            std::fill(table.trend_entered.begin(), table.trend_entered.end(), 0);
            // The format message does not name the file; the others do.
            const std::string name = files[i].string();
            return {read.message.find(name) == std::string::npos ? name + ": " + read.message : read.message};
        }
        if (scratch->test_count >= 1) {
            testing::ReprocessingOptions reprocessing = options.reprocessing;
            reprocessing.analysis.test_type = store.test_type;  // the file's own
            testing::reprocess_consultation(*scratch, reprocessing);
        }
        table.trend_test_counts[i] = scratch->test_count;
        if (!enters_trend(*scratch, store.test_type)) continue;
        const int r = table.trend_count;
        table.trend_entered[i] = 1;
        table.trend_values.push_back(trend_row(*scratch));
        table.trend_dates.push_back(i < dates.size() ? dates[i] : std::string());
        table.trend_day_labels.push_back(
            trend_day_label(scratch->test_day, scratch->test_month, options.months));
        table.trend_years.push_back(scratch->test_year);
        if (static_cast<int>(i) == selected) table.trend_selected = r;
        table.trend_count = r + 1;
    }
    return {};
}

void recount_trends(core::trend& table, const std::vector<std::string>& dates, int selected) {
    table.trend_selected = -1;
    table.trend_count = 0;
    const std::size_t positions = std::min(dates.size(), table.trend_entered.size());
    for (std::size_t i = 0; i < positions; ++i) {
        if (table.trend_entered[i] != 1) continue;
        // Only the columns collected have values: the list cannot hold more of them without a new collection.
        if (static_cast<std::size_t>(table.trend_count) >= table.trend_values.size()) break;
        table.trend_dates[static_cast<std::size_t>(table.trend_count)] = dates[i];
        if (static_cast<int>(i) == selected) table.trend_selected = table.trend_count;
        ++table.trend_count;
    }
}

}  // namespace spiro::patients
