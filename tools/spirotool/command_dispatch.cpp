/*
 * Routes a spirotool command line to the subcommand named by its first argument, found in the
 * kCommands table, which ends at an entry with a null name. The general help and the version are
 * answered here, before that lookup. The matched command's run function gets the remaining
 * arguments, without its own name, and its return value becomes the exit status. A missing or
 * unknown command is a bad command line: the usage goes to the error stream and the status is 2.
 */
#include "command_dispatch.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "command_table.h"
#include "core/data_folder.h"

namespace spirotool {

namespace {
// The help keeps the layout the manual page is made from (packaging/man_page.cmake): the first line is the
// NAME line, then headed sections of two-column entries; each command's line is its summary.
void print_usage(std::ostream& out) {
    out << "spirotool - command-line tool of the spirometry workstation for tests and service staff\n"
           "\n"
           "Usage:\n"
           "  spirotool COMMAND [ARGS...]\n"
           "  spirotool COMMAND --help\n"
           "  spirotool --help | --version\n"
           "\n"
           "Reads and checks the workstation's files and runs its analysis, calibration, predicted\n"
           "normals, report and test workflow without a window. Results are printed as name=value lines.\n"
           "Options take their value after a blank or \"=\" (--age 40, --age=40), before or after the\n"
           "operands; \"--\" ends the options.\n"
           "\n"
           "Options:\n"
           "  --help, -h      print this text and exit\n"
           "  --version       print the version and the share folder of the installed files, and exit\n"
           "  COMMAND --help  print the command's usage and exit\n"
           "\n"
           "Commands:\n";
    // width is the longest command name, and every summary starts two columns past it. With the
    // names "xls" and "settings", width is 8, so "xls" gets 7 blanks and "settings" gets 2.
    std::size_t width = 0;
    for (const CommandEntry* c = kCommands; c->name; ++c) width = std::max(width, std::strlen(c->name));
    for (const CommandEntry* c = kCommands; c->name; ++c) {
        out << "  " << c->name << std::string(width + 2 - std::strlen(c->name), ' ') << c->summary << '\n';
    }
    out << "\n"
           "Exit status:\n"
           "  0  done\n"
           "  1  a file or folder that cannot be read\n"
           "  2  a bad or missing value, with a message \"spirotool COMMAND: ...\" naming it; nothing is\n"
           "     printed on standard output then\n"
           "\n"
           "Environment:\n"
           "  SPIROMETER_HOME  the data folder, as for the workstation (default: $XDG_DATA_HOME/spirometer\n"
           "                   when that is an absolute path, else ~/.local/share/spirometer)\n"
           "\n"
           "Files:\n"
           "  ~/.local/share/spirometer\n"
           "                   the workstation's data folder ($SPIROMETER_HOME when set): report takes the\n"
           "                   report's logos from its pictures/ first; results reads its settings.spi so\n"
           "                   as never to write over the workstation's own files\n"
           "  ../share/spirometer\n"
           "                   beside the program's folder, as --version names it: the installed\n"
           "                   pictures (the report's logos)\n";
}
}  // namespace

int dispatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // No arguments at all is a bad command line: the usage goes to err with status 2. An explicit
    // help request prints to out with status 0.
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
        // The first entry whose name matches wins, and the command's own name is dropped before
        // the call.
        if (args[0] == c->name) return c->run({args.begin() + 1, args.end()}, out, err);
    }
    // The unknown name is echoed, then the full usage follows on err, so standard output stays
    // empty.
    err << "spirotool: unknown command '" << args[0] << "'\n";
    print_usage(err);
    return 2;
}

}  // namespace spirotool
