// spirotool session --device NAME [--type 0|1|2] [--spiro-mode 100|101] [--age N] [--auto-press]
//                   [--date DDMMYYYY] [--patient "Last,First,DDMMYYYY,M|F,HEIGHT,WEIGHT[,SET]" --save
//                   DATA_DIR] STROKE...
// Runs the workstation's own test workflow headless, in virtual time, with a simulated spirometer attached
// (NAME as in SPIROMETER_SIMULATOR: spiro100, mobile, ver5, brevix): after the connect negotiation a patient
// is selected, then per stroke Start, the stroke, End and Accept, questions answered Yes. The virtual clock
// starts at 09:30 on --date (5 Mar 2024 without it).
//
// With --patient and --save, the patient (height in cm, weight in kg, SET an equation set's name; without it
// the settings' set) is saved as a new patient in the data folder DATA_DIR through the patient window's New
// Patient and Save/Edit Patient (a patient saved before gets a further consultation, also one dated before
// the latest, which is then chosen in the consultation list), the strokes
// are recorded for that patient and the toolbar's Save stores them: the consultation file and its index
// record in the tests folder, the practice system's results file in the reports folder (the consultation's
// name with
// ".txt"). Their paths are printed as consultation_file= and results_file=, before the values below; a
// refused save or a failed write
// prints its message and ends with status 1.
//
// STROKE is "forced:FVC,PEF" (a forced expiration of about FVC litres with peak flow PEF L/s behind two
// seconds at the baseline, its full inspiration and a second at rest), or a file of simulator commands, one a
// line ('#' starts a comment): "rest MS", "forced FVC PEF", "syringe MS LITRES", "waveform TABLE" (a
// flow-time table, seconds and L/s, played through the simulated sensor at the device's rate; see the
// usage). A "post:" prefix records the stroke after the bronchodilator. Every stroke is read before anything
// runs: a file that cannot be read exits 1, a malformed stroke 2, with nothing on the output.
//
// Prints, as name=value lines: per test t its group and End's summary (test<t>.post, test<t>.advice,
// test<t>.dfvc, test<t>.dfev1) and after the last Accept its best trial's values (test<t>.fvc, .fev1, .pef,
// .fivc); then test_count, the rank, best-test and repeatability fields, session_text, grade_pre, grade_post
// and the grade line (with two or more tests).
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "calibration/calibration_file.h"
#include "calibration/calibration_state.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/number_text.h"
#include "core/settings_codes.h"
#include "core/settings_file.h"
#include "core/settings_record.h"
#include "device/device_state.h"
#include "device/simulator/sensor_calibration.h"
#include "device/simulator/simulated_spirometer.h"
#include "device/simulator/simulator_setup.h"
#include "help.h"
#include "options.h"
#include "patients/field_rules.h"
#include "patients/patient_fields.h"
#include "platform/cp1252.h"
#include "platform/scripted_messages.h"
#include "predicted/set_catalogue.h"
#include "real_waits.h"
#include "session_fields.h"
#include "testing/grades.h"
#include "testing/manoeuvre_summary.h"
#include "testing/testing_state.h"
#include "text_input.h"
#include "workstation/consultation_save.h"
#include "workstation/edited_patient.h"
#include "workstation/new_patient.h"
#include "workstation/patient_window_actions.h"
#include "workstation/settings_loading.h"
#include "workstation/simulated_workstation.h"
#include "workstation/workstation.h"
#include "workstation/workstation_negotiation.h"

namespace {

using spiro::device::simulator::SpirometerScript;
using spirotool::parse_int;
using namespace std::chrono_literals;

constexpr std::string_view kPostStrokePrefix = "post:";
constexpr std::string_view kForcedPrefix = "forced:";
constexpr int kMaxStrokes = 10;
// The time given to the connect negotiation after plugging in, and the longest it may take: some two seconds
// on a sixty-five-byte device, some nine on the nine-byte device, which reads its calibration sector by
// sector.
constexpr auto kNegotiationTime = 6s;
constexpr auto kNegotiationLimit = 30s;

// One piece of a stroke file.
struct StrokeStep {
    enum class Kind { rest, forced, syringe, flows };
    Kind kind = Kind::rest;
    double a = 0, b = 0;        // rest: ms; forced: FVC, PEF; syringe: ms, litres
    std::vector<double> flows;  // flows: one flow (L/s) per sample at the device's rate
};

struct Stroke {
    std::string text;
    bool post = false;
    // "forced:FVC,PEF": the standard stroke; a file: its steps.
    std::optional<std::pair<double, double>> standard;
    std::vector<StrokeStep> steps;
};

// How reading a stroke ended: the tool's exit statuses.
enum StrokeStatus { kStrokeRead = 0, kStrokeUnreadable = 1, kStrokeMalformed = 2 };

// The patient of --patient.
struct PatientArgument {
    std::string last_name, first_name;
    int day = 0, month = 0, year = 0;
    int sex_index = 0;  // 0 male, 1 female
    int height_cm = 0, weight_kg = 0;
    int reference_index = -1;  // none given: the settings' set
};

struct SessionArguments {
    std::string device;
    std::optional<PatientArgument> patient;
    std::filesystem::path save_folder;
    spiro::core::TestType test_type = spiro::core::TestType::fvc;
    std::int32_t spiro_mode = spiro::core::kSpiroModeNormal;
    std::int32_t age = 40;
    bool auto_press = false;
    spiro::platform::LocalDateTime start{2024, 3, 5, 9,
                                         30,   0, 0};  // the virtual clock: the consultation's date
    std::vector<Stroke> strokes;
};

void print_session_usage(std::ostream& err) {
    err << "usage: spirotool session --device spiro100|mobile|ver5|brevix [--type 0|1|2] "
           "[--spiro-mode 100|101] [--age 0..120] [--auto-press] [--date DDMMYYYY]\n"
           "       [--patient \"Last,First,DDMMYYYY,M|F,HEIGHT_CM,WEIGHT_KG[,SET]\" --save DATA_DIR] "
           "[post:]STROKE...\n"
           "STROKE: forced:FVC,PEF or a file of lines ('#' starts a comment):\n"
           "  rest MS             the baseline for MS milliseconds (Start needs two seconds of it)\n"
           "  forced FVC PEF      a forced expiration and its full inspiration\n"
           "  syringe MS LITRES   a syringe pushed out and pulled back\n"
           "  waveform TABLE      a recorded flow-time waveform played through the simulated sensor at the\n"
           "                      device's sample rate. TABLE (relative to the stroke file's folder) holds "
           "one\n"
           "                      'TIME FLOW' pair a line (blanks or a comma between them, '#' comments):\n"
           "                      time in seconds, rising; flow in L/s as the sensor meets it (before the\n"
           "                      program's BTPS correction), expiration positive, inspiration negative, at\n"
           "                      most 20 either way; between two rows the flow is interpolated linearly, "
           "and\n"
           "                      it is played from the first row's time to the last's (two minutes at "
           "most).\n"
           "A stroke file or table that cannot be read exits 1; a malformed one exits 2, before anything "
           "runs.\n";
}

bool parse_double(std::string_view text, double& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() && std::isfinite(value);
}

std::vector<std::string> split_commas(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    for (const char c : text) {
        if (c == ',') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

bool valid_date(int day, int month, int year) {
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    return year >= 1900 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && date.ok();
}

// A date written DDMMYYYY that exists in the calendar.
bool parse_ddmmyyyy(const std::string& text, int& day, int& month, int& year) {
    const std::string_view date(text);
    return date.size() == 8 && parse_int(date.substr(0, 2), day) && parse_int(date.substr(2, 2), month) &&
           parse_int(date.substr(4, 4), year) && valid_date(day, month, year);
}

// "Last,First,DDMMYYYY,M|F,HEIGHT,WEIGHT[,SET]"; the names are taken as UTF-8 and stored in Windows-1252.
bool parse_patient(const std::string& text, PatientArgument& p, std::ostream& err) {
    const std::vector<std::string> parts = split_commas(text);
    const auto fail = [&err](const std::string& why) {
        err << "spirotool session: --patient: " << why << '\n';
        return false;
    };
    if (parts.size() != 6 && parts.size() != 7)
        return fail("expected Last,First,DDMMYYYY,M|F,HEIGHT,WEIGHT[,SET]");
    p.last_name = spiro::platform::utf8_to_cp1252(parts[0]);
    p.first_name = spiro::platform::utf8_to_cp1252(parts[1]);
    if (p.last_name.empty()) return fail("the last name is empty");
    const std::string& date = parts[2];
    if (!parse_ddmmyyyy(date, p.day, p.month, p.year)) {
        return fail("the birth date " + date + " is not a date DDMMYYYY");
    }
    if (parts[3] == "M" || parts[3] == "m") {
        p.sex_index = 0;
    } else if (parts[3] == "F" || parts[3] == "f") {
        p.sex_index = 1;
    } else {
        return fail("the sex is M or F");
    }
    // The limits the patient window's save holds a typed height and weight to.
    const spiro::patients::MeasureLimits height = spiro::patients::height_limits(spiro::patients::kMetric);
    const spiro::patients::MeasureLimits weight = spiro::patients::kWeightLimits;
    if (!parse_int(parts[4], p.height_cm) || p.height_cm < height.least || p.height_cm > height.most) {
        return fail("the height is " + std::to_string(height.least) + ".." + std::to_string(height.most) +
                    " cm");
    }
    if (!parse_int(parts[5], p.weight_kg) || p.weight_kg < weight.least || p.weight_kg > weight.most) {
        return fail("the weight is " + std::to_string(weight.least) + ".." + std::to_string(weight.most) +
                    " kg");
    }
    if (parts.size() == 7) {
        const auto& names = spiro::predicted::kSelectableSetNames;
        const auto found = std::find(names.begin(), names.end(), parts[6]);
        if (found == names.end()) return fail("unknown equation set " + parts[6]);
        p.reference_index = static_cast<int>(found - names.begin());
    }
    return true;
}

bool parse_arguments(const std::vector<std::string>& args, SessionArguments& a, std::ostream& err) {
    static constexpr spirotool::OptionSpec kOptions[] = {
        {"--device"},  {"--type"}, {"--spiro-mode"}, {"--age"},
        {"--patient"}, {"--save"}, {"--date"},       {"--auto-press", false}};
    const spirotool::ParsedArguments parsed =
        spirotool::parse_arguments(args, kOptions, spirotool::Operands::allowed);
    if (parsed.error) {
        err << "spirotool session: " << *parsed.error << '\n';
        return false;
    }
    for (const auto& [option, value] : parsed.items) {
        if (option == "--device") {
            a.device = value;
        } else if (option == "--type") {
            std::int32_t type = 0;
            if (!parse_int(value, type) || type < 0 || type > 2) {
                err << "spirotool session: --type takes 0, 1 or 2\n";
                return false;
            }
            a.test_type = static_cast<spiro::core::TestType>(type);
        } else if (option == "--spiro-mode") {
            if (!parse_int(value, a.spiro_mode) || (a.spiro_mode != spiro::core::kSpiroModePcp &&
                                                    a.spiro_mode != spiro::core::kSpiroModeNormal)) {
                err << "spirotool session: --spiro-mode takes 100 or 101\n";
                return false;
            }
        } else if (option == "--age") {
            if (!parse_int(value, a.age) || a.age < 0 || a.age > 120) {
                err << "spirotool session: --age takes 0..120\n";
                return false;
            }
        } else if (option == "--patient") {
            PatientArgument patient;
            if (!parse_patient(value, patient, err)) return false;
            a.patient = patient;
        } else if (option == "--save") {
            a.save_folder = value;
            if (a.save_folder.empty()) {
                err << "spirotool session: --save needs a folder\n";
                return false;
            }
        } else if (option == "--date") {
            int day = 0, month = 0, year = 0;
            if (!parse_ddmmyyyy(value, day, month, year)) {
                err << "spirotool session: --date takes a date DDMMYYYY\n";
                return false;
            }
            a.start = {year, month, day, 9, 30, 0, 0};
        } else if (option == "--auto-press") {
            a.auto_press = true;
        } else {
            if (static_cast<int>(a.strokes.size()) >= kMaxStrokes) {
                err << "spirotool session: more than " << kMaxStrokes << " strokes given\n";
                return false;
            }
            const bool post = value.rfind(kPostStrokePrefix, 0) == 0;
            Stroke stroke;
            stroke.text = post ? value.substr(kPostStrokePrefix.size()) : value;
            stroke.post = post;
            a.strokes.push_back(std::move(stroke));
        }
    }
    if (a.device.empty()) {
        err << "spirotool session: --device is required\n";
        return false;
    }
    if (a.strokes.empty()) {
        err << "spirotool session: no stroke given\n";
        return false;
    }
    if (a.patient.has_value() != !a.save_folder.empty()) {
        err << "spirotool session: --patient and --save go together\n";
        return false;
    }
    return true;
}

// A stroke file is a few lines; this leaves room for any real one.
constexpr std::size_t kMaxStrokeFileBytes = 1u << 20;
// A waveform table: a minute at a thousand rows a second fits.
constexpr std::size_t kMaxWaveformBytes = 4u << 20;
constexpr double kMaxWaveformSeconds = 120;

// Flow, peak flow and duration limits that keep a script within what a person (or a syringe) can do.
bool plausible_forced(double fvc, double pef) {
    return fvc > 0 && fvc <= 10 && pef > 0 && pef <= 20;
}

// No person blows or draws more than this (the peak-flow limit of "forced" strokes).
constexpr double kMaxWaveformFlow = 20;

// The flows (L/s) a waveform may hold: what a person can blow, within what the simulated sensor carries at
// `baseline` (the flow of its highest and of its lowest count).
struct SensorRange {
    double expiratory = 0, inspiratory = 0;  // both positive
};
SensorRange sensor_range(int baseline) {
    using namespace spiro::device::simulator;
    const SensorCalibration calibration = default_sensor_calibration();
    const FlowToCounts counts(calibration, baseline);
    const int base = counts.baseline();
    return {
        std::min(kMaxWaveformFlow, polynomial_flow(calibration.expiratory, counts.count_for(1e9) - base)),
        std::min(kMaxWaveformFlow, polynomial_flow(calibration.inspiratory, base - counts.count_for(-1e9)))};
}

std::string one_decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Reads a waveform table and samples it at `rate` samples a second: the flow at the first row's time, then
// every 1/rate s up to the last row's time, interpolated linearly between rows.
StrokeStatus read_waveform(const std::filesystem::path& table, int rate, const SensorRange& range,
                           std::vector<double>& flows, std::ostream& err) {
    const std::string name = table.string();
    const spirotool::TextInput input = spirotool::read_text_input(name, kMaxWaveformBytes, 4096);
    if (input.error) {
        err << "spirotool session: " << *input.error << '\n';
        return kStrokeUnreadable;
    }
    std::vector<std::pair<double, double>> rows;
    int number = 0;
    for (std::string line : input.lines) {
        ++number;
        if (const auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        for (char& c : line) {
            if (c == ',' || c == '\t' || c == '\r') c = ' ';
        }
        std::istringstream words(line);
        std::vector<std::string> fields{std::istream_iterator<std::string>(words), {}};
        if (fields.empty()) continue;
        const auto bad = [&](const std::string& why) {
            err << "spirotool session: " << name << " line " << number << ": " << why << '\n';
            return kStrokeMalformed;
        };
        double time = 0, flow = 0;
        if (fields.size() != 2 || !parse_double(fields[0], time) || !parse_double(fields[1], flow))
            return bad("expected TIME FLOW (seconds, L/s)");
        if (!rows.empty() && !(time > rows.back().first))
            return bad("the time does not rise above the line before");
        if (flow > range.expiratory || flow < -range.inspiratory) {
            return bad("the flow " + fields[1] + " L/s is outside " + one_decimal(-range.inspiratory) +
                       " to " + one_decimal(range.expiratory) +
                       " L/s (what a person blows and the sensor carries)");
        }
        rows.emplace_back(time, flow);
    }
    if (rows.size() < 2) {
        err << "spirotool session: " << name << ": a waveform needs at least two rows\n";
        return kStrokeMalformed;
    }
    const double duration = rows.back().first - rows.front().first;
    if (duration > kMaxWaveformSeconds) {
        err << "spirotool session: " << name << ": the waveform lasts longer than " << kMaxWaveformSeconds
            << " s\n";
        return kStrokeMalformed;
    }
    const auto samples = static_cast<std::size_t>(std::floor(duration * rate + 1e-9)) + 1;
    flows.clear();
    flows.reserve(samples);
    std::size_t row = 0;
    for (std::size_t j = 0; j < samples; ++j) {
        const double t = rows.front().first + static_cast<double>(j) / rate;
        while (row + 2 < rows.size() && t > rows[row + 1].first) ++row;
        const auto& [t0, f0] = rows[row];
        const auto& [t1, f1] = rows[row + 1];
        const double share = std::clamp((t - t0) / (t1 - t0), 0.0, 1.0);
        flows.push_back(f0 + (f1 - f0) * share);
    }
    return kStrokeRead;
}

// Reads one stroke argument for a spirometer of `profile`; on failure says why on `err`. Nothing is run
// until every stroke has been read.
StrokeStatus read_stroke(Stroke& stroke, const spiro::device::simulator::SpirometerProfile& profile,
                         std::ostream& err) {
    const std::string_view text = stroke.text;
    if (text.rfind(kForcedPrefix, 0) == 0) {
        const std::string_view values = text.substr(kForcedPrefix.size());
        const auto comma = values.find(',');
        double fvc = 0, pef = 0;
        if (comma == std::string_view::npos || !parse_double(values.substr(0, comma), fvc) ||
            !parse_double(values.substr(comma + 1), pef) || !plausible_forced(fvc, pef)) {
            err << "spirotool session: " << text
                << ": expected forced:FVC,PEF with 0 < FVC <= 10, 0 < PEF <= 20\n";
            return kStrokeMalformed;
        }
        stroke.standard = std::make_pair(fvc, pef);
        return kStrokeRead;
    }
    // A regular file only, of bounded size and line length (a FIFO or a device is refused at once).
    const spirotool::TextInput input =
        spirotool::read_text_input(std::string(text), kMaxStrokeFileBytes, 4096);
    if (input.error) {
        err << "spirotool session: " << *input.error << '\n';
        return kStrokeUnreadable;
    }
    const SensorRange range = sensor_range(profile.baseline);
    int number = 0;
    for (std::string line : input.lines) {
        ++number;
        if (const auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string command;
        if (!(words >> command)) continue;
        StrokeStep step;
        double a = 0, b = 0;
        bool ok = false;
        if (command == "rest" && (words >> a) && a >= 0 && a <= 120000) {
            step = {StrokeStep::Kind::rest, a, 0, {}};
            ok = true;
        } else if (command == "forced" && (words >> a >> b) && plausible_forced(a, b)) {
            step = {StrokeStep::Kind::forced, a, b, {}};
            ok = true;
        } else if (command == "syringe" && (words >> a >> b) && a > 0 && a <= 60000 && b > 0 && b <= 10) {
            step = {StrokeStep::Kind::syringe, a, b, {}};
            ok = true;
        } else if (command == "waveform") {
            // The rest of the line names the table, blanks inside it kept.
            std::string table;
            std::getline(words >> std::ws, table);
            while (!table.empty() && (table.back() == ' ' || table.back() == '\t' || table.back() == '\r'))
                table.pop_back();
            if (!table.empty()) {
                std::filesystem::path path(table);
                if (path.is_relative()) path = std::filesystem::path(text).parent_path() / path;
                step.kind = StrokeStep::Kind::flows;
                if (const StrokeStatus status =
                        read_waveform(path, profile.sample_rate, range, step.flows, err);
                    status != kStrokeRead) {
                    return status;
                }
                ok = true;
            }
        }
        std::string extra;
        if (!ok || (step.kind != StrokeStep::Kind::flows && (words >> extra))) {
            err << "spirotool session: " << text << " line " << number << ": not understood\n";
            return kStrokeMalformed;
        }
        stroke.steps.push_back(std::move(step));
    }
    return kStrokeRead;
}

// The script of a stroke that was read.
SpirometerScript stroke_script(const Stroke& stroke, spiro::workstation::SimulatedWorkstation& sim) {
    if (stroke.standard) return sim.stroke(stroke.standard->first, stroke.standard->second);
    const auto* model = sim.spirometer();
    SpirometerScript script(model->profile().sample_rate, model->profile().baseline);
    for (const StrokeStep& step : stroke.steps) {
        switch (step.kind) {
            case StrokeStep::Kind::rest:
                script.rest(std::chrono::milliseconds(static_cast<long>(step.a)));
                break;
            case StrokeStep::Kind::forced:
                script.forced_manoeuvre(step.a, step.b);
                break;
            case StrokeStep::Kind::syringe:
                script.syringe_stroke(std::chrono::milliseconds(static_cast<long>(step.a)), step.b);
                break;
            case StrokeStep::Kind::flows:
                script.flow(step.flows);
                break;
        }
    }
    return script;
}

std::string general_number(double value) {
    return spiro::core::format_general(value);
}

void print_messages(const spiro::platform::ScriptedMessages& messages, std::ostream& err) {
    for (const auto& shown : messages.shown())
        err << "  message: " << spiro::platform::cp1252_to_utf8(shown.text) << '\n';
}

// The consultation files (*.spi) a tests folder holds now, by name.
std::set<std::string> consultation_names(const std::filesystem::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > 4 && name.ends_with(".spi")) names.insert(name);
    }
    return names;
}

// Where the consultation saved as `written` is now when a Save/Edit Patient of the same patient (the
// program's, at the same time) renamed it with the patient's other consultations: the one consultation of
// the folder that was not there before the save and bears the same date and time (the name from its last
// " (" on, which the rename keeps). Nothing when there is none, or more than one to tell apart.
std::optional<std::filesystem::path> renamed_consultation(const std::filesystem::path& written,
                                                          const std::set<std::string>& before) {
    const std::string name = written.filename().string();
    const std::size_t open = name.rfind(" (");
    if (open == std::string::npos) return std::nullopt;
    const std::string when = name.substr(open);
    std::optional<std::filesystem::path> found;
    for (const std::string& now : consultation_names(written.parent_path())) {
        if (now == name || before.contains(now) || !now.ends_with(when)) continue;
        if (found) return std::nullopt;
        found = written.parent_path() / now;
    }
    return found;
}

// The patient window's New Patient (workstation/new_patient.h: the defaults, the settings' equation set and
// weather), the patient typed in and Save/Edit Patient, then the window closed for testing.
bool save_new_patient(spiro::workstation::SaveContext& c, const PatientArgument& p,
                      spiro::platform::ScriptedMessages& messages, std::ostream& err) {
    spiro::workstation::Workstation& ws = c.ws;
    ws.settings->unit_type = spiro::patients::kMetric;  // the height and weight given are cm and kg
    const spiro::workstation::PatientWindowView no_window;
    bool saved = spiro::workstation::new_patient(c, no_window);
    bool consultation_written = false;
    std::filesystem::path written;
    std::set<std::string> before;  // the consultations of the tests folder before the save
    if (saved) {
        // The patient typed as the patient window's controls would take it.
        spiro::patients::PatientFields typed = c.fields();
        typed.last_name = p.last_name;
        typed.first_name = p.first_name;
        typed.birth_day = p.day;
        typed.birth_month = p.month;
        typed.birth_year = p.year;
        typed.sex_index = p.sex_index;
        typed.height = p.height_cm;
        typed.weight = p.weight_kg;
        if (p.reference_index >= 0) typed.reference_index = p.reference_index;
        spiro::workstation::take_typed_patient(ws, typed);
        // The name the save publishes: the consultation the strokes are recorded into.
        c.before_publish = [&] { written = ws.core->store.consultation_path; };
        before = consultation_names(ws.settings->tests_folder);
        consultation_written = spiro::workstation::save_button(c);
        c.before_publish = nullptr;
        // The save selects the patient's newest consultation. A patient saved before with a later date has
        // another one: the consultation just made is chosen in the list, as a click there chooses it.
        const std::vector<std::filesystem::path>& files = ws.patients->session_files;
        const auto row = std::find(files.begin(), files.end(), written);
        if (consultation_written && row != files.end() && ws.core->store.current_consultation != written)
            spiro::workstation::select_consultation(c, no_window, static_cast<int>(row - files.begin()));
        saved = consultation_written && ws.core->store.current_consultation == written &&
                spiro::workstation::close_window(c, no_window);
    }
    if (!saved || ws.core->store.work_mode != spiro::core::WorkMode::testing) {
        // Say what is on disk: the consultation may be saved while the patient list (and with it the choice
        // of the patient for testing) could not be brought up to date, as when the index lock stayed held.
        std::error_code ec;
        const char* const not_chosen =
            "; the patient could not be chosen for testing, so no stroke was recorded and nothing else was "
            "saved\n";
        if (consultation_written && !written.empty() && std::filesystem::exists(written, ec)) {
            err << "spirotool session: the patient's new consultation " << written.string()
                << " was saved (without tests)" << not_chosen;
        } else if (consultation_written && !written.empty()) {
            // A Save/Edit Patient of the same patient at the same time renames the consultation just saved
            // with the patient's others: it is saved, under the patient's new name.
            const std::optional<std::filesystem::path> now = renamed_consultation(written, before);
            err << "spirotool session: the patient's new consultation " << written.string()
                << " was saved (without tests) and "
                << (now ? "renamed to " + now->string() : std::string("is no longer under that name"))
                << " by a Save/Edit Patient of the patient at the same time" << not_chosen;
        } else {
            err << "spirotool session: the patient was not saved\n";
        }
        print_messages(messages, err);
        return false;
    }
    messages.clear();
    return true;
}

}  // namespace

extern const char spirotool_session_summary[] =
    "the test workflow headless with a simulated spirometer, optionally saved";

int spirotool_session(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (spirotool::asks_for_help(args)) {
        print_session_usage(out);
        return 0;
    }
    SessionArguments arguments;
    if (!parse_arguments(args, arguments, err)) {
        print_session_usage(err);
        return 2;
    }
    // Everything given is read and checked before anything runs or is written: a bad value ends the tool
    // with nothing on the output and nothing saved.
    const std::shared_ptr<spiro::device::simulator::SimulatedSpirometer> spirometer =
        spiro::device::simulator::quiet_spirometer(arguments.device);
    if (!spirometer) {
        err << "spirotool session: unknown spirometer " << arguments.device
            << " (spiro100, mobile, ver5, brevix)\n";
        return 2;
    }
    for (Stroke& stroke : arguments.strokes) {
        if (const StrokeStatus status = read_stroke(stroke, spirometer->profile(), err);
            status != kStrokeRead)
            return status;
    }
    if (!arguments.save_folder.empty()) {
        // The folder as given, from the folder the tool was started in.
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(arguments.save_folder, ec);
        if (ec) {
            err << "spirotool session: cannot use " << arguments.save_folder.string()
                << " as the data folder: " << ec.message() << '\n';
            return 1;
        }
        arguments.save_folder = absolute.lexically_normal();
    }
    spiro::platform::ScriptedMessages messages;
    // Without --save no data folder: the built-in calibration set, or the device's own after the
    // negotiation. With it, the data folder is DATA_DIR (made private, as the program makes its own).
    if (!arguments.save_folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(arguments.save_folder, ec);
        if (!ec) {
            std::filesystem::permissions(arguments.save_folder, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, ec);
        }
        if (ec || !std::filesystem::is_directory(arguments.save_folder)) {
            err << "spirotool session: cannot use " << arguments.save_folder.string() << " as the data folder"
                << (ec ? ": " + ec.message() : std::string()) << '\n';
            return 1;
        }
    }
    auto sim = std::make_unique<spiro::workstation::SimulatedWorkstation>(messages, arguments.save_folder,
                                                                          nullptr, arguments.start);
    spiro::workstation::Workstation& ws = sim->ws();
    if (arguments.patient) {
        // The data folder's settings as the program loads them at start-up (a first start writes settings.spi
        // and makes the tests and reports folders), so that the program finds the consultations saved here;
        // the results file's predicted values take their percentages from there too.
        if (const auto error =
                spiro::workstation::load_settings_at_start_up(ws, spiro::core::SettingsEnvironment{})) {
            err << "spirotool session: " << *error << '\n';
            return 1;
        }
    }
    // The saves read the simulated clock for the consultation's time but wait for a held index lock in real
    // time, as long as the program waits: another workstation or tool holding it gets the time to finish.
    spirotool::RealWaits save_time(sim->time());
    spiro::workstation::SaveContext save_context{
        ws,      messages, save_time, spiro::workstation::RecallHooks{}, nullptr, nullptr,
        nullptr, nullptr,  nullptr};
    ws.session->pressure = 760;
    ws.session->room_temp = 22;
    ws.settings->flow_temp = 32;
    ws.settings->spiro_mode = arguments.spiro_mode;
    ws.settings->auto_button_press = arguments.auto_press ? 1 : 0;
    sim->attach(spirometer, kNegotiationTime);
    if (!sim->wait_until_ready(kNegotiationLimit)) {
        err << "spirotool session: the spirometer did not finish its connect negotiation\n";
        return 1;
    }
    if (arguments.patient) {
        // Start reads the working set from the data folder's calibration.cal again and refuses every stroke
        // when the file cannot be read: found out before the patient's consultation is made, so that a
        // session that can record nothing saves nothing.
        const spiro::calibration::CalibrationLoad load = spiro::calibration::load_working_calibration(
            ws.core->data_folder, ws.calibration, spiro::workstation::device_set_for_calibration_loader(ws));
        if (load.unreadable) {
            err << "spirotool session: the calibration file cannot be read, so no stroke can be recorded; "
                   "nothing was saved\n";
            for (const std::string& message : load.messages) err << message << '\n';
            return 1;
        }
    }
    std::vector<SpirometerScript> scripts;
    for (const Stroke& stroke : arguments.strokes) scripts.push_back(stroke_script(stroke, *sim));
    if (arguments.patient) {
        if (!save_new_patient(save_context, *arguments.patient, messages, err)) return 1;
        sim->select_patient();
    } else {
        sim->select_patient();
        const spiro::platform::LocalDateTime today = sim->time().local_now();
        ws.session->birth_day = today.day;
        ws.session->birth_month = today.month;
        ws.session->birth_year = today.year - arguments.age;
        ws.session->height_cm = 170;
    }
    // The test type is chosen once the patient is selected (a new patient starts with FVC).
    ws.core->store.test_type = arguments.test_type;

    int stroke_number = 0;
    for (const Stroke& stroke : arguments.strokes) {
        const SpirometerScript& script = scripts[static_cast<std::size_t>(stroke_number)];
        ++stroke_number;
        ws.core->store.post_mode = stroke.post ? 1 : 0;
        for (int answer = 0; answer < 4; ++answer) messages.answer_next(spiro::platform::Answer::Yes);
        sim->record(script);
        const int t = ws.session->next_test;
        if (ws.testing->awaiting_accept != 1) {
            err << "spirotool session: stroke " << stroke_number << " was not recorded; "
                << (arguments.patient ? "the patient's new consultation " + ws.core->store.current_consultation +
                                            " was saved without tests, and nothing else"
                                      : std::string("nothing"))
                << " was saved\n";
            print_messages(messages, err);
            return 1;
        }
        const spiro::testing::TestSummary summary =
            spiro::testing::summarise_ended_test(ws.session, t, ws.core->store.test_type,
                                                 ws.settings->spiro_mode, ws.core->store.work_mode, ws.texts);
        const std::string prefix = "test" + std::to_string(t) + '.';
        out << prefix << "post=" << int(ws.session->test(t).post) << '\n';
        if (summary.advice) out << prefix << "advice=" << *summary.advice << '\n';
        if (summary.fvc_difference)
            out << prefix << "dfvc=" << general_number(summary.fvc_difference->value) << '\n';
        if (summary.fev1_difference)
            out << prefix << "dfev1=" << general_number(summary.fev1_difference->value) << '\n';
        sim->workflow().accept();
        messages.clear();
    }

    if (arguments.patient) {
        spiro::workstation::TestSaveHooks hooks;
        hooks.refresh_serial = [&] {
            spiro::workstation::refresh_serial(ws.device->link, sim->command_link(), sim->commands());
        };
        const spiro::workstation::TestSaveResult saved = spiro::workstation::save_tests(save_context, hooks);
        if (saved.outcome != spiro::workstation::TestSaveOutcome::saved) {
            err << "spirotool session: the tests were not saved\n";
            print_messages(messages, err);
            return 1;
        }
        out << "consultation_file=" << saved.consultation.string() << '\n';
        if (saved.results_written) out << "results_file=" << saved.results_file.string() << '\n';
        if (!messages.shown().empty()) {
            // The consultation and its tests are saved; say what else was and what was not.
            err << "spirotool session: the consultation and its tests were saved"
                << (saved.results_written ? " and the results file written"
                                          : "; the results file was not written")
                << ", but not everything went through:\n";
            print_messages(messages, err);
            return 1;
        }
    }

    const spiro::core::ses& s = ws.session;
    for (int t = 1; t <= s.test_count; ++t) {
        const spiro::core::test_record& test = s.test(t);
        const std::string prefix = "test" + std::to_string(t) + '.';
        if (test.best_exp_curve > 0) {
            const spiro::core::curve& c = test.curve_at(test.best_exp_curve);
            out << prefix << "fvc=" << general_number(c.fvc) << '\n'
                << prefix << "fev1=" << general_number(c.fev1) << '\n'
                << prefix << "pef=" << general_number(c.pef) << '\n';
        }
        if (test.best_ins_curve > 0)
            out << prefix << "fivc=" << general_number(test.curve_at(test.best_ins_curve).fivc) << '\n';
        if (ws.core->store.test_type == spiro::core::TestType::mvv)
            out << prefix << "mvv=" << general_number(test.mvv) << '\n';
    }
    out << "test_count=" << s.test_count << '\n';
    for (const spirotool::TestField& f : spirotool::kBestTestFields)
        out << f.name << '=' << s.*f.field << '\n';
    for (const spirotool::RepeatabilityField& f : spirotool::kRepeatabilityFields) {
        out << f.name << '=' << general_number(s.*f.field) << '\n';
    }
    const spiro::testing::SessionGrades grades =
        spiro::testing::grade_session(s, ws.settings->spiro_mode, ws.texts);
    out << "session_text=" << grades.session_text << '\n'
        << "grade_pre=" << grades.grade_pre << '\n'
        << "grade_post=" << grades.grade_post << '\n';
    if (grades.grade_line) out << "grade_line=" << *grades.grade_line << '\n';
    return 0;
}
