#include "command_dispatch.h"

#include <cstring>

#include "command_table.h"

namespace spirotool {

namespace {
void print_usage(std::ostream& out) {
    out << "usage: spirotool --version | spirotool COMMAND [ARGS...]\ncommands:";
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
        out << "version=" << SPIRO_VERSION_TEXT << '\n';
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
