#pragma once
// The predicted-normal block `norm`: one patient's inputs to the reference equations and, once an equation
// set has run, the predicted value, lower limit of normal (LLN) and upper limit of normal (ULN) of each
// parameter, with the age range of the set and whether it can draw a normal area on the flow-volume graph.
//
// One instance lives in PredictedState (owned by the Workstation). Every reader (values table, graphs,
// candle incentive, report, exports, interpretation) takes the numbers straight from it, so a result that a
// set does not provide must read 0: callers clear the results with clear_predicted_values before a set runs.
//
// The block is split into four sections so that clearing and listing follow the sections; the fields are all
// reached directly (`norm.fvc_pred`). Units: litres for volumes, L/s for flows, percent for ratios, L/min
// MVV.
#include <array>
#include <cstdint>

namespace spiro::predicted {

// Sex codes of `norm_sex`.
inline constexpr std::uint8_t kSexMale = 0;
inline constexpr std::uint8_t kSexFemale = 128;

// Ethnic codes of `norm_ethnic`. Indian and Other patients use the Caucasian code.
inline constexpr std::uint8_t kEthnicCaucasian = 0;
inline constexpr std::uint8_t kEthnicAfrican = 128;
inline constexpr std::uint8_t kEthnicAsian = 200;
inline constexpr std::uint8_t kEthnicMexican = 255;

// Written by the caller before a set runs.
struct NormInputs {
    std::int32_t norm_height_cm = 0;
    std::int32_t norm_weight_kg = 0;
    std::uint8_t norm_ethnic = kEthnicCaucasian;
    std::uint8_t norm_sex = kSexMale;
    std::int32_t norm_age_years = 0;  // whole years
};

// Copies of the inputs, written by every set routine at its start.
struct NormWorking {
    double norm_work_height = 0;  // cm, or metres in the sets that work in metres
    double norm_weight = 0;       // kg
    double norm_age = 0;          // years
};

// Written by every set routine before anything else, even when its age test then skips the equations.
struct NormSetDescription {
    std::int32_t norm_age_min = 0;
    std::int32_t norm_age_max = 0;
    std::uint8_t norm_has_graph = 0;  // 1: the set supports the normal-area graph
};

// Every value a set can produce. All are cleared together by clear_predicted_values; a set writes only the
// fields of the parameters it covers.
struct NormResults {
    // Predicted values.
    double fvc_pred = 0;
    double fivc_pred = 0;
    double fev05_pred = 0;
    double fev1_pred = 0;
    double fev3_pred = 0;
    double fev6_pred = 0;
    double fev1pct_pred = 0;   // FEV1/FVC %
    double fev3pct_pred = 0;   // FEV3/FVC %
    double fev1fev6_pred = 0;  // FEV1/FEV6 %
    double fef25_pred = 0;
    double fef50_pred = 0;
    double fef75_pred = 0;
    double fef2575_pred = 0;
    double fef7585_pred = 0;  // no set fills it
    double pef_pred = 0;
    double pif_pred = 0;
    double fif50_pred = 0;  // no set fills it
    double tins_pred = 0;   // inspiratory time, s; no set fills it
    double texp_pred = 0;   // expiratory time, s; no set fills it
    double mvv_pred = 0;    // L/min
    double mvv_low = 0;
    double mvv_high = 0;

    // Lung volumes and body surface (body surface in m²).
    double rv_pred = 0;
    double tlc_pred = 0;
    double frc_pred = 0;
    double lung_aux1 = 0;
    double lung_aux2 = 0;
    double rv_tlc_pct_pred = 0;
    double norm_bsa = 0;

    // Lower limits of normal.
    double fvc_lln = 0;
    double fivc_lln = 0;
    double fev1_lln = 0;
    double fev3_lln = 0;
    double fev6_lln = 0;
    double fev1pct_lln = 0;
    double fev1fev6_lln = 0;
    double fef25_lln = 0;
    double fef50_lln = 0;
    double fef75_lln = 0;
    double fef2575_lln = 0;
    double pef_lln = 0;
    double pif_lln = 0;
    double fif50_lln = 0;  // no set fills it

    // Upper limits of normal.
    double fvc_uln = 0;
    double fivc_uln = 0;
    double fev1_uln = 0;
    double fev1pct_uln = 0;
    double fev3_uln = 0;
    double fev6_uln = 0;
    double fef25_uln = 0;
    double fef50_uln = 0;
    double fef75_uln = 0;
    double fef2575_uln = 0;
    double pef_uln = 0;
    double pif_uln = 0;
    double fif50_uln = 0;
    double fev1fev6_uln = 0;

    std::array<double, 4> norm_extra_limits{};
};

struct NormBlock : NormInputs, NormWorking, NormSetDescription, NormResults {};

// Sets every result to 0; inputs, working copies and the set description keep their values.
void clear_predicted_values(NormBlock& norm);

// For FVC, FIVC, FEV1, FEV1/FVC, FEV3, FEV6, FEF25, FEF50, FEF75, FEF25-75, FIF50, PEF and PIF: an upper
// limit that is exactly 0 becomes predicted + (predicted - lower limit). A set that gives only a lower limit
// thus gets a symmetric band, and one that gives no lower limit an upper limit of twice the predicted value.
void fill_upper_limits(NormBlock& norm);

// Calls visit(name, field) for every field of a section, by the field's name in the block. Works on a const
// or a mutable block. The names are the ones printed by service tools and used in the block's documentation.
template <class Block, class Visit>
void visit_norm_inputs(Block& n, Visit&& visit) {
    visit("norm_height_cm", n.norm_height_cm);
    visit("norm_weight_kg", n.norm_weight_kg);
    visit("norm_ethnic", n.norm_ethnic);
    visit("norm_sex", n.norm_sex);
    visit("norm_age_years", n.norm_age_years);
}

template <class Block, class Visit>
void visit_norm_working(Block& n, Visit&& visit) {
    visit("norm_work_height", n.norm_work_height);
    visit("norm_weight", n.norm_weight);
    visit("norm_age", n.norm_age);
}

template <class Block, class Visit>
void visit_norm_set_description(Block& n, Visit&& visit) {
    visit("norm_age_min", n.norm_age_min);
    visit("norm_age_max", n.norm_age_max);
    visit("norm_has_graph", n.norm_has_graph);
}

template <class Block, class Visit>
void visit_norm_results(Block& n, Visit&& visit) {
    visit("fvc_pred", n.fvc_pred);
    visit("fivc_pred", n.fivc_pred);
    visit("fev05_pred", n.fev05_pred);
    visit("fev1_pred", n.fev1_pred);
    visit("fev3_pred", n.fev3_pred);
    visit("fev6_pred", n.fev6_pred);
    visit("fev1pct_pred", n.fev1pct_pred);
    visit("fev3pct_pred", n.fev3pct_pred);
    visit("fev1fev6_pred", n.fev1fev6_pred);
    visit("fef25_pred", n.fef25_pred);
    visit("fef50_pred", n.fef50_pred);
    visit("fef75_pred", n.fef75_pred);
    visit("fef2575_pred", n.fef2575_pred);
    visit("fef7585_pred", n.fef7585_pred);
    visit("pef_pred", n.pef_pred);
    visit("pif_pred", n.pif_pred);
    visit("fif50_pred", n.fif50_pred);
    visit("tins_pred", n.tins_pred);
    visit("texp_pred", n.texp_pred);
    visit("mvv_pred", n.mvv_pred);
    visit("mvv_low", n.mvv_low);
    visit("mvv_high", n.mvv_high);
    visit("rv_pred", n.rv_pred);
    visit("tlc_pred", n.tlc_pred);
    visit("frc_pred", n.frc_pred);
    visit("lung_aux1", n.lung_aux1);
    visit("lung_aux2", n.lung_aux2);
    visit("rv_tlc_pct_pred", n.rv_tlc_pct_pred);
    visit("norm_bsa", n.norm_bsa);
    visit("fvc_lln", n.fvc_lln);
    visit("fivc_lln", n.fivc_lln);
    visit("fev1_lln", n.fev1_lln);
    visit("fev3_lln", n.fev3_lln);
    visit("fev6_lln", n.fev6_lln);
    visit("fev1pct_lln", n.fev1pct_lln);
    visit("fev1fev6_lln", n.fev1fev6_lln);
    visit("fef25_lln", n.fef25_lln);
    visit("fef50_lln", n.fef50_lln);
    visit("fef75_lln", n.fef75_lln);
    visit("fef2575_lln", n.fef2575_lln);
    visit("pef_lln", n.pef_lln);
    visit("pif_lln", n.pif_lln);
    visit("fif50_lln", n.fif50_lln);
    visit("fvc_uln", n.fvc_uln);
    visit("fivc_uln", n.fivc_uln);
    visit("fev1_uln", n.fev1_uln);
    visit("fev1pct_uln", n.fev1pct_uln);
    visit("fev3_uln", n.fev3_uln);
    visit("fev6_uln", n.fev6_uln);
    visit("fef25_uln", n.fef25_uln);
    visit("fef50_uln", n.fef50_uln);
    visit("fef75_uln", n.fef75_uln);
    visit("fef2575_uln", n.fef2575_uln);
    visit("pef_uln", n.pef_uln);
    visit("pif_uln", n.pif_uln);
    visit("fif50_uln", n.fif50_uln);
    visit("fev1fev6_uln", n.fev1fev6_uln);
    visit("norm_extra_limits[0]", n.norm_extra_limits[0]);
    visit("norm_extra_limits[1]", n.norm_extra_limits[1]);
    visit("norm_extra_limits[2]", n.norm_extra_limits[2]);
    visit("norm_extra_limits[3]", n.norm_extra_limits[3]);
}

// Every field of the block, section by section: inputs, working copies, set description, results.
template <class Block, class Visit>
void visit_norm_fields(Block& n, Visit&& visit) {
    visit_norm_inputs(n, visit);
    visit_norm_working(n, visit);
    visit_norm_set_description(n, visit);
    visit_norm_results(n, visit);
}

}  // namespace spiro::predicted
