/*
 * Fills the predicted-normal block for a consultation. write_inputs copies the patient's sex,
 * ethnic code, height, weight and age into the block, then the results are cleared. One named set
 * runs, chosen from the catalogue or the results file's table, with an optional height gate.
 * Lindall's set runs for MVV, then optionally GLI-2012, and last the percentage scaling. The
 * options decide which steps run, so each caller gets the same order.
 */
#include "testing/predicted_values.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "predicted/set_catalogue.h"

namespace spiro::testing {

std::uint8_t norm_ethnic_code(std::uint8_t ethnicity) {
    switch (ethnicity) {
        case 1:
            return predicted::kEthnicAfrican;
        case 2:
            return predicted::kEthnicMexican;
        case 3:
            return predicted::kEthnicAsian;
        default:
            return predicted::kEthnicCaucasian;
    }
}

namespace {

void scale(std::int32_t percent, std::initializer_list<double*> values) {
    // The integer percent promotes to double before the division, so 90 % of 4.0 gives 3.6, with
    // no integer truncation.
    for (double* v : values) *v = percent * *v / 100;
}

}  // namespace

namespace {

// Above this height (cm) an FVC consultation runs its named set under the height gate.
constexpr std::int32_t kLeastFvcHeightCm = 40;

bool named_in(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The results file's table of names (SetChoice::results_file_names).
void run_results_file_set(predicted::NormBlock& norm, const core::ses& s, core::TestType test_type) {
    const std::string& name = s.reference;
    const bool fvc_or_svc = test_type == core::TestType::fvc || test_type == core::TestType::svc;
    if (name == "ECCS") {
        predicted::run_named_set(norm, name);
    } else if (named_in(name, {"ECCS-12", "ECCS-10", "ERS93", "ERS93-12"})) {
        // These sets are computed by the session's own age. The block's age is swapped in only for
        // the run and restored afterwards, so later steps still see the block's age.
        const std::int32_t block_age = norm.norm_age_years;
        norm.norm_age_years = s.age;
        predicted::run_named_set(norm, name);
        norm.norm_age_years = block_age;
    } else if (fvc_or_svc && named_in(name, {"NHANES III", "Schoenberg", "Knudson", "HSU", "Crapo", "Morris",
                                             "Polgar71", "Polgar79"})) {
        predicted::run_named_set(norm, name);
    } else if (fvc_or_svc && named_in(name, {"African Sans451", "African SANS451"})) {
        // Both spellings run the one set under its canonical name.
        predicted::run_named_set(norm, "African SANS451");
    }
}

std::uint8_t block_ethnic_code(std::uint8_t ethnicity, EthnicCodes codes) {
    const std::uint8_t code = norm_ethnic_code(ethnicity);
    // Only Asian is remapped, to Caucasian; African and Mexican codes pass through.
    if (codes == EthnicCodes::asian_as_caucasian && code == predicted::kEthnicAsian)
        return predicted::kEthnicCaucasian;
    return code;
}

void write_inputs(predicted::NormBlock& norm, core::ses& session, const PredictionOptions& options) {
    if (options.age == PredictionAge::written_to_session) core::derive_age_and_bmi(session);
    // Male is 0 and female is 1. Any other code becomes female only with OtherSex::female, and
    // otherwise leaves the sex the block already held.
    if (session.sex == 0) {
        norm.norm_sex = predicted::kSexMale;
    } else if (session.sex == 1 || options.other_sex == OtherSex::female) {
        norm.norm_sex = predicted::kSexFemale;
    }
    norm.norm_ethnic = block_ethnic_code(session.ethnicity, options.ethnic_codes);
    norm.norm_height_cm = session.height_cm;
    norm.norm_weight_kg = session.weight_kg;
    // With the age computed aside, the session's age field is never written.
    norm.norm_age_years =
        options.age == PredictionAge::written_to_session ? session.age : core::age_at_test_date(session);
}

bool passes_height_gate(const predicted::NormBlock& norm, core::TestType test_type) {
    // MVV always fails the gate, and SVC passes at any height. An FVC consultation needs more than
    // 40 cm, so 40 itself fails.
    return (norm.norm_height_cm > kLeastFvcHeightCm && test_type == core::TestType::fvc) ||
           test_type == core::TestType::svc;
}

}  // namespace

void predict_consultation(const PredictionParts& parts, const PredictionOptions& options) {
    predicted::NormBlock& norm = parts.norm;
    core::ses& session = parts.session;
    write_inputs(norm, session, options);
    // Clearing follows the inputs, so a name that runs no set leaves empty results rather than
    // another patient's values.
    predicted::clear_predicted_values(norm);
    if (!options.height_gate || passes_height_gate(norm, parts.test_type)) {
        if (options.set_choice == SetChoice::catalogue) {
            predicted::run_named_set(norm, session.reference);
        } else {
            run_results_file_set(norm, session, parts.test_type);
        }
    }
    // Height and weight are written again from the session before Lindall's set runs, whether or
    // not a named set ran before.
    if (options.mvv_set && parts.test_type == core::TestType::mvv) {
        norm.norm_height_cm = session.height_cm;
        norm.norm_weight_kg = session.weight_kg;
        predicted::run_named_set(norm, "Lindall");
    }
    // GLI results go into their own block, so the scaling step below leaves them as they are.
    if (parts.gli) predicted::compute_gli_pass(*parts.gli, session);
    // Scaling comes last and scales whatever the block holds; calling adjust again would scale the
    // values a second time.
    if (options.adjust) adjust(norm, parts.percentages);
}

AdjustPercentages adjust_percentages(const core::sett& s) {
    AdjustPercentages p;
    p.adjust_fvc = s.adjust_fvc;
    p.adjust_fivc = s.adjust_fivc;
    p.adjust_fev05 = s.adjust_fev05;
    p.adjust_fev1 = s.adjust_fev1;
    p.adjust_fev3 = s.adjust_fev3;
    p.adjust_fev6 = s.adjust_fev6;
    p.adjust_fev1pct = s.adjust_fev1pct;
    p.adjust_fev3pct = s.adjust_fev3pct;
    p.adjust_fef25 = s.adjust_fef25;
    p.adjust_fef50 = s.adjust_fef50;
    p.adjust_fef75 = s.adjust_fef75;
    p.adjust_fef2575 = s.adjust_fef2575;
    p.adjust_fef7585 = s.adjust_fef7585;
    p.adjust_pefr = s.adjust_pefr;
    p.adjust_pifr = s.adjust_pifr;
    p.adjust_fif50 = s.adjust_fif50;
    p.adjust_fev1_fev6 = s.adjust_fev1_fev6;
    p.fvc_adjust2 = s.fvc_adjust2;
    return p;
}

void adjust(predicted::NormBlock& n, const AdjustPercentages& p) {
    // Each percentage scales its parameter's predicted value and limits. The extra limits at
    // indices 0 to 3 follow FEF25-75, FEV1, FVC and the second FVC percentage.
    scale(p.adjust_fvc, {&n.fvc_pred, &n.fvc_lln, &n.fvc_uln, &n.norm_extra_limits[2]});
    scale(p.adjust_fivc, {&n.fivc_pred, &n.fivc_lln, &n.fivc_uln});
    scale(p.adjust_fev05, {&n.fev05_pred});
    scale(p.adjust_fev1, {&n.fev1_pred, &n.fev1_lln, &n.fev1_uln, &n.fev1pct_lln, &n.norm_extra_limits[1]});
    scale(p.adjust_fev3, {&n.fev3_pred, &n.fev3_lln, &n.fev3_uln});
    scale(p.adjust_fev6, {&n.fev6_pred, &n.fev6_lln, &n.fev6_uln});
    scale(p.adjust_fev1pct, {&n.fev1pct_pred, &n.fev1pct_uln});
    scale(p.adjust_fev3pct, {&n.fev3pct_pred});
    scale(p.adjust_fef25, {&n.fef25_pred, &n.fef25_lln, &n.fef25_uln});
    scale(p.adjust_fef50, {&n.fef50_pred, &n.fef50_lln, &n.fef50_uln});
    scale(p.adjust_fef75, {&n.fef75_pred, &n.fef75_lln, &n.fef75_uln});
    scale(p.adjust_fef2575, {&n.fef2575_pred, &n.fef2575_lln, &n.fef2575_uln, &n.norm_extra_limits[0]});
    scale(p.adjust_pefr, {&n.pef_pred, &n.pef_lln, &n.pef_uln});
    scale(p.adjust_pifr, {&n.pif_pred, &n.pif_lln, &n.pif_uln});
    scale(p.adjust_fif50, {&n.fif50_pred, &n.fif50_lln, &n.fif50_uln});
    scale(p.adjust_fev1_fev6, {&n.fev1fev6_pred, &n.fev1fev6_lln, &n.fev1fev6_uln});
    scale(p.fvc_adjust2, {&n.rv_pred, &n.tlc_pred, &n.frc_pred, &n.lung_aux1, &n.lung_aux2, &n.fev1fev6_pred,
                          &n.fev1fev6_lln, &n.norm_extra_limits[3]});
}

}  // namespace spiro::testing
