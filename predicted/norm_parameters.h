#pragma once
// The fields of one lung-function parameter in the `norm` block: its predicted value, lower limit and upper
// limit. Equation tables name the parameter they fill with one of these, so one row says where it writes.
#include "predicted/norm_block.h"

namespace spiro::predicted {

using NormValue = double NormResults::*;

struct ParameterFields {
    NormValue pred = nullptr;
    NormValue lln = nullptr;  // nullptr: the block has no lower limit for the parameter
    NormValue uln = nullptr;  // nullptr: the block has no upper limit for the parameter
};

inline constexpr ParameterFields kFvc{&NormResults::fvc_pred, &NormResults::fvc_lln, &NormResults::fvc_uln};
inline constexpr ParameterFields kFivc{&NormResults::fivc_pred, &NormResults::fivc_lln,
                                       &NormResults::fivc_uln};
inline constexpr ParameterFields kFev1{&NormResults::fev1_pred, &NormResults::fev1_lln,
                                       &NormResults::fev1_uln};
inline constexpr ParameterFields kFev3{&NormResults::fev3_pred, &NormResults::fev3_lln,
                                       &NormResults::fev3_uln};
inline constexpr ParameterFields kFev6{&NormResults::fev6_pred, &NormResults::fev6_lln,
                                       &NormResults::fev6_uln};
inline constexpr ParameterFields kFev1Pct{&NormResults::fev1pct_pred, &NormResults::fev1pct_lln,
                                          &NormResults::fev1pct_uln};
inline constexpr ParameterFields kFev1Fev6{&NormResults::fev1fev6_pred, &NormResults::fev1fev6_lln,
                                           &NormResults::fev1fev6_uln};
inline constexpr ParameterFields kFef25{&NormResults::fef25_pred, &NormResults::fef25_lln,
                                        &NormResults::fef25_uln};
inline constexpr ParameterFields kFef50{&NormResults::fef50_pred, &NormResults::fef50_lln,
                                        &NormResults::fef50_uln};
inline constexpr ParameterFields kFef75{&NormResults::fef75_pred, &NormResults::fef75_lln,
                                        &NormResults::fef75_uln};
inline constexpr ParameterFields kFef2575{&NormResults::fef2575_pred, &NormResults::fef2575_lln,
                                          &NormResults::fef2575_uln};
inline constexpr ParameterFields kPef{&NormResults::pef_pred, &NormResults::pef_lln, &NormResults::pef_uln};
inline constexpr ParameterFields kPif{&NormResults::pif_pred, &NormResults::pif_lln, &NormResults::pif_uln};
inline constexpr ParameterFields kFif50{&NormResults::fif50_pred, &NormResults::fif50_lln,
                                        &NormResults::fif50_uln};

}  // namespace spiro::predicted
