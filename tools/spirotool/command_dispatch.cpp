#include "command_dispatch.h"

#include <cstring>

#include "command_table.h"
#include "core/data_folder.h"

namespace spirotool {

namespace {
void print_usage(std::ostream& out) {
    // The first line is the manual page's NAME line (spirotool.1 is made from this text).
    out << "spirotool - command-line tool of the spirometry workstation for tests and service staff\n"
           "\n"
           "usage: spirotool COMMAND [ARGS...]\n"
           "       spirotool COMMAND --help\n"
           "       spirotool --help | --version\n"
           "\n"
           "Results are printed as name=value lines. Exit status: 0 done, 1 a file or folder that cannot\n"
           "be read, 2 a bad or missing value (nothing on standard output then). The data folder is\n"
           "$SPIROMETER_HOME when set, as for the workstation; --version names the share folder of the\n"
           "installed pictures and files.\n"
           "\n"
           "commands:";
    for (const CommandEntry* c = kCommands; c->name; ++c) out << ' ' << c->name;
    out << '\n';
}
}  // namespace

int dispatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        print_usage(args.empty() ? err : out);
        return args.empty() ? 2 : 0;
    }
    if (args[0] == "--version") {
        out << "version=" << SPIRO_VERSION_TEXT << '\n'
            << "share_folder=" << spiro::core::installed_share_folder().string() << '\n';
        return 0;
    }
    for (const CommandEntry* c = kCommands; c->name; ++c) {
        if (args[0] == c->name) return c->run({args.begin() + 1, args.end()}, out, err);
    }
    err << "spirotool: unknown command '" << args[0] << "'\n";
    print_usage(err);
    return 2;
}

}  // namespace spirotool
