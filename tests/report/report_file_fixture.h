#pragma once
// A consultation file with recorded blows for the report command: the known patient of the file-format
// tests, tests of forced manoeuvres streamed as the simulated spirometer's raw counts (tests from
// `first_post` on after the bronchodilator), converted with the simulator's own sensor coefficients, and
// saved as Save writes it. Reading it back reprocesses every test into loops and values.
#include <chrono>
#include <functional>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/consultation_file.h"
#include "core/consultation_fixture.h"
#include "device/simulator/spirometer_script.h"

namespace spiro::test {

inline void save_blown_consultation(const std::filesystem::path& folder, const std::filesystem::path& file,
                                    int tests, int first_post, std::int32_t test_type = 0,
                                    const std::string& last_name = "Smith",
                                    const std::string& manual_report = "Normal",
                                    const std::function<void(core::ConsultationWriteInputs&)>& adjust = {}) {
    using namespace std::chrono_literals;
    using device::simulator::SpirometerScript;
    auto s = std::make_unique<core::ses>(known_session());
    s->last_name = last_name;
    const auto sensor = device::simulator::default_sensor_calibration();
    s->exp_coef = {};
    s->ins_coef = {};
    for (std::size_t k = 0; k < 5; ++k) {
        s->exp_coef[k] = sensor.expiratory[k];
        s->ins_coef[k] = sensor.inspiratory[k];
    }
    s->chosen_post_test = s->chosen_pre_test = s->chosen_post_ins_test = s->chosen_pre_ins_test = 0;
    s->sample_rate = 335;
    s->test_count = 0;
    for (int k = 1; k <= tests; ++k) {
        SpirometerScript script(335);
        script.rest(2000ms, 2).forced_manoeuvre(4.0 + 0.15 * k, 8.0 + 0.3 * k).rest(1000ms, 1);
        core::tidal& t = s->test(++s->test_count);
        for (const auto& unit : script.units()) {
            if (unit.type == SpirometerScript::Unit::Type::sample) t.samples.push_back(unit.count);
        }
        t.samples.resize(t.samples.size() / 4 * 4);
        t.n_samples = static_cast<std::int32_t>(t.samples.size());
        t.post = k >= first_post ? 1 : 0;
        t.time_text = k < 10 ? "10:0" + std::to_string(k) + ":00" : "10:10:00";
    }
    s->next_test = s->test_count + 1;
    core::StoreState store;
    store.test_type = test_type;
    core::ConsultationWriteInputs inputs = known_inputs();
    inputs.manual_report = manual_report;
    if (adjust) adjust(inputs);
    const auto error = core::prepare_buffer5(folder, file, *s, store, inputs);
    if (error) throw std::runtime_error(*error);
}

}  // namespace spiro::test
