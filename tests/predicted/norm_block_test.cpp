#include "predicted/norm_block.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <set>
#include <string>
#include <type_traits>

#include "predicted/equation_forms.h"
#include "predicted/norm_parameters.h"

namespace spiro::predicted {
namespace {

// Gives every field of a section a distinct non-zero value.
struct FillDistinct {
    int next = 1;
    template <class T>
    void operator()(const char*, T& field) {
        field = static_cast<T>(next++);
    }
};

TEST(NormBlock, ClearZeroesEveryResultAndKeepsInputsWorkingCopiesAndSetDescription) {
    NormBlock norm;
    visit_norm_fields(norm, FillDistinct{});
    const NormBlock before = norm;

    clear_predicted_values(norm);

    visit_norm_results(norm, [](const char* name, double value) { EXPECT_EQ(value, 0.0) << name; });
    EXPECT_EQ(norm.norm_height_cm, before.norm_height_cm);
    EXPECT_EQ(norm.norm_weight_kg, before.norm_weight_kg);
    EXPECT_EQ(norm.norm_ethnic, before.norm_ethnic);
    EXPECT_EQ(norm.norm_sex, before.norm_sex);
    EXPECT_EQ(norm.norm_age_years, before.norm_age_years);
    EXPECT_EQ(norm.norm_work_height, before.norm_work_height);
    EXPECT_EQ(norm.norm_weight, before.norm_weight);
    EXPECT_EQ(norm.norm_age, before.norm_age);
    EXPECT_EQ(norm.norm_age_min, before.norm_age_min);
    EXPECT_EQ(norm.norm_age_max, before.norm_age_max);
    EXPECT_EQ(norm.norm_has_graph, before.norm_has_graph);
}

// The field lists feed the service tool's output and every other listing: a result field missing from the
// list would silently vanish there. The results are all doubles, so their sizes must add up to the section.
TEST(NormBlock, FieldListsCoverEveryResultAndWorkingCopyOnceEach) {
    NormBlock norm;
    std::size_t result_bytes = 0;
    visit_norm_results(norm, [&](const char*, auto& field) { result_bytes += sizeof field; });
    EXPECT_EQ(result_bytes, sizeof(NormResults));

    std::size_t working_bytes = 0;
    visit_norm_working(norm, [&](const char*, auto& field) { working_bytes += sizeof field; });
    EXPECT_EQ(working_bytes, sizeof(NormWorking));

    std::set<std::string> names;
    std::set<const void*> addresses;
    int count = 0;
    visit_norm_fields(norm, [&](const char* name, auto& field) {
        names.insert(name);
        addresses.insert(&field);
        ++count;
    });
    EXPECT_EQ(names.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(addresses.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(count, 5 + 3 + 3 + 61);
}

TEST(FillUpperLimits, MirrorsTheLowerLimitOnlyWhereNoUpperLimitWasGiven) {
    NormBlock norm;
    norm.fev1_pred = 3.0, norm.fev1_lln = 2.4;                       // 3.0 + (3.0 - 2.4) = 3.6
    norm.fvc_pred = 3.0;                                             // no lower limit: 3.0 + 3.0 = 6.0
    norm.fivc_pred = 4.0, norm.fivc_lln = 3.0, norm.fivc_uln = 4.5;  // given by the set: kept
    norm.pif_pred = 5.0, norm.pif_lln = 4.0;                         // 5.0 + 1.0 = 6.0
    norm.fev1fev6_pred = 80, norm.fev1fev6_lln = 70;                 // not one of the filled parameters

    fill_upper_limits(norm);

    EXPECT_DOUBLE_EQ(norm.fev1_uln, 3.6);
    EXPECT_DOUBLE_EQ(norm.fvc_uln, 6.0);
    EXPECT_DOUBLE_EQ(norm.fivc_uln, 4.5);
    EXPECT_DOUBLE_EQ(norm.pif_uln, 6.0);
    EXPECT_EQ(norm.fev1fev6_uln, 0.0);
    EXPECT_EQ(norm.fef25_uln, 0.0);  // nothing predicted: 0 + (0 - 0)
}

TEST(FillUpperLimits, ReachesEveryListedParameter) {
    const ParameterFields listed[] = {kFvc,   kFivc,  kFev1,    kFev1Pct, kFev3, kFev6, kFef25,
                                      kFef50, kFef75, kFef2575, kFif50,   kPef,  kPif};
    NormBlock norm;
    for (const ParameterFields& p : listed) norm.*p.pred = 2.0;
    fill_upper_limits(norm);
    for (const ParameterFields& p : listed) EXPECT_EQ(norm.*p.uln, 4.0);
}

TEST(SignedPower, HandlesZeroAndNegativeBasesAndNegativeExponents) {
    struct Case {
        double base, exponent, expected;
    } cases[] = {
        {-8, 1.0 / 3.0, -2},  // e^(1/3 · ln 8) = 2, negated for the negative base
        {2, -1, 0.5},         // reciprocal of 2^1
        {0, 0, 1},            // a zero exponent wins over a zero base
        {-5, 0, 1},
        {0, 2.7, 0},
        {0, -1, 0},  // no division by zero: a zero base gives 0
        {1.5, 2.7, std::exp(2.7 * std::log(1.5))},
        {-2, -2, -0.25},  // -(2^2), then its reciprocal
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(signed_power(c.base, c.exponent), c.expected, 1e-12) << c.base << " ^ " << c.exponent;
    }
}

TEST(LognormalLowerLimit, IsThePredictedValueLoweredOnTheLogScale) {
    // e^(ln 2.5 - 0.1699285) = 2.5 · e^-0.1699285
    EXPECT_NEAR(lognormal_lower_limit(2.5, 0.1699285), 2.5 * std::exp(-0.1699285), 1e-12);
}

}  // namespace
}  // namespace spiro::predicted
