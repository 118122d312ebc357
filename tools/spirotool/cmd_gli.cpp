// spirotool gli --key KEY --group N --age YEARS --height CM --value V
// Evaluates one GLI-2012 key and prints L, M, S, the lower limit of normal and the z-score.
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "predicted/gli_block.h"
#include "round_trip_text.h"

int spirotool_gli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::map<std::string, std::string> options;
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) options[args[i]] = args[i + 1];
    if (args.size() % 2 != 0 || !options.count("--key") || !options.count("--age") || !options.count("--height") ||
        !options.count("--value")) {
        err << "usage: spirotool gli --key KEY --group N --age YEARS --height CM --value V\n";
        return 2;
    }
    double age = 0, height = 0, value = 0;
    int group = 0;
    try {
        age = std::stod(options["--age"]);
        height = std::stod(options["--height"]);
        value = std::stod(options["--value"]);
        group = options.count("--group") ? std::stoi(options["--group"]) : 0;
    } catch (const std::exception&) {
        err << "spirotool gli: --age, --height, --value and --group take numbers\n";
        return 2;
    }
    spiro::predicted::gli_block gli;
    if (!spiro::predicted::compute_gli_lms(gli, options["--key"], group, value, height, age)) {
        err << "spirotool gli: no GLI-2012 value for key " << options["--key"] << " at age " << options["--age"]
            << '\n';
        return 1;
    }
    out << "gli_l=" << spirotool::round_trip_text(gli.gli_l) << '\n'
        << "gli_m=" << spirotool::round_trip_text(gli.gli_m) << '\n'
        << "gli_s=" << spirotool::round_trip_text(gli.gli_s) << '\n'
        << "gli_lln=" << spirotool::round_trip_text(gli.gli_lln) << '\n'
        << "gli_z=" << spirotool::round_trip_text(gli.gli_z) << '\n';
    return 0;
}
