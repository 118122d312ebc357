// A calvals.txt from outside, in both layouts, and the least-squares fit of every coefficient count on what
// it gives.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "calibration/calvals_file.h"
#include "calibration/least_squares_fit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace spiro::calibration;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const int layout : {0, kExtendedLayout}) {
        StrokeFeatureTable exp, ins;
        if (parse_calvals_text(text, layout, exp, ins)) continue;
        for (int n = 1; n <= (layout == 0 ? 5 : 8); ++n) (void)fit_flow_polynomial(exp, n, layout, {});
    }
    return 0;
}
