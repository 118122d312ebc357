#pragma once
// A consultation of two Pre tests recorded through the workflow with a simulated spirometer, for patient
// Doe, Jane, and its writer into a tests folder, for the tests of the running program that recall one.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>

#include "core/consultation_file.h"
#include "core/consultation_fixture.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "patients/consultation_name.h"
#include "workstation/workflow_fixture.h"

namespace spiro::app {

// Two Pre tests of 4.0 and 4.4 litres for Doe, Jane, born 5 Mar 1960, 170 cm and 60 kg (a save of the
// patient window refuses a weight below 10 kg).
inline std::unique_ptr<core::ses> recorded_consultation() {
    workstation::WorkflowFixture f;
    f.blow_and_accept(4.0);
    f.blow_and_accept(4.4);
    auto s = std::make_unique<core::ses>(f.ws().session);
    s->last_name = "Doe";
    s->first_name = "Jane";
    s->birth_day = 5;
    s->birth_month = 3;
    s->birth_year = 1960;
    s->sex = 1;
    s->height_cm = 170;
    s->weight_kg = 60;
    return s;
}

// Puts the two recorded tests of `recorded_consultation` into `session`, as if recorded into it.
inline void take_recorded_tests(core::ses& session) {
    const auto recorded = recorded_consultation();
    session.tests = recorded->tests;
    session.test_count = recorded->test_count;
    session.next_test = recorded->next_test;
}

// Writes `s` into `folder` as the consultation of `day` (year, month, day) at 9 o'clock, under its
// canonical name, as a consultation of test type `type`.
inline void write_consultation_at(const std::filesystem::path& folder, core::ses s, std::array<int, 3> day,
                                  core::TestType type = core::TestType::fvc) {
    s.consult_year = static_cast<std::uint16_t>(day[0]);
    s.consult_month = static_cast<std::uint16_t>(day[1]);
    s.consult_day = static_cast<std::uint16_t>(day[2]);
    s.consult_hour = 9;
    const std::filesystem::path file =
        folder / patients::consultation_path(folder, s, "",
                                             patients::MonthTexts{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"})
                     .name;
    core::StoreState store;
    store.test_type = type;
    const auto error = core::write_consultation_file(folder, file, s, store, test::known_inputs());
    ASSERT_FALSE(error.has_value()) << *error;
}

}  // namespace spiro::app
