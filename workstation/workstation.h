#pragma once
// The Workstation owns every shared record and state variable of the program: the test store `session`,
// the settings, and the state of each subsystem. `main` owns one; every test builds its own. Logic takes the
// Workstation (or the records of it it needs) by reference; there is no mutable global.
// Each state record is held behind HeldState and only declared here, so that a change to one record's
// header rebuilds the files that use that record, not every file that uses the Workstation. A file that
// reads a record's members includes that record's header itself.
#include "workstation/held_state.h"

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

    HeldState<core::ses> session;
    HeldState<core::sett> settings;
    HeldState<core::CoreState> core;
    HeldState<core::UiTexts> texts;
    HeldState<device::DeviceState> device;
    HeldState<testing::TestingState> testing;
    HeldState<predicted::PredictedState> predicted;
    HeldState<calibration::CalibrationState> calibration;
    HeldState<patients::PatientsState> patients;
    HeldState<report::ReportState> report;
};

}  // namespace spiro::workstation
