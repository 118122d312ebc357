#include "predicted/knudson.h"

#include <limits>
#include <span>

#include "predicted/norm_parameters.h"

namespace spiro::predicted {

namespace {

constexpr double kOpen = std::numeric_limits<double>::infinity();

// height × H + constant + age × A + age² × A²
struct Linear {
    double height, constant, age, age_squared;
};

// Ages from `from` up to, not including, `to`.
struct AgeBand {
    double from, to;
    bool contains(double age) const { return age >= from && age < to; }
};

// Predicted values in the order FEV1, FVC, FEF50, FEF75, FEF25-75.
struct PredictedBand {
    AgeBand ages;
    Linear fev1, fvc, fef50, fef75, fef2575;
};

// Lower limit = factor × predicted, in the order FEV1, FVC, FEF50, FEF75, FEF25-75.
struct FactorBand {
    AgeBand ages;
    double fev1, fvc, fef50, fef75, fef2575;
};

struct RatioBand {
    AgeBand ages;
    Linear pred;
    double factor;
};

struct SexEquations {
    std::span<const PredictedBand> predicted;
    std::span<const FactorBand> factors;
    std::span<const RatioBand> ratio;
};

// clang-format off
constexpr PredictedBand kMenPredicted[] = {
    // height × H + constant + age × A + age² × A²
    {{6, 12},
     {0.0348, -2.8142, 0, 0},       // FEV1
     {0.0409, -3.3756, 0, 0},       // FVC
     {0.0378, -2.5454, 0, 0},       // FEF50
     {0.0171, -1.0149, 0, 0},       // FEF75
     {0.0338, -2.3197, 0, 0}},      // FEF25-75
    {{12, 25},
     {0.0519, -6.1181, 0.0636, 0},  // FEV1
     {0.0590, -6.8865, 0.0739, 0},  // FVC
     {0.0543, -6.3851, 0.1150, 0},  // FEF50
     {0.0397, -4.2421, -0.0057, 0}, // FEF75
     {0.0539, -6.1990, 0.0749, 0}}, // FEF25-75
    {{25, kOpen},
     {0.0665, -6.5147, -0.0292, 0}, // FEV1
     {0.0844, -8.7818, -0.0298, 0}, // FVC
     {0.0684, -5.5409, -0.0366, 0}, // FEF50
     {0.0310, -2.4827, -0.0230, 0}, // FEF75
     {0.0579, -4.5175, -0.0363, 0}}, // FEF25-75
};

constexpr FactorBand kMenFactors[] = {
    //           FEV1   FVC    FEF50  FEF75  FEF25-75
    {{6, 12},  0.780, 0.749, 0.574, 0.244, 0.439},
    {{12, 25}, 0.812, 0.798, 0.549, 0.466, 0.588},
    {{25, 40}, 0.791, 0.811, 0.651, 0.405, 0.553},
    {{40, 85}, 0.772, 0.734, 0.417, 0.410, 0.403},
};

constexpr RatioBand kMenRatio[] = {
    {{6, 25},  {-0.0813, 100.4389, 0, 0}, 0.850},
    {{25, 85}, {0, 86.6862, -0.105, 0},   0.869},
};

// Girls of 11 to under 20: FEF75 takes the published age-squared coefficient -0.0075.
constexpr PredictedBand kWomenPredicted[] = {
    // height × H + constant + age × A + age² × A²
    {{6, 11},
     {0.0336, -2.7578, 0, 0},       // FEV1
     {0.0430, -3.7486, 0, 0},       // FVC
     {0, 0.7362, 0.1846, 0},        // FEF50
     {0.0109, -0.1657, 0, 0},       // FEF75
     {0.0220, -0.8119, 0, 0}},      // FEF25-75
    {{11, 20},
     {0.0351, -3.7622, 0.0694, 0},  // FEV1
     {0.0416, -4.4470, 0.0699, 0},  // FVC
     {0.0288, -2.3040, 0.1111, 0},  // FEF50
     {0.0243, -4.4009, 0.2923, -0.0075}, // FEF75
     {0.0279, -2.8007, 0.1275, 0}}, // FEF25-75
    {{20, 70},
     {0.0332, -1.8210, -0.0190, 0}, // FEV1
     {0.0444, -3.1947, -0.0169, 0}, // FVC
     {0.0321, -0.4371, -0.0240, 0}, // FEF50
     {0.0174, -0.1822, -0.0254, 0}, // FEF75
     {0.0300, -0.4057, -0.0309, 0}}, // FEF25-75
    {{70, kOpen},
     {0.0143, 2.6539, -0.0397, 0},  // FEV1
     {0.0313, -0.1889, -0.0296, 0}, // FVC
     {0.0118, 6.2402, -0.0755, 0},  // FEF50
     {0, 1.8894, -0.0172, 0},       // FEF75
     {0, 6.3706, -0.0615, 0}},      // FEF25-75
};

constexpr FactorBand kWomenFactors[] = {
    //           FEV1   FVC    FEF50  FEF75  FEF25-75
    {{6, 11},  0.730, 0.730, 0.516, 0.329, 0.383},
    {{11, 20}, 0.818, 0.749, 0.603, 0.440, 0.562},
    {{20, 40}, 0.703, 0.769, 0.496, 0.328, 0.448},
    {{40, 70}, 0.779, 0.752, 0.542, 0.403, 0.592},
    {{70, 88}, 0.726, 0.718, 0.537, 0.404, 0.569},
};

constexpr RatioBand kWomenRatio[] = {
    {{6, 20},  {-0.1909, 109.9739, 0.6655, 0},  0.805},
    {{20, 88}, {-0.1852, 121.6777, -0.1896, 0}, 0.859},
};
// clang-format on

constexpr SexEquations kMen{kMenPredicted, kMenFactors, kMenRatio};
constexpr SexEquations kWomen{kWomenPredicted, kWomenFactors, kWomenRatio};

template <class Band>
const Band* band_for(std::span<const Band> bands, double age) {
    for (const Band& band : bands) {
        if (band.ages.contains(age)) return &band;
    }
    return nullptr;
}

double evaluate(const Linear& eq, double h, double a) {
    return eq.height * h + eq.constant + eq.age * a + eq.age_squared * a * a;
}

// Every band starts at 6 years, so a younger patient gets no values; men of 85 and over and women of 88 and
// over are past the last factor and ratio band and get predicted values only.
void knudson_equations(NormBlock& n) {
    const SexEquations* eq = sex_branch(n.norm_sex, kMen, kWomen);
    if (!eq) return;
    const double h = n.norm_work_height;
    const double a = n.norm_age;

    const PredictedBand* predicted = band_for(eq->predicted, a);
    if (!predicted) return;
    const struct {
        ParameterFields fields;
        const Linear& equation;
        double FactorBand::*factor;
    } parameters[] = {
        {kFev1, predicted->fev1, &FactorBand::fev1},          {kFvc, predicted->fvc, &FactorBand::fvc},
        {kFef50, predicted->fef50, &FactorBand::fef50},       {kFef75, predicted->fef75, &FactorBand::fef75},
        {kFef2575, predicted->fef2575, &FactorBand::fef2575},
    };
    const FactorBand* factors = band_for(eq->factors, a);
    for (const auto& p : parameters) {
        n.*p.fields.pred = evaluate(p.equation, h, a);
        if (factors) n.*p.fields.lln = factors->*p.factor * n.*p.fields.pred;
    }

    if (const RatioBand* ratio = band_for(eq->ratio, a)) {
        n.fev1pct_pred = evaluate(ratio->pred, h, a);
        n.fev1pct_lln = ratio->factor * n.fev1pct_pred;
    }
}

}  // namespace

constinit const SetRoutine pred_knudson{"pred_knudson",    6, 120, 0, HeightUnit::centimetres,
                                        &knudson_equations};

}  // namespace spiro::predicted
