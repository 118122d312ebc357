#include "predicted/interpretation.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace spiro::predicted {
namespace {

using Lines = InterpretationLines;

const std::string kNormal = "Spirometry within NORMAL limits: (FVC>=FVCLLN and FEV1%>=FEV1%LLN)";
const std::string kAssessed = "Interpretation as assessed by Spirometry, clinical assessment may differ";
const std::string kObstructionCaveat =
    "Interpretation and Severity of Obstruction may differ from clinical assessments";
const std::string kRestrictionCaveat =
    "Interpretation and Severity of Restriction may differ from clinical assessments";
const std::string kRestrictionSuggest =
    "A reduced FVC with normal FEV1% may only suggest Restriction, not Diagnose";
const std::string kAirTrapping = "Air Trapping may be present:(FIVC/FVC>1.1)";
const std::string kLowVc = "Low vital capacity, perhaps due to restriction of lung volumes";
const std::string kFev1Fev6Line = "Airway Obstruction (FEV1FEV6<FEV1FEV6LLN)";
const std::string kPositive = "Positive Bronchodilator Response: (FVC and/or FEV1 improved>=12% and>=200ml";
const std::string kNegative =
    "Bronchodilator Response<12%: (requires FVC and/or FEV1 improve>=12% and>=200ml)";

// Predicted FVC 5.0 L (LLN 4.0), FEV1 5.0 L, FEV1% LLN 70; no FEV1/FEV6 limit unless a case sets one.
NormBlock limits() {
    NormBlock norm;
    norm.fvc_pred = 5.0;
    norm.fvc_lln = 4.0;
    norm.fev1_pred = 5.0;
    norm.fev1pct_lln = 70;
    return norm;
}

struct Trial {
    double fvc, fev1, fev1_fvc, fivc = 0, fev1_fev6 = 80;
};

// A consultation with the pre test 1 (trial 1 expiratory, trial 2 inspiratory) and optionally post test 2.
std::unique_ptr<core::ses> store(const Trial& pre, int age = 40) {
    auto s = std::make_unique<core::ses>();
    s->age = age;
    core::test_record& t = s->test(1);
    core::curve& e = t.curve_at(1);
    e.fvc = pre.fvc;
    e.fev1 = pre.fev1;
    e.fev1_fvc = pre.fev1_fvc;
    e.fev1_fev6 = pre.fev1_fev6;
    t.curve_at(2).fivc = pre.fivc;
    return s;
}

Lines interpret(const Trial& pre, NormBlock norm = limits(), int age = 40,
                InterpretationSettings settings = {}) {
    Lines lines;
    lines.fill("stale");
    const core::UiTexts texts;
    auto s = store(pre, age);
    interpretation(lines, norm, *s, 1, 1, 2, settings, texts);
    return lines;
}

TEST(Interpretation, VerdictTable) {
    struct Case {
        const char* what;
        Trial trial;
        Lines expected;
    } cases[] = {
        {"normal", {4.5, 3.6, 80}, {kNormal, kAssessed, "", "", "", ""}},
        {"FVC exactly at its LLN is normal", {4.0, 3.2, 70}, {kNormal, kAssessed, "", "", "", ""}},
        // Obstruction: FEV1% 60 < 70; p = FEV1 / 5.0 × 100.
        {"p 100: physiological variant",
         {6.0, 5.0, 60},
         {"Obstructive abnormality may be a physiological variant:",
          "(FEV1%<FEV1%LLN but FEV1 is within normal limits)", kObstructionCaveat, "", "", ""}},
        {"p 70 (3.5 / 5.0 × 100 = 70.0): mild",
         {5.0, 3.5, 60},
         {"MILD Obstructive abnormality:(FEV1%<FEV1%LLN and FEV1<100% of predicted)", kObstructionCaveat, "",
          "", "", ""}},
        {"p 68: moderate",
         {5.0, 3.4, 60},
         {"MODERATE Obstructive abnormality:(FEV1%<FEV1%LLN and FEV1<70% of predicted)", kObstructionCaveat,
          "", "", "", ""}},
        {"p 55: moderately severe",
         {4.5, 2.75, 60},
         {"MODERATELY SEVERE Obstructive abnormality:", "(FEV1%<FEV1%LLN and FEV1<60% of predicted)",
          kObstructionCaveat, "", "", ""}},
        {"p 34 (1.7 / 5.0 × 100 = 34.0): severe",
         {4.5, 1.7, 60},
         {"SEVERE Obstructive abnormality:(FEV1%<FEV1%LLN and FEV1<50% of predicted)", kObstructionCaveat, "",
          "", "", ""}},
        {"p 30: very severe",
         {4.5, 1.5, 60},
         {"VERY SEVERE Obstructive abnormality:(FEV1%<FEV1%LLN and FEV1<34% of predicted)",
          kObstructionCaveat, "", "", "", ""}},
        // Restriction: FVC < 4.0 with FEV1% 80 ≥ 70; q = FVC / 5.0 × 100. Without an FEV1/FEV6 limit (0) the
        // low-vital-capacity line follows whenever FVC is below its limit.
        {"q 75: mild",
         {3.75, 3.0, 80},
         {"MILD Restrictive abnormality:(FEV1%>=FEV1%LLN but FVC<FVCLLN)", kRestrictionCaveat,
          kRestrictionSuggest, kLowVc, "", ""}},
        {"q 60: moderate",
         {3.0, 2.4, 80},
         {"MODERATE Restrictive abnormality:(FEV1%>=FEV1%LLN but FVC<70% of predicted)", kRestrictionCaveat,
          kRestrictionSuggest, kLowVc, "", ""}},
        {"q 55: moderately severe, followed directly by the caveat",
         {2.75, 2.2, 80},
         {"MODERATELY SEVERE Restrictive abnormality:", kRestrictionCaveat, kRestrictionSuggest, kLowVc, "",
          ""}},
        {"q 40: severe",
         {2.0, 1.6, 80},
         {"SEVERE Restrictive abnormality:(FEV1%>=FEV1%LLN but FVC<50% of predicted)", kRestrictionCaveat,
          kRestrictionSuggest, kLowVc, "", ""}},
        {"q 30: very severe",
         {1.5, 1.2, 80},
         {"VERY SEVERE Restrictive abnormality:(FEV1%>=FEV1%LLN but FVC<34% of predicted)",
          kRestrictionCaveat, kRestrictionSuggest, kLowVc, "", ""}},
        // Mixed: FVC below its limit and FEV1% below its limit grade as obstruction (p = 2.0 / 5.0 = 40 %).
        {"mixed grades as obstruction",
         {3.0, 2.0, 60},
         {"SEVERE Obstructive abnormality:(FEV1%<FEV1%LLN and FEV1<50% of predicted)", kObstructionCaveat,
          kLowVc, "", "", ""}},
        // Air trapping: FIVC / FVC = 5.0 / 4.5 = 1.11 > 1.1; 4.95 / 4.5 = 1.1 exactly is not.
        {"air trapping", {4.5, 3.6, 80, 5.0}, {kNormal, kAssessed, kAirTrapping, "", "", ""}},
        {"FIVC/FVC of 1.1 is no air trapping", {4.5, 3.6, 80, 4.95}, {kNormal, kAssessed, "", "", "", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(interpret(c.trial), c.expected) << c.what;
}

TEST(Interpretation, ModerateObstructionCompactsItsCaveatToLineTwo) {
    // FVC at 80 % of predicted (4.0 L), FEV1% below its limit, FEV1 at 65 % (3.25 / 5.0).
    const Lines lines = interpret({4.0, 3.25, 60});
    EXPECT_EQ(lines[0], "MODERATE Obstructive abnormality:(FEV1%<FEV1%LLN and FEV1<70% of predicted)");
    EXPECT_EQ(lines[1], kObstructionCaveat);
    EXPECT_EQ(lines[2], "");
}

TEST(Interpretation, Fev1Fev6LineNeedsAnFvcLimit) {
    NormBlock norm = limits();
    norm.fev1fev6_lln = 75;
    // FEV1/FEV6 70 < 75: airway obstruction on line 5; one compaction pass of [N, A, -, -, F, -] leaves one
    // gap.
    EXPECT_EQ(interpret({4.5, 3.6, 80, 0, 70}, norm), (Lines{kNormal, kAssessed, "", kFev1Fev6Line, "", ""}));
    // FEV1/FEV6 at its limit with FVC below its limit: low vital capacity.
    EXPECT_EQ(interpret({3.75, 3.0, 80, 0, 75}, norm)[3], kLowVc);
    // Without an FVC limit the line is never written.
    norm.fvc_lln = 0;
    EXPECT_EQ(interpret({4.5, 3.6, 80, 0, 70}, norm)[3], "");
}

TEST(Interpretation, AgeGateOnlyWhenTheSettingIsOff) {
    InterpretationSettings off;
    off.interpretation_under18 = 1;
    EXPECT_EQ(interpret({4.5, 3.6, 80}, limits(), 18, off),
              (Lines{"No interpretation for under 19", "", "", "", "", ""}));
    EXPECT_EQ(interpret({4.5, 3.6, 80}, limits(), 19, off)[0], kNormal);
    EXPECT_EQ(interpret({4.5, 3.6, 80}, limits(), 18, {})[0], kNormal);
}

TEST(Interpretation, ASetWithoutLimitsGivesNoVerdict) {
    NormBlock norm = limits();
    norm.fev1pct_lln = 0;  // HSU, Polgar and SANS451 give no FEV1% limit
    const std::string no_verdict =
        "No normal, obstructive or restrictive verdict: the equation set gives no lower limit for FVC or "
        "FEV1%";
    // [V, -, -, T, -, -] compacts to [V, -, T, -, -, -].
    EXPECT_EQ(interpret({4.5, 3.6, 80, 5.0}, norm), (Lines{no_verdict, "", kAirTrapping, "", "", ""}));
    norm = limits();
    norm.fvc_lln = 0;  // Rosenthal gives no limits at all
    EXPECT_EQ(interpret({1.0, 0.5, 50}, norm), (Lines{no_verdict, "", "", "", "", ""}));
}

TEST(Interpretation, MvvClearsAndSvcOnlyCompacts) {
    InterpretationSettings mvv;
    mvv.test_type = core::TestType::mvv;
    EXPECT_EQ(interpret({4.5, 3.6, 80}, limits(), 40, mvv), (Lines{"", "", "", "", "", ""}));
    InterpretationSettings svc;
    svc.test_type = core::TestType::svc;
    EXPECT_EQ(interpret({4.5, 3.6, 80}, limits(), 40, svc),
              (Lines{"stale", "stale", "stale", "stale", "stale", "stale"}));
}

TEST(RemoveSpaces, OnePassLeavesOneOfTwoAdjacentGaps) {
    Lines lines{"A", "B", "", "", "E", ""};
    remove_spaces(lines);
    EXPECT_EQ(lines, (Lines{"A", "B", "", "E", "", ""}));
    lines[5] = "F";
    remove_spaces(lines);
    remove_spaces(lines);
    EXPECT_EQ(lines, (Lines{"A", "B", "E", "F", "", ""}));
}

Lines bronchodilator(double pre_fvc, double pre_fev1, double post_fvc, double post_fev1) {
    auto s = store({pre_fvc, pre_fev1, 80});
    core::curve& post = s->test(2).curve_at(1);
    post.fvc = post_fvc;
    post.fev1 = post_fev1;
    Lines lines{"A", "", "", "", "", ""};
    const core::UiTexts texts;
    bronchi(lines, *s, 1, 1, 1, 2, texts);
    EXPECT_EQ(s->test(1).curve_at(1).fvc, pre_fvc) << "the stored trial is never changed";
    return lines;
}

// Line 6 written into [A, -, -, -, -, F] and compacted twice reads [A, -, F, -, -, -].
TEST(Bronchi, ResponseTable) {
    // FVC 2.00 -> 2.25 L: +12.5 % and +0.25 L.
    EXPECT_EQ(bronchodilator(2.0, 1.0, 2.25, 1.0), (Lines{"A", "", kPositive, "", "", ""}));
    // FEV1 1.00 -> 1.15 L: +15 % but only +0.15 L, and no FVC gain.
    EXPECT_EQ(bronchodilator(2.0, 1.0, 2.0, 1.15), (Lines{"A", "", kNegative, "", "", ""}));
    // FEV1 2.00 -> 2.25 L alone is enough.
    EXPECT_EQ(bronchodilator(4.0, 2.0, 4.0, 2.25), (Lines{"A", "", kPositive, "", "", ""}));
    // A pre FVC or FEV1 of 0 gives no verdict.
    EXPECT_EQ(bronchodilator(0.0, 1.0, 2.0, 1.5), (Lines{"A", "", "", "", "", ""}));
    EXPECT_EQ(bronchodilator(2.0, 0.0, 2.5, 1.5), (Lines{"A", "", "", "", "", ""}));
}

// Volumes as the analysis gives them, from the store's units of 1/30 L: 1.2 L is 36 / 30 and
// 1.2 - 1.0 is 0.19999999999999996 in binary, which must still count as the 200 mL it stands for.
TEST(Bronchi, LimitsCompareDecimalLitresAndPercent) {
    const struct {
        const char* what;
        double pre, post;  // FVC in units of 1/30 L; FEV1 stays at 0.5 L before and after
        bool positive;
    } cases[] = {
        {"1.0 -> 1.2 L: +200 mL, +20 %", 30, 36, true},
        {"1.0 -> 1.1999 L: +199.9 mL", 30, 35.997, false},
        {"2.5 -> 2.8 L: +300 mL, +12 % (11.99999... in binary)", 75, 84, true},
        {"2.5 -> 2.7999 L: +11.996 %", 75, 83.997, false},
    };
    for (const auto& c : cases) {
        const Lines lines = bronchodilator(c.pre / 30, 0.5, c.post / 30, 0.5);
        EXPECT_EQ(lines[2], c.positive ? kPositive : kNegative) << c.what;
    }
    // The same limits for FEV1: 36 / 30 against 30 / 30 with no FVC gain.
    EXPECT_EQ(bronchodilator(3.0, 30.0 / 30, 3.0, 36.0 / 30)[2], kPositive);
}

// Without an expiratory trial there is nothing to judge: an FVC and FEV1 of 0 are not the most severe
// obstruction, and no finding of lines 4 and 5 follows.
TEST(Interpretation, NoExpiratoryTrialGivesNoVerdict) {
    const std::string no_trial =
        "No normal, obstructive or restrictive verdict: the test has no expiratory trial";
    NormBlock norm = limits();
    norm.fev1fev6_lln = 75;
    EXPECT_EQ(interpret({0, 0, 0, 3.0, 0}, norm), (Lines{no_trial, "", "", "", "", ""}));
    EXPECT_EQ(interpret({-0.1, 0, 0}), (Lines{no_trial, "", "", "", "", ""}));
}

}  // namespace
}  // namespace spiro::predicted
