/*
 * Decides whether the strokes of a calibration run are whole syringe strokes and words the refusal
 * when they are not. stroke_volumes reads each slot's best-curve volumes, check_whole_strokes
 * builds a median reference for each direction and collects the strokes outside it, and
 * partial_strokes_message turns that list, the volumes and both references into text. The message
 * looks up volumes by the check's 1-based stroke numbers, so it must get the same span the check
 * was built from.
 */
#include "calibration/whole_strokes.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/decimal_compare.h"
#include "core/number_text.h"

namespace spiro::calibration {

namespace {

// Takes the vector by value so sorting leaves the caller's order alone. An even count averages the
// two middle values: {2.9, 3.0, 3.1, 3.2} gives 3.05; an empty vector gives 0.
double median_of(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

DirectionReference reference_of(std::vector<double> volumes) {
    const double median = median_of(std::move(volumes));
    // The limit scales with the median: a median of 3.0 L allows 0.6 L either way.
    return {median, kStrokeAgreement * median};
}

// A direction without volumes (its median not above 0) has nothing to agree with.
bool agrees(double volume, const DirectionReference& reference) {
    // With median 3.0 and limit 0.6, a volume of 2.4 agrees and 2.3 does not; the decimal
    // comparison keeps 2.4 from failing on a binary rounding error.
    return core::decimal_greater(reference.median, 0) &&
           core::decimal_less_equal(std::abs(volume - reference.median), reference.limit);
}

std::string litres(double value) {
    return core::format_fixed(value, 6, 2) + " L";
}

// "9", "9 and 10", "2, 9 and 10".
std::string stroke_list(const std::vector<int>& strokes) {
    std::string text;
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        // Every separator but the last is ", ", and the last one is " and ".
        if (i > 0) text += i + 1 == strokes.size() ? " and " : ", ";
        text += std::to_string(strokes[i]);
    }
    return text;
}

}  // namespace

std::vector<StrokeVolumes> stroke_volumes(const core::ses& session, int strokes) {
    std::vector<StrokeVolumes> volumes;
    for (int slot = 1; slot <= strokes; ++slot) {
        const core::test_record& test = session.test(slot);
        StrokeVolumes v;
        // The best-curve index is 1-based and must lie within the test's curves; otherwise the
        // volume stays 0.
        if (test.best_exp_curve >= 1 && test.best_exp_curve <= test.curve_count)
            v.expired = test.curve_at(test.best_exp_curve).fvc;
        if (test.best_ins_curve >= 1 && test.best_ins_curve <= test.curve_count)
            v.inspired = test.curve_at(test.best_ins_curve).fivc;
        volumes.push_back(v);
    }
    return volumes;
}

WholeStrokeCheck check_whole_strokes(std::span<const StrokeVolumes> strokes) {
    WholeStrokeCheck check;
    std::vector<double> expired, inspired;
    for (const StrokeVolumes& s : strokes) {
        expired.push_back(s.expired);
        inspired.push_back(s.inspired);
    }
    check.expired = reference_of(std::move(expired));
    check.inspired = reference_of(std::move(inspired));
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        // A stroke is whole only when both its expired and its inspired volume agree with their
        // own direction's reference.
        const bool whole =
            agrees(strokes[i].expired, check.expired) && agrees(strokes[i].inspired, check.inspired);
        if (!whole) check.partial.push_back(static_cast<int>(i) + 1);
    }
    return check;
}

std::string partial_strokes_message(const WholeStrokeCheck& check, std::span<const StrokeVolumes> strokes) {
    const bool one = check.partial.size() == 1;
    std::string text = "Unable to calibrate: " + std::string(one ? "stroke " : "strokes ") +
                       stroke_list(check.partial) +
                       (one ? " is not a whole stroke" : " are not whole strokes") + " of the syringe.";
    for (const int stroke : check.partial) {
        // Stroke numbers are 1-based, so stroke 9 reads element 8 of the span.
        const StrokeVolumes& s = strokes[static_cast<std::size_t>(stroke - 1)];
        text += "\r\nStroke " + std::to_string(stroke) + ": " + litres(s.expired) + " out, " +
                litres(s.inspired) + " in.";
    }
    text += "\r\nA whole stroke reads within " + litres(check.expired.limit) + " of the run's median out (" +
            litres(check.expired.median) + ") and within " + litres(check.inspired.limit) +
            " of its median in (" + litres(check.inspired.median) + ").";
    text +=
        "\r\nNothing was stored. Press Clear and repeat the calibration, pushing the syringe all the way "
        "out and in before End.";
    return text;
}

}  // namespace spiro::calibration
