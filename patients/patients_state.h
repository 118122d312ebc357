#pragma once
// State of this subsystem that the system keeps in shared variables, owned by the Workstation.
// Patient records and exchange: patient index lists, command-line import state.

#include <array>
#include <cstdint>
#include <string>

#include "patients/practice_import.h"

namespace spiro::patients {

struct PatientsState {
    // The integration window's import and edit check boxes, one 0/1 byte per patient item (Last Name, First
    // Name, ID, Telephone, Gender, Ethnicity, Birth, Reference, Background, Height, Weight, Smoking, Illness,
    // Company, Department, Industry, Occupation, Medicine); kept in the settings file.
    std::array<std::uint8_t, 18> import_flags{};
    std::array<std::uint8_t, 18> edit_flags{};
    // The "Operator" of the last practice-system import (Windows-1252, at most 29 characters); the operator
    // of consultations written while the program runs with a command line.
    std::string import_operator;
    // The values of the last import file read in this run (`load_import` refills a stored patient from them).
    ImportValues import_values;
};

}  // namespace spiro::patients
