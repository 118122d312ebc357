// A slow vital capacity recorded as a clinician records one: quiet breaths, a full slow inspiration and a
// full slow expiration, played through the simulated spirometer by `spirotool session --type 1`, saved,
// recalled (`spirotool consultation show`) and printed (`spirotool report --dump`). Its values are those of
// the largest breaths, not of the quickest, and its report's volume trace lies inside "Volume vs Time".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "command_dispatch.h"
#include "core/number_text.h"
#include "support/temp_folder.h"

namespace spirotool::slow_vital_capacity_test {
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

double number(const Answer& a, const std::string& name) {
    const auto found = a.values.find(name);
    return found == a.values.end() ? -1.0 : std::stod(found->second);
}

void write_text(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// A stroke file: two seconds at the baseline (Start's), the table, a second at rest.
std::string stroke_file(const std::filesystem::path& folder, const std::string& name,
                        const std::string& table) {
    write_text(folder / (name + ".table"), table);
    write_text(folder / name, "rest 2000\nwaveform " + name + ".table\nrest 1000\n");
    return (folder / name).string();
}

// Each breath is a triangle of flow (linear between the rows; expiration positive), so it moves half its
// peak flow times its duration. Three quiet breaths, each 0.6 L in and 0.6 L out in 1.2 s (a peak of
// 2 × 0.6 / 1.2 = 1.0 L/s); a full inspiration of 3.0 L over 4 s (peak 1.5 L/s); the slow expiration of
// 4.5 L over 10 s (peak 0.9 L/s), slower than the quiet breaths' 1.0 L/s.
// Slow quiet inspirations: 0.6 L over 1.5 s, a peak of 0.8 L/s, below the full inspiration's 1.5 L/s.
const char kSlowQuietInspirations[] =
    "0 0\n0.75 -0.8\n1.5 0\n2.1 1.0\n2.7 0\n"
    "3.45 -0.8\n4.2 0\n4.8 1.0\n5.4 0\n"
    "6.15 -0.8\n6.9 0\n7.5 1.0\n8.1 0\n"
    "10.1 -1.5\n12.1 0\n17.1 0.9\n22.1 0\n";
// Quick quiet inspirations: 0.6 L in 0.5 s, a peak of 2.4 L/s, above the full inspiration's 1.5 L/s.
const char kQuickQuietInspirations[] =
    "0 0\n0.25 -2.4\n0.5 0\n1.1 1.0\n1.7 0\n"
    "1.95 -2.4\n2.2 0\n2.8 1.0\n3.4 0\n"
    "3.65 -2.4\n3.9 0\n4.5 1.0\n5.1 0\n"
    "7.1 -1.5\n9.1 0\n14.1 0.9\n19.1 0\n";

// The slow expiration after a pause: three quiet breaths of 0.6 L each way over 1.5 s (a peak of
// 2 × 0.6 / 1.5 = 0.8 L/s), a full inspiration of 3.0 L over 4 s, 0.1 L breathed out, a pause of 1.3 s at
// zero flow, then the slow expiration: its flow rises to 0.7 L/s in 0.1 s, falls evenly to 0.16 L/s over
// 9.9 s and stops in 0.1 s, breathing out 0.1 × 0.7 / 2 + 9.9 × (0.7 + 0.16) / 2 + 0.1 × 0.16 / 2
// = 0.035 + 4.257 + 0.008 = 4.300 L, with a peak (0.7 L/s) below the quiet breaths' 0.8 L/s. The 0.1 L
// before the pause goes out slowly (a peak of 0.4 L/s over 0.5 s) or quickly (1.0 L/s over 0.2 s, quicker
// than every other breath).
const char kPauseAfterASlowStart[] =
    "0 0\n0.75 -0.8\n1.5 0\n2.25 0.8\n3 0\n3.75 -0.8\n4.5 0\n5.25 0.8\n6 0\n6.75 -0.8\n7.5 0\n8.25 0.8\n9 0\n"
    "11 -1.5\n13 0\n"
    "13.25 0.4\n13.5 0\n14.8 0\n"
    "14.9 0.7\n24.8 0.16\n24.9 0\n26.9 0\n";
const char kPauseAfterAQuickStart[] =
    "0 0\n0.75 -0.8\n1.5 0\n2.25 0.8\n3 0\n3.75 -0.8\n4.5 0\n5.25 0.8\n6 0\n6.75 -0.8\n7.5 0\n8.25 0.8\n9 0\n"
    "11 -1.5\n13 0\n"
    "13.1 1.0\n13.2 0\n14.5 0\n"
    "14.6 0.7\n24.5 0.16\n24.6 0\n26.6 0\n";

// The tool's ambient values (760 mmHg, flow at 32 °C with water vapour 36 mmHg, room 22 °C with 20 mmHg)
// give the program's factors (760 − 36) × 310 / ((760 − 47) × (32 + 273)) = 224440 / 217465 = 1.03207 for
// expiration and (760 − 20) × 310 / ((760 − 47) × (22 + 273)) = 229400 / 210335 = 1.090641 for inspiration.
constexpr double kExpiratoryFactor = 1.03207;
constexpr double kInspiratoryFactor = 1.090641;
constexpr double kSvc = 4.5 * kExpiratoryFactor;          // 4.644 L
constexpr double kFivc = 3.0 * kInspiratoryFactor;        // 3.272 L
constexpr double kQuietBreath = 0.6 * kExpiratoryFactor;  // 0.619 L
// The simulated sensor turns flows into whole counts and the program turns them back.
constexpr double kSensorTolerance = 0.05;

// The slow expiration after the pause, measured on its own (time zero where its flow leaves zero, the
// back-extrapolation's line through its 0.1 s rise meeting zero about halfway up it, at 0.05 s):
// SVC 4.300 L; PEF 0.7 L/s; FEV1 the volume from 0.05 s to 1.05 s: V(1.05) − V(0.05) with
// V(t) = 0.035 + 0.7 (t − 0.1) − 0.054545 (t − 0.1)² / 2 after the rise (the flow falls by 0.54 / 9.9 =
// 0.054545 L/s each second) and V(0.05) = 7 × 0.05² / 2 = 0.00875 on it: 0.035 + 0.665 − 0.02461 −
// 0.00875 = 0.6666 L.
constexpr double kPausedSvc = 4.300 * kExpiratoryFactor;    // 4.438 L
constexpr double kPausedPef = 0.7 * kExpiratoryFactor;      // 0.722 L/s
constexpr double kPausedFev1 = 0.6666 * kExpiratoryFactor;  // 0.688 L
// The slow expiration of the quiet-breath waveforms above, a triangle of 4.5 L over 10 s rising to 0.9 L/s
// at 5 s (V(t) = 0.09 t² on the way up): its PEF is 0.9 L/s, and its time zero is where the line through
// the peak with the peak's slope meets zero, 5 − V(5) / 0.9 = 5 − 2.25 / 0.9 = 2.5 s, so FEV1 =
// V(3.5) − V(2.5) = 0.09 × (12.25 − 6.25) = 0.54 L.
constexpr double kTrianglePef = 0.9 * kExpiratoryFactor;    // 0.929 L/s
constexpr double kTriangleFev1 = 0.54 * kExpiratoryFactor;  // 0.557 L

// The second page's geometry (hundredths of a millimetre): the page's left edge L = 700, the "Volume vs
// Time" graph from the graph box's top at 4100 down to its time axis at 12000; the SVC row at 24520, test
// 1's value at L + 1500 + 1000.
constexpr int kGraphTop = 4100;
constexpr int kVolumeAxis = 12000;

struct TraceLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The volume trace: the first run of lines in the dump drawn with its pen (width 20) in `colour`. The
// cumulative volume that follows it further down the page keeps the pen.
std::vector<TraceLine> trace_lines(const std::string& dump, const std::string& colour) {
    std::vector<TraceLine> lines;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("line ", 0) != 0 || line.find(" pen=" + colour + "/20") == std::string::npos) {
            if (!lines.empty()) break;
            continue;
        }
        std::istringstream words(line.substr(5));
        TraceLine l;
        words >> l.x1 >> l.y1 >> l.x2 >> l.y2;
        lines.push_back(l);
    }
    return lines;
}

std::string text_at(const std::string& dump, int x, int y) {
    const std::string prefix = "text " + std::to_string(x) + " " + std::to_string(y) + " ";
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) != 0) continue;
        const auto text = line.find(" text=");
        return text == std::string::npos ? std::string() : line.substr(text + 6);
    }
    return {};
}

TEST(SpirotoolSlowVitalCapacity, IsTheLargestBreathRecordedSavedRecalledAndPrinted) {
    struct Case {
        const char* name;
        const char* table;
    };
    for (const Case& c : {Case{"slow-quiet-inspirations", kSlowQuietInspirations},
                          Case{"quick-quiet-inspirations", kQuickQuietInspirations}}) {
        SCOPED_TRACE(c.name);
        spiro::test::TempFolder folder;
        const std::string stroke = stroke_file(folder.path(), c.name, c.table);
        const Answer recorded =
            run({"session", "--device", "spiro100", "--type", "1", "--patient", "Doe,Jo,03021970,F,165,60",
                 "--save", (folder / "data").string(), stroke});
        ASSERT_EQ(recorded.status, 0) << recorded.err;
        // The slow expiration, not a quiet breath; the full inspiration, not a quiet one.
        EXPECT_NEAR(number(recorded, "test1.fvc"), kSvc, kSensorTolerance);
        EXPECT_NEAR(number(recorded, "test1.fivc"), kFivc, kSensorTolerance);
        EXPECT_EQ(recorded.values.at("best_pre_test"), "1");

        // The results file holds the SVC as the session printed it, to two decimals.
        const std::string svc_text = spiro::core::format_fixed(number(recorded, "test1.fvc"), 5, 2);
        {
            std::ifstream results(recorded.values.at("results_file"), std::ios::binary);
            std::stringstream text;
            text << results.rdbuf();
            EXPECT_NE(text.str().find("\r\n\"FVC\",\"" + svc_text + "\","), std::string::npos) << text.str();
        }

        // The consultation recalled as the program recalls it gives the same breaths.
        const std::string file = recorded.values.at("consultation_file");
        const Answer recalled = run({"consultation", "show", file});
        ASSERT_EQ(recalled.status, 0) << recalled.err;
        EXPECT_NEAR(number(recalled, "test.1.exp.fvc"), kSvc, kSensorTolerance);
        EXPECT_NEAR(number(recalled, "test.1.ins.fivc"), kFivc, kSensorTolerance);

        // Its report: the SVC row holds the slow breath, and the trace of the best test (blue, Pre) rises
        // from the volume axis by the SVC, 4.644 L × 990 per litre (33 per 1/30 L) = 4598 above it, and
        // stays inside "Volume vs Time".
        const Answer printed = run({"report", "--consultation", file, "--dump"});
        ASSERT_EQ(printed.status, 0) << printed.err;
        EXPECT_NEAR(std::stod(text_at(printed.out, 700 + 2500, 24520)), kSvc, kSensorTolerance);
        const std::vector<TraceLine> trace = trace_lines(printed.out, "#0000ff");
        ASSERT_GT(trace.size(), 1000u);  // some 10 s at 335 samples a second
        int lowest = kGraphTop, highest = kVolumeAxis;
        for (const TraceLine& l : trace) {
            lowest = std::max({lowest, l.y1, l.y2});
            highest = std::min({highest, l.y1, l.y2});
        }
        EXPECT_EQ(lowest, kVolumeAxis);
        EXPECT_EQ(trace.front().y1, kVolumeAxis);
        EXPECT_NEAR(kVolumeAxis - highest, kSvc * 990, kSensorTolerance * 990);
        EXPECT_GE(highest, kGraphTop);
    }
}

// A value line of the results file ("NAME","VALUE",...) read as a number; -1 when the line is missing.
double results_value(const std::string& results_file, const std::string& name) {
    std::ifstream in(results_file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string key = "\r\n\"" + name + "\",\"";
    const auto at = text.str().find(key);
    if (at == std::string::npos) return -1.0;
    return std::stod(text.str().substr(at + key.size()));
}

// The slow expiration is measured on its own breath: its SVC between its own start and end, its own PEF
// and its FEV1 from its own time zero, whatever the quiet breaths before it did and wherever the patient
// paused; the session's values and the saved results file agree.
TEST(SpirotoolSlowVitalCapacity, TheSlowBreathIsMeasuredOnItsOwn) {
    struct Case {
        const char* name;
        const char* table;
        double svc, pef, fev1;
    };
    const Case cases[] = {
        {"pause-after-a-slow-start", kPauseAfterASlowStart, kPausedSvc, kPausedPef, kPausedFev1},
        {"pause-after-a-quick-start", kPauseAfterAQuickStart, kPausedSvc, kPausedPef, kPausedFev1},
        {"quicker-quiet-expirations", kSlowQuietInspirations, kSvc, kTrianglePef, kTriangleFev1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spiro::test::TempFolder folder;
        const std::string stroke = stroke_file(folder.path(), c.name, c.table);
        const Answer recorded =
            run({"session", "--device", "spiro100", "--type", "1", "--patient", "Doe,Jo,03021970,F,165,60",
                 "--save", (folder / "data").string(), stroke});
        ASSERT_EQ(recorded.status, 0) << recorded.err;
        EXPECT_NEAR(number(recorded, "test1.fvc"), c.svc, kSensorTolerance);
        EXPECT_NEAR(number(recorded, "test1.pef"), c.pef, kSensorTolerance);
        EXPECT_NEAR(number(recorded, "test1.fev1"), c.fev1, kSensorTolerance);
        EXPECT_NEAR(number(recorded, "test1.fivc"), kFivc, kSensorTolerance);

        // The results file's lines, to two decimals.
        const std::string results = recorded.values.at("results_file");
        EXPECT_NEAR(results_value(results, "FVC"), c.svc, kSensorTolerance + 0.005);
        EXPECT_NEAR(results_value(results, "Pefr"), c.pef, kSensorTolerance + 0.005);
        EXPECT_NEAR(results_value(results, "Fev1"), c.fev1, kSensorTolerance + 0.005);
    }
}

// The same breaths as a forced or a ventilation test keep the choice by peak flow: the quiet breaths blow
// their 0.6 L out at 1.0 L/s, faster than the slow expiration's 0.9 L/s, or at 0.8 L/s, faster than the
// 0.4 L/s before the pause and the 0.7 L/s after it.
TEST(SpirotoolSlowVitalCapacity, ForcedAndVentilationTestsKeepTheFastestBreath) {
    spiro::test::TempFolder folder;
    for (const char* table : {kSlowQuietInspirations, kPauseAfterASlowStart}) {
        const std::string stroke = stroke_file(folder.path(), "breaths", table);
        for (const char* type : {"0", "2"}) {
            SCOPED_TRACE(type);
            const Answer a = run({"session", "--device", "spiro100", "--type", type, stroke});
            ASSERT_EQ(a.status, 0) << a.err;
            EXPECT_NEAR(number(a, "test1.fvc"), kQuietBreath, kSensorTolerance);
        }
    }
}

}  // namespace
}  // namespace spirotool::slow_vital_capacity_test
