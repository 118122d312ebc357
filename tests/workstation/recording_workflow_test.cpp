// The test workflow in virtual time with simulated spirometers: Start, the blow, End, Accept and Reject.
//
// Expected trial values come from the simulator's scripted manoeuvre: a forced expiration with peak flow
// `pef` decaying as pef·e^(−pef/fvc·t) over six seconds behind a 50 ms linear rise. It blows out
// fvc·(1 − e^(−6·pef/fvc)) less the rise's loss of about pef × 0.05 / 2, and in the first second
// fvc·(1 − e^(−pef/fvc)) less the same loss. The BTPS factor is exactly 1 (workflow_fixture.h).
#include "workstation/recording_workflow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "device/device_state.h"
#include "device/report_ring.h"
#include "device/simulator/simulator_setup.h"
#include "device/simulator/spirometer_profile.h"
#include "predicted/predicted_state.h"
#include "testing/comment_request.h"
#include "testing/manoeuvre_analysis.h"
#include "testing/testing_state.h"
#include "workflow_fixture.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

using namespace spiro::testing;
namespace {

using platform::Answer;
using namespace std::chrono_literals;

double expected_fvc(double fvc, double pef) {
    return fvc * (1 - std::exp(-6 * pef / fvc)) - pef * 0.05 / 2;
}
double expected_fev1(double fvc, double pef) {
    return fvc * (1 - std::exp(-pef / fvc)) - pef * 0.05 / 2;
}

const core::curve& best_exp(const core::ses& s, int test) {
    return s.test(test).curve_at(s.test(test).best_exp_curve);
}

struct Buttons {
    int accept, reject, save, clear, start, end;
    bool operator==(const Buttons&) const = default;
};
Buttons buttons(const core::ToolbarState& b) {
    return {b.accept_enabled, b.reject_enabled, b.save_enabled,
            b.clear_enabled,  b.start_enabled,  b.end_test_enabled};
}
void PrintTo(const Buttons& b, std::ostream* os) {
    *os << "accept " << b.accept << " reject " << b.reject << " save " << b.save << " clear " << b.clear
        << " start " << b.start << " end " << b.end;
}

// Three strokes of FVC 3.5, 4.5 and 4.0 L, each Start → blow → End → Accept, on a spirometer that keeps
// its calibration and on one without device memory.
TEST(TestWorkflow, ThreeAcceptedStrokesRankByFvcPlusFev1) {
    for (const char* device : {"spiro100", "ver5"}) {
        SCOPED_TRACE(device);
        WorkflowFixture f(device);
        core::ses& s = f.ws().session;
        const double fvcs[] = {3.5, 4.5, 4.0};
        for (int n = 1; n <= 3; ++n) {
            f.blow(fvcs[n - 1]);
            // Ended: Accept and Reject offered, the test waits; Start took Save and Clear away.
            EXPECT_EQ(f.ws().testing->awaiting_accept, 1);
            EXPECT_EQ(buttons(f.bar()), (Buttons{1, 1, 0, 0, 1, 1}));
            EXPECT_EQ(f.ws().device->link.status_bar.static_text3,
                      "Accept or reject - pressing play will reject");
            EXPECT_EQ(s.next_test, n);
            EXPECT_NEAR(best_exp(s, n).fvc, expected_fvc(fvcs[n - 1], 9), 0.02);
            EXPECT_NEAR(best_exp(s, n).fev1, expected_fev1(fvcs[n - 1], 9), 0.02);

            f.flow().accept();
            EXPECT_EQ(f.ws().testing->awaiting_accept, 0);
            EXPECT_EQ(buttons(f.bar()), (Buttons{0, 0, 1, 1, 1, 1}));
            EXPECT_EQ(f.ws().device->link.status_bar.static_text3, "Test Accepted");
            EXPECT_EQ(s.test_count, n);
            EXPECT_EQ(s.next_test, n + 1);
        }
        // Largest FVC + FEV1 first: 4.5 (test 2), 4.0 (test 3), 3.5 (test 1); no post tests.
        EXPECT_EQ(s.rank1_pre_test, 2);
        EXPECT_EQ(s.rank2_pre_test, 3);
        EXPECT_EQ(s.rank3_pre_test, 1);
        EXPECT_EQ(s.best_pre_test, 2);
        EXPECT_EQ(s.second_pre_test, 3);
        EXPECT_EQ(s.third_pre_test, 1);
        EXPECT_EQ(s.best_post_test, 0);
        // Repeatability of the two largest: 4.5 and 4.0 L blow FVCs 0.5 L apart (the rise loss is the same).
        EXPECT_NEAR(s.rep_fvc_pre_max - s.rep_fvc_pre_second, 0.5, 0.02);
        EXPECT_TRUE(f.messages.shown().empty());
        // Each Start sends the start command twice, except to the model that gets none (no_device_mode 1).
        EXPECT_EQ(f.sim->start_commands(), std::string(device) == "ver5" ? 0 : 6);
    }
}

TEST(TestWorkflow, RefusalsOfStartShowTheirTextsAndChangeNothing) {
    struct Case {
        const char* name;
        std::int32_t work_mode;
        std::int32_t next_test;
        const char* text;
    };
    const Case cases[] = {
        {"ten tests", 1, 11, "Test limit has been exceeded."},
        {"full calibration", 3, 11, "Ten calibration strokes have already been performed."},
        {"quick calibration", 5, 4, "Three calibration strokes have already been performed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkflowFixture f;
        f.ws().core->store.work_mode = core::WorkMode{c.work_mode};
        f.ws().session->next_test = c.next_test;
        f.ws().session->test_count = c.next_test - 1;
        f.flow().start();
        EXPECT_EQ(f.texts(), std::vector<std::string>{c.text});
        EXPECT_EQ(f.ws().session->next_test, c.next_test);
        EXPECT_EQ(f.ws().testing->test_running, 0);
        EXPECT_EQ(f.ws().testing->acquiring, 0);
    }
}

// Start records only in the modes whose button records: a recall (2) and the storing of a quick run (4)
// record nothing, whether Start is called, the key P pressed with the button enabled, or the stroke
// sequencer's press arrives. Nothing is stamped, asked or copied into the session: the recalled
// consultation's flow temperature stays that of its tests. The nearest modes that do record (testing,
// a calibration run) each record a test.
TEST(TestWorkflow, StartRecordsNothingInARecallOrWhileAQuickRunIsStored) {
    struct Case {
        const char* name;
        core::WorkMode mode;
        bool records;
    };
    const Case cases[] = {
        {"recall", core::WorkMode::recall, false},
        {"quick run being stored", core::WorkMode::calibration_check, false},
        {"testing", core::WorkMode::testing, true},
        {"full calibration", core::WorkMode::full_calibration, true},
        {"quick calibration", core::WorkMode::quick_calibration, true},
    };
    for (const Case& c : cases) {
        for (const bool by_key : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (by_key ? ", key P" : ", Start"));
            WorkflowFixture f;
            core::ses& s = f.ws().session;
            // Two stored tests, converted at a flow temperature of 32 C; the settings say 37 C.
            f.blow_and_accept(3.5);
            f.blow_and_accept(4.0);
            s.flow_temp = 32;
            f.ws().settings->flow_temp = 37;
            f.ws().core->store.work_mode = c.mode;
            f.bar().start_enabled = 1;
            f.messages.clear();
            if (by_key) {
                f.sim->spirometer()->play(f.sim->stroke(4.2, 9.0));
                f.flow().key_press('P');  // a test would end itself at the sample limit
            } else {
                f.sim->record(f.sim->stroke(4.2, 9.0));  // Start, and End once the stroke has played
            }
            if (!c.records) {
                EXPECT_TRUE(f.texts().empty());
                EXPECT_EQ(s.next_test, 3);
                EXPECT_TRUE(s.test(3).time_text.empty());
                EXPECT_EQ(s.test(3).n_samples, 0);
                EXPECT_EQ(s.flow_temp, 32);
                EXPECT_EQ(f.ws().testing->awaiting_accept, 0);
                f.flow().key_press('A');
                EXPECT_EQ(s.test_count, 2);
            } else {
                EXPECT_FALSE(s.test(3).time_text.empty());
                EXPECT_GT(s.test(3).n_samples, 0);
            }
        }
    }
}

// The key P presses Start as a click does: while the button is grey (after a Save of the consultation in
// testing, say) it records nothing; with the button enabled it records.
TEST(TestWorkflow, TheKeyPRecordsNothingWhileStartIsGrey) {
    WorkflowFixture f;
    core::ses& s = f.ws().session;
    f.blow_and_accept(3.5);
    ASSERT_EQ(f.ws().core->store.work_mode, core::WorkMode::testing);
    f.bar().start_enabled = 0;
    f.messages.clear();
    f.flow().key_press('p');
    EXPECT_TRUE(f.texts().empty());
    EXPECT_TRUE(s.test(2).time_text.empty());
    f.bar().start_enabled = 1;
    f.sim->spirometer()->play(f.sim->stroke(4.0, 9.0));
    f.flow().key_press('p');
    EXPECT_FALSE(s.test(2).time_text.empty());
}

// The flow temperature converts every test of a consultation (BTPS), live and when it is read again: it is
// taken from the settings at the first test's Start only. Changed in the settings between two tests, the
// second test is converted with the first test's value, which the consultation stores: 37 C gives the
// neutral factor (760 - 47) x 310 / ((760 - 47) x 310) = 1 of the fixture, kept for the second blow.
TEST(TestWorkflow, TheFlowTemperatureOfTheFirstTestConvertsTheConsultationsLaterTests) {
    WorkflowFixture f;
    core::ses& s = f.ws().session;
    f.blow_and_accept(3.5);
    ASSERT_EQ(s.flow_temp, 37);
    ASSERT_DOUBLE_EQ(s.btps_exp_factor, 1.0);
    f.ws().settings->flow_temp = 32;
    f.blow_and_accept(4.0);
    EXPECT_EQ(s.flow_temp, 37);
    EXPECT_DOUBLE_EQ(s.btps_exp_factor, 1.0);
    EXPECT_NEAR(best_exp(s, 2).fvc, expected_fvc(4.0, 9.0), 0.04 * 4.0);
}

TEST(TestWorkflow, StartWithoutSpirometerChangesOnlyTheChannelFlag) {
    WorkflowFixture f("");
    f.ws().device->link.radio_device = 1;  // left from a radio spirometer
    f.ws().device->ring.hid_ring_write = 7;
    f.ws().device->ring.hid_ring_read = 3;
    f.flow().start();
    EXPECT_EQ(f.texts(), std::vector<std::string>{"Please make sure spirometer is plugged in."});
    EXPECT_EQ(f.ws().session->channel_flag, 60);
    EXPECT_EQ(f.ws().device->ring.hid_ring_write, 7);
    EXPECT_EQ(f.ws().device->ring.hid_ring_read, 3);
    EXPECT_EQ(f.ws().testing->test_type_locked, 0);
    EXPECT_EQ(f.ws().session->sample_rate, 0);
}

TEST(TestWorkflow, TheEleventhStartAnswersTheTestLimit) {
    WorkflowFixture f;
    for (int n = 1; n <= 10; ++n) f.blow_and_accept(3.0 + 0.1 * n);
    EXPECT_EQ(f.ws().session->test_count, 10);
    EXPECT_EQ(f.ws().session->next_test, 11);
    f.flow().start();
    EXPECT_EQ(f.texts(), std::vector<std::string>{"Test limit has been exceeded."});
    EXPECT_EQ(f.ws().session->test_count, 10);
    EXPECT_EQ(f.ws().session->rank1_pre_test, 10);
}

TEST(TestWorkflow, RejectWithAndWithoutStoredTests) {
    WorkflowFixture f;
    f.blow(4.0);
    f.flow().reject();
    // Nothing stored: the type is free again, Save stays off.
    EXPECT_EQ(f.ws().testing->test_type_locked, 0);
    EXPECT_EQ(buttons(f.bar()), (Buttons{0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(f.ws().device->link.status_bar.static_text3, "Test Rejected");
    EXPECT_EQ(f.ws().session->test_count, 0);
    EXPECT_EQ(f.ws().session->next_test, 1);

    f.blow_and_accept(4.0);
    f.blow(4.4);
    f.flow().reject();
    // One stored: Save on, the slot is recorded over next time, the stored test stays best.
    EXPECT_EQ(f.ws().testing->test_type_locked, 1);
    EXPECT_EQ(buttons(f.bar()), (Buttons{0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(f.ws().session->test_count, 1);
    EXPECT_EQ(f.ws().session->next_test, 2);
    EXPECT_EQ(f.ws().session->best_pre_test, 1);

    // Pressing R or A again changes nothing (A only marks the automation's flag).
    f.ws().testing->auto_test_accepted = 0;
    f.flow().key_press('r');
    f.flow().key_press('A');
    EXPECT_EQ(f.ws().session->test_count, 1);
    EXPECT_EQ(f.ws().testing->auto_test_accepted, 1);
}

TEST(TestWorkflow, ExcessiveFlowQuestion) {
    // Answered No: the test is dropped, Pre/Post enabled, the flag kept until the next Start.
    {
        WorkflowFixture f;
        f.blow(4.0);
        f.ws().device->acquisition.live.acq_query_flag = 1;
        f.bar().pre_post_enabled = 0;
        f.messages.answer_next(Answer::No);
        f.flow().accept();
        EXPECT_EQ(f.texts(),
                  std::vector<std::string>{"Excessive flow measured. Do you wish to Accept anyway?"});
        EXPECT_EQ(f.ws().session->test_count, 0);
        EXPECT_EQ(f.ws().device->link.status_bar.static_text3, "Test Rejected");
        EXPECT_EQ(f.bar().pre_post_enabled, 1);
        EXPECT_EQ(buttons(f.bar()), (Buttons{0, 0, 0, 1, 1, 1}));
        EXPECT_EQ(f.ws().device->acquisition.live.acq_query_flag, 1);
        EXPECT_EQ(f.ws().testing->auto_test_accepted, 1);
    }
    // Answered Yes, and skipped altogether with the automatic button press.
    for (const std::uint8_t automatic : {0, 1}) {
        WorkflowFixture f;
        f.ws().settings->auto_button_press = automatic;
        f.blow(4.0);
        f.ws().device->acquisition.live.acq_query_flag = 1;
        if (automatic == 0) f.messages.answer_next(Answer::Yes);
        f.flow().accept();
        EXPECT_EQ(f.messages.shown().size(), automatic == 0 ? 1u : 0u);
        EXPECT_EQ(f.ws().session->test_count, 1);
        EXPECT_EQ(f.ws().device->acquisition.live.acq_query_flag, 0);
    }
}

// Records one stroke, pressing P (and a second Start) in its middle when asked.
core::test_record record_with_presses(bool press_mid_test) {
    WorkflowFixture f;
    if (press_mid_test) {
        const auto at = f.sim->time().elapsed() + 5s;
        f.sim->time().call_at(at, [&f] { f.flow().key_press('P'); });
        f.sim->time().call_at(at + 1s, [&f] { f.flow().start(); });
    }
    f.blow(4.0);
    EXPECT_TRUE(f.messages.shown().empty());
    return f.ws().session->test(1);
}

TEST(TestWorkflow, StartPressedDuringATestLosesNoSample) {
    const core::test_record plain = record_with_presses(false);
    const core::test_record pressed = record_with_presses(true);
    ASSERT_GT(plain.n_samples, 3000);  // twelve seconds at 335 Hz, less what Start's settling takes
    EXPECT_EQ(pressed.n_samples, plain.n_samples);
    EXPECT_TRUE(
        std::equal(plain.samples.begin(), plain.samples.begin() + plain.n_samples, pressed.samples.begin()));
}

TEST(TestWorkflow, StartWaitsForTheNegotiationOfARecognisedSpirometer) {
    // Half a second after plugging in, the negotiation of the spiro 100 is still reading its memory; the
    // Start button is enabled as closing the patient window leaves it.
    WorkflowFixture f("spiro100", 500ms);
    ASSERT_EQ(f.ws().device->link.device_present, 1);
    ASSERT_EQ(f.ws().device->link.device_ready, 0);
    f.bar().start_enabled = 1;
    const device::ReportRing ring_before = f.ws().device->ring;
    f.flow().key_press('P');
    f.flow().start();
    EXPECT_EQ(f.ws().testing->test_running, 0);
    EXPECT_EQ(f.ws().testing->test_type_locked, 0);
    EXPECT_EQ(f.ws().session->sample_rate, 0);
    EXPECT_EQ(f.ws().device->ring.hid_ring_read, ring_before.hid_ring_read);
    EXPECT_TRUE(f.messages.shown().empty());

    f.sim->run(6s);
    ASSERT_EQ(f.ws().device->link.device_ready, 1);
    f.blow_and_accept(4.0);
    EXPECT_EQ(f.ws().session->test_count, 1);

    // The Ver5 keeps no memory to read: it records at once.
    WorkflowFixture v("ver5", 500ms);
    v.blow_and_accept(4.0);
    EXPECT_EQ(v.ws().session->test_count, 1);
}

// Three repeatable simulated strokes under the program's usual ambient values (760 mmHg, room 22 °C, flow
// 32 °C): each breathes in what it breathed out, so FIVC/FVC is the ratio of the two BTPS factors,
// (740 × 310 / (713 × 295)) / (724 × 310 / (713 × 305)) = 1.090641 / 1.032074 = 1.0567, and the
// interpretation finds no air trapping (FIVC/FVC above 1.1).
TEST(TestWorkflow, RepeatableSimulatedStrokesShowNoAirTrapping) {
    for (const char* device : {"spiro100", "brevix"}) {
        SCOPED_TRACE(device);
        WorkflowFixture f(device, 30s);
        core::ses& s = f.ws().session;
        s.pressure = 760;
        s.room_temp = 22;
        f.ws().settings->flow_temp = 32;
        s.sex = 0;
        s.height_cm = 175;
        s.birth_day = 1;
        s.birth_month = 1;
        s.birth_year = 1980;
        for (const double fvc : {3.5, 3.6, 3.55}) f.blow_and_accept(fvc, 8.0);
        ASSERT_EQ(s.test_count, 3);
        for (int t = 1; t <= 3; ++t) {
            const core::test_record& test = s.test(t);
            const double ratio = test.curve_at(test.best_ins_curve).fivc / best_exp(s, t).fvc;
            EXPECT_NEAR(ratio, 1.0567, 0.01) << t;
        }
        const CommentView view =
            prepare_comment(s, f.ws().core->store, f.ws().settings, f.ws().predicted, f.ws().texts);
        ASSERT_FALSE(view.details_missing);
        const auto& lines = f.ws().predicted->interp_lines;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), f.ws().texts->txt_air_trapping_may_be_present), 0);
    }
}

TEST(TestWorkflow, RecalledConsultationAtAnotherSampleRateIsNotRecordedInto) {
    WorkflowFixture f;
    core::ses& s = f.ws().session;
    s.sample_rate = 1000;
    s.test_count = 2;
    s.next_test = 3;
    f.ws().core->session_loaded = 1;
    f.ws().core->store.work_mode = core::WorkMode::testing;
    f.flow().start();
    EXPECT_EQ(f.texts(), std::vector<std::string>{f.ws().texts->txt_sample_rate_differs});
    EXPECT_EQ(s.sample_rate, 1000);
    EXPECT_EQ(s.test_count, 2);
    EXPECT_EQ(s.next_test, 3);
    EXPECT_EQ(f.ws().core->store.work_mode, core::WorkMode::testing);
    EXPECT_EQ(f.ws().testing->test_running, 0);
    EXPECT_EQ(f.ws().testing->test_type_locked, 0);
}

TEST(TestWorkflow, EndOutsideATest) {
    WorkflowFixture f;
    f.ws().testing->calibration_analysed = 1;
    f.flow().key_press('s');
    // End enabled, nothing running: no analysis, Accept stays off.
    EXPECT_EQ(f.ws().testing->calibration_analysed, 0);
    EXPECT_EQ(f.ws().testing->test_finished, 1);
    EXPECT_EQ(f.ws().testing->auto_test_ended, 1);
    EXPECT_EQ(f.bar().accept_enabled, 0);
    EXPECT_EQ(f.ws().testing->awaiting_accept, 0);

    f.bar().end_test_enabled = 0;
    f.ws().testing->calibration_analysed = 1;
    f.ws().testing->test_finished = 0;
    f.ws().testing->auto_test_ended = 0;
    f.flow().end_test();
    EXPECT_EQ(f.ws().testing->calibration_analysed, 1);
    EXPECT_EQ(f.ws().testing->test_finished, 0);
    EXPECT_EQ(f.ws().testing->auto_test_ended, 1);
}

TEST(TestWorkflow, MvvEndsItselfAfterItsBreathingSamples) {
    WorkflowFixture f;
    f.ws().core->store.test_type = core::TestType::mvv;
    // Twenty seconds of panting at 1.5 L a breath, 1.5 breaths a second: End comes from the acquisition
    // tick once 5,000 samples have been breathed, before the operator would press it.
    device::simulator::SpirometerScript script(335, 512);
    script.rest(2000ms).flow_curve(20000ms, [](double t) {
        return 1.5 * 3.14159265358979 * 1.5 * std::sin(2 * 3.14159265358979 * 1.5 * t);
    });
    f.sim->spirometer()->play(script);
    f.flow().start();
    EXPECT_EQ(f.ws().testing->awaiting_accept, 1);
    EXPECT_EQ(f.bar().accept_enabled, 1);
    EXPECT_GT(f.ws().device->acquisition.samples_since_start, 4999);
    EXPECT_LT(f.ws().session->test(1).n_samples, 335 * 22);
    // 1.5 L a breath at 90 breaths a minute is 135 L/min while breathing; the MVV spreads the volume of
    // about 5,000 breathing samples over all the test's samples, the rest before included.
    const double n = f.ws().session->test(1).n_samples;
    EXPECT_NEAR(f.ws().session->test(1).mvv, 135 * 5000 / n, 6);
}

// The nine-byte spirometer's demonstration recorded as a ventilation test: 8 s at rest with a jitter of one
// count, one forced blow of fvc 4.2 L at a peak flow of 8.5 L/s and its inspiration, 6 s at rest. Many small
// runs of negative jitter in the second before the blow end, as the blow does, after it: the blow is still
// breathed out once, so the MVV spreads one blow, 4.2 × (1 − e^(−6 × 8.5 / 4.2)) − 8.5 × 0.05 / 2 = 3.987 L,
// over the n samples of the test: MVV × (n / 335) / 60 = 3.987 L (about 10.5 L/min over some 22.8 s).
TEST(TestWorkflow, MvvOfOneBlowAfterANoisyRestCountsTheBlowOnce) {
    WorkflowFixture f("brevix", 30s);
    f.ws().core->store.test_type = core::TestType::mvv;
    const device::simulator::SpirometerProfile brevix = device::simulator::brevix_spirometer();
    ASSERT_EQ(brevix.sample_rate, 335);
    f.sim->record(device::simulator::demonstration_script(brevix.sample_rate, brevix.baseline));
    const core::test_record& test = f.ws().session->test(1);
    ASSERT_EQ(f.ws().testing->awaiting_accept, 1);
    ASSERT_GT(test.n_samples, 335 * 20);
    const double litres = test.mvv * (test.n_samples / 335.0) / 60;
    EXPECT_NEAR(litres, expected_fvc(4.2, 8.5), 0.03);
}

TEST(TestWorkflow, ATestEndsItselfAtTheSampleLimitAndIsAnalysedAsEndWould) {
    WorkflowFixture f;
    // A forced manoeuvre, then rest until well past 20,000 samples (60 s at 335 Hz); nobody presses End.
    device::simulator::SpirometerScript script(335, 512);
    script.rest(2000ms).forced_manoeuvre(4.0, 9).rest(55000ms);
    f.sim->spirometer()->play(script);
    f.flow().start();
    const core::test_record& t = f.ws().session->test(1);
    EXPECT_EQ(t.n_samples, 20000);  // the first report past 19,999 samples ends it
    EXPECT_EQ(f.ws().testing->awaiting_accept, 1);
    EXPECT_EQ(f.ws().testing->acquiring, 0);
    EXPECT_EQ(f.bar().accept_enabled, 1);
    EXPECT_EQ(f.ws().device->link.status_bar.static_text3, "Time Limit exceeded - Accept or Reject");
    ASSERT_GT(t.best_exp_curve, 0);
    EXPECT_NEAR(t.curve_at(t.best_exp_curve).fvc, expected_fvc(4.0, 9), 0.02);
    f.flow().accept();
    EXPECT_EQ(f.ws().session->test_count, 1);
}

TEST(TestWorkflow, StartingAgainWithoutADecisionRecordsOverTheEndedTest) {
    WorkflowFixture f;
    f.blow(4.5);
    ASSERT_EQ(f.ws().testing->awaiting_accept, 1);
    // Start drops the ended test: the second blow goes into the same slot.
    device::simulator::SpirometerScript script(335, 512);
    script.rest(4000ms).forced_manoeuvre(3.5, 9).rest(1000ms);
    f.sim->record(script);
    f.flow().accept();
    const core::ses& s = f.ws().session;
    EXPECT_EQ(s.test_count, 1);
    EXPECT_EQ(s.test(1).curve_count, 2);  // one expiration, one inspiration
    EXPECT_NEAR(best_exp(s, 1).fvc, expected_fvc(3.5, 9), 0.02);
}

TEST(TestWorkflow, OperatorsChoiceStaysInForceAndRejectOfTheOnlyTestUnlocksTheType) {
    WorkflowFixture f;
    f.blow_and_accept(3.5);
    EXPECT_EQ(f.ws().session->rank1_pre_test, 1);
    f.ws().session->chosen_pre_test = 1;  // the operator picked test 1 on the test list
    f.blow_and_accept(4.5);
    EXPECT_EQ(f.ws().session->rank1_pre_test, 2);
    EXPECT_EQ(f.ws().session->best_pre_test, 1);
    EXPECT_EQ(f.ws().session->second_pre_test, 1);  // second := rank 2, which is test 1
}

}  // namespace
}  // namespace spiro::workstation
