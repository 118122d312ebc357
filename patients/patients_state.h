#pragma once
// State of this subsystem that the system keeps in shared variables, owned by the Workstation.
// Patient records and exchange: patient index lists, command-line import state.

namespace spiro::patients {

struct PatientsState {};

}  // namespace spiro::patients
