#pragma once
// The expiratory flow lookup table: flow in L/s by raw count, used instead of the polynomial while
// `use_table_calibration` is 1. Filled from a coefficient set, drawn by hand, or searched at random against
// the syringe strokes of the session. Lives in CalibrationState; never stored in a file.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "calibration/calibration_state.h"
#include "core/consultation_store.h"

namespace spiro::calibration {

inline constexpr int kTableEntries = 1025;  // raw counts 0..1024
inline constexpr int kTableFilled = 512;    // the editor fills entries 0..512
using LookupTable = std::array<double, kTableEntries>;

// The entry for a signal of `counts` above the baseline: entry trunc(counts + 0.5). A signal whose entry lies
// outside 0..1024 (below −0.5 counts, from 1024.5 counts on, or not a number) gives 0 flow.
double table_flow(const LookupTable& table, double counts);

// "Read ... into Lookup Table": entries 0..512 of the expiratory table and its reference take the expiratory
// polynomial (c1..c5) at the entry's count. Only the expiratory table is used, so no inspiratory one is kept.
void read_coefficients_into_tables(CalibrationState& state, const std::array<double, 8>& exp_c);

// Mouse editing on the editor's picture (`width` x `height` pixels, zero flow at y = 300, 10 pixels per
// L/s): the entry X takes (300 − Y) / 10. A position outside the picture writes nothing (false).
inline constexpr int kTableZeroFlowY = 300;
bool edit_flow_table(LookupTable& table, int x, int y, int width, int height);

// The picture's traces: from (0, 300) through (i, 300 − round(10 × entry i)) for i = 0..512.
struct TablePoint {
    int x, y;
};
std::vector<TablePoint> table_trace(const LookupTable& table);

// The random table search on the strokes stored in test slots 1..10. Each iteration changes one entry at
// random, keeps the change only when it does not break the table's rise, smooths the table, and keeps the
// result only when the ten strokes' volumes come no further from 3 litres than the best so far. Iterations
// run a chunk at a time, so that the window stays usable and can stop the search.
class FlowTableSearch {
  public:
    static constexpr std::int64_t kIterations = 10'000'000;
    static constexpr int kStrokes = 10;
    static constexpr int kSearchEntries = 510;  // entries 0..509 are drawn
    static constexpr double kSyringeLitres = 3.0;
    static constexpr double kStrokeSampleRate = 335.0;

    // `random(n)` gives a whole number 0..n−1.
    using Random = std::function<int(int n)>;
    explicit FlowTableSearch(Random random);
    // A search whose draws repeat for a given seed.
    static Random seeded(std::uint32_t seed);

    // Starts a search: the table becomes the straight line i / 8 (entries 1..510) and the best error 100.
    void start(LookupTable& table);
    // Runs up to `count` iterations (fewer once the last one is done). False once the search has finished.
    bool run(LookupTable& table, LookupTable& backup, const core::ses& session, std::int64_t count);
    void stop() { running_ = false; }
    bool running() const { return running_; }

    // What the labels show after an iteration.
    std::int64_t iteration() const { return iteration_; }
    int entry() const { return entry_; }
    double error() const { return error_; }
    double best() const { return best_; }
    const std::array<double, kStrokes>& volumes() const { return volumes_; }

    // One stroke's volume through the table: the table's flow summed over the samples of the test's best
    // expiratory curve, divided by 335. Samples outside the test are not read.
    static double stroke_volume(const LookupTable& table, const core::test_record& test);

  private:
    void iterate(LookupTable& table, LookupTable& backup, const core::ses& session);

    Random random_;
    bool running_ = false;
    std::int64_t iteration_ = 0;
    int entry_ = 0;
    double error_ = 0;
    double best_ = 100;
    std::array<double, kStrokes> volumes_{};
};

}  // namespace spiro::calibration
