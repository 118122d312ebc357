#include "predicted/schoenberg.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "predicted/norm_parameters.h"

namespace spiro::predicted {

namespace {

// The quantities the equations combine: H height in cm, W weight in kg, A age in years, R = H / W^(1/3),
// BSA the body surface area in m², and their products.
enum Term : std::uint8_t {
    kOne,
    kH,
    kW,
    kA,
    kLnH,
    kLnW,
    kLnA,
    kR,
    kBsa,
    kAW,   // A × W
    kHW,   // H × W
    kAH,   // A × H
    kA2,   // A²
    kW2,   // W²
    kAHW,  // A × H × W
    kTermCount
};

struct Coefficient {
    Term term = kOne;
    double value = 0;
};

enum class Form : std::uint8_t {
    exponential,  // e^(sum)
    linear,       // sum
    square,       // sum × sum
};

// An equation: a weighted sum of terms, then its form. No equation has more than seven terms.
struct Equation {
    Form form = Form::linear;
    std::array<Coefficient, 7> sum{};
};

constexpr Equation make_equation(Form form, std::initializer_list<Coefficient> sum) {
    Equation equation{form};
    std::size_t i = 0;
    for (const Coefficient& c : sum) equation.sum.at(i++) = c;
    return equation;
}

constexpr Equation e_to(std::initializer_list<Coefficient> sum) {
    return make_equation(Form::exponential, sum);
}
constexpr Equation linear(std::initializer_list<Coefficient> sum) {
    return make_equation(Form::linear, sum);
}
constexpr Equation squared(std::initializer_list<Coefficient> sum) {
    return make_equation(Form::square, sum);
}

struct SchoenbergGroup {
    std::uint8_t sex;
    std::uint8_t ethnic;
    bool adult;
    bool fvc_from_ratio;  // the black male groups: FVC from FEV1 and FEV1/FVC when FEV1 ≥ 0.9 × FVC
    Equation fvc, fev1, fev1pct, pef, fef75, fef50, pif;
};

// clang-format off
// The same equation serves as the PIF of black boys and black men and the PEF of white men.
constexpr Equation kMaleSquareFlow = squared({{kLnA, 0.66024}, {kHW, 0.0002358}, {kOne, 0.78094},
                                              {kAH, -0.00013061}, {kW2, -0.000063944}, {kW, -0.030355}});
// The PIF of black girls and black women. The PEF of white women has the same form with 0.00013506 A².
constexpr Equation kFemaleSquareFlow = squared({{kLnA, 0.17967}, {kHW, 0.00010795}, {kOne, 1.218},
                                                {kA2, -0.0003506}, {kW2, -0.00010468}});
constexpr Equation kWhiteMalePif = linear({{kBsa, 1.19}, {kW, -0.00288}, {kA, -0.023}, {kOne, 6.03}});
constexpr Equation kWhiteFemalePif = linear({{kBsa, 1.15}, {kA, -0.014}, {kOne, 3.8}});

// Each group: sex, ethnic code, adult, FVC from the ratio, then FVC, FEV1, FEV1/FVC %, PEF, FEF75, FEF50,
// PIF.
constexpr SchoenbergGroup kSchoenbergGroups[] = {
    // white boys
    {kSexMale, kEthnicCaucasian, false, false,
     e_to({{kLnH, 11.249}, {kOne, -35.691}, {kAW, 0.00045415}, {kLnW, -2.8237}, {kR, -0.21144},
           {kHW, -0.000035056}}),
     e_to({{kLnH, 9.7358}, {kOne, -30.365}, {kA2, 0.0018356}, {kLnW, -2.5075}, {kR, -0.18411},
           {kLnA, -0.20994}}),
     linear({{kOne, 154.3}, {kH, -0.4859}, {kA, -4.2}, {kAH, 0.03369}, {kAW, -0.0106}}),
     e_to({{kLnH, 11.773}, {kOne, -34.109}, {kA2, 0.0026852}, {kLnW, -3.3359}, {kR, -0.24128},
           {kLnA, -0.37693}}),
     e_to({{kAH, 0.00052237}, {kOne, 1.4549}, {kLnA, -0.58939}}),
     e_to({{kLnH, 9.1744}, {kOne, -25.855}, {kA2, 0.0025391}, {kLnW, -2.6735}, {kR, -0.19033},
           {kLnA, -0.34913}}),
     kWhiteMalePif},
    // white girls
    {kSexFemale, kEthnicCaucasian, false, false,
     e_to({{kLnH, 10.204}, {kOne, -32.259}, {kAW, 0.00062683}, {kLnW, -2.6088}, {kR, -0.1925},
           {kHW, -0.00003272}}),
     e_to({{kLnH, 9.8345}, {kOne, -30.866}, {kA2, 0.0011996}, {kLnW, -2.5635}, {kR, -0.1896}}),
     linear({{kOne, 119.5}, {kLnW, -7.834}}),
     e_to({{kLnH, 16.683}, {kOne, -48.05}, {kA2, 0.0013165}, {kLnW, -5.0198}, {kR, -0.35916}}),
     e_to({{kR, 0.0067519}, {kAH, 0.0005742}, {kOne, 1.2584}, {kLnA, -0.6361}}),
     e_to({{kLnH, 9.8184}, {kOne, -27.645}, {kA2, 0.0024174}, {kLnW, -2.8926}, {kR, -0.20502},
           {kLnA, -0.31658}}),
     kWhiteFemalePif},
    // black boys
    {kSexMale, kEthnicAfrican, false, true,
     e_to({{kLnH, 5.3515}, {kOne, -21.127}, {kAW, 0.0031258}, {kA, 0.11743}, {kW, -0.060587},
           {kR, -0.091078}, {kA2, -0.0093942}}),
     e_to({{kLnA, 1.7855}, {kLnH, 4.6608}, {kOne, -19.916}, {kAW, 0.0028177}, {kW, -0.053205},
           {kR, -0.07707}, {kA, -0.25074}}),
     linear({{kOne, 171.7}, {kH, -0.5279}, {kA, -5.142}, {kAH, 0.03278}}),
     e_to({{kLnH, 4.4171}, {kOne, -15.774}, {kAW, 0.0030123}, {kW, -0.056052}, {kR, -0.080193},
           {kA2, -0.004415}}),
     e_to({{kAH, 0.0011102}, {kOne, 3.4746}, {kA, -0.15537}, {kR, -0.034209}, {kLnW, -0.32847}}),
     e_to({{kAH, 0.00074174}, {kOne, 1.7834}, {kA, -0.092847}, {kR, -0.014478}}),
     kMaleSquareFlow},
    // black girls
    {kSexFemale, kEthnicAfrican, false, false,
     e_to({{kLnH, 9.1226}, {kOne, -28.692}, {kAH, 0.00017821}, {kLnW, -2.3079}, {kR, -0.18449}}),
     e_to({{kLnA, 0.20034}, {kLnH, 8.6012}, {kOne, -27.919}, {kLnW, -2.0821}, {kR, -0.16727}}),
     linear({{kOne, 101.8}, {kAH, -0.005163}}),
     e_to({{kLnH, 2.3032}, {kOne, -9.5309}, {kR, -0.014634}}),
     e_to({{kAH, 0.0007313}, {kOne, 0.91167}, {kA2, -0.0049228}, {kR, -0.012704}}),
     e_to({{kAH, 0.00083857}, {kOne, 1.3055}, {kA2, -0.0050798}, {kR, -0.015592}}),
     kFemaleSquareFlow},
    // white men
    {kSexMale, kEthnicCaucasian, true, false,
     linear({{kLnA, 1.946}, {kHW, 0.0005674}, {kOne, -4.907}, {kAW, -0.0009916}, {kW2, -0.000356}}),
     linear({{kLnA, 0.7466}, {kHW, 0.0006394}, {kOne, -0.05296}, {kW, -0.06385}, {kW2, -0.0001608},
             {kAHW, -0.000003313}}),
     linear({{kH, 0.6249}, {kOne, 25.58}, {kA2, 0.005532}, {kW2, 0.002723}, {kAW, 0.007422},
             {kAH, -0.006719}, {kHW, -0.004345}}),
     kMaleSquareFlow,
     squared({{kH, 0.013063}, {kOne, -0.31327}, {kA2, 0.00014436}, {kAH, -0.00013318}}),
     squared({{kH, 0.019591}, {kOne, -1.0215}, {kA, 0.045963}, {kAH, -0.00030793}}),
     kWhiteMalePif},
    // white women
    {kSexFemale, kEthnicCaucasian, true, false,
     linear({{kLnA, 1.504}, {kHW, 0.000723}, {kOne, -1.916}, {kAH, -0.0002582}, {kW, -0.06831},
             {kW2, -0.0002565}}),
     linear({{kLnA, 0.8054}, {kH, 0.02691}, {kOne, -3.895}, {kHW, 0.0001722}, {kAH, -0.0002652},
             {kW2, -0.000194}}),
     linear({{kH, 0.1815}, {kOne, 110.3}, {kAW, 0.007434}, {kLnA, -11.19}, {kAH, -0.002409},
             {kHW, -0.002046}}),
     squared({{kLnA, 0.17967}, {kHW, 0.00010795}, {kOne, 1.218}, {kA2, -0.00013506}, {kW2, -0.00010468}}),
     squared({{kLnH, 2.8244}, {kOne, -12.092}, {kAW, 0.00013058}, {kA2, 0.000093962}, {kHW, -0.000043913},
              {kAH, -0.00018135}}),
     squared({{kLnH, 17.079}, {kOne, -68.671}, {kAW, 0.000028891}, {kH, -0.099885}, {kA2, -0.00011958}}),
     kWhiteFemalePif},
    // black men
    {kSexMale, kEthnicAfrican, true, true,
     linear({{kLnW, 3.588}, {kH, 0.05496}, {kOne, -18.07}, {kA2, -0.000212}, {kHW, -0.0002163}}),
     linear({{kH, 0.06692}, {kOne, -8.407}, {kA, 0.1826}, {kAH, -0.0009733}, {kA2, -0.0004025}}),
     linear({{kW, 0.8238}, {kOne, 308.4}, {kLnW, -65.42}, {kAW, -0.002403}}),
     squared({{kH, 0.034996}, {kOne, -3.817}, {kA, 0.15381}, {kAH, -0.00074705}, {kA2, -0.00035704}}),
     squared({{kH, 0.020485}, {kOne, -1.8921}, {kA, 0.072688}, {kAH, -0.00048139}}),
     squared({{kH, 0.028112}, {kOne, -2.9197}, {kA, 0.1212}, {kAH, -0.00061762}, {kA2, -0.00028221}}),
     kMaleSquareFlow},
    // black women
    {kSexFemale, kEthnicAfrican, true, false,
     linear({{kLnA, 0.7523}, {kHW, 0.0004886}, {kOne, -1.427}, {kAH, -0.0002389}, {kW2, -0.0005217}}),
     linear({{kLnH, 33.59}, {kHW, 0.0004608}, {kOne, -135.7}, {kAH, -0.0001074}, {kW2, -0.0005005},
             {kH, -0.2156}}),
     linear({{kOne, 129}, {kLnW, -6.638}, {kLnA, -4.231}}),
     squared({{kLnH, 22.981}, {kHW, 0.00021306}, {kOne, -91.767}, {kA2, -0.000065359}, {kW2, -0.00024488},
              {kH, -0.14811}}),
     squared({{kH, 0.0056319}, {kOne, 1.4327}, {kLnA, -0.333}}),
     squared({{kHW, 0.000097939}, {kOne, 1.4588}, {kA2, -0.000083121}, {kW2, -0.00011264}}),
     kFemaleSquareFlow},
};
// clang-format on

// Heights, weights and ages below 0.1 are taken as 0.1, so that no logarithm of 0 is taken.
constexpr double kSmallestInput = 0.1;

// Children are boys under 18 and girls under 15.
constexpr double kMenAdultAge = 18;
constexpr double kWomenAdultAge = 15;

// Limits: predicted ∓ 16.4 % of it; FEV1/FVC predicted ∓ 13 points.
constexpr double kLimitFraction = 0.164;
constexpr double kRatioLimitOffset = 13;

// FEV1 at or above this fraction of FVC makes the black male groups take FVC from FEV1 and FEV1/FVC.
constexpr double kFvcFromRatioThreshold = 0.9;

double raised_to_smallest(double value) {
    return value < kSmallestInput ? kSmallestInput : value;
}

// BSA = 0.007184 × W^0.425 × H^0.725.
double body_surface_area(double h, double w) {
    return std::exp(0.425 * std::log(w)) * std::exp(0.725 * std::log(h)) * 0.007184;
}

std::array<double, kTermCount> term_values(double h, double w, double a, double bsa) {
    std::array<double, kTermCount> t{};
    t[kOne] = 1;
    t[kH] = h;
    t[kW] = w;
    t[kA] = a;
    t[kLnH] = std::log(h);
    t[kLnW] = std::log(w);
    t[kLnA] = std::log(a);
    t[kR] = h / std::cbrt(w);
    t[kBsa] = bsa;
    t[kAW] = a * w;
    t[kHW] = h * w;
    t[kAH] = a * h;
    t[kA2] = a * a;
    t[kW2] = w * w;
    t[kAHW] = a * h * w;
    return t;
}

double evaluate(const Equation& equation, const std::array<double, kTermCount>& terms) {
    double sum = 0;
    for (const Coefficient& c : equation.sum) sum += c.value * terms[c.term];
    switch (equation.form) {
        case Form::exponential:
            return std::exp(sum);
        case Form::square:
            return sum * sum;
        case Form::linear:
            break;
    }
    return sum;
}

const SchoenbergGroup* find_group(std::uint8_t sex, std::uint8_t ethnic, double age) {
    const double adult_age = sex == kSexFemale ? kWomenAdultAge : kMenAdultAge;
    const bool adult = age >= adult_age;
    for (const SchoenbergGroup& g : kSchoenbergGroups) {
        if (g.sex == sex && g.ethnic == ethnic && g.adult == adult) return &g;
    }
    return nullptr;
}

void run_group(NormBlock& n, const SchoenbergGroup& g, const std::array<double, kTermCount>& terms) {
    n.fvc_pred = evaluate(g.fvc, terms);
    n.fev1_pred = evaluate(g.fev1, terms);
    n.fev1pct_pred = evaluate(g.fev1pct, terms);
    n.pef_pred = evaluate(g.pef, terms);
    n.fef75_pred = evaluate(g.fef75, terms);
    n.fef50_pred = evaluate(g.fef50, terms);
    n.pif_pred = evaluate(g.pif, terms);
    if (g.fvc_from_ratio && n.fev1_pred / n.fvc_pred >= kFvcFromRatioThreshold)
        n.fvc_pred = 100 * n.fev1_pred / n.fev1pct_pred;
}

// No age test: the groups cover every age. A patient whose sex or ethnic code matches no group keeps the
// cleared values, but the steps after the group still run, so FEV1/FVC then gets the limits -13 and 13.
//
// Without a height or weight above 0 the set gives no values at all: the 0.1 floors would otherwise turn a
// missing weight into a body of 0.1 kg and limits near 0 L, which call every trial normal.
void schoenberg_equations(NormBlock& n) {
    if (!(n.norm_work_height > 0) || !(n.norm_weight > 0)) return;
    n.norm_work_height = raised_to_smallest(n.norm_work_height);
    n.norm_weight = raised_to_smallest(n.norm_weight);
    n.norm_age = raised_to_smallest(n.norm_age);
    const double h = n.norm_work_height;
    const double w = n.norm_weight;
    const double a = n.norm_age;
    n.norm_bsa = body_surface_area(h, w);

    if (const SchoenbergGroup* g = find_group(n.norm_sex, n.norm_ethnic, a))
        run_group(n, *g, term_values(h, w, a, n.norm_bsa));

    n.fef25_pred = 0.875 * n.pef_pred;
    n.fivc_pred = n.fvc_pred;

    for (const ParameterFields& p : {kFvc, kFivc, kFev1, kPef, kFef50}) {
        n.*p.lln = n.*p.pred - kLimitFraction * n.*p.pred;
    }
    n.fev1pct_lln = n.fev1pct_pred - kRatioLimitOffset;
    for (const ParameterFields& p : {kFvc, kFivc, kFev1, kFev1Pct, kPef, kFef50}) {
        n.*p.uln = n.*p.pred + (n.*p.pred - n.*p.lln);
    }
}

}  // namespace

constinit const SetRoutine pred_schoenberg{"pred_schoenberg",    4, 120, 1, HeightUnit::centimetres,
                                           &schoenberg_equations};

}  // namespace spiro::predicted
