// A practice system's import file from outside: the line store, the 31 values, and what the patient window
// would be filled with (or the message that stops the import).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/settings_record.h"
#include "patients/import_fields.h"
#include "patients/import_patient.h"
#include "patients/practice_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace spiro::patients;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ImportLines lines = split_import_lines(bytes);
    if (lines.size() > kImportLineLimit) __builtin_trap();
    ImportValues values = read_import_values(lines);
    const spiro::core::sett settings;
    for (const bool readings : {false, true}) {
        ImportWeather weather;
        weather.climate_device_present = readings;
        const ImportPlan plan = plan_import(values, settings, weather);
        if (!plan.patient) continue;
        for (const ImportFill fill : {ImportFill::new_patient, ImportFill::stored_patient}) {
            PatientFields fields;
            fill_fields_from_import(*plan.patient, fill, fields);
        }
    }
    return 0;
}
