#pragma once
// Whether the strokes of a full calibration are whole strokes of the syringe. A stroke cut short (End
// pressed before the plunger was all the way back, a stroke with no inspiration) still gives the fit an
// equation that says "this reads 3 L", and a fit to such equations mis-scales every later test. So before the
// fit each stroke's expired and inspired volumes (as recorded, with the set the strokes were converted with)
// must agree with the rest of the run, each direction on its own: the expired volume within a fifth of the
// median of the run's expired volumes, the inspired volume within a fifth of the median of the inspired
// volumes. The two directions are never compared with each other, nor with 3 L: a spirometer that reads far
// off in one direction, or differently at different speeds, is what the calibration is there to correct.
#include <span>
#include <string>
#include <vector>

#include "core/consultation_store.h"

namespace spiro::calibration {

// The share of a direction's median volume by which a stroke's volume in that direction may differ from it.
inline constexpr double kStrokeAgreement = 0.20;

struct StrokeVolumes {
    double expired = 0;   // L: FVC of the stroke's best expiratory curve (0 without one)
    double inspired = 0;  // L: FIVC of its best inspiratory curve (0 without one)
};

// The reference of one direction: the median of the run's volumes in it and the distance allowed from it.
struct DirectionReference {
    double median = 0;  // L
    double limit = 0;   // L: kStrokeAgreement of the median
};

struct WholeStrokeCheck {
    DirectionReference expired;
    DirectionReference inspired;
    std::vector<int> partial;  // the strokes (1-based) that are not whole, in order
    bool whole() const { return partial.empty(); }
};

// The volumes of test slots 1..`strokes` of the session.
std::vector<StrokeVolumes> stroke_volumes(const core::ses& session, int strokes);

// Checks each stroke: it is whole when its expired volume lies within the expired limit of the expired
// median and its inspired volume within the inspired limit of the inspired median (compared as the decimal
// litres they stand for, to a millionth of a litre). A direction whose median is not above 0 has no whole
// stroke.
WholeStrokeCheck check_whole_strokes(std::span<const StrokeVolumes> strokes);

// The refusal of a run with partial strokes, naming each (lines joined with CR LF; the first line says it
// all, for the status line).
std::string partial_strokes_message(const WholeStrokeCheck& check, std::span<const StrokeVolumes> strokes);

}  // namespace spiro::calibration
