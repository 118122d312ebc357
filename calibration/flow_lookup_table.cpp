/*
 * Implements the expiratory lookup table's fill from coefficients, hand edit, drawing trace and
 * random search. The caller owns the table and its backup; FlowTableSearch keeps only its progress
 * (iteration, best and last error, last entry drawn, stroke volumes) and its random source. start
 * must precede run. run calls iterate until the chunk is used up, stop() has been called, or
 * 10,000,000 iterations are done. iterate writes into the table and uses the backup to undo a
 * change.
 */
#include "calibration/flow_lookup_table.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "calibration/curve_viewer.h"

namespace spiro::calibration {

double table_flow(const LookupTable& table, double counts) {
    // Rounds half up: 2.4 → entry 2, 2.5 → entry 3, 1024.4 → 1024, 1024.5 → 1025, which is out of
    // range and gives 0; the negated test also sends NaN to 0.
    const double position = std::trunc(counts + 0.5);
    if (!(position >= 0 && position <= kTableEntries - 1)) return 0;
    return table[static_cast<std::size_t>(position)];
}

void read_coefficients_into_tables(CalibrationState& state, const std::array<double, 8>& exp_c) {
    // 513 entries, 0..512 inclusive; entries above 512 keep what they held.
    for (int i = 0; i <= kTableFilled; ++i) {
        const auto at = static_cast<std::size_t>(i);
        state.flow_table[at] = state.flow_table_reference[at] = static_cast<double>(polynomial5(exp_c, i));
    }
}

bool edit_flow_table(LookupTable& table, int x, int y, int width, int height) {
    if (x < 0 || y < 0 || x >= width || y >= height || x >= kTableEntries) return false;
    // Example: y = 280 gives (300 − 280) / 10 = 2 L/s; rows below 300 on screen store negative
    // flow.
    table[static_cast<std::size_t>(x)] = (kTableZeroFlowY - y) / 10.0;
    return true;
}

std::vector<TablePoint> table_trace(const LookupTable& table) {
    std::vector<TablePoint> trace;
    trace.reserve(kTableFilled + 2);
    // The fixed first point makes entry 0 appear twice at x = 0.
    trace.push_back({0, kTableZeroFlowY});
    for (int i = 0; i <= kTableFilled; ++i) {
        const double y = kTableZeroFlowY - 10 * table[static_cast<std::size_t>(i)];
        // Held to a range a painter clips without overflow.
        trace.push_back({i, static_cast<int>(std::lround(std::clamp(std::isnan(y) ? 0.0 : y, -1e5, 1e5)))});
    }
    return trace;
}

FlowTableSearch::FlowTableSearch(Random random) : random_(std::move(random)) {}

FlowTableSearch::Random FlowTableSearch::seeded(std::uint32_t seed) {
    auto engine = std::make_shared<std::mt19937>(seed);
    // The result is the engine's output modulo n; the shared engine makes copies of the returned
    // function continue one sequence.
    return [engine](int n) { return static_cast<int>((*engine)() % static_cast<std::uint32_t>(n)); };
}

void FlowTableSearch::start(LookupTable& table) {
    // Entry 0 is left as it is; e.g. entry 8 becomes 1.0 L/s and entry 510 becomes 63.75.
    for (int i = 1; i <= kSearchEntries; ++i) table[static_cast<std::size_t>(i)] = i / 8.0;
    best_ = 100;
    iteration_ = 0;
    running_ = true;
}

bool FlowTableSearch::run(LookupTable& table, LookupTable& backup, const core::ses& session,
                          std::int64_t count) {
    for (std::int64_t i = 0; i < count && running_; ++i) {
        iterate(table, backup, session);
        // The limit is checked after each iteration, so a search stops at exactly kIterations.
        if (iteration_ >= kIterations) running_ = false;
    }
    return running_;
}

double FlowTableSearch::stroke_volume(const LookupTable& table, const core::test_record& test) {
    // Curve number 0, or one past the curve list, gives 0 litres.
    if (test.best_exp_curve < 1 || test.best_exp_curve >= static_cast<int>(test.curves.size())) return 0;
    const core::curve& c = test.curves[static_cast<std::size_t>(test.best_exp_curve)];
    const int available = std::min(test.n_samples, static_cast<int>(test.smoothed.size()));
    const int first = std::max(c.start_index, 0);
    const int last = std::min(c.end_index, available - 1);
    double sum = 0;
    for (int j = first; j <= last; ++j)
        sum += table_flow(table, test.smoothed[static_cast<std::size_t>(j)] - test.test_baseline);
    // L/s summed per sample over 335 samples per second gives litres.
    return sum / kStrokeSampleRate;
}

void FlowTableSearch::iterate(LookupTable& table, LookupTable& backup, const core::ses& session) {
    ++iteration_;
    // a. One entry takes a random flow of 0..9.999 L/s, unless that breaks the rise to its neighbours (the
    // first entry has only the next one).
    const int d = random_(kSearchEntries);
    const auto at = [](int i) { return static_cast<std::size_t>(i); };
    backup[at(d)] = table[at(d)];
    table[at(d)] = random_(10000) / 1000.0;
    if ((d > 0 && table[at(d)] < table[at(d - 1)]) || table[at(d)] > table[at(d + 1)])
        table[at(d)] = backup[at(d)];
    // b. Smoothing in place, left to right.
    for (int j = 1; j <= kSearchEntries - 2; ++j)
        table[at(j + 1)] = (table[at(j)] + 10 * table[at(j + 1)] + table[at(j + 2)]) / 12;
    // c. The strokes' volumes and their distance from the syringe's 3 litres.
    double error = 0;
    for (int s = 1; s <= kStrokes; ++s) {
        const double volume = stroke_volume(table, session.test(s));
        volumes_[at(s - 1)] = volume;
        error += std::fabs(kSyringeLitres - volume);
    }
    // d. A worse table gets back what the backups hold for the entry and its neighbours.
    if (error > best_) {
        for (int i = std::max(d - 1, 0); i <= d + 1; ++i) table[at(i)] = backup[at(i)];
    } else {
        // An error equal to the best counts as no worse, so the change is kept.
        best_ = error;
    }
    entry_ = d;
    error_ = error;
}

}  // namespace spiro::calibration
