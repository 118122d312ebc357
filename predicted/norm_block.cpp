/*
 * Helpers on a NormBlock: one resets its NormResults base, the other derives upper limits from the
 * predicted values and lower limits.
 */
#include "predicted/norm_block.h"

#include "predicted/norm_parameters.h"

namespace spiro::predicted {

void clear_predicted_values(NormBlock& norm) {
    // Resets only the NormResults base subobject; any members NormBlock adds keep their values.
    static_cast<NormResults&>(norm) = NormResults{};
}

void fill_upper_limits(NormBlock& norm) {
    static constexpr ParameterFields kFilled[] = {kFvc,   kFivc,  kFev1,    kFev1Pct, kFev3, kFev6, kFef25,
                                                  kFef50, kFef75, kFef2575, kFif50,   kPef,  kPif};
    for (const ParameterFields& p : kFilled) {
        // Mirrors the lower limit: predicted 4.0 and lower limit 3.2 give 4.8. Only a 0 upper
        // limit is filled, so a limit a set wrote itself is kept.
        if (norm.*p.uln == 0) norm.*p.uln = norm.*p.pred + (norm.*p.pred - norm.*p.lln);
    }
}

}  // namespace spiro::predicted
