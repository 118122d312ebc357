/*
 * Works out, from the import's text values and the settings, each value an import puts into the
 * patient window, in the window's fill order. It stops at the first text that is not an integer,
 * or at an impossible birth date, and records how far it got. It also maps the list words to item
 * indexes and gathers the weather sources from the device state. For a stored patient's refill, it
 * builds weather texts and parses them back into numbers. `read_and_plan_import` stores the file's
 * values in PatientsState before planning, and `plan_refill` reruns `plan_import` over such
 * values.
 */
#include "patients/import_patient.h"

#include <chrono>

#include "core/settings_codes.h"
#include "device/read_pressure.h"

namespace spiro::patients {

namespace {

// Used when the height or weight text is empty, in cm and kg, before any conversion to imperial.
constexpr int kHeightWhenEmpty = 170;
constexpr int kWeightWhenEmpty = 65;

// Only ASCII letters are lowered, so a word matches the lists below in any ASCII case but with no
// surrounding spaces.
std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Reads an integer the import requires; records the message of the first failure.
class IntegerReader {
  public:
    // Once an error is recorded, every later call returns none without parsing, so the message
    // names the first bad text. For example, if the birth year "19x0" fails, the month and day
    // calls return none and the message still names "19x0".
    std::optional<int> required(std::string_view text) {
        if (!error.empty()) return std::nullopt;
        const auto value = import_integer(text);
        if (!value) error = not_an_integer_message(text);
        return value;
    }
    // An empty text gives `when_empty`; any other text must be an integer.
    std::optional<int> optional(std::string_view text, int when_empty) {
        if (!error.empty()) return std::nullopt;
        // Tested after the error check, so an empty text after a failure still gives none, not
        // `when_empty`.
        if (text.empty()) return when_empty;
        return required(text);
    }
    std::string error;
};

// A calendar date with a year of 1 to 9999 (a birth year outside them is no date either).
bool is_date(int year, int month, int day) {
    // The range test runs before the casts, so a negative month or day never wraps to a huge
    // unsigned value. For example, 2023-2-29 passes this test and `ok()` then rejects it.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
    return std::chrono::year_month_day{std::chrono::year{year},
                                       std::chrono::month{static_cast<unsigned>(month)},
                                       std::chrono::day{static_cast<unsigned>(day)}}
        .ok();
}

// Both bounds inclusive.
bool within(int value, int low, int high) {
    return value >= low && value <= high;
}

}  // namespace

std::optional<int> ethnicity_from_import(std::string_view value) {
    const std::string word = lower_ascii(value);
    if (word == "caucasian") return 0;
    if (word == "african") return 1;
    // Two words map to the same item, 2.
    if (word == "mexican" || word == "hispanic") return 2;
    if (word == "asian") return 3;
    if (word == "indian") return 4;
    if (word == "other") return 5;
    return std::nullopt;
}

std::optional<int> bronchodilator_from_import(std::string_view value) {
    const std::string word = lower_ascii(value);
    if (word == "none") return 0;
    if (word == "inhaled bronchodilator") return 1;
    if (word == "theophyline preparations") return 2;
    if (word == "theophyline slow release preparations") return 3;
    return std::nullopt;
}

// Unlike the other lists, an unknown word gives 0 (unspecified) rather than none.
int position_from_import(std::string_view value) {
    const std::string word = lower_ascii(value);
    if (word == "sitting") return 1;
    if (word == "standing") return 2;
    return 0;
}

// Bounds are inclusive at the top: 10 gives 1, 11 and 20 give 2, 21 and 40 give 3, 41 gives 4.
std::optional<int> smoking_rate_from_import(int per_day) {
    if (per_day < 0) return std::nullopt;
    if (per_day == 0) return 0;
    if (per_day <= 10) return 1;
    if (per_day <= 20) return 2;
    if (per_day <= 40) return 3;
    return 4;
}

ImportPlan plan_import(const ImportValues& values, const core::sett& settings, const ImportWeather& weather) {
    ImportPlan plan;
    ImportedPatient& p = plan.filled;
    // `p` is a reference into `plan.filled`, so what the steps wrote before a stop is returned in
    // the plan.
    IntegerReader integers;
    // The import stops at `step`: the steps before it stay worked out.
    const auto stop_at = [&plan](int step, std::string error) {
        // A bad birth month (step 5) gives `filled_through` 4, so the identity and sex are kept.
        // `patient` stays empty.
        plan.filled_through = step - 1;
        plan.error = std::move(error);
        return std::move(plan);
    };

    // Step 3: the Patient ID group and the manual report.
    p.last_name = values.last_name;
    p.first_name = values.first_name;
    p.patient_id = values.id;
    p.telephone = values.telephone;
    p.personnel_number = values.personnel_number;
    p.medical_number = values.medical_service_number;
    p.manual_report = values.manual_report;
    // Step 4: the sex.
    p.sex = lower_ascii(values.gender) == "male" ? kMale : kFemale;
    // Step 5: the birth date, checked before it is encoded.
    const auto year = integers.required(values.birth_year);
    const auto month = integers.required(values.birth_month);
    const auto day = integers.required(values.birth_day);
    if (!integers.error.empty()) return stop_at(kImportBirthDate, integers.error);
    if (!is_date(*year, *month, *day)) return stop_at(kImportBirthDate, std::string(kInvalidDateMessage));
    p.birth_year = *year;
    p.birth_month = *month;
    p.birth_day = *day;
    // Step 6: years smoked and since stopping, never below 0.
    const auto smoked = integers.optional(values.smoking_duration, 0);
    const auto quit = integers.optional(values.smoking_quit, 0);
    if (!integers.error.empty()) return stop_at(kImportSmokingYears, integers.error);
    // A negative count such as "-3" is stored as 0.
    p.smoking_years = std::max(0, *smoked);
    p.quit_years = std::max(0, *quit);
    // Step 7: height and weight in the units the window shows.
    const auto height_cm = integers.optional(values.height, kHeightWhenEmpty);
    const auto weight_kg = integers.optional(values.weight, kWeightWhenEmpty);
    if (!integers.error.empty()) return stop_at(kImportBody, integers.error);
    p.height_cm = *height_cm;
    p.weight_kg = *weight_kg;
    p.unit_type = settings.unit_type;
    if (settings.unit_type == core::kUnitTypeImperial) {
        // Rounded half up: 180 cm gives 180/2.54 = 70.87 + 0.5, so 71 in; 65 kg gives 143.325 +
        // 0.5, so 143 lbs. The cm and kg values stay as read.
        p.height = static_cast<int>(*height_cm / 2.54 + 0.5);
        p.weight = static_cast<int>(*weight_kg * 2.205 + 0.5);
    } else {
        p.height = *height_cm;
        p.weight = *weight_kg;
    }
    // Step 8: the consultation takes the settings' weather or the readings, each outside its range replaced
    // by the settings'. The import's own weather values stay as read: an empty one was measured by nobody.
    if (weather.any()) {
        p.room_temp = weather.temp_c;
        p.humidity = weather.humidity;
        p.pressure =
            device::read_pressure_usable(weather.pressure_mmhg) ? weather.pressure_mmhg : settings.pressure;
    } else {
        p.room_temp = settings.room_temp;
        p.humidity = settings.humidity;
        p.pressure = settings.pressure;
    }
    // The settings' value is put in unchecked.
    if (!within(p.room_temp, 2, 50)) p.room_temp = settings.room_temp;
    if (!within(p.pressure, 100, 1500)) p.pressure = settings.pressure;
    if (!within(p.humidity, 0, 100)) p.humidity = settings.humidity;
    // Step 9: hours since the bronchodilator, its type, the position.
    const auto hours = integers.optional(values.bronch_hours_ago, 0);
    if (!integers.error.empty()) return stop_at(kImportBronchodilator, integers.error);
    p.bronch_hours = *hours;
    // Unknown words give none here (keeping the selection) and 0 for the position.
    p.bronchodilator = bronchodilator_from_import(values.bronchodilator);
    p.position = position_from_import(values.position);
    // Step 10: ethnic group, equation set, the company group and the memo texts.
    p.ethnicity = ethnicity_from_import(values.ethnicity);
    p.reference = values.reference;
    p.practice_reference = settings.reference;
    p.company = values.company;
    p.department = values.department;
    p.industry = values.industry;
    p.occupation = values.occupation;
    p.medication = values.medication;
    p.illness = values.illness;
    // Step 11: the smoking rate.
    const auto per_day = integers.required(values.smoking_per_day);
    if (!integers.error.empty()) return stop_at(kImportSmokingRate, integers.error);
    p.smoking_rate = smoking_rate_from_import(*per_day);

    // `patient` gets a value only on a full run, which is how callers tell success; `filled` holds
    // the same values.
    plan.filled_through = kImportSmokingRate;
    plan.patient = p;
    return plan;
}

// A flag counts only when it is exactly 1.
ImportWeather import_weather(const device::DeviceState& device) {
    ImportWeather weather;
    weather.climate_device_present = device.link.climate_device_present == 1;
    weather.weather_station_present = device.link.weather_station_present == 1;
    weather.base_reading_valid = device.climate.climate_valid == 1;
    weather.temp_c = device.climate.weather_temp_c;
    weather.humidity = device.climate.weather_humidity;
    weather.pressure_mmhg = device.climate.weather_pressure_mmhg;
    return weather;
}

ImportPlan read_and_plan_import(const std::filesystem::path& file, PatientsState& state,
                                const core::sett& settings, const ImportWeather& weather) {
    // On a read error the state is left untouched, and the plan has no patient and the default
    // `filled_through`.
    ImportRead read = import_csv(file);
    if (read.error) {
        ImportPlan unread;
        unread.error = *read.error;
        return unread;
    }
    // The plan is worked out from the values now held in the state, which a later `plan_refill`
    // reuses.
    state.import_values = std::move(read.values);
    state.import_operator = state.import_values.operator_name;
    return plan_import(state.import_values, settings, weather);
}

ImportWeatherRefill refill_weather(const ImportValues& values, const core::sett& settings,
                                   const ImportWeather& weather) {
    ImportWeatherRefill refill;
    // With no source, the file's texts are used, and each empty one is replaced by the settings'
    // number. For example, a file giving only humidity gets the import-file caption, with
    // temperature and pressure from the settings.
    if (!weather.any()) {
        // A value the file leaves empty is the settings' one, as a new patient's consultation takes it.
        const auto given = [](const std::string& text, std::int32_t setting) {
            return text.empty() ? std::to_string(setting) : text;
        };
        refill.room_temp = given(values.room_temp, settings.room_temp);
        refill.humidity = given(values.humidity, settings.humidity);
        refill.pressure = given(values.pressure, settings.pressure);
        const bool any_given =
            !values.room_temp.empty() || !values.humidity.empty() || !values.pressure.empty();
        refill.caption = any_given ? "Weather - read from import file" : "Weather";
        return refill;
    }
    refill.blue = true;
    refill.from_readings = true;
    // The base caption set next overrides this one, so with a weather station present and a valid
    // base reading the caption names the base.
    if (weather.climate_device_present || weather.weather_station_present) {
        refill.caption = "Weather - read from weather station";
    }
    if (weather.base_reading_valid) refill.caption = "Weather - read from base";
    // The readings are turned to text unchecked; `plan_refill` checks them.
    refill.room_temp = std::to_string(weather.temp_c);
    refill.humidity = std::to_string(weather.humidity);
    refill.pressure = std::to_string(weather.pressure_mmhg);
    return refill;
}

ImportRefillPlan plan_refill(const ImportValues& values, const core::sett& settings,
                             const ImportWeather& weather) {
    ImportRefillPlan refill;
    ImportPlan plan = plan_import(values, settings, weather);
    // Any failing step gives only the error, with no weather.
    if (!plan.patient) {
        refill.error = std::move(plan.error);
        return refill;
    }
    refill.weather = refill_weather(values, settings, weather);
    // A read pressure the patient window cannot hold gives the settings' pressure, in the box as well.
    if (refill.weather.from_readings && !device::read_pressure_usable(weather.pressure_mmhg))
        refill.weather.pressure = std::to_string(settings.pressure);
    ImportedPatient& p = *plan.patient;
    // A text that is not an integer or lies outside [low, high] gives the fallback. For example, a
    // temperature of "abc" or "60" gives the settings' room temperature.
    const auto take = [](const std::string& text, int low, int high, int fallback) {
        const auto value = import_integer(text);
        return value && within(*value, low, high) ? *value : fallback;
    };
    // These replace step 8's values, because a stored patient's refill shows the file's texts, or
    // the readings checked again with the same ranges.
    p.room_temp = take(refill.weather.room_temp, 2, 50, settings.room_temp);
    p.humidity = take(refill.weather.humidity, 0, 100, settings.humidity);
    p.pressure = take(refill.weather.pressure, 100, 1500, settings.pressure);
    refill.patient = std::move(p);
    return refill;
}

}  // namespace spiro::patients
