#pragma once
// Compares every result of two norm blocks, so that a test also sees fields a set must leave at 0.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "predicted/norm_block.h"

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
