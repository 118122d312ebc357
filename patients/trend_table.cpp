#include "patients/trend_table.h"

#include <algorithm>
#include <array>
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
    table.trend_positions.clear();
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
    // The columns as the files are read, in list order, each with the test date it is labelled with.
    struct Column {
        std::array<int, 3> date{};  // year, month, day
        std::size_t position = 0;
        core::TrendRow values{};
        std::string day_label;
    };
    std::vector<Column> columns;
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
        table.trend_entered[i] = 1;
        columns.push_back({{scratch->test_year, scratch->test_month, scratch->test_day},
                           i,
                           trend_row(*scratch),
                           trend_day_label(scratch->test_day, scratch->test_month, options.months)});
    }
    // By the test date every label shows: the list runs by the day each consultation was made, which a
    // test recorded later into it does not change.
    std::stable_sort(columns.begin(), columns.end(),
                     [](const Column& a, const Column& b) { return a.date < b.date; });
    for (Column& column : columns) {
        const int r = table.trend_count;
        table.trend_values.push_back(column.values);
        table.trend_positions.push_back(static_cast<std::int32_t>(column.position));
        table.trend_dates.push_back(column.position < dates.size() ? dates[column.position] : std::string());
        table.trend_day_labels.push_back(std::move(column.day_label));
        table.trend_years.push_back(column.date[0]);
        if (static_cast<int>(column.position) == selected) table.trend_selected = r;
        table.trend_count = r + 1;
    }
    return {};
}

void recount_trends(core::trend& table, const std::vector<std::string>& dates, int selected) {
    table.trend_selected = -1;
    table.trend_count = 0;
    // Only the columns collected have values: the list cannot hold more of them without a new collection.
    const std::size_t columns = std::min(table.trend_positions.size(), table.trend_values.size());
    for (std::size_t r = 0; r < columns; ++r) {
        const auto position = static_cast<std::size_t>(table.trend_positions[r]);
        // A consultation no longer in the list ends the columns shown until the next collection.
        if (position >= dates.size() || position >= table.trend_entered.size()) break;
        table.trend_dates[r] = dates[position];
        if (static_cast<int>(position) == selected) table.trend_selected = table.trend_count;
        ++table.trend_count;
    }
}

}  // namespace spiro::patients
