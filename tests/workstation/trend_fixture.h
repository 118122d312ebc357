#pragma once
// Consultation files for the trend tests: the known patient of the file-format tests with forced
// manoeuvres streamed as the simulated spirometer's raw counts (tests from `first_post` on after the
// bronchodilator), a test date of its own (the consultation's stamp is that day at 10:00, or the day it was
// made when a later test re-dated it), saved as Save
// writes it, under `name` or, when it is empty, under the canonical name of a workstation without a site
// tag. Reading one back
// reprocesses every test into trials with values.
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/consultation_file.h"
#include "core/consultation_fixture.h"
#include "device/simulator/sensor_calibration.h"
#include "device/simulator/spirometer_script.h"
#include "patients/consultation_name.h"

namespace spiro::test {

struct TrendConsultation {
    int tests = 2;
    int first_post = 99;         // tests from this one on are post-bronchodilator
    std::int32_t test_type = 0;  // 0 FVC, 1 SVC, 2 MVV
    int day = 17, month = 5, year = 2024;
    double fvc = 4.0;  // litres of the first blow; each further blow 0.15 L more
    // The day the consultation was made (its stamp, by which the consultation list runs) when a later test
    // re-dated it; 0: the test date.
    int made_day = 0, made_month = 0, made_year = 0;
};

inline std::filesystem::path write_trend_consultation(const std::filesystem::path& folder,
                                                      const std::string& name, const TrendConsultation& c) {
    using namespace std::chrono_literals;
    using device::simulator::SpirometerScript;
    auto s = std::make_unique<core::ses>(known_session());
    const auto sensor = device::simulator::default_sensor_calibration();
    s->exp_coef = {};
    s->ins_coef = {};
    for (std::size_t k = 0; k < 5; ++k) {
        s->exp_coef[k] = sensor.expiratory[k];
        s->ins_coef[k] = sensor.inspiratory[k];
    }
    s->chosen_post_test = s->chosen_pre_test = s->chosen_post_ins_test = s->chosen_pre_ins_test = 0;
    s->sample_rate = 335;
    s->test_day = static_cast<std::uint16_t>(c.day);
    s->test_month = static_cast<std::uint16_t>(c.month);
    s->test_year = static_cast<std::uint16_t>(c.year);
    s->consult_day = static_cast<std::uint16_t>(c.made_year != 0 ? c.made_day : c.day);
    s->consult_month = static_cast<std::uint16_t>(c.made_year != 0 ? c.made_month : c.month);
    s->consult_year = static_cast<std::uint16_t>(c.made_year != 0 ? c.made_year : c.year);
    s->consult_hour = 10;
    s->consult_minute = s->consult_second = 0;
    s->test_count = 0;
    for (int k = 1; k <= c.tests; ++k) {
        SpirometerScript script(335);
        script.rest(2000ms, 2).forced_manoeuvre(c.fvc + 0.15 * (k - 1), 8.0 + 0.3 * k).rest(1000ms, 1);
        core::test_record& t = s->test(++s->test_count);
        for (const auto& unit : script.units()) {
            if (unit.type == SpirometerScript::Unit::Type::sample) t.samples.push_back(unit.count);
        }
        t.samples.resize(t.samples.size() / 4 * 4);
        t.n_samples = static_cast<std::int32_t>(t.samples.size());
        t.post = k >= c.first_post ? 1 : 0;
        t.time_text = "10:0" + std::to_string(k) + ":00";
    }
    s->next_test = s->test_count + 1;
    core::StoreState store;
    store.test_type = core::TestType{c.test_type};
    const std::filesystem::path file =
        folder / (name.empty() ? patients::consultation_path(
                                     folder, *s, "",
                                     patients::MonthTexts{"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul",
                                                          "Aug", "Sep", "Oct", "Nov", "Dec"})
                                     .name
                               : name);
    if (const auto error = core::write_consultation_file(folder, file, *s, store, known_inputs()))
        throw std::runtime_error(*error);
    return file;
}

}  // namespace spiro::test
