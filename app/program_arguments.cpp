/*
 * Sorts the arguments in one pass into the program's own list, Qt's list, or a single refused
 * slot. An option is matched by its name, with one or two leading dashes removed, against two
 * fixed lists. An option that takes a value carries the next argument with it.
 */
#include "app/program_arguments.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace spiro::app {

namespace {

// Qt's command-line options (QGuiApplication, QApplication and the X11 platform), without their dash.
constexpr std::array<std::string_view, 14> kQtOptionsWithValue = {
    "platform",        "platformpluginpath",
    "platformtheme",   "plugin",
    "qwindowgeometry", "geometry",
    "qwindowtitle",    "title",
    "qwindowicon",     "icon",
    "display",         "style",
    "stylesheet",      "session",
};
constexpr std::array<std::string_view, 5> kQtFlags = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

bool is_option(const std::string& arg) {
    // "-" on its own is not an option, so it goes to the program's own list.
    return arg.size() > 1 && arg[0] == '-';
}

// The option's name without its dash or two ("--platform" and "-platform" are one option to Qt).
std::string_view option_name(const std::string& arg) {
    std::string_view name(arg);
    name.remove_prefix(1);
    // Both "--style" and "-style" become "style"; at most two dashes are removed.
    if (name.size() > 1 && name[0] == '-') name.remove_prefix(1);
    return name;
}

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

ProgramArguments split_program_arguments(const std::vector<std::string>& args) {
    ProgramArguments split;
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Once "--" has been seen, every argument goes to the program's own list, even "-x".
        if (options_ended || !is_option(arg)) {
            split.own.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        const std::string_view name = option_name(arg);
        if (listed(kQtOptionsWithValue, name)) {
            // A value option given last, as in {"-style"}, has no value, so it is refused rather
            // than passed to Qt.
            if (i + 1 >= args.size()) {
                if (!split.refused) split.refused = arg;
                continue;
            }
            split.qt.push_back(arg);
            // Pre-incrementing consumes the value, so it is never examined as an option, even when
            // it starts with "-".
            split.qt.push_back(args[++i]);
        } else if (listed(kQtFlags, name) || name.rfind("qmljsdebugger=", 0) == 0) {
            split.qt.push_back(arg);
        } else if (!split.refused) {
            split.refused = arg;
        }
    }
    return split;
}

std::string refused_option_text(const std::string& option) {
    return "spirometer: unknown option " + option +
           " (a file whose name starts with \"-\" goes after \"--\")";
}

}  // namespace spiro::app
