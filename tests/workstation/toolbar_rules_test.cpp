// The toolbar's texts and small buttons: the work-mode header, the manoeuvre caption, the Save hint and the
// instruction line; the manoeuvre-type, Pre/Post and Clear buttons; the keys; the incentive windows and the
// highlight colours Start and End ask for.
#include <gtest/gtest.h>

#include <optional>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "device/device_state.h"
#include "predicted/predicted_state.h"
#include "testing/manoeuvre_analysis.h"
#include "testing/testing_state.h"
#include "testing/toolbar_texts.h"
#include "workflow_fixture.h"
#include "workstation/recording_workflow.h"
#include "workstation/workstation.h"

namespace spiro::workstation::toolbar_rules_test {

using namespace spiro::testing;
namespace {

using platform::Answer;

// Records the screen calls that the toolbar rules make. Posture calls are kept as strings in call
// order, candle shows as a count, and the candle timer as its last state. Header text and colour,
// and the info line, keep the last value. Each selected segment's colour is appended. Calls it
// does not override fall to NoScreen.
struct RecordingScreen : NoScreen {
    void show_posture(bool caption_3d) override { posture.push_back(caption_3d ? "show 3D" : "show"); }
    void hide_posture() override { posture.push_back("hide"); }
    void set_posture_timer(bool on) override { posture.push_back(on ? "timer on" : "timer off"); }
    void show_candles() override { ++candles_shown; }
    void set_candle_timer(bool on) override { candle_timer = on; }
    void show_mode(const std::string& text, std::uint32_t colour) override {
        header = text;
        header_colour = colour;
    }
    void show_info(const std::string& line, std::uint32_t) override { info = line; }
    void show_selected(int, int, std::uint32_t colour) override { selected.push_back(colour); }

    std::vector<std::string> posture;
    int candles_shown = 0;
    bool candle_timer = false;
    std::string header, info;
    std::uint32_t header_colour = 0;
    std::vector<std::uint32_t> selected;
};

// Work modes 1 to 5 are testing, recall, full calibration, calibration check and quick
// calibration. In testing, no test and no type change give the plain header; a test count or the
// changed flag adds the caption and the phase. Recall adds the caption but never the phase.
// Spirometer mode 100 gives "Fev6" and 101 gives "FVC".
TEST(ToolbarTexts, HeaderOverWorkModesTypesSpirometerModesAndPhases) {
    struct Case {
        std::int32_t work_mode, test_type, spiro_mode;
        std::uint8_t post;
        std::int32_t count;
        std::uint8_t changed;
        const char* header;
    };
    const Case cases[] = {
        {1, 0, 101, 0, 0, 0, "Mode: Testing"},
        {1, 0, 100, 0, 1, 0, "Mode: Testing: Fev6 Pre"},
        {1, 0, 101, 1, 3, 0, "Mode: Testing: FVC Post"},
        {1, 1, 101, 0, 2, 0, "Mode: Testing: SVC Pre"},
        {1, 2, 100, 0, 0, 1, "Mode: Testing: MVV Pre"},
        {2, 0, 101, 0, 0, 0, "Mode: Recall: No Test"},
        {2, 0, 101, 1, 4, 0, "Mode: Recall: FVC "},  // the phase is shown only in testing
        {3, 0, 101, 0, 0, 0, "Full Calibration (10 maneuvres)"},
        {4, 0, 101, 0, 0, 0, "Calibration Check"},
        {5, 0, 101, 0, 2, 0, "Quick Calibration (3 maneuvres): FVC "},
    };
    // A default-constructed UiTexts holds the English texts these expectations spell out.
    const core::UiTexts texts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(mode_header(texts, {core::WorkMode{c.work_mode}, core::TestType{c.test_type}, c.spiro_mode,
                                      c.post, c.count, c.changed}),
                  c.header);
    }
}

TEST(ToolbarTexts, CaptionSaveHintAndInstructionLine) {
    const core::UiTexts texts;
    using Opt = std::optional<std::string>;
    EXPECT_EQ(test_type_caption(texts, core::TestType::fvc, 101), Opt("FVC "));
    EXPECT_EQ(test_type_caption(texts, core::TestType::fvc, 100), Opt("Fev6 "));
    // A null result tells the caller to keep the caption it has. Here only FVC depends on the
    // spirometer mode; SVC and MVV read the same under 100 and 101.
    EXPECT_EQ(test_type_caption(texts, core::TestType::fvc, 0),
              std::nullopt);  // unknown spirometer mode: caption kept
    EXPECT_EQ(test_type_caption(texts, core::TestType::svc, 100), Opt("SVC "));
    EXPECT_EQ(test_type_caption(texts, core::TestType::mvv, 101), Opt("MVV "));

    EXPECT_EQ(save_hint(texts, core::WorkMode::testing), Opt("Save current test"));
    EXPECT_EQ(save_hint(texts, core::WorkMode::recall), Opt("Save current test"));
    EXPECT_EQ(save_hint(texts, core::WorkMode::full_calibration), Opt("Calibrate and save"));
    EXPECT_EQ(save_hint(texts, core::WorkMode::quick_calibration), Opt("Calibrate and save"));
    // A null hint here is why refresh_save_hint leaves the previous hint standing in calibration
    // check.
    EXPECT_EQ(save_hint(texts, core::WorkMode::calibration_check), std::nullopt);

    EXPECT_EQ(instruction_line(texts, core::WorkMode::testing, core::TestType::fvc),
              Opt("Breathe In and OUT at Maximum effort."));
    EXPECT_EQ(instruction_line(texts, core::WorkMode::testing, core::TestType::svc),
              Opt("Breathe In and OUT slowly to maximum volume."));
    EXPECT_EQ(instruction_line(texts, core::WorkMode::testing, core::TestType::mvv),
              Opt("Breathe In and OUT for 12 to 15 seconds."));
    // In quick calibration, the syringe instruction replaces the test-type instruction. Recall has
    // no instruction, so the caller keeps the current line.
    EXPECT_EQ(instruction_line(texts, core::WorkMode::quick_calibration, core::TestType::mvv),
              Opt("Connect 3L syringe to mouthpiece, push and pull syringe."));
    EXPECT_EQ(instruction_line(texts, core::WorkMode::recall, core::TestType::fvc), std::nullopt);
}

// The button cycles FVC (0), SVC (1), MVV (2), then back to FVC. It refuses with the in-progress
// message when Start has locked the type or a test is already stored. It gives the recall message
// in recall mode, and it changes nothing, silently, in calibration. A change sets
// test_type_changed, rewrites the caption and redraws the header in lime.
TEST(ToolbarRules, ManoeuvreTypeButton) {
    struct Case {
        const char* name;
        std::uint8_t locked;
        std::int32_t work_mode, count, type_before, type_after;
        const char* message;  // "" none
    };
    const Case cases[] = {
        {"locked by Start", 1, 1, 0, 0, 0, "Unable to change settings while test in progress."},
        {"a test stored", 0, 1, 1, 0, 0, "Unable to change settings while test in progress."},
        {"cycles", 0, 1, 0, 0, 1, ""},
        {"wraps from MVV", 0, 1, 0, 2, 0, ""},
        {"recall", 0, 2, 0, 1, 1, "Unable to change settings while in recall mode"},
        {"calibration", 0, 3, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingScreen screen;
        // An empty device name gives a workstation with no spirometer; only the screen calls are
        // recorded.
        WorkflowFixture f("", {}, &screen);
        f.ws().testing->test_type_locked = c.locked;
        f.ws().core->store.work_mode = core::WorkMode{c.work_mode};
        f.ws().session->test_count = c.count;
        f.ws().core->store.test_type = core::TestType{c.type_before};
        f.flow().change_test_type();
        EXPECT_EQ(f.ws().core->store.test_type, core::TestType{c.type_after});
        EXPECT_EQ(f.texts(), std::string(c.message).empty() ? std::vector<std::string>{}
                                                            : std::vector<std::string>{c.message});
        // Only the cycles and wraps cases change the type, both in testing with no test stored, so
        // the header always shows the Pre phase.
        if (c.type_after != c.type_before) {
            EXPECT_EQ(f.ws().testing->test_type_changed, 1);
            EXPECT_EQ(f.bar().test_type_caption, c.type_after == 0 ? "FVC " : "SVC ");
            EXPECT_EQ(screen.header, c.type_after == 0 ? "Mode: Testing: FVC Pre" : "Mode: Testing: SVC Pre");
            EXPECT_EQ(screen.header_colour, kColourLime);
        }
    }
}

// The header and the manoeuvre button name the same test type, whatever set it: a recalled MVV consultation
// under a button that read "FVC", a new consultation (FVC) under a button left at "MVV".
TEST(ToolbarRules, HeaderAndManoeuvreButtonNameTheSameTestType) {
    struct Case {
        const char* name;
        std::int32_t work_mode, count, type;
        const char* caption_before;
        const char* header;  // "Mode: Recall" + ": " + "MVV" + " " + no phase in recall
        const char* caption;
    };
    const Case cases[] = {
        {"recalled MVV consultation", 2, 2, 2, "FVC ", "Mode: Recall: MVV ", "MVV "},
        {"new consultation after MVV", 1, 0, 0, "MVV ", "Mode: Testing: FVC Pre", "FVC "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingScreen screen;
        WorkflowFixture f("", {}, &screen);
        f.ws().core->store.work_mode = core::WorkMode{c.work_mode};
        f.ws().session->test_count = c.count;
        f.ws().core->store.test_type = core::TestType{c.type};
        // A zero test count marks the type as changed, so the header carries the caption even
        // without a stored test.
        f.ws().testing->test_type_changed = c.count == 0 ? 1 : 0;  // as the patient window's close sets it
        f.bar().test_type_caption = c.caption_before;
        // show_mode rewrites both the header and the caption from the stored test type. A stale
        // "FVC " over a recalled MVV consultation becomes "MVV ", and a leftover "MVV " over a new
        // consultation becomes "FVC ".
        f.flow().show_mode();
        EXPECT_EQ(screen.header, c.header);
        EXPECT_EQ(f.bar().test_type_caption, c.caption);
    }
}

// Without a selected patient, nothing changes: the mode stays recall and Start stays disabled.
// With one, the mode becomes testing and Start is enabled. With no test stored, the phase stays
// Pre and Clear is enabled. A stored Post last test, or a loaded consultation, keeps Post, allows
// Pre to go to Post, and disables Clear.
TEST(ToolbarRules, PrePostButton) {
    struct Case {
        const char* name;
        std::uint8_t selected;
        std::int32_t count;
        std::uint8_t last_post, loaded, post_before, post_after, clear_after;
    };
    const Case cases[] = {
        {"no patient", 0, 1, 0, 0, 0, 0, 0},
        {"no test yet", 1, 0, 0, 0, 0, 0, 1},
        {"to post", 1, 1, 0, 0, 0, 1, 1},
        {"back to pre", 1, 1, 0, 0, 1, 0, 1},
        {"post stored: stays post", 1, 1, 1, 0, 1, 1, 0},
        {"post stored, pre selected: to post", 1, 2, 1, 0, 0, 1, 0},
        {"recalled: no way back", 1, 1, 0, 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkflowFixture f("");
        f.ws().core->store.patient_selected = c.selected;
        f.ws().core->store.work_mode = core::WorkMode::recall;
        f.bar() = core::ToolbarState{};
        f.ws().session->test_count = c.count;
        // test() takes the 1-based index, so test(count) is the last stored test; its phase
        // decides whether Pre can still be chosen.
        if (c.count > 0) f.ws().session->test(c.count).post = c.last_post;
        f.ws().core->session_loaded = c.loaded;
        f.ws().core->store.post_mode = c.post_before;
        f.flow().pre_post();
        EXPECT_EQ(f.ws().core->store.post_mode, c.post_after);
        EXPECT_EQ(f.bar().clear_enabled, c.clear_after);
        EXPECT_EQ(f.ws().core->store.work_mode,
                  c.selected == 1 ? core::WorkMode::testing : core::WorkMode::recall);
        EXPECT_EQ(f.bar().start_enabled, c.selected);
        if (c.selected == 1 && c.count > 0) {
            // The button's look is checked only when a test exists, and there it must match the
            // new post_mode.
            EXPECT_EQ(f.bar().post_look, c.post_after);
        }
    }
}

// Answering No empties the first five interpretation lines and keeps the sixth and the stored
// test. Answering Yes clears the tests and restarts numbering at 1. It also returns to Pre,
// disables Save, enables Start and unlocks the test type.
TEST(ToolbarRules, ClearAnsweredNoEmptiesFiveInterpretationLinesOnly) {
    WorkflowFixture f;
    f.blow_and_accept(4.0);
    f.ws().predicted->interp_lines = {"1", "2", "3", "4", "5", "6"};
    f.messages.answer_next(Answer::No);
    f.flow().clear();
    EXPECT_EQ(f.ws().predicted->interp_lines, (predicted::InterpretationLines{"", "", "", "", "", "6"}));
    EXPECT_EQ(f.ws().session->test_count, 1);

    f.ws().core->store.post_mode = 1;
    f.bar().post_look = 1;
    f.messages.answer_next(Answer::Yes);
    f.flow().clear();
    // Each Clear asked its question with the same text, so the No and the Yes presses show it
    // twice.
    EXPECT_EQ(f.texts(), (std::vector<std::string>(2, "Current tests will be cleared.")));
    EXPECT_EQ(f.ws().session->test_count, 0);
    EXPECT_EQ(f.ws().session->next_test, 1);
    EXPECT_EQ(f.ws().core->store.post_mode, 0);
    EXPECT_EQ(f.bar().post_look, 0);
    EXPECT_EQ(f.bar().save_enabled, 0);
    EXPECT_EQ(f.bar().start_enabled, 1);
    EXPECT_EQ(f.ws().testing->test_type_locked, 0);
}

// P, S, A and R press Start, End, Accept and Reject, in either case; other letters do nothing.
// Each effect is recognised by its trace. Start without a spirometer shows only the plug-in
// warning. End sets auto_test_ended, and Accept sets auto_test_accepted. Reject disables the
// Reject button, which is enabled beforehand for that reason.
TEST(ToolbarRules, KeysPressTheirButtonsInEitherCase) {
    struct Case {
        char key;
        const char* effect;
    };
    const Case cases[] = {{'P', "start"},  {'p', "start"},  {'S', "end"},    {'s', "end"},  {'A', "accept"},
                          {'a', "accept"}, {'R', "reject"}, {'r', "reject"}, {'Y', "none"}, {'n', "none"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.key));
        WorkflowFixture f("");  // no spirometer: Start and End only warn
        f.bar().reject_enabled = 1;
        f.flow().key_press(c.key);
        const std::vector<std::string> shown = f.texts();
        const std::string effect =
            shown == std::vector<std::string>{"Please make sure spirometer is plugged in."} ? "start"
            : f.ws().testing->auto_test_ended == 1                                          ? "end"
            : f.ws().testing->auto_test_accepted == 1                                       ? "accept"
            : f.bar().reject_enabled == 0                                                   ? "reject"
                                                                                            : "none";
        EXPECT_EQ(effect, c.effect);
    }
}

// With candles on, Start shows them in testing for FVC and SVC, but not for MVV or in calibration.
// On a non-radio device, posture is hidden when 3D tilt is off and left alone when it is on; the
// posture timer is switched off. On a radio device, posture is shown with the 3D caption only when
// tilt is on, and the timer is switched on.
TEST(ToolbarRules, CandlesForForcedAndSlowTestsInTestingOnlyPostureForRadioDevices) {
    struct Case {
        const char* name;
        std::int32_t work_mode, test_type;
        std::uint8_t radio, tilt;
        int candles;
        std::vector<std::string> posture;
    };
    const Case cases[] = {
        {"FVC", 1, 0, 0, 0, 1, {"hide", "timer off"}},
        {"SVC", 1, 1, 0, 1, 1, {"timer off"}},
        {"MVV", 1, 2, 0, 0, 0, {"hide", "timer off"}},
        {"calibration", 3, 0, 0, 0, 0, {"hide", "timer off"}},
        {"radio with 3D", 1, 0, 1, 1, 1, {"show 3D", "timer on"}},
        {"radio without 3D", 1, 0, 1, 0, 1, {"timer on"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingScreen screen;
        WorkflowFixture f("spiro100", std::chrono::seconds(6), &screen);
        f.ws().settings->candles = 1;
        f.ws().settings->tilt_3d = c.tilt;
        f.ws().device->link.radio_device = c.radio;
        f.ws().core->store.work_mode = core::WorkMode{c.work_mode};
        f.ws().core->store.test_type = core::TestType{c.test_type};
        // With next_test at 11, Start stops after the incentive and posture steps, so they can be
        // checked without recording. The candle timer must be off again afterwards.
        f.ws().session->next_test = 11;  // Start refuses after the incentive steps
        f.flow().start();
        EXPECT_EQ(screen.candles_shown, c.candles);
        EXPECT_EQ(screen.posture, c.posture);
        EXPECT_FALSE(screen.candle_timer);  // stopped on the way out
    }
}

// End highlights the best expiratory and the best inspiratory segment in one colour. Pre is aqua,
// or blue with inverted colours; Post is fuchsia either way. The stored test takes the current
// phase.
TEST(ToolbarRules, EndHighlightsTheTestInItsPhaseColour) {
    struct Case {
        std::uint8_t post, inverted;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {0, 0, kColourAqua}, {0, 1, kColourBlue}, {1, 0, kColourFuchsia}, {1, 1, kColourFuchsia}};
    for (const Case& c : cases) {
        RecordingScreen screen;
        WorkflowFixture f("ver5", std::chrono::seconds(1), &screen);
        f.ws().core->store.post_mode = c.post;
        f.ws().core->colour_inverted = c.inverted;
        f.blow(4.0);
        // The best expiratory and the best inspiratory segment.
        EXPECT_EQ(screen.selected, (std::vector<std::uint32_t>{c.colour, c.colour}));
        EXPECT_EQ(f.ws().session->test(1).post, c.post);
    }
}

}  // namespace
}  // namespace spiro::workstation::toolbar_rules_test
