// spirotool session: the workflow headless through the service tool, three forced strokes on the simulated
// spirometer, printed as name=value lines.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <map>
#include <memory>
#include <sstream>

#include "command_dispatch.h"
#include "core/consultation_reader.h"
#include "core/consultation_store.h"
#include "core/number_text.h"
#include "core/settings_layout.h"
#include "support/file_faults.h"
#include "support/temp_folder.h"

namespace {

std::map<std::string, std::string> run(const std::vector<std::string>& args, int& status,
                                       std::string& errors) {
    std::ostringstream out, err;
    status = spirotool::dispatch(args, out, err);
    errors = err.str();
    std::map<std::string, std::string> values;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

TEST(SpirotoolSession, ThreeStrokesGiveTheWorkflowsRanksAndValues) {
    int status = 0;
    std::string errors;
    auto v = run({"session", "--device", "spiro100", "forced:3.5,9", "forced:4.5,9", "post:forced:4.0,9"},
                 status, errors);
    ASSERT_EQ(status, 0) << errors;
    EXPECT_EQ(v["test_count"], "3");
    EXPECT_EQ(v["test3.post"], "1");
    // Pre: 4.5 L (test 2) before 3.5 L (test 1); post: test 3 alone.
    EXPECT_EQ(v["rank1_pre_test"], "2");
    EXPECT_EQ(v["rank2_pre_test"], "1");
    EXPECT_EQ(v["rank1_post_test"], "3");
    EXPECT_EQ(v["best_pre_test"], "2");
    EXPECT_EQ(v["best_post_test"], "3");
    // The tool's ambient values (760 mmHg, flow at 32 °C, water vapour 36 mmHg) give the factor
    // (760 − 36) × 310 / ((760 − 47) × (32 + 273)) = 224440 / 217465 = 1.03207 on the scripted 4.5 L,
    // which blows out 4.5 × (1 − e^(−12)) − 9 × 0.05 / 2 = 4.275 L.
    EXPECT_NEAR(std::stod(v["test2.fvc"]), 1.03207 * 4.275, 0.03);
    // Pre FVC repeatability: 4.5 and 3.5 L scripted, 1 L apart before the factor.
    EXPECT_NEAR(std::stod(v["rep_fvc_pre_max"]) - std::stod(v["rep_fvc_pre_second"]), 1.03207 * 1.0, 0.03);
    EXPECT_EQ(v["grade_pre"], "D");  // FVC not repeatable: the starting letter
}

// Every simulated spirometer records the same strokes alike: the nine-byte device too, whose connect
// negotiation reads its calibration sector by sector for some nine seconds before it may record. With the
// tool's ambient values the expiratory factor is 1.03207 (above) and the inspiratory one, at room
// temperature 22 °C (water vapour 20 mmHg), (760 − 20) × 310 / ((760 − 47) × (22 + 273)) = 1.090641.
// forced:3.5,9 blows out 3.5 × (1 − e^(−9/3.5 × 6)) − 9 × 0.05 / 2 = 3.275 L and breathes the same in.
TEST(SpirotoolSession, EverySimulatedSpirometerRecordsAlike) {
    for (const char* device : {"spiro100", "mobile", "ver5", "brevix"}) {
        SCOPED_TRACE(device);
        int status = 0;
        std::string errors;
        auto v = run({"session", "--device", device, "forced:3.5,9", "forced:3.6,9", "forced:3.55,9"}, status,
                     errors);
        ASSERT_EQ(status, 0) << errors;
        EXPECT_EQ(v["test_count"], "3");
        EXPECT_NEAR(std::stod(v["test1.fvc"]), 1.03207 * 3.275, 0.03);
        EXPECT_NEAR(std::stod(v["test1.fivc"]), 1.090641 * 3.275, 0.03);
        EXPECT_EQ(v["rank1_pre_test"], "2");
        EXPECT_EQ(v["grade_pre"], "A");
    }
}

// What the simulated spirometers put into a saved consultation about themselves. The serial text is byte 0
// and byte 1 as letters, 2000 + byte 3, a blank and bytes 4..7 (a little-endian number) as five digits, then
// the serial date in brackets: spiro100 53 4F 00 17 A9 16 01 00 gives "SO", 2023 and 0x116A9 = 71337; mobile
// 53 4D 00 18 58 19 01 00 gives "SM", 2024 and 0x11958 = 72024; brevix 42 58 00 00 D2 04 00 00 gives "BX",
// 2000 and 0x4D2 = 1234 (the nine-byte device reports no serial date: 0). The motion device at rest, held
// upright, records X 127 and Z 127 (no acceleration) and Y 127 − 64 (gravity), and its report reads upright:
// "Angle OK" forward-back and left-right.
TEST(SpirotoolSession, TheSimulatorsStoreTheirSerialsAndAnUprightPatientAtRest) {
    struct Case {
        const char* device;
        const char* serial;
    };
    const Case cases[] = {{"spiro100", "SO2023 71337 (23)"}, {"mobile", "SM2024 72024 (24)"},
                          {"brevix", "BX2000 01234 (0)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        spiro::test::TempFolder folder;
        int status = 0;
        std::string errors;
        auto v = run({"session", "--device", c.device, "--patient", "Doe,Jo,01021970,F,165,60", "--save",
                      (folder / "data").string(), "forced:3.5,9"},
                     status, errors);
        ASSERT_EQ(status, 0) << errors;
        auto session = std::make_unique<spiro::core::ses>();
        spiro::core::StoreState store;
        ASSERT_TRUE(spiro::core::read_consultation_file(v["consultation_file"], *session, store, {}).ok());
        EXPECT_EQ(session->device_serial, c.serial);
        if (std::string(c.device) != "mobile") continue;

        ASSERT_EQ(session->channel_flag, 60);
        const auto& test = session->test(1);
        ASSERT_GT(test.n_channel, 50);
        ASSERT_GE(test.accel1.size(), static_cast<std::size_t>(test.n_channel));
        ASSERT_GE(test.accel2.size(), static_cast<std::size_t>(test.n_channel));
        ASSERT_GE(test.accel3.size(), static_cast<std::size_t>(test.n_channel));
        for (int j = 0; j < test.n_channel; ++j) {  // the channels as read back: from index 0
            const auto at = static_cast<std::size_t>(j);
            ASSERT_EQ(test.accel1[at], 127) << j;
            ASSERT_EQ(test.accel2[at], 63) << j;
            ASSERT_EQ(test.accel3[at], 127) << j;
        }
        std::ostringstream out, err;
        ASSERT_EQ(spirotool::dispatch({"report", "--consultation", v["consultation_file"], "--dump"}, out, err),
                  0)
            << err.str();
        const std::string dump = out.str();
        EXPECT_NE(dump.find("Angle OK"), std::string::npos);
        EXPECT_EQ(dump.find("Angle > 35 degrees!"), std::string::npos);
    }
}

TEST(SpirotoolSession, RefusesBadCommandLines) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"session", "forced:4,9"},
          {"session", "--device", "spiro100"},
          {"session", "--device", "toaster", "forced:4,9"},
          {"session", "--device", "ver5", "forced:40,9"},
          {"session", "--device", "ver5", "/no/such/stroke"},
          // --patient: 31 February, a sex other than M or F, a
          // field missing, an unknown set; and without --save.
          {"session", "--device", "ver5", "--patient", "Doe,Jo,31021970,F,165,60", "--save", "/tmp/x",
           "forced:4,9"},
          {"session", "--device", "ver5", "--patient", "Doe,Jo,03021970,X,165,60", "--save", "/tmp/x",
           "forced:4,9"},
          {"session", "--device", "ver5", "--patient", "Doe,Jo,03021970,F,165", "--save", "/tmp/x",
           "forced:4,9"},
          {"session", "--device", "ver5", "--patient", "Doe,Jo,03021970,F,165,60,NOSET", "--save", "/tmp/x",
           "forced:4,9"},
          {"session", "--device", "ver5", "--patient", "Doe,Jo,03021970,F,165,60", "forced:4,9"},
          // --date: 30 February, and a year alone.
          {"session", "--device", "ver5", "--date", "30022025", "forced:4,9"},
          {"session", "--device", "ver5", "--date", "2025", "forced:4,9"}}) {
        int status = 0;
        std::string errors;
        run(args, status, errors);
        EXPECT_NE(status, 0) << args.back();
        EXPECT_FALSE(errors.empty()) << args.back();
    }
}

TEST(SpirotoolSession, SaveWritesTheConsultationAndTheResultsFileOfThePatient) {
    spiro::test::TempFolder folder;
    const std::filesystem::path data = folder / "data";
    int status = 0;
    std::string errors;
    auto v = run({"session", "--device", "spiro100", "--patient", "Smith,Anna,03021970,F,165,60,ECCS",
                  "--save", data.string(), "forced:4.0,9", "forced:4.2,9"},
                 status, errors);
    ASSERT_EQ(status, 0) << errors;
    const std::filesystem::path spi = v["consultation_file"], results = v["results_file"];
    // The data folder is laid out as the program's first start lays it out, so the program lists the patient.
    EXPECT_TRUE(std::filesystem::is_regular_file(data / "settings.spi"));
    EXPECT_EQ(spi.parent_path(), data / "tests");
    EXPECT_EQ(spi.extension(), ".spi");
    EXPECT_TRUE(std::filesystem::is_regular_file(spi));
    EXPECT_TRUE(std::filesystem::is_regular_file(data / "tests" / "index.idx"));
    // The results file: the consultation's name with ".txt" in the reports folder, the patient first and
    // each test's FVC and FEV1 as printed, to two decimals.
    EXPECT_EQ(results, data / "reports" / (spi.stem().string() + ".txt"));
    const auto bytes = spiro::test::read_file_bytes(results);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.rfind("\"Last Name\",\"Smith\"\r\n\"First Name\",\"Anna\"\r\n", 0), 0u);
    const auto two = [&](const std::string& name) {
        return spiro::core::format_fixed(std::stod(v[name]), 5, 2);
    };
    // FVC: predicted, pre (best test 2), %, post, %, change, then tests 1 and 2.
    const std::string fvc_tail =
        "\",\"\",\"\",\"\",\"" + two("test1.fvc") + "\",\"" + two("test2.fvc") + "\",\r\n";
    const std::string fev1_tail =
        "\",\"\",\"\",\"\",\"" + two("test1.fev1") + "\",\"" + two("test2.fev1") + "\",\r\n";
    EXPECT_EQ(v["best_pre_test"], "2");
    EXPECT_NE(text.find("\r\n\"FVC\",\""), std::string::npos);
    EXPECT_NE(text.find(fvc_tail), std::string::npos) << fvc_tail;
    EXPECT_NE(text.find(fev1_tail), std::string::npos) << fev1_tail;
}

// A second visit of the same patient on another day (--date) is a second consultation in the same data
// folder; the first visit keeps the default date, 5 March 2024.
TEST(SpirotoolSession, AnotherDateGivesTheSamePatientASecondConsultation) {
    spiro::test::TempFolder folder;
    const std::filesystem::path data = folder / "data";
    int status = 0;
    std::string errors;
    auto first = run({"session", "--device", "spiro100", "--patient", "Doe,Jane,01021970,F,165,60", "--save",
                      data.string(), "forced:3.9,7.5"},
                     status, errors);
    ASSERT_EQ(status, 0) << errors;
    const auto settings_file = [&] {
        struct stat st {};
        EXPECT_EQ(::stat((data / "settings.spi").c_str(), &st), 0);
        return st.st_ino;
    };
    const ino_t settings_written = settings_file();
    auto second = run({"session", "--device", "spiro100", "--date", "01062025", "--patient",
                       "Doe,Jane,01021970,F,165,60", "--save", data.string(), "forced:3.7,7.0"},
                      status, errors);
    ASSERT_EQ(status, 0) << errors;
    // The settings the first session wrote did not change: the second writes no new file.
    EXPECT_EQ(settings_file(), settings_written);
    const std::string first_name = std::filesystem::path(first["consultation_file"]).filename().string();
    const std::string second_name = std::filesystem::path(second["consultation_file"]).filename().string();
    EXPECT_NE(first_name.find("(5 Mar 2024"), std::string::npos) << first_name;
    EXPECT_NE(second_name.find("(1 Jun 2025"), std::string::npos) << second_name;
    EXPECT_TRUE(std::filesystem::is_regular_file(data / "tests" / first_name));
    EXPECT_TRUE(std::filesystem::is_regular_file(data / "tests" / second_name));
}

// A date before the patient's latest consultation: the strokes go into the consultation made for that date,
// not into the latest one, and the tool says which file it wrote.
TEST(SpirotoolSession, AnEarlierDateRecordsIntoTheConsultationOfThatDate) {
    spiro::test::TempFolder folder;
    const std::filesystem::path data = folder / "data";
    int status = 0;
    std::string errors;
    const auto later = run({"session", "--device", "spiro100", "--date", "05032024", "--patient",
                            "Kill,Anna,01011970,F,165,60", "--save", data.string(), "forced:3.5,7"},
                           status, errors);
    ASSERT_EQ(status, 0) << errors;
    const auto earlier = run({"session", "--device", "spiro100", "--date", "01032024", "--patient",
                              "Kill,Anna,01011970,F,165,60", "--save", data.string(), "forced:3.6,7"},
                             status, errors);
    ASSERT_EQ(status, 0) << errors;
    const std::string name = std::filesystem::path(earlier.at("consultation_file")).filename().string();
    EXPECT_EQ(name, "Kill, Anna, NP01011970F (1 Mar 2024  09H30M06).spi");
    EXPECT_EQ(earlier.at("test_count"), "1");
    for (const std::string& file : {earlier.at("consultation_file"), later.at("consultation_file")}) {
        SCOPED_TRACE(file);
        const auto shown = run({"consultation", "show", file}, status, errors);
        ASSERT_EQ(status, 0) << errors;
        EXPECT_EQ(shown.at("test_count"), "1");  // one test each: the later one got none more
    }
}

// The patient is started as the patient window's New Patient starts one (workstation/new_patient.h): without
// a SET the consultation takes the equation set of the data folder's settings (a first start writes ERS93
// there), where typing a name alone would keep "ECCS"; the test type given is kept for the strokes.
TEST(SpirotoolSession, APatientWithoutASetTakesTheSettingsSetAsNewPatientDoes) {
    ASSERT_STRNE(spiro::core::settings_layout::first_start::kReference, "ECCS");
    spiro::test::TempFolder folder;
    const std::filesystem::path data = folder / "data";
    int status = 0;
    std::string errors;
    auto v = run({"session", "--device", "spiro100", "--type", "1", "--patient", "Doe,Jo,03021970,F,165,60",
                  "--save", data.string(), "forced:4,9"},
                 status, errors);
    ASSERT_EQ(status, 0) << errors;
    auto stored = run({"consultation", "show", v["consultation_file"]}, status, errors);
    ASSERT_EQ(status, 0) << errors;
    EXPECT_EQ(stored["reference"], spiro::core::settings_layout::first_start::kReference);
    EXPECT_EQ(stored["last_name"], "Doe");
    EXPECT_EQ(stored["test_type"], "1");
}

// The data folder's calibration file decides whether strokes may be recorded. One that cannot be read (a
// folder, a FIFO, a link to /dev/zero in its place) leaves no working set: Start would refuse every stroke,
// so the tool finds it out before it saves the patient, says so with the read error and what to do, ends
// with status 1 and makes nothing: no consultation, no patient. The nearest cases that must go through: no
// calibration.cal records with the built-in set and does not create the file; a short one records and is
// rewritten whole (100 bytes).
TEST(SpirotoolSession, AnUnreadableCalibrationFileSavesNothing) {
    enum class Calibration { missing, short_file, unreadable };
    struct Case {
        Calibration calibration;
        spiro::test::NotAFile kind;
    };
    const Case cases[] = {{Calibration::missing, {}},
                          {Calibration::short_file, {}},
                          {Calibration::unreadable, spiro::test::NotAFile::folder},
                          {Calibration::unreadable, spiro::test::NotAFile::fifo},
                          {Calibration::unreadable, spiro::test::NotAFile::endless}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.calibration));
        SCOPED_TRACE(spiro::test::describe(c.kind));
        spiro::test::TempFolder folder;
        const std::filesystem::path data = folder / "data";
        std::filesystem::create_directories(data);
        const std::filesystem::path cal = data / "calibration.cal";
        if (c.calibration == Calibration::short_file)
            spiro::test::write_file_bytes(cal, std::vector<unsigned char>(10, 7));
        if (c.calibration == Calibration::unreadable) spiro::test::put_not_a_file(cal, c.kind);
        int status = 0;
        std::string errors;
        auto v = run({"session", "--device", "spiro100", "--patient", "Doe,Jo,03021970,F,165,60", "--save",
                      data.string(), "forced:4,9"},
                     status, errors);
        if (c.calibration != Calibration::unreadable) {
            ASSERT_EQ(status, 0) << errors;
            EXPECT_EQ(v["test_count"], "1");
            EXPECT_GT(std::stod(v["test1.fvc"]), 3.5);  // about 4 L, under BTPS
            if (c.calibration == Calibration::missing) {
                EXPECT_FALSE(std::filesystem::exists(cal));
            }
            if (c.calibration == Calibration::short_file) {
                EXPECT_EQ(std::filesystem::file_size(cal), 100u);
            }
            continue;
        }
        EXPECT_EQ(status, 1);
        EXPECT_EQ(v.count("consultation_file"), 0u);
        EXPECT_EQ(v.count("test_count"), 0u);
        EXPECT_NE(errors.find("the calibration file cannot be read, so no stroke can be recorded; nothing was "
                              "saved"),
                  std::string::npos)
            << errors;
        EXPECT_NE(errors.find("Cannot read " + cal.string()), std::string::npos) << errors;
        EXPECT_NE(errors.find("remove it to use the built-in calibration"), std::string::npos) << errors;
        // Nothing made: no consultation (the tests folder, made with the settings, stays empty of them).
        int consultations = 0;
        ASSERT_TRUE(std::filesystem::is_directory(data / "tests"));
        for (const auto& entry : std::filesystem::directory_iterator(data / "tests"))
            consultations += entry.path().extension() == ".spi" ? 1 : 0;
        EXPECT_EQ(consultations, 0);
        EXPECT_FALSE(std::filesystem::is_regular_file(cal));
    }
}

}  // namespace
