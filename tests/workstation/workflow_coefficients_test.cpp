// The coefficients a consultation is converted with: taken from the reloaded working set at the first Start
// of a new consultation, kept for every later test, stored in the file and used again by the recall, so
// that a recalled test gives the values shown at Accept.
#include <gtest/gtest.h>

#include <cmath>

#include "calibration/calibration_state.h"
#include "core/consultation_file.h"
#include "core/consultation_fixture.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "device/device_state.h"
#include "workflow_fixture.h"
#include "workstation/consultation_recall.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

using namespace spiro::testing;
namespace {

using namespace std::chrono_literals;
using device::simulator::CalibrationSet;

TEST(WorkflowCoefficients, RecalledTestsGiveTheValuesShownAtAccept) {
    WorkflowFixture f("");
    const CalibrationSet normal = steeper_normal_set();
    f.sim->attach(spiro_100_with(normal), 6s);
    ASSERT_EQ(f.ws().device->link.device_ready, 1);
    f.sim->select_patient();
    core::ses& s = f.ws().session;
    s.last_name = "Smith";
    s.first_name = "Anna";
    s.birth_day = 3;
    s.birth_month = 2;
    s.birth_year = 1970;
    s.height_cm = 170;

    f.blow_and_accept(4.0);
    // The device's normal set replaced calibration.cal's at Start, before the session took it.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(s.exp_coef[static_cast<std::size_t>(k)], normal.expiratory[static_cast<std::size_t>(k)]);
        EXPECT_EQ(s.ins_coef[static_cast<std::size_t>(k)], normal.inspiratory[static_cast<std::size_t>(k)]);
    }
    EXPECT_EQ(s.cal_pressure, 745);

    // The working set changes between tests (a calibration, say): the consultation keeps its own.
    const auto exp_before = s.exp_coef;
    f.ws().calibration->ecoefa *= 2;
    f.ws().device->normal_set_from_device = 0;  // so that the reload cannot undo the change
    f.blow_and_accept(4.4);
    EXPECT_EQ(s.exp_coef, exp_before);

    struct Shown {
        double fvc, fev1;
    };
    std::vector<Shown> shown;
    for (int n = 1; n <= 2; ++n) {
        const core::test_record& t = s.test(n);
        shown.push_back({t.curve_at(t.best_exp_curve).fvc, t.curve_at(t.best_exp_curve).fev1});
    }
    // The steeper set reads about 5 % more than the scripted 4.0 L would give with the built-in set.
    EXPECT_NEAR(shown[0].fvc, 1.05 * (4.0 * (1 - std::exp(-6 * 9 / 4.0)) - 9 * 0.05 / 2), 0.1);

    const auto file = f.folder / "consultation.spi";
    const auto error =
        core::write_consultation_file(f.folder.path(), file, s, f.ws().core->store, test::known_inputs());
    ASSERT_FALSE(error.has_value()) << *error;
    workstation::Workstation recalled;
    recalled.core->data_folder = f.folder.path();
    const auto result = load_consultation(file, recalled);
    ASSERT_TRUE(result.ok()) << result.message;
    ASSERT_EQ(recalled.session->test_count, 2);
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        const core::test_record& t = recalled.session->test(n);
        ASSERT_GT(t.best_exp_curve, 0);
        EXPECT_NEAR(t.curve_at(t.best_exp_curve).fvc, shown[static_cast<std::size_t>(n - 1)].fvc, 1e-9);
        EXPECT_NEAR(t.curve_at(t.best_exp_curve).fev1, shown[static_cast<std::size_t>(n - 1)].fev1, 1e-9);
    }
}

}  // namespace
}  // namespace spiro::workstation
