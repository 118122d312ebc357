// A consultation recalled from its file: tests recorded live through the acquisition engine, saved and read
// back, must give the series and trial values they gave live; the recall also settles the best tests, the
// repeatability and the reader's state in the Workstation.
#include "workstation/consultation_recall.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "calibration/calibration_state.h"
#include "core/consultation_file.h"
#include "core/consultation_fixture.h"
#include "core/consultation_layout.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "device/report_builder.h"
#include "device/simulator/sensor_calibration.h"
#include "device/simulator/spirometer_script.h"
#include "device/standalone_acquisition.h"
#include "support/temp_folder.h"
#include "testing/best_tests.h"
#include "testing/repeatability.h"
#include "testing/manoeuvre_analysis.h"
#include "workstation/workstation.h"

namespace spiro::workstation {
namespace {

using namespace core;

using namespace std::chrono_literals;
using Bytes = std::vector<unsigned char>;
using device::simulator::SpirometerScript;

// The raw counts a simulated spirometer streams for a script.
std::vector<std::int32_t> script_counts(const SpirometerScript& script) {
    std::vector<std::int32_t> counts;
    for (const SpirometerScript::Unit& unit : script.units()) {
        if (unit.type == SpirometerScript::Unit::Type::sample) counts.push_back(unit.count);
    }
    return counts;
}

// Records one test through the acquisition engine, report by report, as the live program does.
core::test_record record_live(const std::vector<std::int32_t>& counts, int rate, const ses& consultation,
                        const device::FlowSwitches& switches, ses& recorded) {
    device::StandaloneSetup setup;
    setup.sample_rate = rate;
    setup.work_mode = core::WorkMode::testing;
    setup.pressure = consultation.pressure;
    setup.room_temp = consultation.room_temp;
    setup.flow_temp = consultation.flow_temp;
    for (std::size_t k = 0; k < 5; ++k) {
        setup.exp_coef[k] = consultation.exp_coef[k];
        setup.ins_coef[k] = consultation.ins_coef[k];
    }
    setup.flow = switches;
    auto engine = std::make_unique<device::StandaloneAcquisition>(setup);
    engine->start();
    for (std::size_t first = 0; first + 4 <= counts.size(); first += 4) {
        const device::ReportData report = device::sixty_five_byte_report(
            {counts[first], counts[first + 1], counts[first + 2], counts[first + 3]});
        engine->receive(report);
        engine->tick();
    }
    recorded = engine->session();
    return engine->test();
}

// The simulator's sensor and its coefficients: the program's conversion gives back the scripted flow.
ses consultation_patient() {
    ses s = test::known_session();
    const device::simulator::SensorCalibration sensor = device::simulator::default_sensor_calibration();
    s.exp_coef = {};
    s.ins_coef = {};
    for (std::size_t k = 0; k < 5; ++k) {
        s.exp_coef[k] = sensor.expiratory[k];
        s.ins_coef[k] = sensor.inspiratory[k];
    }
    s.chosen_post_test = s.chosen_pre_test = s.chosen_post_ins_test = s.chosen_pre_ins_test = 0;  // automatic
    s.pressure = 760;
    s.room_temp = 22;
    s.flow_temp = 32;
    return s;
}

// What End and Accept do to the store: the analysis of the ended test, then the recalculation of all tests,
// the best tests and repeatability.
void end_and_accept(ses& s, int test_number) {
    testing::analyse_ended_test(s, test_number, {});
    testing::recalculate_tests(s, testing::ExtrapolationMode::kNew);
    testing::fill_best_tests(s);
    testing::find_variance(s);
}

void expect_same_curve(const curve& live, const curve& read) {
    EXPECT_EQ(read.start_index, live.start_index);
    EXPECT_EQ(read.end_index, live.end_index);
    EXPECT_EQ(read.zero_index, live.zero_index);
    EXPECT_EQ(read.peak, live.peak);
    for (auto field : {&curve::fvc, &curve::fivc, &curve::fev1, &curve::fev3, &curve::fev6, &curve::fev1_fvc,
                       &curve::pef, &curve::pif, &curve::fef25, &curve::fef50, &curve::fef75, &curve::fef2575,
                       &curve::fef7585, &curve::fif50, &curve::exp_time, &curve::ins_time, &curve::fet,
                       &curve::bev, &curve::time_to_peak}) {
        EXPECT_EQ(read.*field, live.*field);
    }
}

class ConsultationRecallTest : public ::testing::Test {
  protected:
    // Records the given scripts as tests 1.. of a consultation at `rate` Hz, analysing each as End and Accept
    // do, and saves it.
    void record_and_save(const std::vector<SpirometerScript>& scripts, int rate) {
        live = consultation_patient();
        live.sample_rate = rate;
        device::FlowSwitches switches;
        switches.exp_use_extrapolation = ws.calibration->exp_use_extrapolation;
        switches.insp_use_extrapolation = ws.calibration->insp_use_extrapolation;
        for (std::size_t i = 0; i < scripts.size(); ++i) {
            ses recorded;
            const int number = static_cast<int>(i) + 1;
            live.test(number) = record_live(script_counts(scripts[i]), rate, live, switches, recorded);
            live.test(number).post = i >= 2 ? 1 : 0;
            live.btps_exp_factor = recorded.btps_exp_factor;
            live.btps_ins_factor = recorded.btps_ins_factor;
            live.test_count = number;
            live.next_test = number + 1;
            end_and_accept(live, number);
        }
        StoreState store;
        const auto error = write_consultation_file(folder.path(), file(), live, store, test::known_inputs());
        ASSERT_FALSE(error.has_value()) << *error;
    }

    // Three forced manoeuvres at `rate` Hz, two pre and one post, recorded, saved and recalled.
    void expect_recall_gives_live_values(int rate) {
        std::vector<SpirometerScript> scripts;
        scripts.push_back(
            std::move(SpirometerScript(rate).rest(2500ms, 2).forced_manoeuvre(4.5, 9.0).rest(1500ms, 1)));
        scripts.push_back(
            std::move(SpirometerScript(rate).rest(2000ms, 2).forced_manoeuvre(4.2, 8.5).rest(1000ms, 1)));
        scripts.push_back(
            std::move(SpirometerScript(rate).rest(1800ms, 1).forced_manoeuvre(4.8, 10.0).rest(900ms, 2)));
        record_and_save(scripts, rate);
        ASSERT_GT(live.test(1).curve_at(live.test(1).best_exp_curve).fvc,
                  3.0);  // a real manoeuvre was recorded

        ws.core->store.work_mode = core::WorkMode::testing;
        const ConsultationReadResult result = load_consultation(file(), ws);
        ASSERT_TRUE(result.ok()) << result.message;
        const ses& read = ws.session;
        ASSERT_EQ(read.test_count, 3);
        EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::recall);
        EXPECT_EQ(read.btps_exp_factor, live.btps_exp_factor);

        for (int i = 1; i <= 3; ++i) {
            SCOPED_TRACE(i);
            const test_record& l = live.test(i);
            const test_record& r = read.test(i);
            EXPECT_EQ(r.samples,
                      std::vector<std::int32_t>(l.samples.begin(), l.samples.begin() + l.n_samples));
            EXPECT_EQ(r.test_baseline, l.test_baseline);
            ASSERT_EQ(r.vol_flow.size(), static_cast<std::size_t>(l.n_samples));
            for (std::int32_t k = 0; k < l.n_samples; ++k) {
                const auto index = static_cast<std::size_t>(k);
                ASSERT_EQ(r.vol_flow[index].volume, l.vol_flow[index].volume) << "sample " << k;
                ASSERT_EQ(r.vol_flow[index].flow, l.vol_flow[index].flow) << "sample " << k;
                ASSERT_EQ(r.smoothed[index], l.smoothed[index]) << "sample " << k;
            }
            EXPECT_EQ(r.curve_count, l.curve_count);
            EXPECT_EQ(r.best_exp_curve, l.best_exp_curve);
            EXPECT_EQ(r.best_ins_curve, l.best_ins_curve);
            EXPECT_EQ(r.mvv, l.mvv);
            expect_same_curve(l.curve_at(l.best_exp_curve), r.curve_at(r.best_exp_curve));
            expect_same_curve(l.curve_at(l.best_ins_curve), r.curve_at(r.best_ins_curve));
        }
        for (auto field : {&ses::rank1_pre_test, &ses::rank2_pre_test, &ses::rank1_post_test,
                           &ses::rank1_pre_ins_test, &ses::best_pre_test, &ses::best_post_test}) {
            EXPECT_EQ(read.*field, live.*field);
        }
        EXPECT_EQ(read.rep_fvc_pre_max, live.rep_fvc_pre_max);
        EXPECT_EQ(read.rep_fev1_pre_second, live.rep_fev1_pre_second);
    }

    std::filesystem::path file() const { return folder / "Smith_Anna.spi"; }

    test::TempFolder folder;
    Workstation ws;
    ses live;
};

TEST_F(ConsultationRecallTest, ARecalledTestGivesTheValuesItGaveLiveAt335Hz) {
    expect_recall_gives_live_values(335);
}

// The moving average spans 60 samples live at 1000 Hz; the recall uses the same span.
TEST_F(ConsultationRecallTest, ARecalledTestGivesTheValuesItGaveLiveAt1000Hz) {
    expect_recall_gives_live_values(1000);
}

TEST_F(ConsultationRecallTest, TheOperatorsChoiceReplacesTheRankOneTest) {
    std::vector<SpirometerScript> scripts;
    scripts.push_back(
        std::move(SpirometerScript(335).rest(2000ms, 1).forced_manoeuvre(3.5, 7.0).rest(800ms)));
    scripts.push_back(
        std::move(SpirometerScript(335).rest(2000ms, 1).forced_manoeuvre(4.5, 9.0).rest(800ms)));
    live = consultation_patient();
    record_and_save(scripts, 335);
    ASSERT_EQ(live.rank1_pre_test, 2);

    // Choices stored in the file: test 1 for the pre FVC + FEV1 choice, test 7 of two for the pre FIVC one.
    Bytes b = test::read_file_bytes(file());
    b[3630] = 1;
    b[3640] = 7;
    test::write_file_bytes(file(), b);

    ASSERT_TRUE(load_consultation(file(), ws).ok());
    EXPECT_EQ(ws.session->rank1_pre_test, 2);
    EXPECT_EQ(ws.session->best_pre_test, 1);
    EXPECT_EQ(ws.session->chosen_pre_ins_test, 0);
    EXPECT_EQ(ws.session->best_pre_ins_test, ws.session->rank1_pre_ins_test);
}

TEST_F(ConsultationRecallTest, KeepsTheReaderStateInTheWorkstation) {
    std::vector<SpirometerScript> scripts;
    scripts.push_back(std::move(SpirometerScript(335).rest(2000ms).forced_manoeuvre().rest(500ms)));
    record_and_save(scripts, 335);

    ws.core->session_has_calibration = 1;  // asked for, but the file holds no calibration block
    ws.core->session_loaded = 1;
    ASSERT_TRUE(load_consultation(file(), ws).ok());
    EXPECT_EQ(ws.core->session_calibration_shown, 0);
    EXPECT_EQ(ws.core->session_has_calibration, 0);
    EXPECT_EQ(ws.core->session_loaded, 0);

    Bytes b = test::read_file_bytes(file());
    b[50] = 69;
    test::write_file_bytes(file(), b);
    ws.core->store.work_mode = core::WorkMode::testing;
    const ConsultationReadResult wrong = load_consultation(file(), ws);
    EXPECT_EQ(wrong.outcome, ConsultationReadOutcome::wrong_format);
    EXPECT_EQ(wrong.message, ws.texts->txt_invalid_test_file);
    EXPECT_EQ(ws.session->test_count, 0);
    EXPECT_EQ(ws.core->store.work_mode, core::WorkMode::testing);
}

// A stored pressure the BTPS factor cannot take (below 47 mmHg the factor turns negative and expiration
// counts as inspiration) recalls with the settings' pressure, and the reader says so; the range's own ends
// are kept.
TEST_F(ConsultationRecallTest, AStoredPressureOutOfRangeRecallsWithTheSettingsPressure) {
    std::vector<SpirometerScript> scripts;
    scripts.push_back(std::move(SpirometerScript(335).rest(2000ms).forced_manoeuvre(4.0, 8.0).rest(800ms)));
    record_and_save(scripts, 335);  // stored at 760 mmHg
    ws.settings->pressure = 760;
    ASSERT_TRUE(load_consultation(file(), ws).ok());
    const std::vector<vol_flow_point> at_760 = ws.session->test(1).vol_flow;

    const auto store_pressure = [this](std::int32_t mmhg) {
        Bytes b = test::read_file_bytes(file());
        for (int i = 0; i < 4; ++i)
            b[consultation_layout::kPressure + i] = static_cast<unsigned char>(mmhg >> 8 * i);
        test::write_file_bytes(file(), b);
    };
    store_pressure(40);
    const ConsultationReadResult result = load_consultation(file(), ws);
    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(ws.session->pressure, 760);
    ASSERT_EQ(ws.session->test(1).vol_flow.size(), at_760.size());
    for (std::size_t k = 0; k < at_760.size(); ++k) {
        ASSERT_EQ(ws.session->test(1).vol_flow[k].volume, at_760[k].volume) << "sample " << k;
        ASSERT_EQ(ws.session->test(1).vol_flow[k].flow, at_760[k].flow) << "sample " << k;
    }
    ASSERT_EQ(result.notices.size(), 1u);
    EXPECT_NE(result.notices[0].find(file().string()), std::string::npos) << result.notices[0];
    EXPECT_NE(result.notices[0].find("40 mmHg"), std::string::npos) << result.notices[0];

    ws.settings->pressure = 700;
    for (const auto& [stored, recalled] : {std::pair{149, 700}, std::pair{150, 150}, std::pair{2000, 2000},
                                           std::pair{2001, 700}, std::pair{-760, 700}}) {
        store_pressure(stored);
        const ConsultationReadResult read = load_consultation(file(), ws);
        ASSERT_TRUE(read.ok()) << read.message;
        EXPECT_EQ(ws.session->pressure, recalled) << stored;
        EXPECT_EQ(read.notices.size(), stored == recalled ? 0u : 1u) << stored;
    }
}

// A file no device wrote: the largest sample count, samples at the ends of their range, coefficients that are
// not numbers, a chosen test out of range and text lengths beyond every room. It is read, rebuilt and
// analysed without a fault.
TEST_F(ConsultationRecallTest, AHostileFileIsRecalledWithoutAFault) {
    ses s = test::known_session();
    s.exp_coef[0] = std::numeric_limits<double>::quiet_NaN();
    s.ins_coef[2] = std::numeric_limits<double>::infinity();
    test::add_test(s, 300000, 0);
    test::add_test(s, 5, 0);
    for (std::size_t k = 0; k < 300000; ++k) {
        s.test(1).samples[k] = (k / 50) % 3 == 0   ? std::numeric_limits<std::int32_t>::max()
                               : (k / 50) % 3 == 1 ? std::numeric_limits<std::int32_t>::min()
                                                   : 0;
    }
    StoreState store;
    ASSERT_FALSE(write_consultation_file(folder.path(), file(), s, store, test::known_inputs()).has_value());
    Bytes b = test::read_file_bytes(file());
    for (const std::size_t length_offset :
         {72u, 76u, 80u, 84u, 88u, 92u, 96u, 100u, 156u, 1990u, 2990u, 4700u})
        b[length_offset + 3] = 0x7F;  // lengths near 2^31
    b[3630] = 0x7F;                   // chosen pre test
    test::write_file_bytes(file(), b);

    const ConsultationReadResult result = load_consultation(file(), ws);
    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(ws.session->test(1).vol_flow.size(), 300000u);
    EXPECT_EQ(ws.session->chosen_pre_test, 0);
    EXPECT_EQ(result.patient_background->size(), 22u);
}

}  // namespace
}  // namespace spiro::workstation
