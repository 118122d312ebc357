// spirotool replay SCRIPT [options]
// Runs a scripted recording through the real acquisition engine (report handler, ring, tick, decoding,
// baseline, smoothing, flow conversion, BTPS, volume) and prints what the test record holds.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "calibration/calibration_file.h"
#include "calibration/coefficient_set.h"
#include "core/ambient_pressure.h"
#include "core/hardware_generation.h"
#include "core/store_units.h"
#include "device/report_builder.h"
#include "device/standalone_acquisition.h"
#include "help.h"
#include "options.h"
#include "round_trip_text.h"
#include "text_input.h"

namespace {

using spiro::device::StandaloneAcquisition;
using spiro::device::StandaloneSetup;

constexpr const char* kReplayUsage =
    "usage: spirotool replay SCRIPT [options]\n"
    "Runs the script's reports through the acquisition engine as one test and prints the result.\n"
    "\n"
    "Script: one command per line; '#' starts a comment; blank lines are ignored.\n"
    "  device 65|9            report layout: sixty-five-byte (default) or nine-byte device\n"
    "  rate 335|1000          sample rate in Hz (default 335)\n"
    "  hold COUNT N           N samples at raw count COUNT (0..1024)\n"
    "  ramp FROM TO N         N samples going linearly from FROM to TO (rounded)\n"
    "  samples C1 C2 ...      these raw counts\n"
    "  status on|off          following reports are status reports (byte 1 = 0xC8) or plain ones\n"
    "  motion X Y Z           following reports carry these motion axes (10-bit values, 508 is level)\n"
    "  silence TICKS          ticks without a report\n"
    "Samples go four to a report; a report left short (before 'silence' or at the end) is filled with its\n"
    "last sample. The tick runs after every report, so no report waits in the ring.\n"
    "\n"
    "Options:\n"
    "  --calibration FILE     100-byte coefficient file (e1 e2 e3 i1 i2 i3 e4 e5 i4 i5); default built-in "
    "set\n"
    "  --coef E1,..,E5,I1,..,I5  the ten coefficients instead\n"
    "  --pressure MMHG        150..2000, default 760\n"
    "  --room-temp C          default 22\n"
    "  --flow-temp C          default 32\n"
    "  --work-mode N          1 test (default), 3 full calibration, 4, 5 quick calibration: no BTPS in 3..5\n"
    "  --test-type N          0 FVC (default), 1 SVC, 2 MVV\n"
    "  --extrapolation on|off straight continuation above the anchors in both directions (default off)\n"
    "  --table on|off         expiratory flow from a table filled from the expiratory polynomial\n"
    "  --at I,J,...           sample indexes whose flow (L/s) and volume (L) are printed\n"
    "\n"
    "Prints n_samples (samples), baseline and test_baseline (raw counts), btps_exp_factor and\n"
    "btps_ins_factor (factors), test_finished (0/1), ended_by, link_resets and ring_overflow (counts),\n"
    "final_volume (L), peak_exp_flow and peak_ins_flow (L/s), and flow[I] (L/s, expiration negative) and\n"
    "volume[I] (L).\n";

// 20 minutes × 60 seconds × 1000 Hz gives 1,200,000. This count is across the whole script, which
// keeps the memory for events bounded.
constexpr long kMaxScriptSamples = 1'200'000;  // twenty minutes at 1000 Hz
// The limit applies to each silence command separately; several silence lines can add up to more.
constexpr long kMaxSilenceTicks = 1'000'000;
// A script is text of this size at most, its lines this long at most (a "samples" line of a report's
// counts takes a few dozen characters).
constexpr std::size_t kMaxScriptBytes = 64u << 20;
constexpr std::size_t kMaxScriptLine = 4096;

// All doubles in the output go through round_trip_text.
std::string number(double value) { return spirotool::round_trip_text(value); }

// A report event carries the built report in `data`; a silence event uses only `ticks`.
struct Event {
    enum Kind { report, silence } kind = report;
    spiro::device::ReportData data{};
    long ticks = 0;
};

// The script turned into reports, with its device layout and rate.
struct Script {
    // These defaults hold unless the script has a device or rate line; the last such line wins.
    std::uint8_t hardware_version = spiro::core::kSixtyFiveByteGeneration;
    std::int32_t rate = 335;
    std::vector<Event> events;
};

// Turns script lines into Events. Samples collect in pending_ until four make a report. status_
// and motion_ apply to reports built after they are set, and total_ counts samples across the
// whole script.
class ScriptReader {
  public:
    // line_number counts every line, including blank and comment-only ones, so an error names the
    // script's own line. The final flush pads and emits a short last report.
    bool read(const std::vector<std::string>& lines, Script& script, std::string& error) {
        int line_number = 0;
        for (std::string line : lines) {
            ++line_number;
            line = line.substr(0, line.find('#'));
            std::istringstream words(line);
            std::string command;
            if (!(words >> command)) continue;
            std::string problem;
            if (!command_line(command, words, script, problem)) {
                error = "line " + std::to_string(line_number) + ": " + problem;
                return false;
            }
        }
        flush(script);
        return true;
    }

  private:
    bool command_line(const std::string& command, std::istringstream& words, Script& script,
                      std::string& problem) {
        // device and rate do not flush. Samples still pending take whatever layout is current when
        // their report is built.
        if (command == "device") {
            int layout = 0;
            if (!(words >> layout) || (layout != 65 && layout != 9))
                return fail(problem, "device takes 65 or 9");
            script.hardware_version =
                layout == 65 ? spiro::core::kSixtyFiveByteGeneration : spiro::core::kNineByteGeneration;
        } else if (command == "rate") {
            int rate = 0;
            if (!(words >> rate) || (rate != 335 && rate != 1000))
                return fail(problem, "rate takes 335 or 1000");
            script.rate = rate;
        } else if (command == "hold") {
            long count = 0, n = 0;
            // Zero samples is allowed and adds nothing.
            if (!(words >> count >> n) || !valid_count(count) || n < 0) return fail(problem, "hold COUNT N");
            for (long i = 0; i < n; ++i) {
                if (!add(count, script, problem)) return false;
            }
        } else if (command == "ramp") {
            long from = 0, to = 0, n = 0;
            if (!(words >> from >> to >> n) || !valid_count(from) || !valid_count(to) || n < 1) {
                return fail(problem, "ramp FROM TO N");
            }
            for (long i = 0; i < n; ++i) {
                // With FROM 0, TO 5 and N 3, t takes the values 0, 0.5 and 1, giving 0, 2.5 and 5.
                // std::lround rounds 2.5 away from zero to 3, so the samples are 0, 3 and 5. N 1
                // adds TO alone.
                const double t = n == 1 ? 1.0 : static_cast<double>(i) / (n - 1);
                if (!add(std::lround(from + (to - from) * t), script, problem)) return false;
            }
        } else if (command == "samples") {
            long count = 0;
            // Reading stops at the end of the line or at a word that is not a number. The eof test
            // tells these apart, so "12 x" is an error, while a "samples" line with no counts adds
            // nothing.
            while (words >> count) {
                if (!valid_count(count)) return fail(problem, "samples take raw counts 0..1024");
                if (!add(count, script, problem)) return false;
            }
            if (!words.eof()) return fail(problem, "samples take raw counts 0..1024");
        } else if (command == "status") {
            std::string state;
            // A missing word leaves `state` empty, and the check below rejects it.
            words >> state;
            if (state != "on" && state != "off") return fail(problem, "status on|off");
            // The flush comes before the change, so samples already pending go out with the old
            // status; the same ordering is used for motion and silence.
            flush(script);
            status_ = state == "on" ? 0xC8 : 0;
        } else if (command == "motion") {
            long x = 0, y = 0, z = 0;
            if (!(words >> x >> y >> z) || x < 0 || y < 0 || z < 0 || x > 1023 || y > 1023 || z > 1023) {
                return fail(problem, "motion X Y Z with values 0..1023");
            }
            flush(script);
            motion_ = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                       static_cast<std::int32_t>(z)};
        } else if (command == "silence") {
            long ticks = 0;
            if (!(words >> ticks) || ticks < 0 || ticks > kMaxSilenceTicks)
                return fail(problem, "silence TICKS");
            // The flush makes pending samples one report that arrives before the quiet ticks, not
            // after them.
            flush(script);
            Event e;
            e.kind = Event::silence;
            e.ticks = ticks;
            script.events.push_back(e);
        } else {
            return fail(problem, "unknown command '" + command + "'");
        }
        return true;
    }

    // Always returns false, so callers can return its result directly.
    static bool fail(std::string& problem, const std::string& text) {
        problem = text;
        return false;
    }
    static bool valid_count(long count) { return count >= 0 && count <= 1024; }

    bool add(long count, Script& script, std::string& problem) {
        // The count is raised before the check, so the 1,200,001st sample is the one that fails.
        if (++total_ > kMaxScriptSamples) return fail(problem, "more than 1,200,000 samples");
        pending_.push_back(static_cast<std::int32_t>(count));
        if (pending_.size() == 4) flush(script);
        return true;
    }

    void flush(Script& script) {
        if (pending_.empty()) return;
        while (pending_.size() < 4) pending_.push_back(pending_.back());
        const std::array<std::int32_t, 4> samples{pending_[0], pending_[1], pending_[2], pending_[3]};
        Event e;
        // Only the sixty-five-byte report carries the status byte and motion axes; the nine-byte
        // report takes the samples alone.
        e.data = !spiro::core::is_nine_byte_generation(script.hardware_version)
                     ? spiro::device::sixty_five_byte_report(samples, status_, motion_)
                     : spiro::device::nine_byte_report(samples);
        script.events.push_back(e);
        pending_.clear();
    }

    std::vector<std::int32_t> pending_;
    long total_ = 0;
    std::uint8_t status_ = 0;
    spiro::device::MotionAxes motion_;
};

// Loads both directions' coefficients only when the file is complete. Every other status becomes
// an error message and false, and the setup is left untouched.
bool read_calibration(const std::string& path, StandaloneSetup& setup, std::string& error) {
    using Status = spiro::calibration::CoefficientFile::Status;
    const spiro::calibration::CoefficientFile file = spiro::calibration::read_coefficient_file(path);
    switch (file.status) {
        case Status::missing:
            error = "cannot open " + path;
            return false;
        case Status::short_file:
            error = path + " is shorter than 100 bytes";
            return false;
        case Status::unreadable:
            error = file.error;
            return false;
        case Status::complete:
            break;
    }
    const spiro::calibration::CoefficientSet set = spiro::calibration::get_coefficients(file.image);
    setup.exp_coef = set.exp;
    setup.ins_coef = set.ins;
    return true;
}

// Expects exactly ten comma-separated numbers: the first five are expiratory and the next five
// inspiratory. Text after a number fails through the `used` check, and text that is not a number
// fails through std::stod's exception. A wrong count fails after the loop, before setup is
// changed.
bool parse_coefficients(const std::string& text, StandaloneSetup& setup) {
    std::vector<double> values;
    std::istringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        try {
            std::size_t used = 0;
            values.push_back(std::stod(item, &used));
            if (used != item.size()) return false;
        } catch (const std::exception&) {
            return false;
        }
    }
    if (values.size() != 10) return false;
    for (std::size_t i = 0; i < 5; ++i) {
        setup.exp_coef[i] = values[i];
        setup.ins_coef[i] = values[i + 5];
    }
    return true;
}

// std::stoi accepts leading blanks but not trailing text. A value beyond int range throws
// out_of_range, which is caught here as false.
bool parse_script_int(const std::string& text, std::int32_t& value) {
    try {
        std::size_t used = 0;
        const int parsed = std::stoi(text, &used);
        if (used != text.size()) return false;
        value = parsed;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Negative indexes are refused and an empty list fails. Duplicates are kept, so each is printed as
// often as it appears.
bool parse_indexes(const std::string& text, std::vector<std::int32_t>& indexes) {
    std::istringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        std::int32_t index = 0;
        if (!parse_script_int(item, index) || index < 0) return false;
        indexes.push_back(index);
    }
    return !indexes.empty();
}

// On text other than on or off, `value` is left unchanged.
bool switch_value(const std::string& text, std::uint8_t& value) {
    if (text != "on" && text != "off") return false;
    value = text == "on" ? 1 : 0;
    return true;
}

const char* end_name(spiro::device::TestEnd end) {
    switch (end) {
        case spiro::device::TestEnd::sample_limit:
            return "sample_limit";
        case spiro::device::TestEnd::mvv:
            return "mvv";
        case spiro::device::TestEnd::none:
            break;
    }
    return "none";
}

}  // namespace

extern const char spirotool_replay_summary[] = "a scripted recording through the acquisition engine";

// With no arguments the usage goes to err with exit code 2; an explicit help request prints it to
// out with exit code 0.
int spirotool_replay(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty() || spirotool::asks_for_help(args)) {
        (args.empty() ? err : out) << kReplayUsage;
        return args.empty() ? 2 : 0;
    }
    static constexpr spirotool::OptionSpec kOptions[] = {
        {"--calibration"}, {"--coef"},      {"--pressure"},      {"--room-temp"}, {"--flow-temp"},
        {"--work-mode"},   {"--test-type"}, {"--extrapolation"}, {"--table"},     {"--at"}};
    const spirotool::ParsedArguments parsed =
        spirotool::parse_arguments(args, kOptions, spirotool::Operands::allowed);
    // bad_command_line's return value is passed back as the exit code.
    if (parsed.error) return spirotool::bad_command_line(err, "replay", *parsed.error, kReplayUsage);
    const std::vector<std::string> scripts = spirotool::operands(parsed);
    if (scripts.size() != 1)
        return spirotool::bad_command_line(err, "replay", "expected one SCRIPT", kReplayUsage);
    const std::string& script_file = scripts[0];
    StandaloneSetup setup;
    setup.exp_coef = spiro::calibration::default_calibration.exp;
    setup.ins_coef = spiro::calibration::default_calibration.ins;
    std::vector<std::int32_t> indexes;
    std::string error;
    for (const auto& [option, value] : parsed.items) {
        // The empty check passes over the one operand, which parse_arguments returns with an empty
        // option name.
        if (option.empty()) continue;  // the script
        bool ok = true;
        if (option == "--calibration") {
            if (!read_calibration(value, setup, error)) {
                err << "spirotool replay: " << error << '\n';
                return 1;
            }
        } else if (option == "--coef") {
            ok = parse_coefficients(value, setup);
        } else if (option == "--pressure") {
            ok = parse_script_int(value, setup.pressure) && spiro::core::pressure_in_range(setup.pressure);
        } else if (option == "--room-temp") {
            ok = parse_script_int(value, setup.room_temp);
        } else if (option == "--flow-temp") {
            ok = parse_script_int(value, setup.flow_temp);
        } else if (option == "--work-mode") {
            // An out-of-range mode is still cast, but ok is false and the loop returns before the
            // setup is used.
            std::int32_t mode = 0;
            ok = parse_script_int(value, mode) && mode >= 1 && mode <= 5;
            setup.work_mode = static_cast<spiro::core::WorkMode>(mode);
        } else if (option == "--test-type") {
            std::int32_t type = 0;
            ok = parse_script_int(value, type) && type >= 0 && type <= 2;
            setup.test_type = static_cast<spiro::core::TestType>(type);
        } else if (option == "--extrapolation") {
            // One switch sets both directions; the inspiratory flag copies whatever the expiratory
            // one holds.
            ok = switch_value(value, setup.flow.exp_use_extrapolation);
            setup.flow.insp_use_extrapolation = setup.flow.exp_use_extrapolation;
        } else if (option == "--table") {
            ok = switch_value(value, setup.flow.use_table_calibration);
        } else if (option == "--at") {
            ok = parse_indexes(value, indexes);
        }
        // Options apply in command-line order, so of --calibration and --coef the later one
        // decides the coefficients. Bad values exit with 2, while an unusable calibration file
        // exited above with 1.
        if (!ok) {
            err << "spirotool replay: bad value '" << value << "' for " << option << '\n';
            return 2;
        }
    }

    // The size and line limits above bound what the script file may contain before any line is
    // parsed.
    const spirotool::TextInput input =
        spirotool::read_text_input(script_file, kMaxScriptBytes, kMaxScriptLine);
    if (input.error) {
        err << "spirotool replay: " << *input.error << '\n';
        return 1;
    }
    Script script;
    if (!ScriptReader().read(input.lines, script, error)) {
        err << "spirotool replay: " << script_file << ": " << error << '\n';
        return 1;
    }
    // The script decides the device layout and rate, overriding the setup, because these come only
    // from script lines.
    setup.hardware_version = script.hardware_version;
    setup.sample_rate = script.rate;

    auto engine = std::make_unique<StandaloneAcquisition>(setup);
    engine->start();
    // Each report is followed by exactly one tick, so no report waits in the ring behind another.
    // Silence runs the ticks with no report.
    for (const Event& e : script.events) {
        if (e.kind == Event::silence) {
            for (long t = 0; t < e.ticks; ++t) engine->tick();
        } else {
            engine->receive(e.data);
            engine->tick();
        }
    }

    const spiro::core::ses& session = engine->session();
    const spiro::core::test_record& test = engine->test();
    double peak_exp = 0, peak_ins = 0;
    // The loop is bounded by both n_samples and the vector size. Expiration is negative, so the
    // expiratory peak is the largest -flow. Both peaks start at 0, so a recording with no flow in
    // a direction prints 0 for it.
    for (std::int32_t i = 0; i < test.n_samples && i < static_cast<std::int32_t>(test.vol_flow.size()); ++i) {
        const double flow =
            spiro::core::litres_per_second_from_units(test.vol_flow[static_cast<std::size_t>(i)].flow);
        peak_exp = std::max(peak_exp, -flow);
        peak_ins = std::max(peak_ins, flow);
    }
    out << "n_samples=" << test.n_samples << '\n'
        << "baseline=" << number(engine->device().acquisition.baseline.baseline) << '\n'
        << "test_baseline=" << number(test.test_baseline) << '\n'
        << "btps_exp_factor=" << number(session.btps_exp_factor) << '\n'
        << "btps_ins_factor=" << number(session.btps_ins_factor) << '\n'
        << "test_finished=" << int(engine->loop().test_finished) << '\n'
        << "ended_by=" << end_name(engine->end()) << '\n'
        << "link_resets=" << engine->link_resets() << '\n'
        << "ring_overflow=" << engine->device().ring.hid_ring_overflow << '\n'
        << "final_volume=" << number(engine->device().acquisition.volume) << '\n'
        << "peak_exp_flow=" << number(peak_exp) << '\n'
        << "peak_ins_flow=" << number(peak_ins) << '\n';
    for (std::int32_t index : indexes) {
        // An index past the recorded samples still prints its flow[] and volume[] lines, with
        // empty values, so each requested index appears in the output.
        if (index >= test.n_samples || index >= static_cast<std::int32_t>(test.vol_flow.size())) {
            out << "flow[" << index << "]=\nvolume[" << index << "]=\n";
            continue;
        }
        const spiro::core::vol_flow_point& p = test.vol_flow[static_cast<std::size_t>(index)];
        out << "flow[" << index << "]=" << number(spiro::core::litres_per_second_from_units(p.flow)) << '\n'
            << "volume[" << index << "]=" << number(spiro::core::litres_from_units(p.volume)) << '\n';
    }
    return 0;
}
