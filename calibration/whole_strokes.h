#pragma once
// Whether the strokes of a full calibration are whole strokes of the syringe. A stroke cut short (End
// pressed before the plunger was all the way back, a stroke with no inspiration) still gives the fit an
// equation that says "this reads 3 L", and a fit to such equations mis-scales every later test. So before the
// fit each stroke's expired and inspired volumes (as recorded, with the set the strokes were converted with)
// must agree with each other and with the rest of the run: no volume further from the run's median stroke
// volume, and no stroke's two volumes further apart, than a tenth of that median.
#include <span>
#include <string>
#include <vector>

#include "core/consultation_store.h"

namespace spiro::calibration {

// The share of the run's median stroke volume by which a stroke's volumes may differ (from the median and
// from each other).
inline constexpr double kStrokeAgreement = 0.10;

struct StrokeVolumes {
    double expired = 0;   // L: FVC of the stroke's best expiratory curve (0 without one)
    double inspired = 0;  // L: FIVC of its best inspiratory curve (0 without one)
};

struct WholeStrokeCheck {
    double median = 0;         // L: the median of the run's expired and inspired volumes together
    double limit = 0;          // L: kStrokeAgreement of the median
    std::vector<int> partial;  // the strokes (1-based) that are not whole, in order
    bool whole() const { return partial.empty(); }
};

// The volumes of test slots 1..`strokes` of the session.
std::vector<StrokeVolumes> stroke_volumes(const core::ses& session, int strokes);

// Checks each stroke: it is whole when both its volumes lie within the limit of the median and within the
// limit of each other (compared as the decimal litres they stand for, to a millionth of a litre). A run
// whose median is not above 0 has no whole stroke.
WholeStrokeCheck check_whole_strokes(std::span<const StrokeVolumes> strokes);

// The refusal of a run with partial strokes, naming each (lines joined with CR LF; the first line says it
// all, for the status line).
std::string partial_strokes_message(const WholeStrokeCheck& check, std::span<const StrokeVolumes> strokes);

}  // namespace spiro::calibration
