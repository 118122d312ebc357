/*
 * Holds five expiratory and five inspiratory constants, plus a helper that copies them into a
 * session's exp_coef and ins_coef arrays.
 */
#pragma once
// The built-in calibration set as the system defines it, for tests of flow conversion.
#include <array>

#include "core/consultation_store.h"

namespace spiro::device {

inline constexpr std::array<double, 5> kBuiltinExp = {0.0869386968993765, -0.000482494293752666,
                                                      3.97020008182745e-06, -1.65704084684709e-08,
                                                      2.42155393340212e-11};
// Only the first three inspiratory terms are nonzero.
inline constexpr std::array<double, 5> kBuiltinIns = {0.0754008684119769, -0.00025524387897886,
                                                      4.54741893613945e-07, 0, 0};

// Writes indices 0 to 4 of each session array and leaves any other entries as they were.
inline void set_builtin_coefficients(core::ses& s) {
    for (int i = 0; i < 5; ++i) {
        s.exp_coef[static_cast<std::size_t>(i)] = kBuiltinExp[static_cast<std::size_t>(i)];
        s.ins_coef[static_cast<std::size_t>(i)] = kBuiltinIns[static_cast<std::size_t>(i)];
    }
}

}  // namespace spiro::device
