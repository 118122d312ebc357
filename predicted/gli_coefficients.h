#pragma once
// The published GLI-2012 coefficients and the access to the age-spline lookup table.
#include <array>
#include <span>
#include <string_view>

namespace spiro::predicted {

struct GliKey {
    std::string_view name;
    // a0 (constant), a1 (ln height), a2 (ln age), a3..a6 (e1..e4) for M;
    // p0 (constant), p1 (ln age), p2..p5 (e1..e4) for S; q0 (constant), q1 (ln age) for L.
    std::array<double, 15> coef;
    std::span<const double> l_spline;  // empty: the L spline is 0
    std::span<const double> m_spline;
    std::span<const double> s_spline;
};

// The key's coefficients and spline columns, or nullptr for a key that is not one of the ten.
const GliKey* find_gli_key(std::string_view name);

}  // namespace spiro::predicted
