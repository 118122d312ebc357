// spirotool session as a service engineer or a test rig uses it: every stroke is read before anything runs
// (exit 2 for a malformed one, 1 for a file that cannot be read, nothing on the output either way), a
// relative data folder is the folder it names, a held index lock is waited for as the program waits, and a
// recorded flow-time waveform runs through the workflow.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "command_dispatch.h"
#include "platform/file_lock.h"
#include "support/temp_folder.h"

namespace spirotool::spirotool_session_input_test {
namespace {

struct Answer {
    int status = 0;
    std::string out, err;
    std::map<std::string, std::string> values;
};

Answer run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    Answer a;
    a.status = dispatch(args, out, err);
    a.out = out.str();
    a.err = err.str();
    std::istringstream lines(a.out);
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        if (equals != std::string::npos) a.values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return a;
}

void write_text(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// A stroke file that plays the table `table` between two seconds and one second of baseline.
std::string waveform_stroke(const std::filesystem::path& folder, const std::string& table_text,
                            const std::string& name = "stroke.txt") {
    write_text(folder / (name + ".table"), table_text);
    write_text(folder / name,
               "rest 2000\nwaveform " + name + ".table   # the recorded manoeuvre\nrest 1000\n");
    return (folder / name).string();
}

TEST(SpirotoolSessionInput, MalformedStrokesExitTwoAndUnreadableOnesOneBeforeAnythingRuns) {
    spiro::test::TempFolder folder;
    const std::string good_table = "0 0\n0.1 4\n2.1 0\n";
    write_text(folder / "bad-line.txt", "rest 2000\nforced 4.5\n");
    write_text(folder / "no-table-name.txt", "rest 2000\nwaveform\n");
    write_text(folder / "missing-table.txt", "rest 2000\nwaveform none.table\n");
    struct Case {
        std::string stroke;
        int status;
        std::string said;  // part of the message
    };
    const std::vector<Case> cases = {
        {"forced:40,9", 2, "forced:FVC,PEF"},
        {"forced:4", 2, "forced:FVC,PEF"},
        {(folder / "bad-line.txt").string(), 2, "line 2: not understood"},
        {(folder / "no-table-name.txt").string(), 2, "line 2: not understood"},
        // Tables: a time that does not rise, a value that is no number, a third column, a single row, a
        // flow the sensor cannot carry, longer than two minutes.
        {waveform_stroke(folder.path(), good_table + "2.1 0\n", "same-time"), 2,
         "line 4: the time does not rise"},
        {waveform_stroke(folder.path(), "0 0\n0.1 four\n", "word"), 2, "line 2: expected TIME FLOW"},
        {waveform_stroke(folder.path(), "0 0 0\n0.1 4 0\n", "columns"), 2, "line 1: expected TIME FLOW"},
        {waveform_stroke(folder.path(), "0 0\n", "one-row"), 2, "at least two rows"},
        {waveform_stroke(folder.path(), "0 0\n0.1 20.5\n1 0\n", "too-fast"), 2, "line 2: the flow 20.5 L/s"},
        {waveform_stroke(folder.path(), "0 0\n0.1 -20.5\n1 0\n", "too-deep"), 2,
         "line 2: the flow -20.5 L/s"},
        {waveform_stroke(folder.path(), "0 0\n121 0\n", "too-long"), 2, "longer than 120 s"},
        // Files that are not there.
        {(folder / "missing-table.txt").string(), 1, "none.table"},
        {(folder / "no-such-stroke.txt").string(), 1, "no-such-stroke.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stroke);
        // The bad stroke comes second: the first one must not have run (its values printed) before.
        const Answer a = run({"session", "--device", "spiro100", "forced:4,9", c.stroke});
        EXPECT_EQ(a.status, c.status) << a.err;
        EXPECT_EQ(a.out, "");
        EXPECT_NE(a.err.find(c.said), std::string::npos) << a.err;
    }

    // With --save nothing is written into the data folder either.
    const Answer saved = run({"session", "--device", "spiro100", "--patient", "Doe,Jo,03021970,F,165,60",
                              "--save", (folder / "data").string(), "forced:4,9", "forced:4"});
    EXPECT_EQ(saved.status, 2);
    EXPECT_FALSE(std::filesystem::exists(folder / "data"));
}

// The tool was started in some folder and given a data folder relative to it.
// --patient holds the height and weight to the limits the patient window's save keeps: 50..300 cm and
// 10..300 kg. A value outside is refused with those limits named; the nearest values inside are taken (the
// malformed stroke after them then stops the run, so nothing is recorded).
TEST(SpirotoolSessionInput, ThePatientsHeightAndWeightKeepThePatientWindowsLimits) {
    spiro::test::TempFolder folder;
    struct Case {
        std::string height, weight;
        std::string refusal;  // empty: the patient is taken
    };
    const Case cases[] = {
        {"49", "60", "the height is 50..300 cm"},  {"50", "60", ""},
        {"300", "60", ""},                         {"301", "60", "the height is 50..300 cm"},
        {"30", "60", "the height is 50..300 cm"},  {"165", "9", "the weight is 10..300 kg"},
        {"165", "10", ""},                         {"165", "300", ""},
        {"165", "301", "the weight is 10..300 kg"}, {"165", "400", "the weight is 10..300 kg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height + " cm, " + c.weight + " kg");
        const Answer a = run({"session", "--device", "spiro100", "--patient",
                              "Doe,Jo,03021970,F," + c.height + "," + c.weight, "--save",
                              (folder / "data").string(), "forced:4"});
        EXPECT_EQ(a.status, 2);
        if (c.refusal.empty()) {
            EXPECT_EQ(a.err.find("--patient"), std::string::npos) << a.err;
            EXPECT_NE(a.err.find("forced:FVC,PEF"), std::string::npos) << a.err;
        } else {
            EXPECT_NE(a.err.find("--patient: " + c.refusal), std::string::npos) << a.err;
        }
        EXPECT_FALSE(std::filesystem::exists(folder / "data"));
    }
}

TEST(SpirotoolSessionInput, ARelativeDataFolderIsTheFolderItNames) {
    spiro::test::TempFolder folder;
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    const Answer a = run({"session", "--device", "spiro100", "--patient", "Doe,Jo,03021970,F,165,60",
                          "--save", "clinic/data", "forced:4,9"});
    std::filesystem::current_path(here);
    ASSERT_EQ(a.status, 0) << a.err;
    const std::filesystem::path consultation = a.values.at("consultation_file");
    EXPECT_EQ(consultation.parent_path(), folder / "clinic/data/tests");
    EXPECT_TRUE(std::filesystem::is_regular_file(consultation));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "clinic/data/settings.spi"));
}

// Another workstation holds the index lock for a moment: the tool waits for it, as the program does
// (today's limit ten seconds), and saves.
TEST(SpirotoolSessionInput, AHeldIndexLockIsWaitedForInRealTime) {
    spiro::test::TempFolder folder;
    const std::filesystem::path data = folder / "data";
    std::filesystem::create_directories(data / "tests");
    spiro::platform::FileLock other_workstation;
    std::string error;
    ASSERT_TRUE(other_workstation.try_acquire(data / "tests" / "index.lock", error)) << error;
    std::thread finishes([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        other_workstation.release();
    });
    const Answer a = run({"session", "--device", "spiro100", "--patient", "Doe,Jo,03021970,F,165,60",
                          "--save", data.string(), "forced:4,9"});
    finishes.join();
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(a.values.at("consultation_file")));
}

// A recorded waveform: a rise to 4 L/s in 0.1 s, 0.2 s at 4 L/s, a straight fall to 0 in 2 s, then after
// half a second a 2.5 s inspiration of 5 L (a triangle of 4 L/s).
TEST(SpirotoolSessionInput, ARecordedWaveformRunsThroughTheWorkflowAndIsSaved) {
    spiro::test::TempFolder folder;
    const std::string stroke = waveform_stroke(folder.path(),
                                               "# time (s), flow (L/s)\n"
                                               "0, 0\n0.1, 4\n0.3, 4\n2.3, 0\n2.8, 0\n4.05, -4\n5.3, 0\r\n");
    for (const char* device : {"spiro100", "ver5"}) {
        SCOPED_TRACE(device);
        const Answer a = run({"session", "--device", device, "--patient", "Doe,Jo,03021970,F,165,60",
                              "--save", (folder / device).string(), stroke, stroke});
        ASSERT_EQ(a.status, 0) << a.err;
        EXPECT_EQ(a.values.at("test_count"), "2");
        // Exhaled: 0.5 × 4 × 0.1 + 4 × 0.2 + 0.5 × 4 × 2 = 0.2 + 0.8 + 4.0 = 5.0 L; the program's BTPS factor
        // at the tool's ambient values is 1.03207 (see the session tests): FVC 5.160 L, PEF 4 × 1.03207 =
        // 4.128 L/s.
        EXPECT_NEAR(std::stod(a.values.at("test1.fvc")), 5.0 * 1.03207, 0.05);
        EXPECT_NEAR(std::stod(a.values.at("test1.pef")), 4.0 * 1.03207, 0.05);
        // FEV1 counts from time zero, which back-extrapolation puts within the rise (0 to 0.1 s): between the
        // volume at 1.0 s, 1.0 L to 0.3 s and then 4 × 0.7 − 0.7² = 2.31 L, and at 1.1 s, 1.0 + 4 × 0.8 −
        // 0.8² = 3.56 L; times 1.03207: 3.416 to 3.674 L.
        const double fev1 = std::stod(a.values.at("test1.fev1"));
        EXPECT_GT(fev1, 3.31 * 1.03207);
        EXPECT_LT(fev1, 3.56 * 1.03207);
        EXPECT_TRUE(std::filesystem::is_regular_file(a.values.at("consultation_file")));
    }
}

// A ventilation test (--type 2) that caught only an inspiration (a rise to 2 L/s in 0.1 s, held to 2.4 s, a
// fall to 0 at 2.5 s: 0.1 + 4.6 + 0.1 = 4.8 L breathed in), then a real one of twelve pants, each a triangle
// of 4 L/s breathing 0.5 × 0.5 × 4 = 1 L out in half a second and 1 L in. End's summary tells the first "No
// expiration - blow out" and the second nothing; both are kept and saved, the first without a rank or a
// best-test place, also when the saved consultation is read back. The pants' MVV: 12 × 1 L × 1.03207 (the
// tool's BTPS factor) = 12.38 L over the test's some 15 s (2 s at rest, 12 s of pants, 1 s at rest), about
// 49.5 L/min.
TEST(SpirotoolSessionInput, AVentilationTestOfAnInspirationAloneIsToldSoAndTakesNoPlace) {
    spiro::test::TempFolder folder;
    const std::string inspiration =
        waveform_stroke(folder.path(), "0 0\n0.1 -2\n2.4 -2\n2.5 0\n", "inspiration.txt");
    std::string pants;
    for (int breath = 0; breath < 12; ++breath) {
        const std::string t = std::to_string(breath);
        pants += t + " 0\n" + t + ".25 4\n" + t + ".5 0\n" + t + ".75 -4\n";
    }
    pants += "12 0\n";
    const std::string panting = waveform_stroke(folder.path(), pants, "panting.txt");

    const Answer a =
        run({"session", "--device", "brevix", "--type", "2", "--patient", "Doe,Jo,03021970,F,165,60",
             "--save", (folder / "data").string(), inspiration, panting});
    ASSERT_EQ(a.status, 0) << a.err;
    // A line the tool did not print reads "(none)".
    const auto value = [](const Answer& answer, const std::string& name) {
        const auto line = answer.values.find(name);
        return line == answer.values.end() ? std::string("(none)") : line->second;
    };
    EXPECT_EQ(value(a, "test1.advice"), "No expiration - blow out");
    EXPECT_EQ(value(a, "test2.advice"), "(none)");
    EXPECT_EQ(value(a, "test1.mvv"), "0");
    EXPECT_NEAR(std::stod(value(a, "test2.mvv")), 49.5, 4);
    EXPECT_EQ(value(a, "test_count"), "2");
    EXPECT_EQ(value(a, "rank1_pre_test"), "2");
    EXPECT_EQ(value(a, "rank2_pre_test"), "0");
    EXPECT_EQ(value(a, "best_pre_test"), "2");

    const Answer stored = run({"consultation", "show", value(a, "consultation_file")});
    ASSERT_EQ(stored.status, 0) << stored.err;
    EXPECT_EQ(value(stored, "test_count"), "2");
    EXPECT_EQ(value(stored, "test.1.mvv"), "0");
    EXPECT_EQ(value(stored, "best_pre_test"), "2");
}

}  // namespace
}  // namespace spirotool::spirotool_session_input_test
