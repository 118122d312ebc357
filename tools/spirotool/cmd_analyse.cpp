// spirotool analyse [--rate 335|1000] [--mode 0|1|2] [--type 0|1|2] [--age 0..120] [--spiro-mode 100|101]
//                   FILE [FILE...]
// Records each file as the next test of one consultation, in the order given (at most ten; a name prefixed
// "post:" is a post-bronchodilator test), ends it and accepts it as the workstation does: End's analysis and
// the summary of the ended test, then the recalculation of all stored tests, the ranking, the choices in
// force, the repeatability figures and the grades.
//
// Prints as name=value lines: the last test's best expiratory and inspiratory segments (exp.*, ins.*) and
// its MVV as End left them; per test t its group and End's summary (test<t>.post, test<t>.advice,
// test<t>.dfvc, test<t>.dfev1); after the last Accept the rank, best-test and repeatability fields of the
// store, the session text, grade_pre, grade_post, the grade line (only when it is drawn, with two or more
// tests) and the quality rows of the best pre and post trials (quality.pre.*, quality.post.*).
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

#include "session_fields.h"
#include "core/number_text.h"
#include "core/consultation_store.h"
#include "core/ui_texts.h"
#include "testing/best_segment.h"
#include "testing/best_tests.h"
#include "testing/grades.h"
#include "testing/quality_criteria.h"
#include "testing/repeatability.h"
#include "testing/spiro_mode.h"
#include "testing/manoeuvre_analysis.h"
#include "testing/manoeuvre_summary.h"
#include "text_input.h"
#include "help.h"
#include "options.h"

namespace {

using spiro::core::curve;
using spirotool::parse_int;
using spiro::testing::ExtrapolationMode;

// A test file and its group.
struct TestFile {
    std::string path;
    bool post = false;
};

struct AnalyseArguments {
    std::int32_t sample_rate = 335;
    spiro::testing::AnalysisOptions analysis;
    std::int32_t age = 40;
    std::int32_t spiro_mode = spiro::testing::kSpiroModeNormal;
    std::vector<TestFile> files;
};

constexpr std::string_view kPostPrefix = "post:";
// The work mode of a patient test: the advice is shown.
// A series file is text of this size at most (300,000 samples of a few dozen characters each), its lines
// this long at most.
constexpr std::size_t kMaxSeriesBytes = 64u << 20;
constexpr std::size_t kMaxSeriesLine = 4096;

// One option taking one value: its name, the values it accepts (for the usage text) and how it is applied.
// A value the option refuses makes `apply` return false.
struct OptionRule {
    const char* name;
    const char* values;
    std::function<bool(AnalyseArguments&, std::string_view)> apply;
};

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
             int type = 0;
             if (!pick(v, {0, 1, 2}, type)) return false;
             a.analysis.test_type = static_cast<spiro::core::TestType>(type);
             return true;
         }},
        {"--age", "0..120",
         [](AnalyseArguments& a, std::string_view v) {
             return parse_int(v, a.age) && a.age >= 0 && a.age <= 120;
         }},
        {"--spiro-mode", "100|101",
         [](AnalyseArguments& a, std::string_view v) {
             return pick(v, {spiro::testing::kSpiroModePcp, spiro::testing::kSpiroModeNormal}, a.spiro_mode);
         }},
    };
    return rules;
}

void print_usage(std::ostream& err) {
    err << "usage: spirotool analyse";
    for (const OptionRule& rule : option_rules()) err << " [" << rule.name << ' ' << rule.values << ']';
    err << " [post:]FILE [[post:]FILE...]\n";
}

// Fills `arguments`; on a bad command line says why on `err` and returns false.
bool parse_arguments(const std::vector<std::string>& args, AnalyseArguments& arguments, std::ostream& err) {
    std::vector<spirotool::OptionSpec> options;
    for (const OptionRule& rule : option_rules()) options.push_back({rule.name});
    const spirotool::ParsedArguments parsed =
        spirotool::parse_arguments(args, options, spirotool::Operands::allowed);
    if (parsed.error) {
        err << "spirotool analyse: " << *parsed.error << '\n';
        return false;
    }
    for (const auto& [option, value] : parsed.items) {
        if (option.empty()) {
            if (arguments.files.size() >= static_cast<std::size_t>(spiro::core::kMaxTests)) {
                err << "spirotool analyse: more than " << spiro::core::kMaxTests << " test files given\n";
                return false;
            }
            const bool post = value.rfind(kPostPrefix, 0) == 0;
            arguments.files.push_back({post ? value.substr(kPostPrefix.size()) : value, post});
            continue;
        }
        for (const OptionRule& rule : option_rules()) {
            if (option == rule.name && !rule.apply(arguments, value)) {
                err << "spirotool analyse: " << rule.name << " takes " << rule.values << '\n';
                return false;
            }
        }
    }
    if (arguments.files.empty()) {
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
bool read_series(const std::string& path, spiro::core::test_record& test, std::ostream& err) {
    const spirotool::TextInput input = spirotool::read_text_input(path, kMaxSeriesBytes, kMaxSeriesLine);
    if (input.error) {
        err << "spirotool analyse: " << *input.error << '\n';
        return false;
    }
    std::vector<spiro::core::vol_flow_point> samples;
    long line_number = 0;
    for (const std::string& line : input.lines) {
        ++line_number;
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
void print_segment(std::ostream& out, const char* prefix, const spiro::core::test_record& test,
                   std::int32_t k) {
    out << prefix << ".curve=" << k << '\n';
    if (k <= 0) return;
    const curve& c = test.curve_at(k);
    for (const CurveField& field : kCurveFields) {
        out << prefix << '.' << field.name << '=' << spiro::core::format_general(field.value(c)) << '\n';
    }
}

using spiro::core::ses;
using spirotool::kBestTestFields;
using spirotool::kRepeatabilityFields;
using spirotool::RepeatabilityField;
using spirotool::TestField;


std::string general(double value) {
    return spiro::core::format_general(value);
}

// End: the analysis of the ended test and its summary ("test<t>.*").
void end_test(ses& session, int t, const AnalyseArguments& arguments, const spiro::core::UiTexts& texts,
              std::ostream& out) {
    spiro::testing::analyse_ended_test(session, t, arguments.analysis);
    const spiro::testing::TestSummary summary =
        spiro::testing::summarise_ended_test(session, t, arguments.analysis.test_type, arguments.spiro_mode,
                                             spiro::core::WorkMode::testing, texts);
    const std::string prefix = "test" + std::to_string(t) + '.';
    out << prefix << "post=" << int(session.test(t).post) << '\n';
    if (summary.advice) out << prefix << "advice=" << *summary.advice << '\n';
    if (summary.fvc_difference) out << prefix << "dfvc=" << general(summary.fvc_difference->value) << '\n';
    if (summary.fev1_difference) out << prefix << "dfev1=" << general(summary.fev1_difference->value) << '\n';
}

// Accept: the test is stored and everything that depends on the stored tests is recomputed.
spiro::testing::SessionGrades accept_test(ses& session, const AnalyseArguments& arguments,
                                          const spiro::core::UiTexts& texts) {
    session.next_test += 1;
    session.test_count = session.next_test - 1;
    spiro::testing::segment_test(session, session.test_count, arguments.analysis.test_type);
    spiro::testing::recalculate_tests(session, arguments.analysis.extrapolation_mode);
    spiro::testing::fill_choices_in_force(session);
    spiro::testing::find_variance(session);
    return spiro::testing::grade_session(session, arguments.spiro_mode, texts);
}

// The quality rows of the best expiratory trial of test `test_number` ("quality.<phase>.*").
void print_quality(std::ostream& out, const char* phase, const ses& session, std::int32_t test_number,
                   const spiro::core::UiTexts& texts) {
    const std::string prefix = std::string("quality.") + phase + '.';
    out << prefix << "test=" << test_number << '\n';
    if (test_number < 1 || test_number > spiro::core::kMaxTests) return;
    const spiro::core::curve trial = spiro::testing::best_expiratory_segment(session.test(test_number));
    for (const spiro::testing::QualityRow& row :
         spiro::testing::quality_rows(trial, session.age, session.sample_rate, texts)) {
        const std::string name = prefix + row.name;
        out << name << ".label=" << row.label << '\n'
            << name << ".value=" << general(row.value) << '\n'
            << name << ".shown=" << int(row.shown) << '\n'
            << name << ".passes=" << int(row.passes) << '\n'
            << name << ".limit=" << row.limit << '\n';
    }
}

void print_session(std::ostream& out, const ses& session, const spiro::testing::SessionGrades& grades,
                   const spiro::core::UiTexts& texts) {
    out << "test_count=" << session.test_count << '\n';
    for (const TestField& f : kBestTestFields) out << f.name << '=' << session.*f.field << '\n';
    for (const RepeatabilityField& f : kRepeatabilityFields) {
        out << f.name << '=' << general(session.*f.field) << '\n';
    }
    out << "session_text=" << grades.session_text << '\n'
        << "grade_pre=" << grades.grade_pre << '\n'
        << "grade_post=" << grades.grade_post << '\n';
    if (grades.grade_line) out << "grade_line=" << *grades.grade_line << '\n';
    print_quality(out, "pre", session, session.best_pre_test, texts);
    print_quality(out, "post", session, session.best_post_test, texts);
}

// The last test as End left it, before Accept recomputes the stored tests.
void print_ended_test(std::ostream& out, const ses& session, int t) {
    const spiro::core::test_record& test = session.test(t);
    out << "n_samples=" << test.n_samples << '\n'
        << "sample_rate=" << session.sample_rate << '\n'
        << "curve_count=" << test.curve_count << '\n'
        << "mvv=" << general(test.mvv) << '\n';
    print_segment(out, "exp", test, test.best_exp_curve);
    print_segment(out, "ins", test, test.best_ins_curve);
}

}  // namespace

extern const char spirotool_analyse_summary[] =
    "End's analysis of recorded tests: ranks, best tests, repeatability, grades";

int spirotool_analyse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (spirotool::asks_for_help(args)) {
        print_usage(out);
        out << "A FILE holds one \"volume,flow\" sample per line, volume x 30 and flow x 15 (expiration\n"
               "negative); \"post:\" marks a post-bronchodilator test.\n";
        return 0;
    }
    AnalyseArguments arguments;
    if (!parse_arguments(args, arguments, err)) {
        print_usage(err);
        return 2;
    }
    auto session = std::make_unique<ses>();
    session->sample_rate = arguments.sample_rate;
    session->age = arguments.age;
    const int test_files = static_cast<int>(arguments.files.size());
    for (int t = 1; t <= test_files; ++t) {
        const TestFile& file = arguments.files[static_cast<std::size_t>(t - 1)];
        if (!read_series(file.path, session->test(t), err)) return 1;
        session->test(t).post = file.post ? spiro::testing::kPostTest : spiro::testing::kPreTest;
    }

    const spiro::core::UiTexts texts;
    spiro::testing::SessionGrades grades;
    for (int t = 1; t <= test_files; ++t) {
        end_test(*session, t, arguments, texts, out);
        if (t == test_files) print_ended_test(out, *session, t);
        grades = accept_test(*session, arguments, texts);
    }
    print_session(out, *session, grades, texts);
    return 0;
}
