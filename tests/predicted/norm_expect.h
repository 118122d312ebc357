#pragma once
// Compares every result of two norm blocks, so that a test also sees fields a set must leave at 0.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "predicted/norm_block.h"
#include "predicted/norm_parameters.h"

namespace spiro::predicted::test {

// Every result field of `actual` must match `expected` to within a relative 1e-12 (the expected values are
// computed in the tests in a different order of operations).
inline void expect_results(const NormBlock& actual, const NormBlock& expected, const std::string& patient) {
    std::vector<double> wanted;
    visit_norm_results(expected, [&](const char*, double value) { wanted.push_back(value); });
    std::size_t i = 0;
    visit_norm_results(actual, [&](const char* name, double value) {
        const double want = wanted[i++];
        EXPECT_NEAR(value, want, 1e-12 * std::fmax(1.0, std::fabs(want))) << patient << ": " << name;
    });
}

// One parameter of a set whose limits are predicted - offset (and + offset where `upper`), as the sets'
// tables write it; H in metres, A in years.
struct OffsetRow {
    ParameterFields fields;
    bool upper;
    std::function<double(double H, double A)> men;
    double men_offset;
    std::function<double(double H, double A)> women;
    double women_offset;
};

// `patient` with the predicted values and limits of `rows`, each predicted value times `scale`.
inline NormBlock expected_offset_values(NormBlock patient, std::span<const OffsetRow> rows,
                                        double scale = 1.0) {
    const double H = patient.norm_height_cm / 100.0, A = patient.norm_age_years;
    const bool man = patient.norm_sex == kSexMale;
    for (const OffsetRow& row : rows) {
        const double pred = scale * (man ? row.men(H, A) : row.women(H, A));
        const double offset = man ? row.men_offset : row.women_offset;
        patient.*row.fields.pred = pred;
        patient.*row.fields.lln = pred - offset;
        if (row.upper) patient.*row.fields.uln = pred + offset;
    }
    return patient;
}

inline NormBlock patient_block(int height_cm, int age_years, std::uint8_t sex,
                               std::uint8_t ethnic = kEthnicCaucasian, int weight_kg = 70) {
    NormBlock norm;
    norm.norm_height_cm = height_cm;
    norm.norm_age_years = age_years;
    norm.norm_sex = sex;
    norm.norm_ethnic = ethnic;
    norm.norm_weight_kg = weight_kg;
    return norm;
}

inline std::string describe(const NormBlock& n) {
    return std::string(n.norm_sex == kSexMale     ? "man"
                       : n.norm_sex == kSexFemale ? "woman"
                                                  : "sex?") +
           " " + std::to_string(n.norm_height_cm) + " cm " + std::to_string(n.norm_age_years) + " y ethnic " +
           std::to_string(n.norm_ethnic);
}

}  // namespace spiro::predicted::test
