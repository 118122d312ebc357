#pragma once
// The settings' `spiro_mode`: which forced-expiration values the tables show (core/settings_codes.h).
#include "core/settings_codes.h"

namespace spiro::testing {

using core::kSpiroModeNormal;
using core::kSpiroModePcp;

}  // namespace spiro::testing
