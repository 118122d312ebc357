#pragma once
// State of this subsystem that the system keeps in shared variables, owned by the Workstation.
// Calibration: working, reference and default coefficient sets, calibration switches.
#include <array>
#include <cstdint>

#include "calibration/coefficient_set.h"
#include "calibration/stroke_features.h"
#include "core/byte_image.h"

namespace spiro::calibration {

inline constexpr std::size_t kCalibrationFileSize = 100;

struct CalibrationState {
    // Straight continuation of the flow polynomials above their linear limit (kept in the settings file;
    // loading sets both from the one stored byte).
    std::uint8_t exp_use_extrapolation = 1;
    std::uint8_t insp_use_extrapolation = 1;

    // ---- Expiratory lookup table and the live curve's formula colours (read by acquisition) ----
    // `flow_table`: flow in L/s by raw count 0..1024; the lookup-table editor fills entries 0..512. Used for
    // expiration instead of the polynomial while `use_table_calibration` is 1.
    std::array<double, 1025> flow_table{};
    std::uint8_t use_table_calibration = 0;
    // The editor's other tables (flow_lookup_table.h): the previous value of each entry the random search
    // changed, and the expiratory reference curve.
    std::array<double, 1025> flow_table_backup{};
    std::array<double, 1025> flow_table_reference{};
    // 1: the live curve's pen shows which flow formula each sample used.
    std::uint8_t show_flow_segments = 0;
    // ---- end of lookup table ----

    // `coef_buffer`: the working set as "Device -> Buffer" captured it (e c1..c5, then i c1..c5), for
    // "Buffer -> Device".
    std::array<double, 2 * kStoredCoefficients> coef_buffer{};

    // The working set: the one set acquisition evaluates on every sample. c1..c5 of each direction; c6..c8
    // (`ecoeff`..`ecoefh`, `icoeff`..`icoefh`) are set only by fits of 6 to 8 coefficients and are ignored by
    // acquisition, the coefficient files and the device. Helpers that index them are in working_set.h.
    double ecoefa = 0, ecoefb = 0, ecoefc = 0, ecoefd = 0, ecoefe = 0, ecoeff = 0, ecoefg = 0, ecoefh = 0;
    double icoefa = 0, icoefb = 0, icoefc = 0, icoefd = 0, icoefe = 0, icoeff = 0, icoefg = 0, icoefh = 0;

    // The reference set (c1..c8, index 0 is c1; only c1..c5 are set): the set last loaded or saved, the
    // starting point of every refit. Not stored in the settings file.
    std::array<double, kMaxCoefficients> ref_ecoef{};
    std::array<double, kMaxCoefficients> ref_icoef{};

    // `cal_image`: the bytes of `calibration.cal` as last read or written. Its reserved bytes 80..99 are
    // written back unchanged; they are zeros until a file has been read.
    core::ByteImage cal_image{kCalibrationFileSize};

    // 10 selects the eight-feature layout of the stroke tables and of `calvals.txt`; anything else five.
    std::int32_t extended_calibration = 0;
    // `coef_count`: coefficients fitted (1..8); 0 is taken as 5 by the full calibration.
    std::int32_t coef_count = 0;
    // `cal_strokes`: strokes of the present run (10 full, 3 quick).
    std::int32_t cal_strokes = 0;

    StrokeFeatureTable cal_stroke_exp;
    StrokeFeatureTable cal_stroke_insp;

    // The session calibration sets (c1..c8): what the consultation writer stores in a file's calibration
    // block. Set by the full calibration and by refits.
    std::array<double, kMaxCoefficients> cal_session_exp{};
    std::array<double, kMaxCoefficients> cal_session_insp{};

    // Per-stroke figures of the last full calibration: sum of x / 335, and seconds at 335 Hz per litre.
    std::array<double, kCalibrationStrokes> cal_diag_integral{};
    std::array<double, kCalibrationStrokes> cal_diag_time_per_litre{};
};

}  // namespace spiro::calibration
