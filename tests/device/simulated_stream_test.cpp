// The scripted sample stream: counts from a known flow-time curve, report timing, byte-exact replay,
// pauses, loops, the status fields by the report layout's formulas, and the bus's stream when it leaves
// out the steps at which no device has anything due.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "device/simulator/nine_byte_spirometer.h"
#include "device/simulator/simulator_setup.h"
#include "device/simulator/sixty_five_byte_spirometer.h"
#include "simulator_harness.h"

namespace spiro::device::simulator::simulated_stream_test {
namespace {

using std::chrono::milliseconds;
using test::Bytes;
using test::rb;
using test::SimulatorHarness;

// A linear sensor: 0.02 L/s per count expiratory, 0.025 L/s per count inspiratory.
SensorCalibration linear_sensor() {
    SensorCalibration calibration;
    calibration.expiratory = {0.02, 0, 0, 0, 0};
    calibration.inspiratory = {0.025, 0, 0, 0, 0};
    return calibration;
}

std::vector<int> all_samples(const std::vector<Bytes>& reports, bool nine_byte) {
    std::vector<int> samples;
    for (const auto& report : reports) {
        const auto four = nine_byte ? test::samples_9(report) : test::samples_65(report);
        samples.insert(samples.end(), four.begin(), four.end());
    }
    return samples;
}

TEST(SimulatedStream, AKnownFlowCurveGivesItsCountsExactlyInBothReportGenerations) {
    // Baseline 500. Expiration: 1.0 L/s / 0.02 = 50 counts up, 2.5 → 125, 4.0 → 200, 0.026 → 1.3, nearest 1.
    // Inspiration: 1.0 L/s / 0.025 = 40 counts down, 2.0 → 80.
    const std::vector<double> flows = {0.0, 1.0, 2.5, -1.0, -2.0, 0.5, 4.0, 0.026};
    const std::vector<int> counts = {500, 550, 625, 460, 420, 525, 700, 501};
    SpirometerScript script(335, 500, linear_sensor());
    script.flow(flows);

    auto sixty_five = std::make_shared<SixtyFiveByteSpirometer>();
    sixty_five->play(script);
    SimulatorHarness first(sixty_five);
    first.run(milliseconds(24));  // two reports
    EXPECT_EQ(all_samples(first.take(), false), counts);

    auto nine = std::make_shared<NineByteSpirometer>();
    nine->play(script);
    SimulatorHarness second(nine);
    second.send({0x00, 0x20, 0, 0, 0, 0, 0, 0, 0});
    second.run(milliseconds(24));
    EXPECT_EQ(all_samples(second.take(), true), counts);
}

TEST(SimulatedStream, ThePolynomialSensorGivesTheSignalWhoseFlowIsNearest) {
    // With the default coefficients, P_e(100) = 0.0869386968993765·100 − 0.000482494293752666·100² + ...
    const auto c = default_sensor_calibration().expiratory;
    const double p100 = c[0] * 100 + c[1] * 1e4 + c[2] * 1e6 + c[3] * 1e8 + c[4] * 1e10;
    const auto i = default_sensor_calibration().inspiratory;
    const double q40 = i[0] * 40 + i[1] * 1600 + i[2] * 64000;
    SpirometerScript script;  // baseline 512
    script.flow(std::vector<double>{p100, p100 + 0.01, -q40, 0.0});
    auto model = std::make_shared<SixtyFiveByteSpirometer>();
    model->play(script);
    SimulatorHarness harness(model);
    harness.run(milliseconds(12));
    EXPECT_EQ(all_samples(harness.take(), false), (std::vector<int>{612, 612, 472, 512}));
}

TEST(SimulatedStream, ReportsFollowTheSampleRate) {
    auto model = std::make_shared<SixtyFiveByteSpirometer>();
    SimulatorHarness harness(model);
    harness.run(milliseconds(1000));
    // Report k leaves at ceil((4k + 4) × 1000 / 335) ms after the attach: 83 within the first second,
    // the first at 12 ms and the second at 24 ms (23.88 rounded up).
    EXPECT_EQ(harness.reports.size(), 83u);
    EXPECT_EQ(harness.times[0], milliseconds(12));
    EXPECT_EQ(harness.times[1], milliseconds(24));

    auto profile = cumbra_spiro_100();
    profile.sample_rate = 1000;
    SimulatorHarness fast(std::make_shared<SixtyFiveByteSpirometer>(profile));
    fast.run(milliseconds(1000));
    EXPECT_EQ(fast.reports.size(), 250u);
}

SpirometerScript mixed_script() {
    SpirometerScript script;
    script.rest(milliseconds(300), 3, 42)
        .syringe_stroke(milliseconds(1000))
        .status(milliseconds(200), 2, 5)
        .pause(milliseconds(150))
        .forced_manoeuvre(3.5, 7.0)
        .counts(std::vector<int>{0, 1023, 2000, -5});
    return script;
}

TEST(SimulatedStream, TheSameScriptIsReplayedByteExactly) {
    std::vector<Bytes> runs[2];
    std::vector<milliseconds> times[2];
    for (int run = 0; run < 2; ++run) {
        auto model = std::make_shared<SixtyFiveByteSpirometer>(cumbra_spiro_mobile());
        model->play(mixed_script());
        SimulatorHarness harness(model);
        harness.run(milliseconds(12000));
        times[run] = harness.times;
        runs[run] = harness.take();
    }
    ASSERT_GT(runs[0].size(), 900u);
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(times[0], times[1]);
}

TEST(SimulatedStream, APauseSendsNothingForItsDurationAndRawCountsAreClamped) {
    SpirometerScript script;
    script.counts(std::vector<int>{600, 601, 602, 603})
        .pause(milliseconds(200))
        .counts(std::vector<int>{-5, 2000, 7, 8});
    auto model = std::make_shared<SixtyFiveByteSpirometer>();
    model->play(script);
    SimulatorHarness harness(model);
    harness.run(milliseconds(400));
    // The first report at 12 ms; the pause starts at the 24 ms slot and lasts to 224 ms, so the next
    // report is the one due at 227 ms (ceil(76 × 1000 / 335) = 227, slot k = 18).
    ASSERT_GE(harness.times.size(), 3u);
    EXPECT_EQ(harness.times[0], milliseconds(12));
    EXPECT_EQ(harness.times[1], milliseconds(227));
    const auto reports = harness.take();
    EXPECT_EQ(test::samples_65(reports[0]), (std::vector<int>{600, 601, 602, 603}));
    EXPECT_EQ(test::samples_65(reports[1]), (std::vector<int>{0, 1023, 7, 8}));
    EXPECT_EQ(test::samples_65(reports[2]), (std::vector<int>{512, 512, 512, 512}));  // at rest afterwards
}

TEST(SimulatedStream, ALoopedScriptPlaysAgainWhenItEnds) {
    SpirometerScript script;
    script.counts(std::vector<int>{100, 200, 300, 400});
    auto model = std::make_shared<SixtyFiveByteSpirometer>();
    model->loop(script);
    SimulatorHarness harness(model);
    harness.run(milliseconds(36));
    for (const auto& report : harness.take())
        EXPECT_EQ(test::samples_65(report), (std::vector<int>{100, 200, 300, 400}));
}

TEST(SimulatedStream, ASyringeStrokeMovesItsVolumeOutAndBack) {
    // With 0.02 L/s per count out and 0.025 in, each sample adds (count − 500) × 0.02 / 335 litres.
    SpirometerScript script(335, 500, linear_sensor());
    script.syringe_stroke(milliseconds(2000), 3.0);
    const auto& units = script.units();
    ASSERT_EQ(units.size(), 670u);  // 2 s at 335 Hz
    double out = 0;
    double in = 0;
    for (std::size_t j = 0; j < units.size(); ++j) {
        const int signal = units[j].count - 500;
        (j < 335 ? out : in) += signal > 0 ? signal * 0.02 / 335 : signal * 0.025 / 335;
    }
    EXPECT_NEAR(out, 3.0, 0.01);
    EXPECT_NEAR(in, -3.0, 0.01);
}

// A forced manoeuvre breathes in what it breathed out: the 50 ms rise and the expiration cut at six seconds
// blow out less than the nominal FVC, and the inspiration takes in that volume, not the nominal one. The
// volumes are summed from the counts as the program integrates them (flow / rate per sample), through the
// built-in sensor polynomials. The expiration's counts lose the tail below half a count's flow (some
// 0.02 L); each inspiratory count is at most half a count's flow off, so in and out agree to about 1 %.
TEST(SimulatedStream, AForcedManoeuvreBreathesInWhatItBreathedOut) {
    const SensorCalibration sensor = default_sensor_calibration();
    // FVC, PEF; blown out: fvc·(1 − e^(−pef/fvc·6)) − pef·0.05/2 (the rise's triangle).
    const std::array<std::array<double, 2>, 3> cases = {{{3.2, 6.0}, {4.5, 9.0}, {6.0, 3.0}}};
    for (const auto& [fvc, pef] : cases) {
        SCOPED_TRACE(fvc);
        SpirometerScript script(335, 512);
        script.forced_manoeuvre(fvc, pef);
        double out = 0;
        double in = 0;
        for (const auto& unit : script.units()) {
            const int signal = unit.count - 512;
            if (signal > 0) out += polynomial_flow(sensor.expiratory, signal) / 335;
            if (signal < 0) in += polynomial_flow(sensor.inspiratory, -signal) / 335;
        }
        const double blown_out = fvc * (1 - std::exp(-pef / fvc * 6)) - pef * 0.05 / 2;
        EXPECT_NEAR(out, blown_out, 0.04);
        EXPECT_NEAR(in, out, 0.01 * out);
    }
}

TEST(SimulatedStream, StatusReportsCarryTheEnvironmentByTheLayoutFormulas) {
    auto model = std::make_shared<SixtyFiveByteSpirometer>();
    auto& environment = model->environment();
    environment.battery_volts = 3.793335;  // 150 × 0.01985 × 1.274
    environment.pressure_mmhg = 760;
    environment.humidity_percent = 40;
    environment.ir_temperature1_c = 25.698;
    environment.ir_temperature2_c = 6.858;
    environment.motion = {100.25, 127.0, 191.75};
    environment.temperature_c = 22;
    environment.charge_current_ma = 0;
    SpirometerScript script;
    script.status(milliseconds(12));
    model->play(script);
    SimulatorHarness harness(model);
    harness.run(milliseconds(12));
    ASSERT_EQ(harness.reports.size(), 1u);
    const Bytes& r = harness.reports[0];

    EXPECT_EQ(rb(r, 1), 0xC8);
    EXPECT_EQ(rb(r, 29), 150);
    // 760 mmHg = 101.333 kPa; (101.333 / 111.11 − 0.095) × 5 / (0.01953 × 0.886) = 236.08.
    EXPECT_EQ(rb(r, 17), 236);
    // (40 × 0.0062 + 0.16) × 5 / 4.56 × 255 = 114.08.
    EXPECT_EQ(rb(r, 19), 114);
    // (25.698 + 273.1355) / 0.0199996 = 14942 = 58 × 255 + 152; 6.858 °C gives 14000 = 54 × 255 + 230.
    EXPECT_EQ(rb(r, 42), 0x3A);
    EXPECT_EQ(rb(r, 43), 0x98);
    EXPECT_EQ(rb(r, 40), 54);
    EXPECT_EQ(rb(r, 41), 230);
    // Motion: value = (byte × 4 + (next AND C0) / 64) / 4; 100.25 → 100 and 0x40, 191.75 → 191. Bytes 36
    // and 38 hold X and Y whole (100 and 127, the values a test's motion channels take), so Y and Z read
    // the quarter bits of those bytes: 127 + (100 >> 6) / 4 = 127.25 and 191 + (127 >> 6) / 4 = 191.25.
    EXPECT_EQ(rb(r, 33), 100);
    EXPECT_EQ(rb(r, 34), 0x40);
    EXPECT_EQ(rb(r, 35), 127);
    EXPECT_EQ(rb(r, 36), 100);
    EXPECT_EQ(rb(r, 37), 191);
    EXPECT_EQ(rb(r, 38), 127);
    // 22 °C: 22 × 1024 / 445 = 50.6 → 51 = 12 × 4 + 3: bytes 12 and 0xC0.
    EXPECT_EQ(rb(r, 15), 12);
    EXPECT_EQ(rb(r, 16), 0xC0);
    // 0 mA: 2994.43 / 1000 / 4.54 × 1024 = 675.4 → 675 = 168 × 4 + 3.
    EXPECT_EQ(rb(r, 25), 168);
    EXPECT_EQ(rb(r, 26), 0xC0);
    EXPECT_EQ(rb(r, 31), 0x00);  // a cable device
    EXPECT_EQ(test::samples_65(r), (std::vector<int>{512, 512, 512, 512}));
}

TEST(SimulatedStream, TheRadioModelStreamsStatusReportsThroughItsBase) {
    auto model = std::make_shared<SixtyFiveByteSpirometer>(cumbra_spiro_mobile());
    SimulatorHarness harness(model);
    harness.run(milliseconds(100));
    ASSERT_EQ(harness.reports.size(), 8u);
    for (const auto& report : harness.reports) {
        EXPECT_EQ(rb(report, 1), 0xC8);
        EXPECT_EQ(rb(report, 31), 0xB1);
    }
    // A cable model streams plain sample reports.
    SimulatorHarness cable(std::make_shared<SixtyFiveByteSpirometer>());
    cable.run(milliseconds(100));
    for (const auto& report : cable.reports) EXPECT_EQ(rb(report, 1), 0x00);
}

}  // namespace
}  // namespace spiro::device::simulator::simulated_stream_test

namespace spiro::device::simulator::simulated_stream_test {
namespace {

// One report as a device sent it: at which step, from which of the attached devices, which bytes.
struct SentReport {
    milliseconds step;
    std::size_t device;
    Bytes bytes;
    bool operator==(const SentReport&) const = default;
};

class RecordingSink : public platform::hid::ReportSink {
  public:
    RecordingSink(std::vector<SentReport>& log, std::size_t device, milliseconds step,
                  platform::hid::ReportSink* onward = nullptr)
        : log_(log), device_(device), step_(step), onward_(onward) {}
    void send(std::uint8_t report_id, std::span<const std::uint8_t> data) override {
        log_.push_back({step_, device_, Bytes(data.begin(), data.end())});
        if (onward_ != nullptr) onward_->send(report_id, data);
    }

  private:
    std::vector<SentReport>& log_;
    std::size_t device_;
    milliseconds step_;
    platform::hid::ReportSink* onward_;
};

// A device model on the bus that records what its model sends (and passes it on) and counts the steps at
// which the bus called it.
class RecordedModel : public platform::hid::SimulatedDeviceModel {
  public:
    RecordedModel(std::shared_ptr<platform::hid::SimulatedDeviceModel> model, std::vector<SentReport>& log,
                  std::size_t device)
        : model_(std::move(model)), log_(log), device_(device) {}
    platform::hid::SimulatedDeviceDescription description() const override { return model_->description(); }
    void advance_to(milliseconds now, platform::hid::ReportSink& sink) override {
        ++steps_called;
        RecordingSink recording(log_, device_, now, &sink);
        model_->advance_to(now, recording);
    }
    milliseconds next_step_due(milliseconds now) const override { return model_->next_step_due(now); }
    bool receive_output_report(milliseconds now, std::span<const std::uint8_t> report) override {
        return model_->receive_output_report(now, report);
    }
    std::size_t steps_called = 0;

  private:
    std::shared_ptr<platform::hid::SimulatedDeviceModel> model_;
    std::vector<SentReport>& log_;
    std::size_t device_;
};

// An EEPROM read of a sixty-five-byte device: answered with a reply report 3 ms later.
Bytes eeprom_read_request(std::uint8_t address) {
    return test::output_report(65, {{1, 0x01}, {2, 0x03}, {3, 0x00}, {4, address}, {5, 0x32}});
}

TEST(SimulatedStream, TheBusLeavingOutIdleStepsSendsTheSameReportsAtTheSameSteps) {
    // Five minutes of each demonstration, as the program attaches it: once stepped 1 ms at a time (every
    // device at every step, in the order attached), once through the bus advanced by ticks of irregular
    // length as the program's acquisition tick does. With a sixty-five-byte device first, an EEPROM read
    // is written to it at every 40th tick (the same steps in both), so replies interleave with the stream.
    // The person at each spirometer starts a manoeuvre at every 1500th tick (some 23 s apart), forced and
    // slow in turn, as at a test's start, so that blows stream as well as rests.
    struct Case {
        const char* devices;
        bool write_requests;
    };
    const Case cases[] = {{"spiro100", true}, {"ver5", true}, {"spiro100,climate", true},
                          {"weather,mobile", false}};
    const milliseconds duration(5 * 60 * 1000);
    const int tick_lengths[] = {10, 13, 10, 27, 1, 10, 41, 11};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.devices);
        auto reference = devices_from_setting(c.devices).models;
        auto stepped = devices_from_setting(c.devices).models;
        ASSERT_FALSE(reference.empty());

        // The ticks' end steps, and which of them carry a request.
        std::vector<milliseconds> tick_ends;
        for (milliseconds end(0); end < duration;) {
            end = std::min(duration, end + milliseconds(tick_lengths[tick_ends.size() % 8]));
            tick_ends.push_back(end);
        }
        const auto requested = [&](std::size_t tick) { return c.write_requests && tick % 40 == 39; };
        const auto start_manoeuvres =
            [](std::size_t tick,
               const std::vector<std::shared_ptr<platform::hid::SimulatedDeviceModel>>& models) {
                if (tick % 1500 != 100) return;
                const Manoeuvre manoeuvre =
                    (tick / 1500) % 2 == 0 ? Manoeuvre::forced : Manoeuvre::slow_vital_capacity;
                for (const auto& model : models) {
                    if (auto spirometer = std::dynamic_pointer_cast<SimulatedSpirometer>(model))
                        perform(*spirometer, manoeuvre);
                }
            };

        std::vector<SentReport> expected;
        std::size_t next_tick = 0;
        for (milliseconds step(1); step <= duration; ++step) {
            for (std::size_t d = 0; d < reference.size(); ++d) {
                RecordingSink sink(expected, d, step);
                reference[d]->advance_to(step, sink);
            }
            if (step == tick_ends[next_tick]) {
                if (requested(next_tick)) reference[0]->receive_output_report(step, eeprom_read_request(0x10));
                start_manoeuvres(next_tick, reference);
                ++next_tick;
            }
        }

        std::vector<SentReport> sent;
        platform::hid::SimulatedHidBus bus;
        platform::hid::SimulatedHidController controller(bus);
        std::vector<std::shared_ptr<RecordedModel>> recorded;
        for (std::size_t d = 0; d < stepped.size(); ++d) {
            recorded.push_back(std::make_shared<RecordedModel>(stepped[d], sent, d));
            bus.attach(recorded.back());
        }
        const auto first_device = controller.check_out(0);
        ASSERT_NE(first_device, nullptr);
        for (std::size_t tick = 0; tick < tick_ends.size(); ++tick) {
            bus.advance_to(tick_ends[tick]);
            if (requested(tick)) {
                ASSERT_TRUE(first_device->write_output_report(eeprom_read_request(0x10)).ok);
            }
            start_manoeuvres(tick, stepped);
        }

        // At 335 Hz a report leaves every 4000 / 335 = 11.9 ms: over 25,000 in five minutes.
        ASSERT_GT(expected.size(), 20000u);
        EXPECT_TRUE(sent == expected) << sent.size() << " reports sent, " << expected.size() << " expected";
        // The bus called the devices at far fewer steps than the 300,000 of 1 ms: at most the steps with
        // a report (about 84 a second at 335 Hz) and the ticks' ends (about 70 a second).
        for (const auto& model : recorded) EXPECT_LT(model->steps_called, 300000u / 4);
    }
}

}  // namespace
}  // namespace spiro::device::simulator::simulated_stream_test
