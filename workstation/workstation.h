#pragma once
// The Workstation owns every shared record and state variable of the program: the test store `session`,
// the settings, and the state of each subsystem. `main` owns one; every test builds its own. Logic takes the
// Workstation (or the parts of it it needs) by reference; there is no mutable global.
// The parts are held behind StatePart and only declared here, so that a change to one part's header
// rebuilds the files that use that part, not every file that uses the Workstation. A file that reads a
// part's members includes that part's header itself.
#include "workstation/state_part.h"

namespace spiro::core {
struct ses;
struct sett;
struct CoreState;
struct UiTexts;
}  // namespace spiro::core
namespace spiro::device {
struct DeviceState;
}
namespace spiro::testing {
struct TestingState;
}
namespace spiro::predicted {
struct PredictedState;
}
namespace spiro::calibration {
struct CalibrationState;
}
namespace spiro::patients {
struct PatientsState;
}
namespace spiro::report {
struct ReportState;
}

namespace spiro::workstation {

struct Workstation {
    Workstation();
    ~Workstation();
    Workstation(const Workstation&) = delete;
    Workstation& operator=(const Workstation&) = delete;

    StatePart<core::ses> session;
    StatePart<core::sett> settings;
    StatePart<core::CoreState> core;
    StatePart<core::UiTexts> texts;
    StatePart<device::DeviceState> device;
    StatePart<testing::TestingState> testing;
    StatePart<predicted::PredictedState> predicted;
    StatePart<calibration::CalibrationState> calibration;
    StatePart<patients::PatientsState> patients;
    StatePart<report::ReportState> report;
};

}  // namespace spiro::workstation
