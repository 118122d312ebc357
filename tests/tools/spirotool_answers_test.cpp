// What a service engineer meets at the command line: every subcommand answers --help with its usage and
// exit 0, and a bad or missing value exits 2 with a message naming the option.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "command_dispatch.h"
#include "support/file_faults.h"
#include "support/temp_folder.h"

namespace spirotool {
namespace {

struct Answer {
    int status;
    std::string out, err;
};

Answer run(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = dispatch(args, out, err);
    return {status, out.str(), err.str()};
}

// The commands `spirotool --help` lists: the first word of each line of its Commands section.
std::vector<std::string> listed_commands() {
    std::istringstream help(run({"--help"}).out);
    std::vector<std::string> commands;
    std::string line;
    while (std::getline(help, line) && line != "Commands:") {
    }
    while (std::getline(help, line) && !line.empty()) {
        std::istringstream words(line);
        std::string name;
        words >> name;
        commands.push_back(name);
    }
    return commands;
}

TEST(SpirotoolAnswers, EverySubcommandPrintsItsUsageOnHelp) {
    // Every command the tool lists, so that a new one is held to the same rule.
    const std::vector<std::string> commands = listed_commands();
    ASSERT_GE(commands.size(), 10u) << run({"--help"}).out;
    for (const std::string& command : commands) {
        for (const char* help : {"--help", "-h"}) {
            const Answer a = run({command, help});
            EXPECT_EQ(a.status, 0) << command << ' ' << help << ": " << a.err;
            EXPECT_NE(a.out.find("usage: spirotool " + command), std::string::npos) << a.out;
            EXPECT_EQ(a.err, "") << command;
        }
    }
    // The help of the values that need explaining.
    EXPECT_NE(run({"gli", "--help"}).out.find("1 African American"), std::string::npos);
    EXPECT_NE(run({"interpret", "--help"}).out.find("1 African"), std::string::npos);
    EXPECT_NE(run({"replay", "--help"}).out.find("final_volume (L)"), std::string::npos);
}

TEST(SpirotoolAnswers, ABadOrMissingValueExitsTwoNamingTheOption) {
    const std::vector<std::string> interpret = {"interpret", "--sex", "M", "--age",  "40", "--height",
                                                "175",       "--fvc", "3", "--fev1", "2"};
    auto with = [](std::vector<std::string> args, std::initializer_list<std::string> more) {
        args.insert(args.end(), more);
        return args;
    };
    const struct {
        std::vector<std::string> args;
        const char* named;
    } cases[] = {
        // A height of 0 gave negative predictions.
        {{"predict", "--set", "ECCS", "--sex", "M", "--age", "40", "--height", "0"}, "--height"},
        // The message blamed the age.
        {{"gli", "--key", "FEV1_Males", "--age", "40", "--height", "0", "--value", "3.5"}, "--height"},
        {{"gli", "--key", "FEV1_Men", "--age", "40", "--height", "175", "--value", "3.5"}, "--key"},
        {{"gli", "--key", "FEV1_Males", "--group", "7", "--age", "40", "--height", "175", "--value", "3"},
         "--group"},
        {{"gli", "--key", "FEV1_Males", "--age", "40", "--height", "175"}, "--value"},
        // An unknown set gave a "no verdict" answer where predict refuses the name.
        {with(interpret, {"--set", "Unknown"}), "--set"},
        {with(interpret, {"--set", "ECCS", "--age", "forty"}), "--age"},
        {with(interpret, {"--set", "ECCS", "--fvc"}), "--fvc"},
        {{"interpret", "--set", "ECCS"}, "--sex"},
        {{"calfit", "--calvals", "x.txt", "--n", "9"}, "--n"},
        {{"calfit", "--n", "5"}, "--calvals"},
        {{"calfit", "--calvals", "x.txt", "--n", "5", "--layout", "6"}, "--layout"},
        // An unknown set printed part of a result and exited 1; a byte that is no ethnic code was taken.
        {{"predict", "--set", "Unknown", "--sex", "M", "--age", "40", "--height", "175"}, "--set"},
        {{"predict", "--set", "ECCS", "--sex", "M", "--age", "40", "--height", "175", "--ethnic", "3"},
         "--ethnic"},
    };
    for (const auto& c : cases) {
        const Answer a = run(c.args);
        EXPECT_EQ(a.status, 2) << c.args[0] << " " << c.named << ": " << a.err;
        EXPECT_NE(a.err.find(c.named), std::string::npos) << a.err;
        EXPECT_EQ(a.out, "") << c.args[0] << " " << c.named;
    }
}

// Every command reads its command line with the same parser: an unknown option, a missing value or a
// value given to a switch is refused in one form, "spirotool COMMAND: ...", with exit 2 and nothing on
// standard output (each command had its own prefix: "calfit:", "xls:", "spirotool predict:", or only its
// usage).
TEST(SpirotoolAnswers, EveryCommandRefusesABadCommandLineInOneForm) {
    const std::vector<std::string> commands = listed_commands();
    ASSERT_EQ(commands.size(), 16u) << run({"--help"}).out;
    for (const std::string& command : commands) {
        const Answer a = run({command, "--no-such-option", "1"});
        EXPECT_EQ(a.status, 2) << command << ": " << a.err;
        EXPECT_EQ(a.err.substr(0, a.err.find('\n') + 1),
                  "spirotool " + command + ": unknown option '--no-such-option'\n");
        EXPECT_EQ(a.out, "") << command;
    }
    const struct {
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {{"quickcal", "--insp", "3,3,3", "--exp"}, "spirotool quickcal: --exp needs a value\n"},
        {{"db", "list", "--tests"}, "spirotool db: --tests needs a value\n"},
        {{"report", "--consultation", "x.spi", "--dump=yes"}, "spirotool report: --dump takes no value\n"},
        {{"calfile", "show"}, "spirotool calfile: expected show FILE\n"},
        {{"xls", "dump", "a.xls", "b.xls"}, "spirotool xls: expected dump FILE\n"},
        {{"gli", "FEV1_Males"}, "spirotool gli: unexpected argument 'FEV1_Males'\n"},
    };
    for (const auto& c : cases) {
        const Answer a = run(c.args);
        EXPECT_EQ(a.status, 2) << c.said;
        EXPECT_EQ(a.err.substr(0, a.err.find('\n') + 1), c.said);
        EXPECT_EQ(a.out, "");
    }
}

// A value may also follow its option after "=", and options may stand before or after the operands.
TEST(SpirotoolAnswers, OptionsTakeTheirValueAfterABlankOrAnEqualsSign) {
    const Answer spaced = run({"predict", "--set", "ECCS", "--sex", "M", "--age", "40", "--height", "175"});
    ASSERT_EQ(spaced.status, 0) << spaced.err;
    const Answer joined = run({"predict", "--set=ECCS", "--sex=M", "--age=40", "--height=175"});
    EXPECT_EQ(joined.status, 0) << joined.err;
    EXPECT_EQ(joined.out, spaced.out);

    spiro::test::TempFolder folder;
    const Answer before = run({"db", "--tests", folder.path().string(), "list"});
    EXPECT_EQ(before.status, 0) << before.err;
    EXPECT_EQ(before.out, "patients=0\n");
}

// A wrong tests folder read as an empty database ("patients=0", exit 0).
TEST(SpirotoolAnswers, ADatabaseFolderThatIsNotThereExitsOne) {
    spiro::test::TempFolder folder;
    const std::string missing = (folder / "no such folder").string();
    const std::string file = (folder / "a file").string();
    spiro::test::write_file_bytes(file, {'x'});
    for (const std::string& tests : {missing, file}) {
        for (const char* action : {"list", "repair"}) {
            SCOPED_TRACE(std::string(action) + " " + tests);
            const Answer a = run({"db", action, "--tests", tests});
            EXPECT_EQ(a.status, 1);
            EXPECT_EQ(a.out, "");
            EXPECT_NE(a.err.find(tests), std::string::npos) << a.err;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(missing));  // not made by the repair either
    // An empty folder is an empty database.
    const Answer empty = run({"db", "list", "--tests", folder.path().string()});
    EXPECT_EQ(empty.status, 0) << empty.err;
    EXPECT_EQ(empty.out, "patients=0\n");
}

// Files the tool reads: anything but a regular file is refused at once with exit 1 (a stroke file was read
// through a plain stream, so a FIFO hung the tool).
TEST(SpirotoolAnswers, FileInputsThatAreNoRegularFilesAreRefusedAtOnce) {
    for (const spiro::test::NotAFile kind : spiro::test::kNotAFile) {
        SCOPED_TRACE(spiro::test::describe(kind));
        spiro::test::TempFolder folder;
        const std::string file = (folder / "input").string();
        spiro::test::put_not_a_file(file, kind);
        for (const std::vector<std::string>& args :
             std::vector<std::vector<std::string>>{{"session", "--device", "spiro100", file},
                                                   {"import", "show", file},
                                                   {"xls", "dump", file}}) {
            const Answer a = run(args);
            EXPECT_EQ(a.status, 1) << args[0] << ": " << a.err;
            EXPECT_NE(a.err.find(file), std::string::npos) << args[0] << ": " << a.err;
        }
    }
}

}  // namespace
}  // namespace spirotool
