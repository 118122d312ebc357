#include "testing/segmentation.h"

#include <algorithm>
#include <cmath>

#include "core/store_units.h"
#include "testing/analysis_series.h"

namespace spiro::testing {

namespace {

// The segment start moves back to the last sample before the peak whose flow is not below this level.
constexpr double kStartFlowLevel = -0.1;  // 1/15 L/s
// Flow that counts towards the onset of the next inspiration.
constexpr double kInspirationOnsetFlow = 3.0;  // 1/15 L/s
// Without an inspiration after the peak the end search stops this many samples before the last one.
constexpr std::int32_t kDefaultLimitMargin = 341;
// The last three samples of the series are never segmented.
constexpr std::int32_t kUnsegmentedTail = 3;

// Finds, for search starts that never decrease, the first index at or after the start that passes a test.
// Each index is examined at most once over all searches, so that the per-segment searches of a test stay
// linear in its length however many segments it has.
template <typename Test>
class ForwardSearch {
  public:
    ForwardSearch(std::int32_t last, Test test) : last_(last), test_(test) {}

    // The first index in start..last that passes, or last + 1 when none does.
    std::int32_t first_from(std::int32_t start) {
        if (found_ >= start) return found_;
        std::int32_t i = start;
        while (i <= last_ && !test_(i)) ++i;
        found_ = i;
        return found_;
    }

    std::int32_t none() const { return last_ + 1; }

  private:
    std::int32_t last_;
    Test test_;
    std::int32_t found_ = -1;
};

// How the first pass cuts a test. A forced or ventilation test gives each segment the test's running
// extreme flow as its peak; a slow vital capacity measures every breath on its own.
struct RunRules {
    // A segment's peak is its own highest flow, not the test's highest flow so far.
    bool own_peaks = false;
    // When above 0: an expiration that resumes after at least this many samples at rest (flow between the
    // start level and zero) opens a new segment. The rest has already met the end criterion, so the breath
    // before it has ended and the one after it is measured on its own.
    std::int32_t pause_samples = 0;
};

// The four flags and two running extremes of the first pass, and the samples at rest since the last flow.
struct FirstPassState {
    std::int32_t segment = 0;
    double min_flow = 0.0;
    double max_flow = 0.0;
    bool in_expiration = false;
    bool in_inspiration = false;
    bool expiratory_start_taken = false;
    bool inspiratory_start_taken = false;
    std::int32_t rest_samples = 0;
};

// Opens the next segment with a cleared record. Returns false at the cap of trial records.
bool open_segment(core::test_record& test, FirstPassState& state) {
    if (state.segment >= core::kMaxCurves) return false;
    ++state.segment;
    test.curve_at(state.segment) = core::curve{};
    return true;
}

// Whether a sample lies at rest: its flow between the start level (-0.1) and zero, either included.
inline bool at_rest(double flow) {
    return flow >= kStartFlowLevel && flow <= 0;
}

// The first pass: one segment per run of negative or positive flow; a zero flow neither ends nor extends a
// run (but see RunRules::pause_samples). Stops early (keeping the segments found so far) when a run would
// need a segment beyond the cap.
void cut_into_runs(core::test_record& test, std::int32_t n, const RunRules& rules) {
    FirstPassState state;
    for (std::int32_t j = 0; j <= n - 1 - kUnsegmentedTail; ++j) {
        const double flow = flow_at(test, j);
        const bool resumed = state.in_expiration && rules.pause_samples > 0 && !at_rest(flow) &&
                             state.rest_samples >= rules.pause_samples;
        state.rest_samples = at_rest(flow) ? state.rest_samples + 1 : 0;
        if (flow < 0) {
            if ((!state.in_expiration || resumed) && !open_segment(test, state)) break;
            if (resumed) state.expiratory_start_taken = false;
            state.in_expiration = true;
            state.in_inspiration = false;
            state.inspiratory_start_taken = false;
            core::curve& c = test.curve_at(state.segment);
            if (flow < state.min_flow) {
                state.min_flow = flow;
                test.best_exp_curve = state.segment;
            }
            // Unless the rules give each segment its own peak, the segment's peak takes the test's running
            // extreme, which may come from an earlier segment.
            if (flow < c.peak) {
                c.peak = rules.own_peaks ? flow : state.min_flow;
                c.peak_index = j;
            }
            c.expiratory = 1;
            c.end_index = j;
            c.segment_mark = j;
            if (!state.expiratory_start_taken) {
                c.start_index = j;
                state.expiratory_start_taken = true;
            }
        } else if (flow > 0) {
            if (!state.in_inspiration && !open_segment(test, state)) break;
            state.in_inspiration = true;
            state.in_expiration = false;
            state.expiratory_start_taken = false;
            core::curve& c = test.curve_at(state.segment);
            if (flow > state.max_flow) {
                state.max_flow = flow;
                test.best_ins_curve = state.segment;
            }
            if (flow > c.peak) {
                c.peak = rules.own_peaks ? flow : state.max_flow;
                c.peak_index = j;
            }
            c.expiratory = 0;
            c.end_index = j;
            c.segment_mark = j;
            if (!state.inspiratory_start_taken) {
                c.start_index = j;
                state.inspiratory_start_taken = true;
            }
        }
    }
    test.curve_count = state.segment;
}

// Moves an expiratory segment's start back to where the flow leaves zero: the last sample at or before
// the peak (not before the first-pass start) whose flow is not below -0.1.
void find_segment_start(const core::test_record& test, core::curve& c) {
    for (std::int32_t i = c.peak_index; i >= c.start_index; --i) {
        if (flow_at(test, i) >= kStartFlowLevel) {
            c.start_index = i;
            return;
        }
    }
}

// Samples whose flow counts towards the onset of an inspiration.
struct InspiratoryOnsetFlow {
    const core::test_record* test;
    bool operator()(std::int32_t i) const { return flow_at(*test, i) > kInspirationOnsetFlow; }
};

// Volume change in litres over the w samples from sample i.
inline double volume_change(const core::test_record& test, std::int32_t i, std::int32_t w) {
    return core::litres_from_units(volume_at(test, i + w) - volume_at(test, i));
}

// Samples from which the volume changes by less than the cutoff over the next w samples.
struct SettledVolume {
    const core::test_record* test;
    std::int32_t w;
    bool operator()(std::int32_t i) const { return std::abs(volume_change(*test, i, w)) < kDecayCutoffFlow; }
};

// The end search of the second pass, for the expiratory segments of one test in order.
class EndSearch {
  public:
    EndSearch(const core::test_record& test, std::int32_t n, std::int32_t sample_rate)
        : test_(test),
          n_(n),
          sample_rate_(sample_rate),
          w_(static_cast<std::int32_t>(sample_rate * kDecayCutoffTime)),
          onset_first_(n - 1 - kUnsegmentedTail, InspiratoryOnsetFlow{&test}),
          onset_second_(n - 1 - kUnsegmentedTail, InspiratoryOnsetFlow{&test}),
          settled_(n - 1 - w_, SettledVolume{&test, w_}) {}

    // Returns false when the search limit does not lie after this segment's peak: the pass stops there and
    // this and every later segment keep their first-pass ends.
    bool find_end(core::curve& c) {
        const std::int32_t peak = c.peak_index;
        c.end_volume_change = 0;
        c.end_window = 0;
        std::int32_t limit = n_ - kDefaultLimitMargin;
        if (limit <= peak) return false;
        limit = limit_before_next_inspiration(peak, limit);

        const std::int32_t window = limit - peak;
        // Only windows that lie wholly inside the recording are tested.
        const std::int32_t last_tested = std::min(limit, n_ - 1 - w_);
        std::int32_t end_at = settled_.none();
        if (window > w_) end_at = settled_.first_from(peak);
        if (end_at <= last_tested) {
            // The same search made twice gives the same sample: end and segment mark agree.
            c.end_index = end_at + w_;
            c.segment_mark = end_at + w_;
            c.end_volume_change = volume_change(test_, end_at, w_);
        } else if (peak <= last_tested) {
            // The criterion found nothing: the change reported is the last one computed.
            c.end_volume_change = volume_change(test_, last_tested, w_);
        }
        c.end_window = window;
        return true;
    }

  private:
    // At the second sample after the peak whose flow exceeds 3.0, the inspiration began after the last
    // sample before it with flow 0 or below; the end search stops one second before that sample.
    std::int32_t limit_before_next_inspiration(std::int32_t peak, std::int32_t limit) {
        const std::int32_t first = onset_first_.first_from(peak);
        if (first == onset_first_.none()) return limit;
        const std::int32_t second = onset_second_.first_from(first + 1);
        if (second == onset_second_.none()) return limit;
        const std::int32_t flow_stop = last_non_positive(second, peak);
        return flow_stop >= peak ? flow_stop - sample_rate_ : limit;
    }

    // The last sample in floor..from whose flow is 0 or below, or floor - 1 when there is none. The result
    // for one `from` is kept, since consecutive segments often share their next inspiration.
    std::int32_t last_non_positive(std::int32_t from, std::int32_t floor) {
        if (from != cached_from_) {
            std::int32_t i = from;
            while (i >= floor && flow_at(test_, i) > 0) --i;
            cached_from_ = from;
            cached_result_ = i;
        }
        return cached_result_ >= floor ? cached_result_ : floor - 1;
    }

    const core::test_record& test_;
    std::int32_t n_;
    std::int32_t sample_rate_;
    std::int32_t w_;
    ForwardSearch<InspiratoryOnsetFlow> onset_first_;
    ForwardSearch<InspiratoryOnsetFlow> onset_second_;
    ForwardSearch<SettledVolume> settled_;
    std::int32_t cached_from_ = -1;
    std::int32_t cached_result_ = -1;
};

void find_expiratory_ends(core::test_record& test, std::int32_t n, std::int32_t sample_rate) {
    EndSearch search(test, n, sample_rate);
    for (std::int32_t k = 1; k <= test.curve_count; ++k) {
        core::curve& c = test.curve_at(k);
        if (c.expiratory != 1) continue;
        find_segment_start(test, c);
        if (!search.find_end(c)) return;
    }
}

// The stored-units volume a segment moves between its start and its end: breathed out for an expiratory
// segment, breathed in for an inspiratory one.
double breath_volume(const core::test_record& test, const core::curve& c) {
    const double change = volume_at(test, c.end_index) - volume_at(test, c.start_index);
    return c.expiratory == 1 ? change : -change;
}

// A slow vital capacity is the largest breath of its test: the quiet breaths before the slow full
// expiration are quicker than it, so the choice by peak flow would take one of them. Its best expiratory
// and inspiratory segments are those of the largest expired and inspired volume, the earlier one on a tie.
void choose_largest_breaths(core::test_record& test) {
    test.best_exp_curve = 0;
    test.best_ins_curve = 0;
    double largest_out = 0, largest_in = 0;
    for (std::int32_t k = 1; k <= test.curve_count; ++k) {
        const core::curve& c = test.curve_at(k);
        const double volume = breath_volume(test, c);
        std::int32_t& best = c.expiratory == 1 ? test.best_exp_curve : test.best_ins_curve;
        double& largest = c.expiratory == 1 ? largest_out : largest_in;
        if (best == 0 || volume > largest) {
            best = k;
            largest = volume;
        }
    }
}

void clear_best_test_groups(core::ses& s) {
    for (std::int32_t* member :
         {&s.best_post_test, &s.best_pre_test, &s.best_post_ins_test, &s.best_pre_ins_test,
          &s.second_post_test, &s.second_pre_test, &s.second_post_ins_test, &s.second_pre_ins_test,
          &s.third_post_test, &s.third_pre_test, &s.third_post_ins_test, &s.third_pre_ins_test}) {
        *member = 0;
    }
}

}  // namespace

void segment_trials(core::ses& session, int test_number, core::TestType test_type) {
    core::test_record* test = stored_test(session, test_number);
    if (test == nullptr) return;
    test->curve_count = 0;
    test->best_exp_curve = 0;
    test->best_ins_curve = 0;
    clear_best_test_groups(session);

    const std::int32_t sample_rate = analysis_sample_rate(session);
    const std::int32_t n = readable_samples(*test);
    const bool svc = test_type == core::TestType::svc;
    RunRules rules;
    if (svc) {
        rules.own_peaks = true;
        rules.pause_samples = static_cast<std::int32_t>(sample_rate * kDecayCutoffTime);
    }
    cut_into_runs(*test, n, rules);
    find_expiratory_ends(*test, n, sample_rate);
    if (svc) choose_largest_breaths(*test);
}

}  // namespace spiro::testing
