// spirotool analyse [--rate 335|1000] [--mode 0|1|2] [--type 0|1|2] FILE
// Runs the analysis of an ended test on a recorded series and prints the best expiratory and inspiratory
// segments (exp.*, ins.*) and the test's MVV as name=value lines.
//
// FILE holds one sample per line, "volume,flow" in the store's units (volume x 30, flow x 15, expiration
// with negative flow), samples 0..n-1. Blank lines and lines starting with "#" are skipped.
#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/number_text.h"
#include "core/test_store.h"
#include "testing/test_analysis.h"

namespace {

using spiro::core::curve;
using spiro::testing::ExtrapolationMode;

struct AnalyseArguments {
    std::int32_t sample_rate = 335;
    spiro::testing::AnalysisOptions analysis;
    std::string file;
};

// One option taking one value: its name, the values it accepts (for the usage text) and how it is applied.
// A value the option refuses makes `apply` return false.
struct OptionRule {
    const char* name;
    const char* values;
    std::function<bool(AnalyseArguments&, std::string_view)> apply;
};

bool parse_int(std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

// `value` when it is one of `allowed`.
bool pick(std::string_view text, std::initializer_list<int> allowed, int& value) {
    int parsed = 0;
    if (!parse_int(text, parsed)) return false;
    for (const int candidate : allowed) {
        if (parsed == candidate) {
            value = parsed;
            return true;
        }
    }
    return false;
}

const std::vector<OptionRule>& option_rules() {
    static const std::vector<OptionRule> rules = {
        {"--rate", "335|1000",
         [](AnalyseArguments& a, std::string_view v) {
             return pick(v, {335, 1000}, a.sample_rate);
         }},
        {"--mode", "0|1|2",
         [](AnalyseArguments& a, std::string_view v) {
             int mode = 0;
             if (!pick(v, {0, 1, 2}, mode)) return false;
             a.analysis.extrapolation_mode = static_cast<ExtrapolationMode>(mode);
             return true;
         }},
        {"--type", "0|1|2",
         [](AnalyseArguments& a, std::string_view v) {
             return pick(v, {0, 1, 2}, a.analysis.test_type);
         }},
    };
    return rules;
}

void print_usage(std::ostream& err) {
    err << "usage: spirotool analyse";
    for (const OptionRule& rule : option_rules()) err << " [" << rule.name << ' ' << rule.values << ']';
    err << " FILE\n";
}

// Fills `arguments`; on a bad command line says why on `err` and returns false.
bool parse_arguments(const std::vector<std::string>& args, AnalyseArguments& arguments, std::ostream& err) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0) {
            if (!arguments.file.empty()) {
                err << "spirotool analyse: more than one file given\n";
                return false;
            }
            arguments.file = arg;
            continue;
        }
        const OptionRule* rule = nullptr;
        for (const OptionRule& candidate : option_rules()) {
            if (arg == candidate.name) rule = &candidate;
        }
        if (rule == nullptr) {
            err << "spirotool analyse: unknown option " << arg << '\n';
            return false;
        }
        if (i + 1 >= args.size() || !rule->apply(arguments, args[i + 1])) {
            err << "spirotool analyse: " << rule->name << " takes " << rule->values << '\n';
            return false;
        }
        ++i;
    }
    if (arguments.file.empty()) {
        err << "spirotool analyse: no file given\n";
        return false;
    }
    return true;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool parse_number(std::string_view text, double& value) {
    text = trimmed(text);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() && !text.empty() && std::isfinite(value);
}

// Reads the series into test 1; on failure says why on `err` and returns false. Nothing is read past the
// store's sample limit.
bool read_series(const std::string& path, spiro::core::tidal& test, std::ostream& err) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << "spirotool analyse: cannot open " << path << '\n';
        return false;
    }
    std::vector<spiro::core::vol_flow_point> samples;
    std::string line;
    for (long line_number = 1; std::getline(in, line); ++line_number) {
        const std::string_view content = trimmed(line);
        if (content.empty() || content.front() == '#') continue;
        const auto comma = content.find(',');
        spiro::core::vol_flow_point sample;
        if (comma == std::string_view::npos || !parse_number(content.substr(0, comma), sample.volume) ||
            !parse_number(content.substr(comma + 1), sample.flow)) {
            err << "spirotool analyse: " << path << " line " << line_number
                << ": expected \"volume,flow\" with two finite numbers\n";
            return false;
        }
        if (samples.size() >= static_cast<std::size_t>(spiro::core::kMaxSamples)) {
            err << "spirotool analyse: " << path << " holds more than " << spiro::core::kMaxSamples
                << " samples\n";
            return false;
        }
        samples.push_back(sample);
    }
    if (in.bad()) {
        err << "spirotool analyse: cannot read " << path << '\n';
        return false;
    }
    test.n_samples = static_cast<std::int32_t>(samples.size());
    test.vol_flow = std::move(samples);
    return true;
}

struct CurveField {
    const char* name;
    double (*value)(const curve&);
};

// The fields of a trial record the analysis writes, under their record names.
constexpr CurveField kCurveFields[] = {
    {"expiratory", [](const curve& c) { return double(c.expiratory); }},
    {"start_index", [](const curve& c) { return double(c.start_index); }},
    {"end_index", [](const curve& c) { return double(c.end_index); }},
    {"segment_mark", [](const curve& c) { return double(c.segment_mark); }},
    {"zero_index", [](const curve& c) { return double(c.zero_index); }},
    {"peak", [](const curve& c) { return c.peak; }},
    {"peak_index", [](const curve& c) { return double(c.peak_index); }},
    {"start_volume", [](const curve& c) { return c.start_volume; }},
    {"start_aux", [](const curve& c) { return c.start_aux; }},
    {"end_volume", [](const curve& c) { return c.end_volume; }},
    {"end_aux", [](const curve& c) { return c.end_aux; }},
    {"fvc", [](const curve& c) { return c.fvc; }},
    {"fivc", [](const curve& c) { return c.fivc; }},
    {"fev1", [](const curve& c) { return c.fev1; }},
    {"fev3", [](const curve& c) { return c.fev3; }},
    {"fev6", [](const curve& c) { return c.fev6; }},
    {"fev1_fvc", [](const curve& c) { return c.fev1_fvc; }},
    {"fev6_fvc", [](const curve& c) { return c.fev6_fvc; }},
    {"fev1_fev6", [](const curve& c) { return c.fev1_fev6; }},
    {"fev1_fvc_ratio", [](const curve& c) { return c.fev1_fvc_ratio; }},
    {"pef", [](const curve& c) { return c.pef; }},
    {"pif", [](const curve& c) { return c.pif; }},
    {"fef25", [](const curve& c) { return c.fef25; }},
    {"fef50", [](const curve& c) { return c.fef50; }},
    {"fef75", [](const curve& c) { return c.fef75; }},
    {"fef2575", [](const curve& c) { return c.fef2575; }},
    {"fef7585", [](const curve& c) { return c.fef7585; }},
    {"fif50", [](const curve& c) { return c.fif50; }},
    {"exp_time", [](const curve& c) { return c.exp_time; }},
    {"ins_time", [](const curve& c) { return c.ins_time; }},
    {"fet", [](const curve& c) { return c.fet; }},
    {"bev", [](const curve& c) { return c.bev; }},
    {"bev_percent", [](const curve& c) { return c.bev_percent; }},
    {"extrap_index", [](const curve& c) { return double(c.extrap_index); }},
    {"time_to_peak", [](const curve& c) { return c.time_to_peak; }},
    {"end_volume_change", [](const curve& c) { return c.end_volume_change; }},
    {"end_window", [](const curve& c) { return c.end_window; }},
    {"slope_x", [](const curve& c) { return c.slope_x; }},
    {"slope_y", [](const curve& c) { return c.slope_y; }},
    {"slope_aux1", [](const curve& c) { return c.slope_aux1; }},
    {"slope_aux2", [](const curve& c) { return c.slope_aux2; }},
    {"slope_angle", [](const curve& c) { return c.slope_angle; }},
};

// "<prefix>.curve=<k>", then the segment's fields when there is one (k > 0).
void print_segment(std::ostream& out, const char* prefix, const spiro::core::tidal& test, std::int32_t k) {
    out << prefix << ".curve=" << k << '\n';
    if (k <= 0) return;
    const curve& c = test.curve_at(k);
    for (const CurveField& field : kCurveFields) {
        out << prefix << '.' << field.name << '=' << spiro::core::format_general(field.value(c)) << '\n';
    }
}

}  // namespace

int spirotool_analyse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    AnalyseArguments arguments;
    if (!parse_arguments(args, arguments, err)) {
        print_usage(err);
        return 2;
    }
    auto session = std::make_unique<spiro::core::ses>();
    session->sample_rate = arguments.sample_rate;
    constexpr int kTestNumber = 1;
    spiro::core::tidal& test = session->test(kTestNumber);
    if (!read_series(arguments.file, test, err)) return 1;

    spiro::testing::analyse_ended_test(*session, kTestNumber, arguments.analysis);

    out << "n_samples=" << test.n_samples << '\n'
        << "sample_rate=" << session->sample_rate << '\n'
        << "curve_count=" << test.curve_count << '\n'
        << "mvv=" << spiro::core::format_general(test.mvv) << '\n';
    print_segment(out, "exp", test, test.best_exp_curve);
    print_segment(out, "ins", test, test.best_ins_curve);
    return 0;
}
