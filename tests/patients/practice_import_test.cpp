#include "patients/practice_import.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

#include "core/ui_texts.h"
#include "patients/import_fields.h"
#include "patients/import_patient.h"
#include "patients/patient_fields.h"
#include "support/file_faults.h"
#include "support/temp_folder.h"

namespace spiro::patients {
namespace {

// A complete import file as a practice system writes it (CR LF lines).
std::string line(const std::string& key, const std::string& value) {
    return "\"" + key + "\",\"" + value + "\"\r\n";
}

std::string base_file() {
    return line("Last Name", "Smith") + line("First Name", "John") + line("ID", "A12") +
           line("Gender", "Male") + line("Ethnicity", "Caucasian") + line("Birth Year", "1960") +
           line("Birth Month", "3") + line("Birth Day", "12") + line("Operator", "Nurse Ann") +
           line("Height", "180") + line("Weight", "80") + line("Smoking Per Day", "0");
}

ImportValues values_of(const std::string& text) {
    return read_import_values(split_import_lines(text));
}

ImportPlan plan_of(const std::string& text, std::int32_t unit_type = 100) {
    ImportValues values = values_of(text);
    core::sett settings;
    settings.unit_type = unit_type;
    settings.room_temp = 21;
    settings.humidity = 45;
    settings.pressure = 755;
    return plan_import(values, settings, {});
}

TEST(PracticeImport, KeysMatchWholeWithoutCaseAndTheLastLineWins) {
    const ImportValues v = values_of(
        "\"HEIGHT\",\"180\"\r\n"            // capitals match
        "\"height\",\"175\"\n"              // LF alone ends a line too; the last match wins
        "\"Weight \",\"90\"\r\n"            // a blank before the closing quote: no match
        "\"Telephone\",\"555\r\n"           // three quotes: the key with an empty value
        "\"Company\"\r\n"                   // two quotes: the key, no value
        "\r\n"                              // an empty line matches nothing
        "\"Illness\",\"Asthma\",\"x\"\r\n"  // text after the fourth quote ignored
        "Department,\"Ward 3\"\r\n");       // the key is between the 1st and 2nd quote: "," + ... no key
    EXPECT_EQ(v.height, "175");
    EXPECT_EQ(v.weight, "");
    EXPECT_EQ(v.telephone, "");
    EXPECT_EQ(v.company, "");
    EXPECT_EQ(v.illness, "Asthma");
    EXPECT_EQ(v.department, "");
}

TEST(PracticeImport, LimitsAndDefaultsOfTheValues) {
    const std::string long_name(40, 'L');
    const std::string long_report(300, 'r');
    const std::string long_operator(35, 'o');
    const ImportValues v =
        values_of(line("Last Name", long_name) + line("Manual Report", long_report) +
                  line("Operator", long_operator) + line("Pressure", std::string(40, '7')));
    EXPECT_EQ(v.last_name, std::string(29, 'L'));
    EXPECT_EQ(v.manual_report, std::string(255, 'r'));
    EXPECT_EQ(v.operator_name, std::string(29, 'o'));  // its room in the consultation file
    EXPECT_EQ(v.pressure, std::string(40, '7'));       // taken whole
    // Defaults put in when the file is read; the weather, height and weight ones are not.
    EXPECT_EQ(v.smoking_duration, "0");
    EXPECT_EQ(v.smoking_quit, "0");
    EXPECT_EQ(v.bronch_hours_ago, "0");
    EXPECT_EQ(v.bronchodilator, "none");
    EXPECT_EQ(v.room_temp, "");
    EXPECT_EQ(v.height, "");
}

TEST(PracticeImport, OnlyTheFirst51LinesAreRead) {
    test::TempFolder folder;
    std::string text;
    for (int i = 0; i < 50; ++i) text += line("Illness", "line " + std::to_string(i + 1));
    text += line("Company", "on line 51");
    text += line("Department", "on line 52");
    text += std::string(100000, 'x');  // an endless last line is not read
    test::write_file_bytes(folder / "import.txt", {text.begin(), text.end()});

    const ImportRead read = import_csv(folder / "import.txt");
    ASSERT_FALSE(read.error);
    EXPECT_EQ(read.values.illness, "line 50");
    EXPECT_EQ(read.values.company, "on line 51");
    EXPECT_EQ(read.values.department, "");

    const ImportRead missing = import_csv(folder / "missing.txt");
    ASSERT_TRUE(missing.error);
    EXPECT_NE(missing.error->find("missing.txt"), std::string::npos);
}

TEST(PracticeImport, SomethingElseInTheFilesPlaceIsRefusedAtOnce) {
    for (const test::NotAFile kind : test::kNotAFile) {
        SCOPED_TRACE(test::describe(kind));
        test::TempFolder folder;
        test::put_not_a_file(folder / "import.txt", kind);
        const ImportRead read = import_csv(folder / "import.txt");
        ASSERT_TRUE(read.error);
        EXPECT_NE(read.error->find("import.txt: "), std::string::npos) << *read.error;
        EXPECT_EQ(read.values, ImportValues{});
    }
}

TEST(PracticeImport, IntegersMayHaveBlanksAndASignButNothingElse) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    const Case cases[] = {{"170", 170},        {" 170 ", 170},
                          {"\t-5", -5},        {"+7", 7},
                          {"17O", {}},         {"", {}},
                          {" ", {}},           {"1 70", {}},
                          {"+-5", {}},         {"--5", {}},
                          {"1.5", {}},         {"0x10", {}},
                          {"99999999999", {}}, {"-2147483648", -2147483648LL}};
    for (const Case& c : cases) EXPECT_EQ(import_integer(c.text), c.value) << "'" << c.text << "'";
}

TEST(ImportPlan, ValuesOfTheWindowFromTheImport) {
    struct Case {
        std::string extra;  // lines after the base file (the last line wins)
        std::int32_t unit_type;
        int sex, height, weight;
        std::optional<int> ethnicity, smoking_rate;
    };
    const Case cases[] = {
        {line("Gender", "MALE"), 100, kMale, 180, 80, 0, 0},
        {line("Gender", "Man"), 100, kFemale, 180, 80, 0, 0},
        {line("Height", "180") + line("Height", "175"), 100, kMale, 175, 80, 0, 0},
        {line("Height", "") + line("Weight", ""), 100, kMale, 170, 65, 0, 0},
        {line("Height", " 170 "), 100, kMale, 170, 80, 0, 0},
        {line("Ethnicity", "INDIAN"), 100, kMale, 180, 80, 4, 0},
        {line("Ethnicity", "Latino"), 100, kMale, 180, 80, std::nullopt, 0},  // default stays
        {line("Ethnicity", "hispanic"), 100, kMale, 180, 80, 2, 0},
        {line("Smoking Per Day", "10"), 100, kMale, 180, 80, 0, 1},
        {line("Smoking Per Day", "11"), 100, kMale, 180, 80, 0, 2},
        {line("Smoking Per Day", "40"), 100, kMale, 180, 80, 0, 3},
        {line("Smoking Per Day", "41"), 100, kMale, 180, 80, 0, 4},
        {line("Smoking Per Day", "-1"), 100, kMale, 180, 80, 0, std::nullopt},
        // Imperial: trunc(180 / 2.54 + 0.5) = trunc(71.37) = 71 in; trunc(80 x 2.205 + 0.5) = trunc(176.9) =
        // 176.
        {"", 101, kMale, 71, 176, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        const ImportPlan plan = plan_of(base_file() + c.extra, c.unit_type);
        ASSERT_TRUE(plan.patient) << plan.error;
        EXPECT_EQ(plan.patient->sex, c.sex);
        EXPECT_EQ(plan.patient->height, c.height);
        EXPECT_EQ(plan.patient->weight, c.weight);
        EXPECT_EQ(plan.patient->ethnicity, c.ethnicity);
        EXPECT_EQ(plan.patient->smoking_rate, c.smoking_rate);
    }
    const ImportPlan plan =
        plan_of(base_file() + line("Smoking Duration", "-3") + line("Position", "Standing") +
                line("Bronchodilator", "Inhaled Bronchodilator") + line("Bronch hours ago", "4"));
    ASSERT_TRUE(plan.patient);
    EXPECT_EQ(plan.patient->birth_year, 1960);
    EXPECT_EQ(plan.patient->birth_month, 3);
    EXPECT_EQ(plan.patient->birth_day, 12);
    EXPECT_EQ(plan.patient->smoking_years, 0);  // raised to 0
    EXPECT_EQ(plan.patient->position, 2);
    EXPECT_EQ(plan.patient->bronchodilator, 1);
    EXPECT_EQ(plan.patient->bronch_hours, 4);
}

// The equation set: the import's name, found in the list without regard to case. When the list holds no
// such name (no "Reference" key, or one it does not offer) a new patient gets the practice's set (NHANES III
// here; it got the new-patient default ECCS), while a stored patient's refill selects none, so that its new
// consultation keeps the set of the patient's consultations.
// Imperial units show an imported 158 cm as 62 inches (158 / 2.54 = 62.20, + 0.5 -> 62) and 80 kg as 176 lbs
// (80 x 2.205 = 176.4, + 0.5 -> 176); saved unchanged they stay 158 cm and 80 kg, not 62 x 2.54 = 157.48 ->
// 157 cm. The labels beside the boxes show the boxes' values: 62 in = 5 ft 2 in; 176 / 2.205 = 79.82 kg.
TEST(ImportPlan, InImperialUnitsTheImportedCentimetresAreSavedAsRead) {
    std::string text = base_file() + line("Height", "158");
    const ImportPlan plan = plan_of(text, kImperial);
    ASSERT_TRUE(plan.patient) << plan.error;
    PatientFields fields;
    fill_fields_from_import(*plan.patient, ImportFill::new_patient, fields);
    EXPECT_EQ(fields.height, 62);
    EXPECT_EQ(fields.weight, 176);
    EXPECT_EQ(fields.height_label, "(5.2\")");
    EXPECT_EQ(fields.weight_label, "79.82 kg");
    const core::UiTexts texts;
    core::ses s;
    take_for_save_patient(fields, kImperial, texts, s);
    EXPECT_EQ((std::array{s.height_cm, s.height_in, s.weight_kg, s.weight_lbs}),
              (std::array{158, 62, 80, 176}));
}

TEST(ImportPlan, TheEquationSetIsTheImportsOrElseThePractices) {
    const struct {
        std::string extra;
        int new_patient, stored_patient;  // list positions: 0 "ECCS", 1 "NHANES III", 9 "ERS93"
    } cases[] = {
        {line("Reference", "ers93"), 9, 9},
        {"", 1, -1},
        {line("Reference", ""), 1, -1},
        {line("Reference", "GLI 2012"), 1, -1},
    };
    const core::UiTexts texts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        ImportValues values = values_of(base_file() + c.extra);
        core::sett settings;
        settings.reference = "NHANES III";
        const ImportPlan plan = plan_import(values, settings, {});
        ASSERT_TRUE(plan.patient) << plan.error;
        PatientFields fresh;
        fill_fields_from_import(*plan.patient, ImportFill::new_patient, fresh);
        EXPECT_EQ(fresh.reference_index, c.new_patient);
        PatientFields stored;
        fill_fields_from_import(*plan.patient, ImportFill::stored_patient, stored);
        EXPECT_EQ(stored.reference_index, c.stored_patient);

        // What Save takes: the new patient's set over the defaults' "ECCS"; the stored patient's own.
        core::ses s;
        s.reference = "ECCS";
        take_for_save_patient(fresh, kMetric, texts, s);
        EXPECT_EQ(s.reference, c.new_patient == 9 ? "ERS93" : "NHANES III");
        s.reference = "Knudson";
        take_for_save_patient(stored, kMetric, texts, s);
        EXPECT_EQ(s.reference, c.stored_patient == 9 ? "ERS93" : "Knudson");
    }
}

TEST(ImportPlan, BadIntegersAndDatesStopWithTheirMessages) {
    // The steps: 3 names, 4 sex, 5 birth date, 6 years smoked, 7 height and weight, 8 weather,
    // 9 bronchodilator, 10 lists and equation set, 11 smoking rate. A stop keeps the steps before it.
    struct Case {
        std::string text;
        std::string message;
        int filled_through;
    };
    const Case cases[] = {
        {"", "'' is not a valid integer value", 4},  // an empty file stops at the birth year
        {base_file() + line("Smoking Per Day", ""), "'' is not a valid integer value", 10},
        {line("Birth Year", "1960") + line("Birth Month", "3") + line("Birth Day", "12"),
         "'' is not a valid integer value", 10},  // no "Smoking Per Day" at all
        {base_file() + line("Height", "17O"), "'17O' is not a valid integer value", 6},
        {base_file() + line("Smoking Quit", "x"), "'x' is not a valid integer value", 5},
        {base_file() + line("Birth Month", "III"), "'III' is not a valid integer value", 4},
        {base_file() + line("Birth Month", "2") + line("Birth Day", "30"), "Invalid argument to date encode",
         4},
        {base_file() + line("Birth Month", "13"), "Invalid argument to date encode", 4},
        {base_file() + line("Birth Year", "0"), "Invalid argument to date encode", 4},
        {base_file() + line("Bronch hours ago", "two"), "'two' is not a valid integer value", 8},
    };
    for (const Case& c : cases) {
        const ImportPlan plan = plan_of(c.text);
        EXPECT_FALSE(plan.patient) << c.text;
        EXPECT_EQ(plan.error, c.message) << c.text;
        EXPECT_EQ(plan.filled_through, c.filled_through) << c.text;
    }
    // 29 February of a leap year is a date.
    EXPECT_TRUE(
        plan_of(base_file() + line("Birth Year", "1960") + line("Birth Month", "2") + line("Birth Day", "29"))
            .patient);
}

// What a stopped import fills: the steps before the failing one, over the new patient's fields; the steps
// from it on leave the fields as they were.
TEST(ImportFill, AStoppedImportFillsOnlyTheStepsBeforeItsBadValue) {
    const auto fields_after = [](const std::string& text) {
        const ImportPlan plan = plan_of(text + line("Company", "Acme") + line("Reference", "knudson"));
        EXPECT_FALSE(plan.patient);
        PatientFields f;
        f.reference_index = 9;  // the practice's set the new patient started with
        f.smoking_index = 3;
        fill_fields_from_import(plan.filled, ImportFill::new_patient, f, plan.filled_through);
        return f;
    };
    // Stopped at the birth date (step 5): names and sex, no birth date, height or company.
    const PatientFields early = fields_after(base_file() + line("Birth Day", "3l"));
    EXPECT_EQ(early.last_name, "Smith");
    EXPECT_EQ(early.first_name, "John");
    EXPECT_EQ(early.sex_index, kMale);
    EXPECT_EQ(early.birth_year, PatientFields{}.birth_year);
    EXPECT_EQ(early.height, PatientFields{}.height);
    EXPECT_EQ(early.company, "");
    EXPECT_EQ(early.reference_index, 9);
    // Stopped at the smoking rate (step 11): everything before it, the file's equation set with it; the
    // smoking rate as it was.
    const PatientFields late = fields_after(base_file() + line("Smoking Per Day", "many"));
    EXPECT_EQ(late.last_name, "Smith");
    EXPECT_EQ((std::array{late.birth_year, late.birth_month, late.birth_day}), (std::array{1960, 3, 12}));
    EXPECT_EQ((std::array{late.height, late.weight}), (std::array{180, 80}));
    EXPECT_EQ(late.company, "Acme");
    EXPECT_EQ(reference_items()[static_cast<std::size_t>(late.reference_index)], "Knudson");
    EXPECT_EQ(late.smoking_index, 3);
}

TEST(ImportPlan, WeatherOfANewConsultation) {
    core::sett settings;
    settings.room_temp = 21;
    settings.humidity = 45;
    settings.pressure = 755;
    ImportValues values = values_of(base_file() + line("Room Temp", "30"));

    // No device: the settings' weather, whatever the file says; the file's empty values stay empty (no
    // placeholder that nobody measured).
    ImportPlan plan = plan_import(values, settings, {});
    ASSERT_TRUE(plan.patient);
    EXPECT_EQ(plan.patient->room_temp, 21);
    EXPECT_EQ(plan.patient->humidity, 45);
    EXPECT_EQ(plan.patient->pressure, 755);
    EXPECT_EQ(values.room_temp, "30");
    EXPECT_EQ(values.pressure, "");
    EXPECT_EQ(values.humidity, "");

    // A weather station: its readings, each outside its range (2..50 degrees C, 0..100 %, and for a read
    // pressure 300..1500 mmHg, what the patient window's box holds) replaced by the settings' value; the
    // bounds themselves are inside. A read 100 or 299 mmHg, though inside a typed pressure's 100..1500, is
    // no reading.
    struct Case {
        int temp, humidity, pressure;
        int expected_temp, expected_humidity, expected_pressure;
    };
    const Case cases[] = {{23, 55, 740, 23, 55, 740},     {2, 0, 300, 2, 0, 300},
                          {50, 100, 1500, 50, 100, 1500}, {1, -1, 299, 21, 45, 755},
                          {23, 55, 100, 23, 55, 755},     {51, 101, 1501, 21, 45, 755},
                          {23, 55, 1600, 23, 55, 755}};
    for (const Case& c : cases) {
        ImportWeather station;
        station.weather_station_present = true;
        station.temp_c = c.temp;
        station.humidity = c.humidity;
        station.pressure_mmhg = c.pressure;
        plan = plan_import(values, settings, station);
        ASSERT_TRUE(plan.patient);
        EXPECT_EQ(plan.patient->room_temp, c.expected_temp) << c.temp;
        EXPECT_EQ(plan.patient->humidity, c.expected_humidity) << c.humidity;
        EXPECT_EQ(plan.patient->pressure, c.expected_pressure) << c.pressure;
    }
}

TEST(ImportPlan, RefillOfAStoredPatientsWeather) {
    core::sett settings;
    settings.room_temp = 26;
    settings.humidity = 50;
    settings.pressure = 755;
    ImportValues values = values_of(base_file() + line("Room Temp", "24"));  // no "Pressure", no "Humidity"
    ASSERT_TRUE(plan_import(values, settings, {}).patient);

    // The file's room temperature; for the values it leaves empty the settings', which a new patient's
    // consultation takes, never the placeholders 760 mmHg and 40 % that nobody measured.
    ImportWeatherRefill refill = refill_weather(values, settings, {});
    EXPECT_EQ(refill.pressure, "755");
    EXPECT_EQ(refill.room_temp, "24");
    EXPECT_EQ(refill.humidity, "50");
    EXPECT_EQ(refill.caption, "Weather - read from import file");
    EXPECT_FALSE(refill.blue);
    // A file with no room value at all: the settings' three (not 22 C, 40 %, 760 mmHg), under the plain
    // caption, since nothing was read from the file.
    const ImportValues roomless = values_of(base_file());
    refill = refill_weather(roomless, settings, {});
    EXPECT_EQ((std::array{refill.room_temp, refill.humidity, refill.pressure}),
              (std::array<std::string, 3>{"26", "50", "755"}));
    EXPECT_EQ(refill.caption, "Weather");
    const ImportRefillPlan roomless_plan = plan_refill(roomless, settings, {});
    ASSERT_TRUE(roomless_plan.patient);
    EXPECT_EQ((std::array{roomless_plan.patient->room_temp, roomless_plan.patient->humidity,
                          roomless_plan.patient->pressure}),
              (std::array{26, 50, 755}));

    ImportWeather station;
    station.weather_station_present = true;
    station.temp_c = 19;
    station.humidity = 35;
    station.pressure_mmhg = 748;
    refill = refill_weather(values, settings, station);
    EXPECT_EQ(refill.caption, "Weather - read from weather station");
    EXPECT_EQ(refill.pressure, "748");
    EXPECT_TRUE(refill.blue);
    station.base_reading_valid = true;  // the last source that applies names the caption
    EXPECT_EQ(refill_weather(values, settings, station).caption, "Weather - read from base");

    // A read pressure outside 300..1500 mmHg gives the settings' pressure, in the box and in the store.
    settings.pressure = 755;
    for (const int read : {299, 1501, 1600}) {
        station.pressure_mmhg = read;
        const ImportRefillPlan plan = plan_refill(values, settings, station);
        ASSERT_TRUE(plan.patient) << read;
        EXPECT_EQ(plan.weather.pressure, "755") << read;
        EXPECT_EQ(plan.patient->pressure, 755) << read;
    }
    station.pressure_mmhg = 1500;
    EXPECT_EQ(plan_refill(values, settings, station).patient->pressure, 1500);
}

TEST(ImportPlan, TheStoredPatientsRefillUsesTheImportsUnitsAndSafeWeather) {
    core::sett settings;
    settings.unit_type = 101;
    settings.room_temp = 21;
    settings.humidity = 45;
    settings.pressure = 755;
    ImportValues values = values_of(base_file() + line("Room Temp", "hot") + line("Humidity", "120") +
                                    line("Manual Report", "Background"));
    ASSERT_TRUE(plan_import(values, settings, {}).patient);

    const ImportRefillPlan refill = plan_refill(values, settings, {});
    ASSERT_TRUE(refill.patient) << refill.error;
    // Imperial as in the import: 71 in and 176 lbs (not 180 and 80 in the inch and pound boxes).
    EXPECT_EQ(refill.patient->height, 71);
    EXPECT_EQ(refill.patient->weight, 176);
    EXPECT_EQ(refill.patient->manual_report, "Background");
    EXPECT_EQ(refill.weather.caption, "Weather - read from import file");
    EXPECT_EQ(refill.patient->pressure, 755);  // none in the file: the settings'
    EXPECT_EQ(refill.patient->room_temp, 21);  // "hot" is no number: the settings'
    EXPECT_EQ(refill.patient->humidity, 45);   // 120 % is out of range: the settings'
}

TEST(ImportPlan, TheRunKeepsTheLastReadFilesValuesAndOperator) {
    test::TempFolder folder;
    const std::string text = base_file();
    test::write_file_bytes(folder / "In.txt", {text.begin(), text.end()});
    PatientsState state;
    core::sett settings;
    const ImportPlan plan = read_and_plan_import(folder / "In.txt", state, settings, {});
    ASSERT_TRUE(plan.patient) << plan.error;
    EXPECT_EQ(state.import_operator, "Nurse Ann");
    EXPECT_EQ(state.import_values.last_name, "Smith");
    EXPECT_EQ(state.import_values.pressure, "");  // no placeholder is put into the values

    // A file that cannot be read: its message, and the run's values stay.
    const ImportPlan failed = read_and_plan_import(folder / "gone.txt", state, settings, {});
    EXPECT_FALSE(failed.patient);
    EXPECT_NE(failed.error.find("gone.txt"), std::string::npos);
    EXPECT_EQ(state.import_operator, "Nurse Ann");
    EXPECT_EQ(state.import_values.last_name, "Smith");
}

// Random and truncated files run through the reader and the plan; the sanitizer build shows any read
// outside a buffer. Each must end with values or with one of the two messages.
TEST(PracticeImport, RandomAndTruncatedFilesNeverCrash) {
    std::mt19937 random(20261212);
    const std::string alphabet("\"\",\r\n aZ09-+\t\xe9\0", 15);
    core::sett settings;
    const auto check = [&settings](const std::string& text) {
        ImportValues values = read_import_values(split_import_lines(text));
        const ImportPlan plan = plan_import(values, settings, {});
        EXPECT_TRUE(plan.patient || plan.error == "Invalid argument to date encode" ||
                    plan.error.ends_with("is not a valid integer value"));
        refill_weather(values, settings, {});
    };
    for (int run = 0; run < 2000; ++run) {
        std::string text(random() % 400, ' ');
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        check(text);
    }
    const std::string file = base_file();
    for (std::size_t length = 0; length <= file.size(); ++length) check(file.substr(0, length));
}

}  // namespace
}  // namespace spiro::patients
