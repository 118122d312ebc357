#include "predicted/hsu.h"

#include <cstdint>

#include "predicted/equation_forms.h"
#include "predicted/norm_parameters.h"

namespace spiro::predicted {

namespace {

// k × H^p; volumes come out in millilitres and flows in litres per minute.
struct PowerLaw {
    double k, p;
};

struct Group {
    std::uint8_t sex, ethnic;
    PowerLaw fvc, fev1, pef, fef2575;
    double volume_factor, pef_factor, fef2575_factor;  // lower limit = predicted × factor × factor
};

// Each group: sex, ethnic code, then k and p of FVC, FEV1, PEF and FEF25-75, then the lower-limit factors of
// FVC and FEV1, of PEF and of FEF25-75.
// clang-format off
constexpr Group kGroups[] = {
    {kSexMale, kEthnicCaucasian,  // white boys
     {0.000358, 3.18}, {0.000774, 3.00}, {0.000335, 2.79}, {0.000798, 2.46}, 0.87, 0.82, 0.74},
    {kSexMale, kEthnicAfrican,  // black boys
     {0.00107, 2.93},  {0.00103, 2.92},  {0.000174, 2.92}, {0.000361, 2.60}, 0.83, 0.78, 0.64},
    {kSexMale, kEthnicMexican,  // Mexican/Hispanic boys
     {0.00106, 2.97},  {0.00173, 2.85},  {0.000769, 2.63}, {0.000913, 2.45}, 0.87, 0.83, 0.75},
    {kSexFemale, kEthnicCaucasian,  // white girls
     {0.00257, 2.78},  {0.00379, 2.68},  {0.00258, 2.37},  {0.00379, 2.16},  0.86, 0.82, 0.72},
    {kSexFemale, kEthnicAfrican,  // black girls
     {0.000834, 2.98}, {0.00114, 2.89},  {0.000551, 2.68}, {0.00145, 2.34},  0.85, 0.80, 0.70},
    {kSexFemale, kEthnicMexican,  // Mexican/Hispanic girls
     {0.00125, 2.92},  {0.00161, 2.85},  {0.000697, 2.64}, {0.0012, 2.40},   0.86, 0.82, 0.76},
};
// clang-format on

constexpr double kHsuFirstAge = 7;
constexpr double kLastAge = 18;
constexpr double kMillilitresPerLitre = 1000;
constexpr double kSecondsPerMinute = 60;

const Group* find_group(std::uint8_t sex, std::uint8_t ethnic) {
    for (const Group& g : kGroups) {
        if (g.sex == sex && g.ethnic == ethnic) return &g;
    }
    return nullptr;
}

void write(NormBlock& n, const ParameterFields& fields, const PowerLaw& law, double divisor, double factor) {
    n.*fields.pred = law.k * signed_power(n.norm_work_height, law.p) / divisor;
    n.*fields.lln = n.*fields.pred * factor * factor;
}

void hsu_equations(NormBlock& n) {
    if (n.norm_age < kHsuFirstAge || n.norm_age > kLastAge) return;
    const Group* g = find_group(n.norm_sex, n.norm_ethnic);
    if (!g) return;
    write(n, kFvc, g->fvc, kMillilitresPerLitre, g->volume_factor);
    write(n, kFev1, g->fev1, kMillilitresPerLitre, g->volume_factor);
    write(n, kPef, g->pef, kSecondsPerMinute, g->pef_factor);
    write(n, kFef2575, g->fef2575, kSecondsPerMinute, g->fef2575_factor);
}

}  // namespace

constinit const SetRoutine pred_hsu{"pred_hsu", 7, 18, 1, HeightUnit::centimetres, &hsu_equations};

}  // namespace spiro::predicted
