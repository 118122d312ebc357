/*
 * Ten routines for the ECCS and ERS sets, built from three templates of equations: adult linear
 * rows, ECCS child exponentials and power-law child equations. Each routine writes predicted
 * values and limits straight into the NormBlock through the ParameterFields member pointers, for
 * one sex branch chosen from norm_sex. Scaled variants share the code and differ only in the Scale
 * type, and routines of the same scale share one instantiation, so ECCS and ERS93 adults give
 * identical values. Each equation function first checks the age against kAdultAge and writes
 * nothing outside its range.
 */
#include "predicted/eccs_ers.h"

#include <cmath>

#include "predicted/equation_forms.h"
#include "predicted/norm_parameters.h"

namespace spiro::predicted {

namespace {

// ---- Adults: predicted = height × H + age × A + constant; limits predicted ∓ offset ----

struct LinearWithOffset {
    double height, age, constant, offset;
};

// One parameter's adult equation: its target fields, whether it gets an upper limit, and the men's
// and women's coefficients.
struct AdultRow {
    ParameterFields fields;
    bool writes_upper;  // only FVC and FIVC get an upper limit
    LinearWithOffset men, women;
};

constexpr AdultRow kAdultRows[] = {
    {kFvc, true, {5.76, -0.026, -4.34, 1.00}, {4.43, -0.026, -2.89, 0.70}},
    {kFivc, true, {6.10, -0.028, -4.65, 0.92}, {4.66, -0.026, -3.28, 0.69}},
    {kFev1, false, {4.30, -0.029, -2.49, 0.83}, {3.95, -0.025, -2.60, 0.62}},
    {kFev1Pct, false, {0, -0.18, 87.21, 11.7}, {0, -0.19, 89.10, 10.7}},
    {kPef, false, {6.14, -0.043, 0.15, 1.98}, {5.50, -0.030, -1.11, 1.48}},
    {kFef25, false, {5.46, -0.029, -0.47, 2.80}, {3.22, -0.025, 1.60, 2.21}},
    {kFef50, false, {3.79, -0.031, -0.35, 2.16}, {2.45, -0.025, 1.16, 1.80}},
    {kFef75, false, {2.61, -0.026, -1.34, 1.20}, {1.05, -0.025, 1.11, 1.13}},
    {kFef2575, false, {1.94, -0.043, 2.70, 1.70}, {1.25, -0.034, 2.92, 1.39}},
};

// Scale::value scales the predicted values (FEV1/FVC included); the limits keep the unscaled offsets.
template <typename Scale>
void adult_equations(NormBlock& n) {
    if (n.norm_age < kAdultAge) return;
    const double h = n.norm_work_height;
    const double a = n.norm_age;
    // The sex branch depends only on norm_sex, so when there is none the first row returns and
    // nothing is written.
    for (const AdultRow& row : kAdultRows) {
        const LinearWithOffset* eq = sex_branch(n.norm_sex, row.men, row.women);
        if (!eq) return;
        // A man of 1.80 m and 40 years: FVC = 5.76 × 1.80 - 0.026 × 40 - 4.34 = 4.988 l, lower
        // limit 3.988, upper limit 5.988; with Scale12 the predicted becomes 4.389 and the lower
        // limit 3.389, as the offset is subtracted after scaling.
        const double pred = Scale::value * (eq->height * h + eq->age * a + eq->constant);
        n.*row.fields.pred = pred;
        n.*row.fields.lln = pred - eq->offset;
        if (row.writes_upper) n.*row.fields.uln = pred + eq->offset;
    }
}

// ---- "ECCS" children: e^((age × A + height) × H + constant), lower limit e^(ln predicted - k) ----

struct Exponential {
    double age, height, constant, k;
};

struct EccsChildEquations {
    Exponential fvc, fev1;
    double fev1pct_pred;    // a constant
    double fev1pct_offset;  // lower limit = 100 × FEV1 / FVC - offset
};

// Each Exponential lists age, height, constant and the log-normal k, in the order the struct
// declares them.
constexpr EccsChildEquations kEccsBoys{
    {0.0164, 1.3731, -1.2782, 0.1699285}, {0.0174, 1.2669, -1.2933, 0.1804565}, 86.21, 9.1791};
constexpr EccsChildEquations kEccsGirls{
    {0.0127, 1.4800, -1.4507, 0.1748635}, {0.0119, 1.5016, -1.5974, 0.1748635}, 88.88, 7.9947};

// The age term is multiplied by height too: e^(A × age × H + Hc × H + C). A boy of 1.40 m and 10
// years: FVC = e^((0.164 + 1.3731) × 1.40 - 1.2782) = e^0.8737 ≈ 2.40 l.
double exponential(const Exponential& e, double h, double a) {
    return std::exp((e.age * a + e.height) * h + e.constant);
}

void eccs_child_equations(NormBlock& n) {
    if (n.norm_age >= kAdultAge) return;
    const EccsChildEquations* eq = sex_branch(n.norm_sex, kEccsBoys, kEccsGirls);
    if (!eq) return;
    const double h = n.norm_work_height;
    const double a = n.norm_age;
    n.fvc_pred = exponential(eq->fvc, h, a);
    // With k = 0.1699 the lower limit is the predicted value times e^-0.1699, so 2.40 l gives
    // about 2.02 l.
    n.fvc_lln = lognormal_lower_limit(n.fvc_pred, eq->fvc.k);
    n.fev1_pred = exponential(eq->fev1, h, a);
    n.fev1_lln = lognormal_lower_limit(n.fev1_pred, eq->fev1.k);
    n.fev1pct_pred = eq->fev1pct_pred;
    // The ratio's lower limit comes from the two exponential predictions, not from the constant
    // predicted ratio written just above.
    n.fev1pct_lln = 100 * n.fev1_pred / n.fvc_pred - eq->fev1pct_offset;
}

// ---- Power-law children: volumes × H^2.7, flows linear in H; lower limits a fraction below ----

struct PowerLawChildEquations {
    double fvc, fivc, fev1;  // × H^2.7
    double fev1pct;          // a constant
    double pef_height, pef_constant;
    double fef50_height, fef50_constant;
};

constexpr PowerLawChildEquations kPowerLawBoys{1.00, 1.00, 0.84, 84, 8.2, -6.8, 5.6, -4.4};
constexpr PowerLawChildEquations kPowerLawGirls{0.95, 0.95, 0.81, 84, 6.7, -5.3, 4.6, -3.3};
constexpr double kPowerLawExponent = 2.7;
constexpr double kPowerLawLowerFraction = 0.164;  // lower limit = predicted - 0.164 × predicted
constexpr double kPowerLawRatioOffset = 13;       // FEV1/FVC lower limit = predicted - 13

// Scale::value scales the six predicted values before the lower limits are taken.
template <typename Scale>
void power_law_child_equations(NormBlock& n) {
    if (n.norm_age >= kAdultAge) return;
    const PowerLawChildEquations* eq = sex_branch(n.norm_sex, kPowerLawBoys, kPowerLawGirls);
    if (!eq) return;
    const double h = n.norm_work_height;
    // For a boy of 1.40 m, 1.40^2.7 ≈ 2.481, so FVC is 2.48 l before scaling and its lower limit
    // 0.836 of that, about 2.07 l.
    const double p = signed_power(h, kPowerLawExponent);
    const struct {
        ParameterFields fields;
        double unscaled;
    } values[] = {
        {kFvc, eq->fvc * p},
        {kFivc, eq->fivc * p},
        {kFev1, eq->fev1 * p},
        {kPef, eq->pef_height * h + eq->pef_constant},
        {kFef50, eq->fef50_height * h + eq->fef50_constant},
    };
    for (const auto& v : values) {
        const double pred = Scale::value * v.unscaled;
        n.*v.fields.pred = pred;
        // The fraction is taken of the scaled value, so every lower limit here is 0.836 of its
        // scaled predicted value.
        n.*v.fields.lln = pred - kPowerLawLowerFraction * pred;
    }
    // The predicted ratio is scaled too, but its offset is not: with Scale12, 84 becomes 73.92 and
    // the lower limit 60.92.
    n.fev1pct_pred = Scale::value * eq->fev1pct;
    n.fev1pct_lln = n.fev1pct_pred - kPowerLawRatioOffset;
}

// The scales as types: a floating-point template argument is not accepted by every compiler the project
// builds with.
struct Unscaled {
    static constexpr double value = 1.0;
};
struct Scale12 {
    static constexpr double value = 0.88;
};
struct Scale10 {
    static constexpr double value = 0.90;
};

// Adult routines cover ages 18 to 120 and take height in metres.
constexpr SetRoutine adult_routine(std::string_view name, void (*equations)(NormBlock&)) {
    return {name, 18, 120, 1, HeightUnit::metres, equations};
}

// The child range reaches 18, but the equations write nothing once the age reaches kAdultAge, so
// such a patient gets the range without values.
constexpr SetRoutine power_law_child_routine(std::string_view name, void (*equations)(NormBlock&)) {
    return {name, 4, 18, 1, HeightUnit::metres, equations};
}

}  // namespace

constinit const SetRoutine pred_eccs_adult = adult_routine("pred_eccs_adult", &adult_equations<Unscaled>);
constinit const SetRoutine pred_ers93_adult = adult_routine("pred_ers93_adult", &adult_equations<Unscaled>);
constinit const SetRoutine pred_eccs12_adult = adult_routine("pred_eccs12_adult", &adult_equations<Scale12>);
constinit const SetRoutine pred_eccs10_adult = adult_routine("pred_eccs10_adult", &adult_equations<Scale10>);
constinit const SetRoutine pred_ers92_12_adult =
    adult_routine("pred_ers92_12_adult", &adult_equations<Scale12>);

// ECCS children have their own range, 4 to 17, rather than the power-law routines' 4 to 18.
constinit const SetRoutine pred_eccs_child{"pred_eccs_child",    4, 17, 0, HeightUnit::metres,
                                           &eccs_child_equations};
constinit const SetRoutine pred_ers93_child =
    power_law_child_routine("pred_ers93_child", &power_law_child_equations<Unscaled>);
constinit const SetRoutine pred_eccs12_child =
    power_law_child_routine("pred_eccs12_child", &power_law_child_equations<Scale12>);
constinit const SetRoutine pred_eccs10_child =
    power_law_child_routine("pred_eccs10_child", &power_law_child_equations<Scale10>);
constinit const SetRoutine pred_ers92_12_child =
    power_law_child_routine("pred_ers92_12_child", &power_law_child_equations<Scale12>);

}  // namespace spiro::predicted
