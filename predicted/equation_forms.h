#pragma once
// Small forms shared by the reference equation sets.

namespace spiro::predicted {

// base^exponent that also works for negative bases: 1 when the exponent is 0 (whatever the base), else 0
// when the base is 0, else e^(|exponent| * ln |base|), negated for a negative base and replaced by its
// reciprocal for a negative exponent. So signed_power(-8, 1/3) is -2.
double signed_power(double base, double exponent);

// Lower limit of a log-normally distributed value: e^(ln predicted - k).
double lognormal_lower_limit(double predicted, double k);

}  // namespace spiro::predicted
