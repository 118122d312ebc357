#include "predicted/set_catalogue.h"

#include <gtest/gtest.h>

#include <string>

#include "core/reference_names.h"
#include "norm_expect.h"
#include "predicted/african_sans451.h"
#include "predicted/crapo.h"
#include "predicted/eccs_ers.h"
#include "predicted/hsu.h"
#include "predicted/knudson.h"
#include "predicted/lindall.h"
#include "predicted/morris.h"
#include "predicted/nhanes3.h"
#include "predicted/polgar.h"
#include "predicted/rosenthal.h"
#include "predicted/schoenberg.h"

namespace spiro::predicted {
namespace {

using test::expect_results;
using test::patient_block;

// The catalogue's rows as the reference documentation gives them: name, routine by age group, the age range
// and graph flag each routine reports.
TEST(SetCatalogue, NameAndAgeChooseTheRoutineAndItsDescription) {
    struct Case {
        const char* set_name;
        int age;
        const SetRoutine* routine;
        int age_min, age_max, graph;
    } cases[] = {
        {"ECCS", 17, &pred_eccs_child, 4, 17, 0},
        {"ECCS", 18, &pred_eccs_adult, 18, 120, 1},
        {"ECCS", 4, &pred_eccs_child, 4, 17, 0},
        {"ERS93", 17, &pred_ers93_child, 4, 18, 1},
        {"ERS93", 18, &pred_ers93_adult, 18, 120, 1},
        {"ECCS-12", 10, &pred_eccs12_child, 4, 18, 1},
        {"ECCS-12", 40, &pred_eccs12_adult, 18, 120, 1},
        {"ECCS-10", 17, &pred_eccs10_child, 4, 18, 1},
        {"ECCS-10", 18, &pred_eccs10_adult, 18, 120, 1},
        {"ERS93-12", 5, &pred_ers92_12_child, 4, 18, 1},
        {"ERS93-12", 70, &pred_ers92_12_adult, 18, 120, 1},
        {"NHANES III", 8, &pred_nhanes3, 4, 120, 1},
        {"NHANES III", 45, &pred_nhanes3, 4, 120, 1},
        {"Knudson", 12, &pred_knudson, 6, 120, 0},
        {"Knudson", 30, &pred_knudson, 6, 120, 0},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.set_name) + " at " + std::to_string(c.age);
        NormBlock norm = patient_block(170, c.age, kSexMale);
        EXPECT_EQ(run_named_set(norm, c.set_name), c.routine) << label;
        EXPECT_EQ(norm.norm_age_min, c.age_min) << label;
        EXPECT_EQ(norm.norm_age_max, c.age_max) << label;
        EXPECT_EQ(norm.norm_has_graph, c.graph) << label;
        EXPECT_NE(norm.fvc_pred, 0.0) << label;
    }
}

// The classic sets: routine per age group, description, and whether the routine computes for the patient
// (an African man of 170 cm and 70 kg).
TEST(SetCatalogue, ClassicSetsChooseTheirRoutineByAge) {
    struct Case {
        const char* set_name;
        int age;
        const SetRoutine* routine;
        int age_min, age_max, graph;
        bool computes;
    } cases[] = {
        {"Schoenberg", 10, &pred_schoenberg, 4, 120, 1, true},
        {"Schoenberg", 60, &pred_schoenberg, 4, 120, 1, true},
        {"HSU", 7, &pred_hsu, 7, 18, 1, true},
        {"HSU", 18, &pred_hsu, 7, 18, 1, true},
        {"HSU", 6, &pred_hsu, 7, 18, 1, false},
        {"HSU", 19, &pred_hsu, 7, 18, 1, false},
        {"Lindall", 10, &pred_lindall, 4, 120, 0, true},
        {"Lindall", 40, &pred_lindall, 4, 120, 0, true},
        {"Polgar71", 10, &pred_polgar71, 4, 120, 1, true},
        {"Polgar71", 30, &pred_polgar71, 4, 120, 1, true},
        {"Polgar79", 17, &pred_polgar79, 4, 120, 1, true},
        {"Polgar79", 18, nullptr, 0, 0, 0, false},
        {"Polgar79", 30, nullptr, 0, 0, 0, false},
        {"Rosenthal", 10, &pred_rosenthal, 4, 120, 1, true},
        {"Rosenthal", 40, &pred_rosenthal, 4, 120, 1, true},
        {"African SANS451", 17, &pred_african_sans451, 18, 120, 0, false},
        {"African SANS451", 18, &pred_african_sans451, 18, 120, 0, false},
        {"African SANS451", 19, &pred_african_sans451, 18, 120, 0, true},
        {"Crapo", 15, nullptr, 0, 0, 0, false},
        {"Crapo", 18, &pred_crapo, 18, 120, 0, true},
        {"Morris", 15, nullptr, 0, 0, 0, false},
        {"Morris", 18, &pred_morris, 20, 120, 0, false},
        {"Morris", 20, &pred_morris, 20, 120, 0, true},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.set_name) + " at " + std::to_string(c.age);
        NormBlock norm = patient_block(170, c.age, kSexMale, kEthnicAfrican, 70);
        EXPECT_EQ(run_named_set(norm, c.set_name), c.routine) << label;
        EXPECT_EQ(norm.norm_age_min, c.age_min) << label;
        EXPECT_EQ(norm.norm_age_max, c.age_max) << label;
        EXPECT_EQ(norm.norm_has_graph, c.graph) << label;
        const double value = c.set_name == std::string("Lindall") ? norm.mvv_pred : norm.fvc_pred;
        EXPECT_EQ(value != 0, c.computes) << label;
    }
}

// All sixteen names, in the reference order, and every name the selector lists offer among them.
TEST(SetCatalogue, HoldsEverySetName) {
    const std::string_view names[] = {
        "ECCS", "ERS93",   "ECCS-12",  "ECCS-10",  "ERS93-12",  "NHANES III",      "Schoenberg", "Knudson",
        "HSU",  "Lindall", "Polgar71", "Polgar79", "Rosenthal", "African SANS451", "Crapo",      "Morris"};
    const auto catalogue = set_catalogue();
    ASSERT_EQ(catalogue.size(), std::size(names));
    for (std::size_t i = 0; i < catalogue.size(); ++i) EXPECT_EQ(catalogue[i].set_name, names[i]);
    for (std::string_view name : kSelectableSetNames) EXPECT_NE(find_set(name), nullptr) << name;
}

// The stored-name completion of the consultation reader works on core's list of set names: a set added to the
// catalogue only would never be completed from a cut name.
TEST(SetCatalogue, NamesAreTheListTheConsultationReaderCompletesFrom) {
    const auto catalogue = set_catalogue();
    const auto stored = core::reference_set_names();
    ASSERT_EQ(catalogue.size(), stored.size());
    for (std::size_t i = 0; i < catalogue.size(); ++i) EXPECT_EQ(catalogue[i].set_name, stored[i]);
}

TEST(SetCatalogue, ChildAndAdultRoutinesOfOneNameGiveDifferentEquations) {
    // "ECCS" and "ERS93" share the adult equations and differ for children.
    NormBlock eccs_adult = patient_block(175, 30, kSexFemale);
    NormBlock ers_adult = eccs_adult;
    run_named_set(eccs_adult, "ECCS");
    run_named_set(ers_adult, "ERS93");
    expect_results(ers_adult, eccs_adult, "adults");

    NormBlock eccs_child = patient_block(150, 12, kSexFemale);
    NormBlock ers_child = eccs_child;
    run_named_set(eccs_child, "ECCS");
    run_named_set(ers_child, "ERS93");
    EXPECT_NE(eccs_child.fvc_pred, ers_child.fvc_pred);
    EXPECT_EQ(eccs_child.pef_pred, 0.0);  // the exponential child equations give no PEF
    EXPECT_NE(ers_child.pef_pred, 0.0);
}

TEST(SetCatalogue, UnknownNamesRunNothingAndLeaveTheBlockAsItWas) {
    const char* names[] = {"eccs", "ECCS ", " ECCS", "", "NHANES 3", "nhanes iii", "Knudson\n", "ERS92-12"};
    for (const char* name : names) {
        NormBlock norm = patient_block(170, 40, kSexMale);
        norm.norm_age_min = 7, norm.norm_age_max = 77, norm.norm_has_graph = 1;
        norm.fvc_pred = 1.5;  // whatever was there stays
        const NormBlock before = norm;
        EXPECT_EQ(find_set(name), nullptr) << '"' << name << '"';
        EXPECT_EQ(run_named_set(norm, name), nullptr) << '"' << name << '"';
        expect_results(norm, before, name);
        EXPECT_EQ(norm.norm_age_min, 7);
        EXPECT_EQ(norm.norm_age_max, 77);
        EXPECT_EQ(norm.norm_has_graph, 1);
        EXPECT_EQ(norm.norm_work_height, 0.0);  // no routine ran, so no working copies
    }
}

TEST(SetCatalogue, AgesOutsideARangeStillRunTheChosenRoutineWhichReportsItsRange) {
    // Knudson below 6: the routine runs, reports 6..120 for the patient window's warning, computes nothing.
    NormBlock child = patient_block(110, 5, kSexMale);
    EXPECT_EQ(run_named_set(child, "Knudson"), &pred_knudson);
    EXPECT_EQ(child.norm_age_min, 6);
    EXPECT_EQ(child.fvc_pred, 0.0);

    // ECCS above 120: the adult equations have no upper age test.
    NormBlock old = patient_block(165, 121, kSexMale);
    EXPECT_EQ(run_named_set(old, "ECCS"), &pred_eccs_adult);
    EXPECT_EQ(old.norm_age_max, 120);
    EXPECT_NE(old.fvc_pred, 0.0);
}

// A row without a routine for an age group (sets that only cover adults, or only children) runs nothing there
// and does not even write the set description.
TEST(SetCatalogue, AMissingRoutineForTheAgeGroupRunsNothing) {
    const SetCatalogueEntry adults_only[] = {{"Adults only", nullptr, &pred_eccs_adult},
                                             {"Children only", &pred_ers93_child, nullptr}};
    NormBlock teenager = patient_block(165, 15, kSexMale);
    const NormBlock before = teenager;
    EXPECT_EQ(run_named_set(teenager, "Adults only", adults_only), nullptr);
    expect_results(teenager, before, "15-year-old");
    EXPECT_EQ(teenager.norm_age_max, 0);

    NormBlock adult = patient_block(165, 30, kSexMale);
    EXPECT_EQ(run_named_set(adult, "Children only", adults_only), nullptr);
    EXPECT_EQ(adult.fvc_pred, 0.0);

    EXPECT_EQ(run_named_set(adult, "Adults only", adults_only), &pred_eccs_adult);
    EXPECT_NE(adult.fvc_pred, 0.0);
}

TEST(SetCatalogue, EveryRowHasAUniqueNameAndEveryRoutineItsOwnName) {
    const auto catalogue = set_catalogue();
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        EXPECT_EQ(find_set(catalogue[i].set_name), &catalogue[i]) << catalogue[i].set_name;
        for (const SetRoutine* r : {catalogue[i].under_18, catalogue[i].adult}) {
            if (!r) continue;
            EXPECT_TRUE(r->name.starts_with("pred_")) << r->name;
            EXPECT_LE(r->age_min, r->age_max) << r->name;
            EXPECT_NE(r->equations, nullptr) << r->name;
        }
    }
}

// The routine copies the inputs, in metres for the sets that work in metres.
TEST(SetRoutineContract, WritesTheWorkingCopiesInTheSetsUnit) {
    NormBlock norm = patient_block(172, 44, kSexFemale, kEthnicCaucasian, 63);
    pred_eccs_adult(norm);
    EXPECT_DOUBLE_EQ(norm.norm_work_height, 1.72);
    EXPECT_EQ(norm.norm_weight, 63.0);
    EXPECT_EQ(norm.norm_age, 44.0);

    pred_knudson(norm);
    EXPECT_EQ(norm.norm_work_height, 172.0);
}

}  // namespace
}  // namespace spiro::predicted
