#pragma once
// The consultation store: everything known about the consultation on screen. One `ses` record (`session`,
// owned by the Workstation) holds the patient, the session's ambient values and calibration, the best-test
// choices and up to ten tests (`test_record`), each with its raw samples, derived series and trial segments
// (`curve`).
//
// Field names are the system's own names; texts hold Windows-1252 bytes. Test numbers run from 1 (0 = none).
// The per-sample arrays grow with what is recorded instead of being reserved at their limits. Samples are
// held at indices 0..n_samples-1, both while recording and after a consultation file is read (the file stores
// them as its elements 1..n_samples), so a recalled test is analysed exactly as it was live and a re-save
// loses nothing.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/file_identity.h"

namespace spiro::core {

inline constexpr int kMaxTests = 10;
inline constexpr int kMaxSamples = 300000;     // samples per test: indices up to 300,000
inline constexpr int kMaxCurves = 20000;       // trial segments per test: curves 1..20,000
inline constexpr int kCurveShownSlots = 20;    // two curve slots per test on the main graph

// One trial segment (expiratory or inspiratory). Volumes in 1/30 L unless a unit is named.
struct curve {
    std::uint8_t expiratory = 0;   // 1 expiratory segment, 0 inspiratory
    std::int32_t start_index = 0;  // first sample of the segment
    std::int32_t end_index = 0;    // last sample of the segment
    std::int32_t segment_mark = 0; // end found by the segmenter's second search
    std::int32_t zero_index = 0;   // one second after the FEV reference point (FEV1 mark)
    double peak = 0;               // peak flow of the segment, raw flow units
    std::int32_t peak_index = 0;
    double start_volume = 0;       // 1/30 L
    double start_aux = 0;          // 1/15 L/s, no reader
    double end_volume = 0;         // 1/30 L
    double end_aux = 0;            // 1/15 L/s, no reader
    double fvc = 0;                // L
    double fivc = 0;               // L
    double fev1 = 0;               // L
    double fev1_fev6 = 0;          // %
    double fev3 = 0;               // L
    double fif50 = 0;              // L/s
    double fev6 = 0;               // L
    double fev1_fvc = 0;           // %
    double fev6_fvc = 0;           // %
    double fef25 = 0, fef50 = 0, fef75 = 0;  // L/s
    double pef = 0;                // L/s
    double pif = 0;                // L/s
    double fef2575 = 0;            // L/s
    double fef7585 = 0;            // L/s
    double trend_spare = 0;        // read by the trend table; never written by the analysis
    double fev1_fvc_ratio = 0;     // fraction, for GLI-2012 z-scores
    double exp_time = 0;           // s
    double ins_time = 0;           // s
    double fet = 0;                // s
    double bev_percent = 0;        // % of FVC
    std::int32_t extrap_index = 0; // samples from the segment start to time zero
    double time_to_peak = 0;       // s
    double bev = 0;                // L
    std::array<double, 4> time_marks{};  // kept by the timing step; no reader
    double end_volume_change = 0;  // L over the last second
    double end_window = 0;         // samples in the end-of-test window
    double slope_x = 0;
    double slope_aux1 = 0;
    double slope_y = 0;
    double slope_aux2 = 0;
    double slope_angle = 0;        // degrees
};

// Volume and flow of one sample: volume × 30 (1/30 L), flow × 15 (1/15 L/s), expiration negative flow.
struct vol_flow_point {
    double volume = 0;
    double flow = 0;
};

// One test.
struct test_record {
    double mvv = 0;            // L/min
    double test_baseline = 0;  // raw count
    double new_baseline = 0;   // raw count
    std::int32_t n_samples = 0;
    std::int32_t n_channel = 0;
    std::vector<std::int32_t> samples;        // raw sensor samples
    std::vector<std::int32_t> accel1, accel2, accel3;  // motion channels, one value per four samples
    std::vector<double> smoothed;             // moving-average smoothed samples
    std::vector<vol_flow_point> vol_flow;     // volume and flow per sample
    std::uint8_t post = 0;                    // 1 post-bronchodilator test
    std::vector<curve> curves;                // curves[k] for k = 1..curve_count; curves[0] is unused
    std::int32_t curve_count = 0;
    std::int32_t best_exp_curve = 0;          // best expiratory trial (0 none)
    std::int32_t best_ins_curve = 0;          // best inspiratory trial (0 none)
    std::string time_text;                    // time of day of the test, 11 characters

    // Grows the per-sample arrays (samples, smoothed, vol_flow) to hold index `last_index`; new entries are
    // 0. Indices above kMaxSamples are refused (returns false).
    bool ensure_sample_index(std::int64_t last_index);
    // Grows the three motion channels to hold index `last_index`; new entries are 0.
    bool ensure_channel_index(std::int64_t last_index);
    // The trial record k (1..kMaxCurves), grown on demand with zeroed records. Throws std::out_of_range
    // outside 1..kMaxCurves.
    curve& curve_at(std::int32_t k);
    const curve& curve_at(std::int32_t k) const;
};

// The straight continuation of a flow polynomial above its second anchor x2: through (x1, y1) and (x2, y2)
// with `slope`, up to the end count x_end and its flow y_end. `valid` is 1 once it has been computed.
struct FlowTail {
    double slope = 0;
    std::uint8_t valid = 0;
    std::int32_t x1 = 0;
    double y1 = 0;
    std::int32_t x2 = 0;
    double y2 = 0;
    std::int32_t x_end = 0;
    double y_end = 0;
};

// The test store. Field order follows the record's definition.
struct ses {
    // Straight continuations of the flow polynomials above their second anchor.
    FlowTail exp_tail;
    FlowTail ins_tail;

    // Repeatability: largest and second-largest value among pre tests, then among post tests.
    double rep_fvc_pre_max = 0, rep_fvc_pre_second = 0, rep_fvc_post_max = 0, rep_fvc_post_second = 0;
    double rep_pef_pre_max = 0, rep_pef_pre_second = 0, rep_pef_post_max = 0, rep_pef_post_second = 0;
    double rep_fev6_pre_max = 0, rep_fev6_pre_second = 0, rep_fev6_post_max = 0, rep_fev6_post_second = 0;
    double rep_fev1_pre_max = 0, rep_fev1_pre_second = 0, rep_fev1_post_max = 0, rep_fev1_post_second = 0;

    std::int32_t sample_rate = 0;  // Hz: 335 or 1000
    std::string patient_key;       // ddmmyyyy + "M"/"F"
    std::string site_tag;
    double btps_exp_factor = 0;
    double btps_ins_factor = 0;
    std::int32_t room_temp = 0;    // °C
    std::int32_t humidity = 0;     // %
    std::int32_t flow_temp = 0;    // °C
    std::int32_t pressure = 0;     // mmHg

    // The seven best-test groups; members always in the order post by FVC + FEV1, pre by FVC + FEV1,
    // post by FIVC, pre by FIVC.
    std::int32_t best_post_test = 0, best_pre_test = 0, best_post_ins_test = 0, best_pre_ins_test = 0;
    std::int32_t second_post_test = 0, second_pre_test = 0, second_post_ins_test = 0, second_pre_ins_test = 0;
    std::int32_t third_post_test = 0, third_pre_test = 0, third_post_ins_test = 0, third_pre_ins_test = 0;
    std::int32_t rank1_post_test = 0, rank1_pre_test = 0, rank1_post_ins_test = 0, rank1_pre_ins_test = 0;
    std::int32_t rank2_post_test = 0, rank2_pre_test = 0, rank2_post_ins_test = 0, rank2_pre_ins_test = 0;
    std::int32_t rank3_post_test = 0, rank3_pre_test = 0, rank3_post_ins_test = 0, rank3_pre_ins_test = 0;
    std::int32_t chosen_post_test = 0, chosen_pre_test = 0, chosen_post_ins_test = 0, chosen_pre_ins_test = 0;

    std::uint16_t test_year = 0, test_month = 0, test_day = 0, test_hour = 0, test_minute = 0,
                  test_second = 0;
    std::int32_t bronch_hours = 0;
    std::uint16_t consult_year = 0, consult_month = 0, consult_day = 0, consult_hour = 0, consult_minute = 0,
                  consult_second = 0;

    // Calibration coefficients c1..c5 (room for 8): the set used for this session, and the block stored
    // with the consultation. Index 0 is c1.
    std::array<double, 8> exp_coef{};
    std::array<double, 8> ins_coef{};
    std::array<double, 8> session_exp_coef{};
    std::array<double, 8> session_ins_coef{};

    std::uint8_t cal_temp = 0;      // °C at the device calibration
    std::uint8_t cal_humidity = 0;  // %
    std::int32_t cal_pressure = 0;  // mmHg

    std::string device_serial;
    std::string calibrated_date;
    std::string checked_date;
    std::string reference;          // predicted-normal equation set ("ECCS", "ERS93", ...)
    std::string second_reference;   // not stored in the file
    std::string background_copy;    // copy of the background bytes taken by the writer; no reader
    std::string patient_id;
    std::string last_name, first_name;
    std::int32_t age = 0;
    std::int32_t birth_day = 0, birth_month = 0, birth_year = 0;
    std::string sex_text;
    std::string ethnicity_text;
    std::string smoking_text;
    std::uint8_t sex = 0;           // 0 male, 1 female
    std::uint8_t ethnicity = 0;     // 0 Caucasian, 1 African, 2 Mexican/Hispanic, 3 Asian, 4 Indian, 5 Other
    std::uint8_t smoking = 0;       // 0..4
    std::uint8_t position = 0;      // 0 unspecified, 1 sitting, 2 standing
    std::uint8_t bronchodilator = 0;
    std::int32_t spare_int = 0;
    std::int32_t smoking_years = 0;
    std::int32_t quit_years = 0;
    std::int32_t height_cm = 0, height_in = 0;
    std::int32_t weight_kg = 0, weight_lbs = 0;
    std::string occupation, company, department, industry;
    std::string spare_text1, spare_text2;
    std::string illness, medication;
    std::string operator_name;      // the record's `operator` field (a C++ keyword)
    double bmi = 0;
    std::string doctor;
    std::string practice_phone;
    std::string telephone;
    std::string spare_text3;
    std::string personnel_number, medical_number;
    std::uint8_t exp_extrapolation_used = 0;
    std::uint8_t ins_extrapolation_used = 0;
    std::int32_t test_count = 0;
    std::int32_t next_test = 1;
    std::array<test_record, kMaxTests + 1> tests{};  // tests[1..10]; tests[0] is unused
    std::int32_t channels_offset = 0;
    std::uint8_t channel_flag = 0;  // 60 when the tests carry the three motion channels

    test_record& test(int number) { return tests.at(static_cast<std::size_t>(number)); }
    const test_record& test(int number) const { return tests.at(static_cast<std::size_t>(number)); }
};

// What the main window is doing: it decides what the toolbar offers, what the acquisition records and how
// the graphs and windows show it. Held in memory only; no file stores it.
enum class WorkMode : std::int32_t {
    testing = 1,            // recording the tests of the selected patient
    recall = 2,             // no patient, or a stored consultation on screen; the mode at start-up
    full_calibration = 3,   // the ten syringe strokes of a full calibration
    calibration_check = 4,  // only while Save stores a quick calibration's run (the header reads so)
    quick_calibration = 5,  // the three syringe strokes of a quick calibration or check
};

// The manoeuvre of a consultation's tests. A consultation file stores it as this 32-bit number (the reader
// takes any other number as FVC).
enum class TestType : std::int32_t {
    fvc = 0,  // forced vital capacity (FEV6 instead, by setting)
    svc = 1,  // slow vital capacity
    mvv = 2,  // maximal voluntary ventilation
};

// True for the two modes in which syringe strokes are recorded (full and quick calibration).
constexpr bool is_calibration_run(WorkMode mode) {
    return mode == WorkMode::full_calibration || mode == WorkMode::quick_calibration;
}

// The modes in which Start records: a patient's test in testing, a syringe stroke in a calibration run. A
// recall and the storing of a quick run's check record nothing.
constexpr bool records_tests(WorkMode mode) {
    return mode == WorkMode::testing || is_calibration_run(mode);
}

// The modes in which the best tests, their predicted values and the interpretation are shown, exported and
// written to a results file: every mode but the two that record syringe strokes.
constexpr bool shows_best_tests(WorkMode mode) {
    return !is_calibration_run(mode);
}

// State variables that travel with the store.
struct StoreState {
    WorkMode work_mode = WorkMode::recall;
    TestType test_type = TestType::fvc;
    std::uint8_t post_mode = 0;
    std::array<std::uint8_t, kCurveShownSlots> curve_shown{};
    std::uint8_t apply_btps = 1;
    std::uint8_t calibration_replay = 0;
    std::uint8_t show_new_tests = 1;
    std::string consultation_path;
    std::string current_consultation;
    std::uint8_t patient_selected = 0;
    // The consultation file this workstation last read or wrote whole, as it was then: a rewrite under that
    // name replaces that file and no other workstation's newer version.
    FileOnDisk consultation_on_disk;
};

// Whole years from the birth date to the test date; one less while the birthday of the test year is to come.
std::int32_t age_at_test_date(const ses& session);

// Derives `age` (at the test session's date) and `bmi` from the store.
void derive_age_and_bmi(ses& session);

// The three clear operations. Each empties the tests; they differ in what else they reset.
// Default texts that come from the UI text table are passed in, so the store needs no text table.
struct PatientDefaults {
    std::string smoking_text = "0 per day";    // txt_0_per_day
    std::string ethnicity_text = "Caucasian";  // txt_caucasian
};
void clear_tests(ses& session, StoreState& state);
void clear_session(ses& session, StoreState& state, const PatientDefaults& defaults = {});
void clear_tests_and_serial(ses& session, StoreState& state);

// The best-test groups as arrays of four, for code that walks them.
std::array<std::int32_t*, 28> best_test_fields(ses& session);

}  // namespace spiro::core
