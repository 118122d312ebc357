// spirotool predict --set NAME --sex M|F --age YEARS --height CM [--weight KG] [--ethnic CODE]
// Runs the equation set that the name and age choose on a cleared `norm` block and prints every field of the
// block as name=value lines: integers as integers, doubles with 17 significant digits so that the value can
// be compared exactly. The ethnic code is the block's own: 0 Caucasian/Indian/Other, 128 African, 255
// Mexican/Hispanic, 200 Asian.
#include <fmt/format.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "help.h"
#include "options.h"
#include "predicted/norm_block.h"
#include "predicted/set_catalogue.h"

namespace {

using spiro::predicted::NormBlock;

constexpr const char* kPredictUsage =
    "usage: spirotool predict --set NAME --sex M|F --age YEARS --height CM [--weight KG] [--ethnic CODE]\n"
    "CODE: 0 Caucasian/Indian/Other, 128 African, 255 Mexican/Hispanic, 200 Asian\n";

// The block's ethnic codes; any other byte is no group.
bool is_ethnic_code(std::int64_t code) {
    using namespace spiro::predicted;
    // Checks against the block's four named codes, which the usage and error text list as 0, 128,
    // 255 and 200. Any other value from 0 to 255 is refused.
    return code == kEthnicCaucasian || code == kEthnicAfrican || code == kEthnicMexican ||
           code == kEthnicAsian;
}

// Returns a value only when all of the text is one integer within [low, high]. "12.0" stops at '.'
// and fails. With low 0, "-5" fails the range check. A number beyond int64 fails with
// result_out_of_range.
std::optional<std::int64_t> parse_whole_number(std::string_view text, std::int64_t low, std::int64_t high) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// The optional members mark what is still missing once all options are read. Weight defaults to 0
// and ethnic to the Caucasian code.
struct PredictRequest {
    std::optional<std::string> set_name;
    std::optional<std::uint8_t> sex;
    std::optional<std::int32_t> age, height;
    std::int32_t weight = 0;
    std::uint8_t ethnic = spiro::predicted::kEthnicCaucasian;
};

// Reads the options into `request`; on a bad option writes why to `err` and returns false.
bool parse_request(const std::vector<std::string>& args, PredictRequest& request, std::ostream& err) {
    // Every upper bound used below is at most the int32 maximum, so the static_casts to
    // std::int32_t cannot overflow.
    constexpr std::int64_t kMaxInt32 = std::numeric_limits<std::int32_t>::max();
    static constexpr spirotool::OptionSpec kOptions[] = {{"--set"},    {"--sex"},    {"--age"},
                                                         {"--height"}, {"--weight"}, {"--ethnic"}};
    const spirotool::ParsedArguments parsed = spirotool::parse_arguments(args, kOptions);
    if (parsed.error) {
        err << "spirotool predict: " << *parsed.error << '\n';
        return false;
    }
    // Options are handled in command-line order: a repeated option overwrites the earlier value,
    // and the first bad value stops parsing.
    for (const auto& [option, value] : parsed.items) {
        // Every option parsed through this lambda has a lower bound of 0; height has a bound of 1,
        // so it calls parse_whole_number directly.
        auto whole = [&](std::int64_t high) { return parse_whole_number(value, 0, high); };
        auto bad_value = [&](const char* expected) {
            err << "spirotool predict: " << option << " takes " << expected << ", not '" << value << "'\n";
            return false;
        };
        if (option == "--set") {
            if (spiro::predicted::find_set(value) == nullptr) return bad_value("the name of an equation set");
            request.set_name = value;
        } else if (option == "--sex") {
            // Unlike interpret, which accepts only M or F, this also accepts lower-case m and f.
            if (value == "M" || value == "m") {
                request.sex = spiro::predicted::kSexMale;
            } else if (value == "F" || value == "f") {
                request.sex = spiro::predicted::kSexFemale;
            } else {
                return bad_value("M or F");
            }
        } else if (option == "--age") {
            auto n = whole(kMaxInt32);
            if (!n) return bad_value("whole years");
            request.age = static_cast<std::int32_t>(*n);
        } else if (option == "--height") {
            auto n = parse_whole_number(value, 1, kMaxInt32);
            if (!n) return bad_value("whole centimetres above 0");
            request.height = static_cast<std::int32_t>(*n);
        } else if (option == "--weight") {
            auto n = whole(kMaxInt32);
            if (!n) return bad_value("whole kilograms");
            request.weight = static_cast<std::int32_t>(*n);
        } else if (option == "--ethnic") {
            // Limiting the value to 255 before the code check keeps it within std::uint8_t, so the
            // cast below cannot wrap.
            auto n = whole(255);
            if (!n || !is_ethnic_code(*n)) return bad_value("one of the codes 0, 128, 255, 200");
            request.ethnic = static_cast<std::uint8_t>(*n);
        }
    }
    // Only the first missing option is reported, checked in the order set, sex, age, height.
    const char* missing = !request.set_name ? "--set"
                          : !request.sex    ? "--sex"
                          : !request.age    ? "--age"
                          : !request.height ? "--height"
                                            : nullptr;
    if (missing) {
        err << "spirotool predict: " << missing << " is required\n";
        return false;
    }
    return true;
}

// Overload resolution on each visited field's type picks the format: doubles with 17 significant
// digits, and uint8 promoted to int so it prints as a number, not a character.
struct PrintField {
    std::ostream& out;
    void operator()(const char* name, double value) const { out << fmt::format("{}={:.17g}\n", name, value); }
    void operator()(const char* name, std::int32_t value) const { out << name << '=' << value << '\n'; }
    void operator()(const char* name, std::uint8_t value) const { out << name << '=' << int{value} << '\n'; }
};

}  // namespace

extern const char spirotool_predict_summary[] = "the predicted-normal block of one equation set";

int spirotool_predict(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (spirotool::asks_for_help(args)) {
        out << kPredictUsage;
        return 0;
    }
    PredictRequest request;
    if (!parse_request(args, request, err)) {
        err << kPredictUsage;
        return 2;
    }

    // The patient inputs are written into the block first, then clear_predicted_values runs, and
    // only then does the named set run on it.
    NormBlock norm;
    norm.norm_height_cm = *request.height;
    norm.norm_weight_kg = request.weight;
    norm.norm_ethnic = request.ethnic;
    norm.norm_sex = *request.sex;
    norm.norm_age_years = *request.age;
    spiro::predicted::clear_predicted_values(norm);
    // The routine may be null, in which case the routine= line is printed with an empty value.
    const spiro::predicted::SetRoutine* routine = spiro::predicted::run_named_set(norm, *request.set_name);

    out << "set=" << *request.set_name << '\n';
    out << "routine=" << (routine ? routine->name : std::string_view{}) << '\n';
    // std::as_const makes the const overload of visit_norm_fields the one called, since PrintField
    // only reads the values.
    spiro::predicted::visit_norm_fields(std::as_const(norm), PrintField{out});
    return 0;
}
