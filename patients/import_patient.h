#pragma once
// What a practice-system import puts into the patient window, worked out from the import values before
// anything is filled: a new patient (`add_import`) or the refill of a stored one (`load_import`). The checks
// run in the order the window is filled, so the first bad value is the one reported; on an error the window
// keeps what the steps before it filled and nothing is saved.
//
// The import of a new patient (`PatientWindow::add_import`) takes these steps, which the code below counts:
//   1. a new patient: no photo, no background text, no selection;
//   2. the import file is read into the run's import values and operator;
//   3. the Patient ID group (names, ID, telephone, personnel and medical numbers) and the manual report;
//   4. the sex;
//   5. the birth date, checked before it is encoded;
//   6. years smoked and years since stopping, never below 0;
//   7. height and weight, in the units the window shows;
//   8. the weather: the consultation takes the readings of a weather source or else the settings' values,
//      each outside its range the settings' (the import's own weather values are used by a stored patient's
//      refill only, and an empty one there is the settings' value: nobody measured it);
//   9. the hours since the bronchodilator, its type and the position;
//  10. the ethnic group, the equation set, company, department, industry, occupation, medication, illness;
//  11. the smoking rate from the number of cigarettes a day;
//  12. Save/Edit Patient.
// Steps 2 to 11 are worked out before anything is filled; an import that stops at a bad value fills what
// the steps before it worked out (ImportPlan::filled_through) and saves nothing.
#include <optional>
#include <string>

#include "core/settings_record.h"
#include "device/device_state.h"
#include "patients/patients_state.h"
#include "patients/practice_import.h"

namespace spiro::patients {

// What the program knows of the weather when the import runs: the climate device, the weather station and
// the radio base's climate reading, and their last values.
struct ImportWeather {
    bool climate_device_present = false;
    bool weather_station_present = false;
    bool base_reading_valid = false;  // `climate_valid`
    int temp_c = 0;
    int humidity = 0;
    int pressure_mmhg = 0;

    bool any() const { return climate_device_present || weather_station_present || base_reading_valid; }
};

// The weather sources and readings of the device side.
ImportWeather import_weather(const device::DeviceState& device);

// Item indexes of the patient window's lists.
inline constexpr int kMale = 0, kFemale = 1;
// Ethnic groups: Caucasian, African, Mexican, Asian, Indian, Other.
inline constexpr int kCaucasian = 0;
// Smoking rate: "0 per day", "0-10 per day", "11-20 per day", "21-40 per day", "over 40 per day".
// Bronchodilator types: none, inhaled, theophyline preparations, theophyline slow release preparations.
// Position: unspecified, sitting, standing.

struct ImportedPatient {
    // Texts (Windows-1252) for the Patient ID group, the lists and the memo.
    std::string last_name, first_name, patient_id, telephone, personnel_number, medical_number;
    std::string manual_report;
    std::string company, department, industry, occupation, medication, illness;
    std::string reference;  // selected in the equation-set list without regard to case; none if not listed
    // The practice's equation set (the settings'), which a new patient takes when `reference` names none
    // of the list: the import then leaves the choice to the practice, as the New Patient button does.
    std::string practice_reference;
    int sex = kFemale;
    int birth_year = 0, birth_month = 0, birth_day = 0;
    int smoking_years = 0, quit_years = 0;
    int height = 170, weight = 65;        // in the units of `unit_type` (cm and kg, or inches and lbs)
    int height_cm = 170, weight_kg = 65;  // as read (or their defaults), which an unchanged box keeps
    std::int32_t unit_type = core::kUnitTypeMetric;
    int room_temp = 0, humidity = 0, pressure = 0;
    int bronch_hours = 0;
    std::optional<int> bronchodilator;  // none: the type stays as it was
    int position = 0;
    std::optional<int> ethnicity;     // none: the new patient's default (Caucasian) stays
    std::optional<int> smoking_rate;  // none: no rate selected (a negative number per day)
};

// The steps above that work a value out, by their numbers.
inline constexpr int kImportFileRead = 2, kImportIdentity = 3, kImportSex = 4, kImportBirthDate = 5,
                     kImportSmokingYears = 6, kImportBody = 7, kImportWeather = 8, kImportBronchodilator = 9,
                     kImportLists = 10, kImportSmokingRate = 11;

struct ImportPlan {
    std::optional<ImportedPatient> patient;  // every step worked out
    std::string error;                       // the message that stops the import
    // What the steps up to `filled_through` worked out: all of them, or those before the failing step
    // (kImportFileRead when the file could not be read), which the window keeps.
    ImportedPatient filled;
    int filled_through = kImportFileRead;
};

// Import steps 3 to 11 over `values`.
ImportPlan plan_import(const ImportValues& values, const core::sett& settings, const ImportWeather& weather);

// Import steps 2 to 11: reads the import file into the run's import values and operator (a file that
// cannot be read changes nothing and gives a message naming it) and works out the window's values.
ImportPlan read_and_plan_import(const std::filesystem::path& file, PatientsState& state,
                                const core::sett& settings, const ImportWeather& weather);

// The refill of a stored patient's weather (`load_import`): the import's texts when no device gives
// readings (caption "Weather - read from import file"), each text the file leaves empty the settings' value
// (a file with none of the three gives the settings' values under the plain caption "Weather", as a new
// patient's consultation gets them); else the readings, drawn in blue, with the caption of the last source
// present.
struct ImportWeatherRefill {
    std::string room_temp, humidity, pressure;  // the texts the boxes show
    std::string caption;
    bool blue = false;
    bool from_readings = false;  // the session takes the readings
};
ImportWeatherRefill refill_weather(const ImportValues& values, const core::sett& settings,
                                   const ImportWeather& weather);

// `load_import` for a stored patient in import mode, from the run's import values: the same values as the
// import worked out (the birth date, sex, units and defaults of height and weight, the lists), the
// "Manual Report" value for the background text, and the weather of `refill_weather`. Weather texts of the
// file that are not integers, or lie outside the ranges of a new consultation's weather, give the settings'
// values.
struct ImportRefillPlan {
    std::optional<ImportedPatient> patient;  // manual_report goes to the background text
    ImportWeatherRefill weather;
    std::string error;
};
ImportRefillPlan plan_refill(const ImportValues& values, const core::sett& settings,
                             const ImportWeather& weather);

// Ethnic group by word (import step 10, and `load_import`): the lower-cased value "caucasian",
// "african", "mexican", "hispanic", "asian", "indian" or "other", else none.
std::optional<int> ethnicity_from_import(std::string_view value);
// Bronchodilator type by its lower-cased text; none for any other word.
std::optional<int> bronchodilator_from_import(std::string_view value);
// Position: 1 "sitting", 2 "standing", else 0.
int position_from_import(std::string_view value);
// Smoking-rate class of a number of cigarettes a day; none when negative.
std::optional<int> smoking_rate_from_import(int per_day);

}  // namespace spiro::patients
