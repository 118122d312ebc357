#pragma once
// Repeatability figures: the largest and the second largest FVC, FEV1, PEF and FEV6 among the pre tests and
// among the post tests, each test taken at its best expiratory segment. Readers form the differences
// (largest minus second largest) with repeatability_difference.
#include <optional>

#include "core/consultation_store.h"

namespace spiro::testing {

// The PEF and FEV6 fields (`rep_pef_*`, `rep_fev6_*`).
void find_pef_fev6_repeatability(core::ses& session);

// All repeatability fields: find_pef_fev6_repeatability, then FVC and FEV1 (`rep_fvc_*`, `rep_fev1_*`).
//
// Per group the maximum is the largest value strictly above 0 (equal values keep the earlier test); the
// second is the largest value strictly above 0 among the group's other tests, so two tests with the same
// largest value give a second equal to the maximum. A group with one test has a second of 0. Only tests in
// which the patient breathed out (has_expiration) take part.
void find_variance(core::ses& session);

// The repeatability of one parameter in one group from its maximum and second value: their difference, or
// none while the group has fewer than two tests with the value (a second of 0), since a single test says
// nothing about repeatability and its value alone is no difference.
std::optional<double> repeatability_difference(double max, double second);

}  // namespace spiro::testing
