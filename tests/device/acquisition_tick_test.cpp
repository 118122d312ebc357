#include "device/acquisition_tick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "acquisition_fixture.h"

namespace spiro::device {
namespace {

double poly(const std::array<double, 5>& c, double x) {
    return c[0] * x + c[1] * x * x + c[2] * x * x * x + c[3] * std::pow(x, 4) + c[4] * std::pow(x, 5);
}

// BTPS factors at 760 mmHg, room 22 °C, flow 32 °C.
constexpr double kBtpsExp = 724.0 * 310 / (713.0 * 305);
constexpr double kBtpsIns = 740.0 * 310 / (713.0 * 295);

struct Expected {
    std::vector<core::vol_flow_point> vol_flow;
};

// The vol_flow series the formulas give for a raw sample sequence recorded from Start: each sample smoothed
// over the 20 samples ending at it (0 before the first), the signal against `baseline` through the built-in
// polynomials and the BTPS factors, volume integrated at 335 Hz, from sample 476 on.
std::vector<core::vol_flow_point> expected_vol_flow(const std::vector<int>& raw, double baseline,
                                                    double f_exp, double f_ins) {
    std::vector<core::vol_flow_point> out(raw.size());
    double volume = 0, signed_flow = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        double sum = 0;
        for (std::size_t j = i + 1 >= 20 ? i + 1 - 20 : 0; j <= i; ++j) sum += raw[j];
        const double v = sum / 20;
        if (i < 476) continue;
        if (v > baseline) {
            const double flow = poly(kBuiltinExp, v - baseline) * f_exp;
            signed_flow = -flow;
            volume += flow / 335;
        } else if (v < baseline) {
            const double flow = poly(kBuiltinIns, baseline - v) * f_ins;
            signed_flow = flow;
            volume -= flow / 335;
        }
        out[i] = {volume * 30, signed_flow * 15};
    }
    return out;
}

std::vector<int> sequence(std::initializer_list<std::pair<int, int>> runs) {
    std::vector<int> raw;
    for (auto [value, count] : runs) raw.insert(raw.end(), static_cast<std::size_t>(count), value);
    return raw;
}

void feed_sequence(AcquisitionFixture& f, const std::vector<int>& raw) {
    for (std::size_t i = 0; i + 3 < raw.size(); i += 4) f.feed({raw[i], raw[i + 1], raw[i + 2], raw[i + 3]});
}

TEST(AcquisitionTick, ExpirationThenInspirationGiveFlowAndVolumeAtBtps) {
    AcquisitionFixture f;
    f.start();
    const std::vector<int> raw = sequence({{500, 480}, {600, 40}, {400, 60}});
    feed_sequence(f, raw);

    const core::test_record& t = f.test();
    EXPECT_DOUBLE_EQ(f.acq().baseline.baseline, 500);
    EXPECT_DOUBLE_EQ(t.test_baseline, 500);
    EXPECT_EQ(t.n_samples, 580);
    for (int i = 0; i < 580; ++i)
        EXPECT_EQ(t.samples[static_cast<std::size_t>(i)], raw[static_cast<std::size_t>(i)]);

    const auto expected = expected_vol_flow(raw, 500, kBtpsExp, kBtpsIns);
    for (std::size_t i = 476; i < raw.size(); ++i) {
        ASSERT_NEAR(t.vol_flow[i].volume, expected[i].volume, 1e-9) << i;
        ASSERT_NEAR(t.vol_flow[i].flow, expected[i].flow, 1e-9) << i;
    }
    // The first converted samples sit on the baseline: no flow, no volume.
    EXPECT_EQ(t.vol_flow[476].flow, 0);
    EXPECT_EQ(t.vol_flow[479].volume, 0);
    // Sample 519 is the 20th of the expiration: smoothed 600, signal 100, P_e(100) = 6.42424138073156 L/s,
    // × 1.032074 at BTPS, stored × 15 and negative.
    EXPECT_NEAR(t.vol_flow[519].flow, -6.42424138073156 * kBtpsExp * 15, 1e-9);
    // Sample 529 (the 10th of the inspiration): smoothed 600 − 10 × 10 = 500, on the baseline: the previous
    // flow is repeated.
    EXPECT_EQ(t.vol_flow[529].flow, t.vol_flow[528].flow);
    // Sample 579, the 20th of the inspiration: signal 100, P_i(100) = 5.44238994502302 L/s × 1.090641.
    EXPECT_NEAR(t.vol_flow[579].flow, 5.44238994502302 * kBtpsIns * 15, 1e-9);
    EXPECT_NEAR(f.acq().exp_flow, poly(kBuiltinExp, 10) * kBtpsExp, 1e-12);  // last expiratory sample: 510
    EXPECT_EQ(f.store.apply_btps, 1);
    EXPECT_EQ(f.acq().breath_started, 1);
}

TEST(AcquisitionTick, NoBtpsInCalibrationModes) {
    for (std::int32_t mode : {1, 2, 3, 4, 5}) {
        AcquisitionFixture f;
        f.start(335, core::WorkMode{mode});
        f.settle(500);
        f.feed_constant(600, 10);
        const double factor = mode >= 3 ? 1.0 : kBtpsExp;
        EXPECT_NEAR(f.test().vol_flow[515].flow, -6.42424138073156 * factor * 15, 1e-9)
            << "work mode " << mode;
        EXPECT_EQ(f.store.apply_btps, mode >= 3 ? 0 : 1);
    }
}

TEST(AcquisitionTick, ContinuationAboveItsAnchorExceptInFullCalibration) {
    for (std::int32_t mode : {1, 3}) {
        AcquisitionFixture f;
        f.inputs.flow.exp_use_extrapolation = 1;
        f.inputs.flow.show_flow_segments = 1;
        f.start(335, core::WorkMode{mode});
        f.settle(100);
        f.feed_constant(550, 10);  // signal 450, above 390
        const double slope = std::fabs(poly(kBuiltinExp, 390) - poly(kBuiltinExp, 370)) / 20;
        const double line = poly(kBuiltinExp, 390) + 60 * slope;
        const double flow = mode == 3 ? poly(kBuiltinExp, 450) : line * kBtpsExp;
        EXPECT_NEAR(f.test().vol_flow[515].flow, -flow * 15, 1e-9) << "work mode " << mode;
        EXPECT_EQ(f.sink.formulas.back(), mode == 3 ? FlowFormula::polynomial : FlowFormula::continuation);
    }
}

TEST(AcquisitionTick, TableModeReadsTheExpiratoryTable) {
    AcquisitionFixture f;
    FlowTable table{};
    table[100] = 2.5;
    f.inputs.flow.use_table_calibration = 1;
    f.inputs.flow.flow_table = &table;
    f.start(335, core::WorkMode::calibration_check);
    f.settle(500);
    f.feed_constant(600, 10);
    EXPECT_DOUBLE_EQ(f.test().vol_flow[515].flow, -2.5 * 15);
}

// Feeds quiet samples until the test ends itself; returns the reports fed.
int run_to_limit(AcquisitionFixture& f, std::int32_t rate) {
    f.start(rate);
    f.settle(500);
    int reports = 119;
    while (f.loop.test_finished == 0 && reports < 20000) {
        f.feed_constant(510, 1);
        ++reports;
    }
    return reports;
}

TEST(AcquisitionTick, TestEndsItselfAtTheSampleLimit) {
    struct Case {
        std::int32_t rate, samples;
    };
    for (const Case c : {Case{335, 20000}, Case{1000, 60000}}) {
        AcquisitionFixture f;
        std::int32_t n_at_analysis = 0;
        double last_volume_at_analysis = 0;
        f.hooks.on_analyse = [&] {
            n_at_analysis = f.test().n_samples;
            last_volume_at_analysis = f.test().vol_flow[static_cast<std::size_t>(c.samples - 1)].volume;
        };
        EXPECT_EQ(run_to_limit(f, c.rate), c.samples / 4) << c.rate;
        EXPECT_EQ(f.test().n_samples, c.samples);
        EXPECT_EQ(f.hooks.analysed, std::vector<std::int32_t>{1});
        // The analysis ran once, after the report's last four samples were stored.
        EXPECT_EQ(n_at_analysis, c.samples);
        EXPECT_GT(last_volume_at_analysis, 0);
        EXPECT_EQ(f.loop.test_finished, 1);
        EXPECT_EQ(f.loop.acquiring, 0);
        EXPECT_EQ(f.loop.awaiting_accept, 1);
        EXPECT_EQ(f.loop.toolbar.accept_enabled, 1);
        EXPECT_EQ(f.loop.toolbar.reject_enabled, 1);
        EXPECT_EQ(f.sink.prompts.back().first, StatusPrompt::time_limit_exceeded);
        EXPECT_EQ(f.sink.last_progress, 100);
        // Later reports are drained but not recorded.
        f.feed_constant(510, 5);
        EXPECT_EQ(f.test().n_samples, c.samples);
    }
}

TEST(AcquisitionTick, MvvEndsAt1250ReportsAfterTheBreathStarted) {
    AcquisitionFixture f;
    f.store.test_type = core::TestType::mvv;
    f.hooks.on_end = [&] { f.loop.test_finished = 1; };
    f.start();
    f.settle(500);
    f.feed_constant(500, 1);  // report 120: on the baseline, no breath yet
    EXPECT_EQ(f.acq().breath_started, 0);
    // Report 121 (R0) starts the breath: its first sample smooths to (19 × 500 + 600) / 20 = 505 > 501.
    f.feed_constant(600, 1);
    EXPECT_EQ(f.acq().breath_started, 1);
    EXPECT_EQ(f.acq().samples_since_start, 0);
    f.feed_constant(600, 1249);
    EXPECT_TRUE(f.hooks.end_clicks.empty());  // samples_since_start 4,996
    f.feed_constant(600, 1);                  // R0 + 1250: 5,000 > 4,999
    EXPECT_EQ(f.hooks.end_clicks, std::vector<int>{121 + 1250});
    f.feed_constant(600, 3);
    EXPECT_EQ(f.hooks.end_clicks.size(), 1u);
}

TEST(AcquisitionTick, LinkIsResetOnThe401stSilentTick) {
    AcquisitionFixture f;
    for (int i = 0; i < 400; ++i) acquisition_tick(f.context);
    EXPECT_EQ(f.hooks.resets, 0);
    EXPECT_EQ(f.acq().hid_stall_count, 400);
    acquisition_tick(f.context);
    EXPECT_EQ(f.hooks.resets, 1);
    EXPECT_EQ(f.acq().hid_stall_count, 0);
    EXPECT_EQ(f.device.link.status_bar.static_text2, "R");
    // Again after 401 more; a report in between starts the count over.
    for (int i = 0; i < 300; ++i) acquisition_tick(f.context);
    f.feed_constant(500, 1);
    for (int i = 0; i < 400; ++i) acquisition_tick(f.context);
    EXPECT_EQ(f.hooks.resets, 1);
    acquisition_tick(f.context);
    EXPECT_EQ(f.hooks.resets, 2);
    // Without a spirometer present the tick does nothing at all.
    f.device.link.device_present = 0;
    for (int i = 0; i < 1000; ++i) acquisition_tick(f.context);
    EXPECT_EQ(f.hooks.resets, 2);
}

TEST(AcquisitionTick, ReportArrivingDuringTheTickWaitsForTheNextTick) {
    AcquisitionFixture f;
    f.start();
    int arrivals = 0;
    f.hooks.on_messages = [&] {
        if (arrivals++ == 0) store_report(f.device.ring, sixty_five_byte_report({700, 700, 700, 700}));
    };
    store_report(f.device.ring, sixty_five_byte_report({1, 2, 3, 4}));
    store_report(f.device.ring, sixty_five_byte_report({5, 6, 7, 8}));
    acquisition_tick(f.context);
    EXPECT_EQ(f.acq().baseline.baseline_count, 8);  // both reports, the newest included
    EXPECT_EQ(pending_reports(f.device.ring), 1);
    acquisition_tick(f.context);
    EXPECT_EQ(f.acq().baseline.baseline_count, 12);
    EXPECT_EQ(f.test().samples[8], 700);
}

TEST(AcquisitionTick, UnquietBaselineStoresTheNextReportAtIndexZero) {
    AcquisitionFixture f;
    f.start();
    std::vector<int> raw = sequence({{500, 76}});
    for (int i = 0; i < 400; ++i) raw.push_back(i % 2 == 0 ? 500 : 520);
    feed_sequence(f, raw);
    EXPECT_EQ(f.acq().baseline.baseline_count, 0);
    f.feed({42, 43, 44, 45});
    EXPECT_EQ(f.test().samples[0], 42);
    EXPECT_EQ(f.acq().baseline.baseline_count, 4);
}

TEST(AcquisitionTick, MotionChannelsAndTheStatusReportsOfVersion4) {
    AcquisitionFixture f;
    f.session.channel_flag = 60;
    f.start();
    // Axis values 509, 510, 1020: decoded 127.25, 127.5, 255, stored rounded: 127, 128, 255.
    f.feed({500, 500, 500, 500}, 0, MotionAxes{509, 510, 1020});
    EXPECT_EQ(f.test().accel1[0], 127);
    EXPECT_EQ(f.test().accel2[0], 128);
    EXPECT_EQ(f.test().accel3[0], 255);
    EXPECT_EQ(f.device.link.radio_device, 0);

    // A status report makes the device a radio device and stores raw bytes 36 and 38 as x and y.
    f.session.channel_flag = 0;
    f.feed({500, 500, 500, 500}, 0xC8, MotionAxes{509, 510, 1020});
    EXPECT_EQ(f.session.channel_flag, 60);
    EXPECT_EQ(f.device.link.radio_device, 1);
    EXPECT_EQ(f.test().accel1[1], 0x80);  // byte 36: (510 % 4) × 64
    EXPECT_EQ(f.test().accel2[1], 0);     // byte 38: (1020 % 4) × 64
    EXPECT_EQ(f.test().accel3[1], 255);
    EXPECT_EQ(f.acq().baseline.channel_index1, 2);
    EXPECT_EQ(f.acq().samples_counted, 8);
}

TEST(AcquisitionTick, NineByteDeviceSamplesComeFromBytesOneToEight) {
    AcquisitionFixture f;
    f.device.link.hardware_version = 0;
    f.start();
    f.feed({100, 200, 300, 1024});
    EXPECT_EQ(f.test().samples[0], 100);
    EXPECT_EQ(f.test().samples[3], 1024);
}

TEST(AcquisitionTick, OutsideATestReportsGoToTheirDecoders) {
    AcquisitionFixture f;  // no test running
    f.feed_constant(500, 3);
    EXPECT_EQ(f.hooks.idle, 3);
    EXPECT_EQ(f.hooks.replies, 3);
    EXPECT_EQ(f.acq().baseline.baseline_count, 0);

    f.device.link.no_device_mode = 1;  // a spirometer without memory: no reply decoding
    f.feed_constant(500, 1);
    EXPECT_EQ(f.hooks.replies, 3);
    f.device.link.hardware_version = 5;  // except the Ver5 model
    f.feed_constant(500, 1);
    EXPECT_EQ(f.hooks.replies, 4);

    f.loop.dolphin_running = 1;
    f.feed_constant(500, 2);
    EXPECT_EQ(f.hooks.flow_monitor, 2);

    f.inputs.app_closing = 1;  // closing: nothing more is done
    f.feed_constant(500, 1);
    EXPECT_EQ(f.hooks.idle, 7);
}

TEST(AcquisitionTick, StatusPromptsFollowTheWorkMode) {
    for (std::int32_t mode : {1, 3}) {
        AcquisitionFixture f;
        f.session.next_test = 2;
        f.start(335, core::WorkMode{mode});
        f.settle(500);
        const auto found = f.sink.prompts.back().first;
        EXPECT_EQ(found, mode == 1 ? StatusPrompt::baseline_found_connect_patient
                                   : StatusPrompt::push_and_pull_syringe);
        f.feed_constant(500, 1);
        const auto prompt = f.sink.prompts.back();
        EXPECT_EQ(prompt.first,
                  mode == 1 ? StatusPrompt::perform_test : StatusPrompt::perform_calibration_stroke);
        EXPECT_EQ(prompt.second, 2);
        EXPECT_EQ(f.sink.last_progress, 2);  // 480 / 200 = 2.4 rounds to 2
    }
}

}  // namespace
}  // namespace spiro::device
