#pragma once
// The repeatability panel of the main graph and the session grades: per phase (pre, post) the differences
// between the two largest FVC and FEV1, a grade letter from A to D, and the grade line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/consultation_store.h"
#include "core/ui_texts.h"

namespace spiro::testing {

// Two FVC (or FEV1, FEV6) values within this many litres of each other are repeatable.
inline constexpr double kRepeatableDifference = 0.15;
// The letter of a graded phase whose FEV1 repeatability earns no better one. The same letter stands for
// both phases, whatever the other phase reached.
inline constexpr const char* kStartingGrade = "D";

// One row of the panel: the difference (largest minus second largest) of a parameter in a phase.
struct RepeatabilityRow {
    bool post = false;  // the phase: false pre, true post
    std::string label;  // "FVC (2 best)" or "Fev1 (2 best)" from the text table
    // Largest minus second largest; none while the phase has fewer than two tests with the value.
    std::optional<double> difference;
    std::string value_text;  // ":" + format_fixed2(difference) + " (<150ml)"; empty without a difference
    bool red = false;        // the difference exceeds 0.15 L (in decimal litres)
};

// The grade of one phase.
struct PhaseGrade {
    std::string letter;
    bool good_session = false;  // the FVC is repeatable: the session text becomes "Good test session"
};

// Grades a phase from its differences (L): the starting letter; when the FVC difference is 0.15 or less,
// D for an FEV1 difference of 0.2 or more, C from 0.15 to 0.2, B for 0.15 or less, A for 0.1 or less with
// an FEV6 difference of 0.1 or less. The rules apply in that order, a later one overriding, so 0.2 gives C,
// 0.15 gives B and 0.1 gives A (or B when the FEV6 difference exceeds 0.1, whatever the FEV1 difference
// below 0.1). Every limit compares decimal litres (core/decimal_compare.h).
PhaseGrade grade_phase(double fvc_difference, double fev1_difference, double fev6_difference);

struct SessionGrades {
    std::vector<RepeatabilityRow> rows;     // Normal mode: pre FVC, pre FEV1, post FVC, post FEV1; PCP mode:
                                            // pre FEV1, post FEV1; other modes: none. Rows stand
                                            // with no stored test too, as labels without figures
    std::string session_text;               // "Good test session" once a phase has repeatable FVC, else empty
    std::string grade_pre, grade_post;      // empty while a phase has fewer than two tests with a peak flow
    std::optional<std::string> grade_line;  // drawn only when more than one test is stored
};

// The panel and grades from the repeatability fields of the store (find_variance) and the settings'
// `spiro_mode`. A phase is graded only when its largest and second largest peak flow are both above 0.
SessionGrades grade_session(const core::ses& session, std::int32_t spiro_mode, const core::UiTexts& texts);

}  // namespace spiro::testing
