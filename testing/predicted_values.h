#pragma once
// The one way to the predicted values of a consultation: `predict_consultation` fills the predicted-normal
// block for the patient of the session from the equation set the consultation names. The screen, the report,
// the practice system's results file and the spreadsheet export all call it; where they must differ, the
// difference is a named option, so that a change to one of them cannot make the others disagree by accident.
//
// The steps, in order: the block's inputs from the session (`TForm1.prepare_predicted`), the block cleared,
// the set chosen by name, Lindall's MVV set for an MVV consultation, GLI-2012 (`TForm20.predicted`), and
// the settings' percentages (`TForm1.adjust`).
#include <cstdint>

#include "core/consultation_store.h"
#include "core/settings_record.h"
#include "predicted/gli_block.h"
#include "predicted/norm_block.h"

namespace spiro::testing {

// The per-parameter adjustment percentages of the settings (100 = unaltered).
struct AdjustPercentages {
    std::int32_t adjust_fvc = 100, adjust_fivc = 100, adjust_fev05 = 100, adjust_fev1 = 100,
                 adjust_fev3 = 100, adjust_fev6 = 100, adjust_fev1pct = 100, adjust_fev3pct = 100,
                 adjust_fef25 = 100, adjust_fef50 = 100, adjust_fef75 = 100, adjust_fef2575 = 100,
                 adjust_fef7585 = 100, adjust_pefr = 100, adjust_pifr = 100, adjust_fif50 = 100,
                 adjust_fev1_fev6 = 100, fvc_adjust2 = 100;
};

// The percentages the settings hold.
AdjustPercentages adjust_percentages(const core::sett& settings);

// The predicted-value block's ethnic code of the session's ethnicity: Caucasian 0, African 128,
// Mexican/Hispanic 255, Asian 200; Indian, Other and anything else 0.
std::uint8_t norm_ethnic_code(std::uint8_t ethnicity);

// Which ethnic codes the block's input takes.
enum class EthnicCodes {
    with_asian,          // norm_ethnic_code: Asian 200. The screen, the report and the Export page
    asian_as_caucasian,  // Asian 0, as Indian and Other: the results file, whose practice system gets
                         // Caucasian predictions for an Asian patient
};

// Where the equation set takes the patient's age from. Both ages are the whole years from the birth date to
// the test date; they differ in whether the session keeps it.
enum class PredictionAge {
    // The age and body-mass index are written into the session first (`derive_age_and_bmi`); the set takes
    // the session's age. The screen and the report.
    written_to_session,
    // The age is computed aside and the session is only read. The results file, which writes the session's
    // age later, with its interpretation.
    computed_aside,
};

// What a sex other than male (0) or female (1) gives the block.
enum class OtherSex {
    keeps_block_code,  // the block's sex code stays as it was: the screen and the report
    female,            // every sex but male is female: the results file
};

// How the equation set is chosen from the consultation's set name (`reference`).
enum class SetChoice {
    // Any name of the set catalogue (predicted/set_catalogue.h), by the block's age.
    catalogue,
    // The results file's own table of names: "ECCS" always; "ECCS-12", "ECCS-10", "ERS93" and "ERS93-12"
    // always, chosen and computed by the age the session holds as it stands (not the one computed for the
    // block); "NHANES III", "Schoenberg", "Knudson", "HSU", "Crapo", "Morris", "Polgar71", "Polgar79" and
    // "African SANS451" (also spelt "African Sans451") for an FVC or SVC consultation. Other names, such as
    // "Rosenthal", run no set.
    results_file_names,
};

// The differences between the readers of the predicted values. The defaults are the report's and the
// values table's: every step (with a GLI block in the parts).
struct PredictionOptions {
    PredictionAge age = PredictionAge::written_to_session;
    OtherSex other_sex = OtherSex::keeps_block_code;
    EthnicCodes ethnic_codes = EthnicCodes::with_asian;
    SetChoice set_choice = SetChoice::catalogue;
    // The named set runs only for an FVC consultation above 40 cm or an SVC consultation at any height; an
    // MVV consultation runs none. Off: the set choice alone decides.
    bool height_gate = true;
    bool mvv_set = true;  // an MVV consultation runs Lindall's MVV set, whatever set is named
    bool adjust = true;   // scales every predicted value and limit by the parts' percentages
};

// The results file's options: its own table of names, the age computed aside, every sex but male female,
// Asian patients with the Caucasian code, no height gate.
inline constexpr PredictionOptions kResultsFilePrediction{.age = PredictionAge::computed_aside,
                                                          .other_sex = OtherSex::female,
                                                          .ethnic_codes = EthnicCodes::asian_as_caucasian,
                                                          .set_choice = SetChoice::results_file_names,
                                                          .height_gate = false};

// What the prediction reads and writes.
struct PredictionParts {
    predicted::NormBlock& norm;
    core::ses& session;  // the patient; its age and body-mass index are written with `written_to_session`
    core::TestType test_type;
    AdjustPercentages percentages{};      // read with `adjust`
    predicted::gli_block* gli = nullptr;  // when given, GLI-2012 is computed into it (the report, the screen)
};

// Fills the block's inputs from the session, clears its results (so predictions of another consultation
// are never shown or scaled again) and runs the steps the options ask for.
void predict_consultation(const PredictionParts& parts, const PredictionOptions& options = {});

// Scales every predicted value and limit by its percentage. Each call scales what the block holds.
void adjust(predicted::NormBlock& norm, const AdjustPercentages& percentages);

}  // namespace spiro::testing
