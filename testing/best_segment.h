#pragma once
// The trial values a test is judged by: those of its best expiratory segment (FVC, FEV1, PEF, ...) and of
// its best inspiratory segment (FIVC, PIF, ...).
#include "core/consultation_store.h"

namespace spiro::testing {

// A copy of the test's best expiratory segment, or a record of zeros when the test has none (or names a
// segment it does not hold), so that a test without a blow counts with zero values.
core::curve best_expiratory_segment(const core::test_record& test);

// The same for the best inspiratory segment.
core::curve best_inspiratory_segment(const core::test_record& test);

// Whether the test holds a best expiratory (inspiratory) segment: a flat, empty or inspiration-only test has
// none and is never a best test of its kind.
bool has_best_expiratory_segment(const core::test_record& test);
bool has_best_inspiratory_segment(const core::test_record& test);

// The least expired volume (L) that counts as an expiration: the least inspiration that reports an FIVC
// (trial_parameters). Quiet breathing at rest moves the volume by a few hundredths of a litre either way.
inline constexpr double kLeastExpiration = 0.2;

// Whether the patient breathed out in the test: its best expiratory segment holds an FVC of at least
// kLeastExpiration in decimal litres. A test without one (quiet breathing, an inspiration only), forced or
// ventilation, is never called acceptable, never a best test of either kind and takes no part in the
// repeatability figures.
bool has_expiration(const core::test_record& test);

// The number of stored tests the store can hold: `test_count` kept to 0..10.
int stored_test_count(const core::ses& session);

}  // namespace spiro::testing
