#pragma once
// Stores with hand-set trial values: each test holds its best expiratory segment as record 1 and, when it
// has an FIVC, its best inspiratory segment as record 2. No samples are recorded, so the values stay as set.
#include <memory>

#include "core/consultation_store.h"

namespace spiro::testing::fixture {

struct Trial {
    bool post = false;
    double fvc = 0, fev1 = 0, pef = 0, fev6 = 0;
    double fivc = 0;  // 0: the test has no inspiratory segment
};

inline std::unique_ptr<core::ses> store_with(std::initializer_list<Trial> trials) {
    auto s = std::make_unique<core::ses>();
    int t = 0;
    for (const Trial& trial : trials) {
        core::test_record& test = s->test(++t);
        test.post = trial.post ? 1 : 0;
        test.curve_count = 1;
        test.best_exp_curve = 1;
        core::curve& exp = test.curve_at(1);
        exp.expiratory = 1;
        exp.fvc = trial.fvc;
        exp.fev1 = trial.fev1;
        exp.pef = trial.pef;
        exp.fev6 = trial.fev6;
        if (trial.fivc > 0) {
            test.curve_count = 2;
            test.best_ins_curve = 2;
            test.curve_at(2).fivc = trial.fivc;
        }
    }
    s->test_count = t;
    s->next_test = t + 1;
    return s;
}

// Five Pre tests: test 2 has the largest FIVC (rank 1 inspiratory), test 5 the largest FVC + FEV1 (rank 1).
inline std::unique_ptr<core::ses> five_pre_tests() {
    auto s = store_with({{.fvc = 4.0, .fev1 = 3.0, .fivc = 3.8},
                         {.fvc = 4.1, .fev1 = 3.1, .fivc = 4.3},
                         {.fvc = 4.2, .fev1 = 3.2, .fivc = 3.9},
                         {.fvc = 4.3, .fev1 = 3.3, .fivc = 4.0},
                         {.fvc = 4.4, .fev1 = 3.4, .fivc = 4.1}});
    s->rank1_pre_test = 5;
    s->rank1_pre_ins_test = 2;
    return s;
}

}  // namespace spiro::testing::fixture
