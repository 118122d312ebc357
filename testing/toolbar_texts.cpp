/*
 * Picks the operator texts of the main window from the UiTexts table, using the work mode,
 * manoeuvre type, spirometer mode and phase. manoeuvre_name is the shared piece: test_type_caption
 * adds a blank after it, and mode_header appends it with the phase to the mode's own header. An
 * empty optional means there is no text for that case, while an empty string is a real text.
 * Nothing is stored; each call reads only its arguments.
 */
#include "testing/toolbar_texts.h"

#include "testing/manoeuvre_analysis.h"
#include "testing/spiro_mode.h"

namespace spiro::testing {

// A forced test is named by the spirometer mode: Normal gives the FVC text, PCP the FEV6 text, and
// any other mode gives an empty string. An unknown test type also gives an empty string.
std::string manoeuvre_name(const core::UiTexts& texts, core::TestType test_type, std::int32_t spiro_mode) {
    switch (test_type) {
        case core::TestType::fvc:
            if (spiro_mode == kSpiroModeNormal) return texts.txt_fvc;
            if (spiro_mode == kSpiroModePcp) return texts.txt_fev6;
            return {};
        case core::TestType::svc:
            return texts.txt_svc;
        case core::TestType::mvv:
            return texts.txt_mvv;
        default:
            return {};
    }
}

std::optional<std::string> test_type_caption(const core::UiTexts& texts, core::TestType test_type,
                                             std::int32_t spiro_mode) {
    const std::string name = manoeuvre_name(texts, test_type, spiro_mode);
    // The empty name is the "no caption" signal, so a forced test in a mode other than Normal or
    // PCP yields no caption rather than a lone blank.
    if (name.empty()) return std::nullopt;
    return name + " ";
}

std::string mode_header(const core::UiTexts& texts, const ModeInputs& in) {
    std::string header;
    switch (in.work_mode) {
        case core::WorkMode::testing:
            header = texts.txt_mode_testing;
            break;
        case core::WorkMode::recall:
            header = texts.txt_mode_recall;
            break;
        case core::WorkMode::full_calibration:
            header = texts.txt_full_calibration_10_maneuvres;
            break;
        case core::WorkMode::calibration_check:
            header = texts.txt_calibration_check;
            break;
        case core::WorkMode::quick_calibration:
            header = texts.txt_quick_calibration_3_maneuvres;
            break;
        // An unknown mode leaves the header empty, but the manoeuvre suffix below can still be
        // added to it.
        default:
            break;
    }
    std::string phase;
    // Only testing has a phase: post_mode 0 is Pre and any other value is Post. In a calibration
    // mode the phase stays empty, so the suffix ends with a blank.
    if (in.work_mode == core::WorkMode::testing) phase = in.post_mode == 0 ? texts.txt_pre : texts.txt_post;
    // Only the value 1 counts as a changed type. For example, testing, FVC, Normal mode, post_mode
    // 1 and one stored test give the testing header + ": " + the FVC text + " " + the Post text.
    if (in.test_count > 0 || in.test_type_changed == 1) {
        header += ": " + manoeuvre_name(texts, in.test_type, in.spiro_mode) + " " + phase;
    } else if (in.work_mode == core::WorkMode::recall) {
        header += ": " + texts.txt_no_test;
    }
    return header;
}

// Calibration check and any unlisted mode fall through to no hint.
std::optional<std::string> save_hint(const core::UiTexts& texts, core::WorkMode work_mode) {
    if (work_mode == core::WorkMode::testing || work_mode == core::WorkMode::recall)
        return texts.txt_save_current_test;
    if (work_mode == core::WorkMode::full_calibration || work_mode == core::WorkMode::quick_calibration) {
        return texts.txt_calibrate_and_save;
    }
    return std::nullopt;
}

std::optional<std::string> instruction_line(const core::UiTexts& texts, core::WorkMode work_mode,
                                            core::TestType test_type) {
    // Calibration is checked before the test type, so both syringe modes get the syringe line
    // whatever the manoeuvre.
    if (work_mode == core::WorkMode::full_calibration || work_mode == core::WorkMode::quick_calibration) {
        return texts.txt_connect_3l_syringe;
    }
    // Recall, calibration check and any other mode get no instruction line.
    if (work_mode != core::WorkMode::testing) return std::nullopt;
    switch (test_type) {
        case core::TestType::fvc:
            return texts.txt_breathe_maximum_effort;
        case core::TestType::svc:
            return texts.txt_breathe_slowly_maximum_volume;
        case core::TestType::mvv:
            return texts.txt_breathe_12_to_15_seconds;
        default:
            return std::nullopt;
    }
}

// Each case returns {hint, caption}, and nullopt in either slot means the table has no text for
// that part. Save gets only a caption because its hint follows the work mode through save_hint.
// Exit gets neither.
ToolbarButtonTexts toolbar_button_texts(const core::UiTexts& t, core::ToolbarButton button) {
    using B = core::ToolbarButton;
    switch (button) {
        case B::toolbox:
            return {t.txt_toolbox, t.txt_toolbox};
        case B::patient:
            return {t.txt_patient_interface, t.txt_patient};
        case B::test_type:
            return {t.txt_test_type, std::nullopt};
        case B::clear:
            return {t.txt_clear, t.txt_clear};
        case B::pre_post:
            return {t.txt_pre_post_bronchodilator, std::nullopt};
        case B::start:
            return {t.txt_start, t.txt_start};
        case B::end_test:
            return {t.txt_end_test, std::nullopt};
        case B::accept:
            return {t.txt_accept_test, std::nullopt};
        case B::reject:
            return {t.txt_reject_test, std::nullopt};
        case B::save:
            return {std::nullopt, t.txt_save};
        case B::predicted:
            return {t.txt_predicted_graph, std::nullopt};
        case B::values:
            return {t.txt_values_table, t.txt_values};
        case B::volume_time:
            return {t.txt_volume_vs_time_graph, std::nullopt};
        case B::comment:
            return {t.txt_comment_on_test, std::nullopt};
        case B::quality:
            return {t.txt_quality_control_criteria, std::nullopt};
        case B::print:
            return {t.txt_print_preview, t.txt_print};
        case B::exit:
            return {};
    }
    // Reached only for a value outside the handled enumerators, since every case above returns.
    return {};
}

}  // namespace spiro::testing
