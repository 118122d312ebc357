#pragma once
// Builders of synthetic recordings for the analysis tests. Volume and flow are set independently, so that
// the expected values stay round numbers that can be worked out by hand: the analysis reads each of them
// only where its rules say.
#include <functional>
#include <memory>

#include "core/consultation_store.h"

namespace spiro::testing::fixture {

using Sample = std::function<core::vol_flow_point(int)>;

// A fresh store (the record is large, so it lives on the heap).
inline std::unique_ptr<core::ses> make_session(int sample_rate) {
    auto session = std::make_unique<core::ses>();
    session->sample_rate = sample_rate;
    return session;
}

// Records n samples, sample(i) for i = 0..n-1, into test `number`. Entries the series held beyond n from an
// earlier recording stay, as they do in the store.
inline core::test_record& record(core::ses& session, int number, int n, const Sample& sample) {
    core::test_record& test = session.test(number);
    test.n_samples = n;
    test.ensure_sample_index(n - 1);
    for (int i = 0; i < n; ++i) test.vol_flow[static_cast<std::size_t>(i)] = sample(i);
    return test;
}

// A test holding one hand-made segment (record 1) over a recorded series.
inline core::curve& one_segment(core::test_record& test, int start, int end, int peak_index,
                                bool expiratory) {
    test.curve_count = 1;
    core::curve& c = test.curve_at(1);
    c.expiratory = expiratory ? 1 : 0;
    c.start_index = start;
    c.end_index = end;
    c.peak_index = peak_index;
    return c;
}

}  // namespace spiro::testing::fixture
