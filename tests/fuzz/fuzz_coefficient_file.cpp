// A coefficient file (calibration.cal, default.cal) and the device's coefficient and climate blocks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "calibration/calibration_file.h"
#include "device/calibration_block.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    // Zero padding brings a short input up to kCalibrationFileSize, so the file reader always gets
    // at least a full-size image; a longer input keeps its extra bytes.
    bytes.resize(std::max<std::size_t>(bytes.size(), spiro::calibration::kCalibrationFileSize), 0);
    // The set is discarded: only the read itself is exercised, and the device block below gets the
    // raw, unpadded bytes instead.
    const spiro::calibration::CoefficientSet set =
        spiro::calibration::get_coefficients(spiro::core::ByteImage(bytes));
    (void)set;
    (void)spiro::device::judge_coefficient_block(std::span(data, size));
    return 0;
}
