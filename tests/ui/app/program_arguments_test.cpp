// The command line split before Qt sees it: the program's parameters, Qt's options, refused options.
#include "app/program_arguments.h"

#include <gtest/gtest.h>

namespace spiro::app {
namespace {

using Args = std::vector<std::string>;

TEST(ProgramArguments, QtGetsItsOwnOptionsWhereverTheyStandAndTheProgramTheRest) {
    struct Case {
        Args given;
        Args own;
        Args qt;
    };
    const Case cases[] = {
        {{}, {}, {}},
        {{"import", "p.txt", "r.txt", "f.txt", "lock", "formoff"},
         {"import", "p.txt", "r.txt", "f.txt", "lock", "formoff"},
         {}},
        // The start that aborted before: Qt's option among the practice system's parameters.
        {{"import", "-platform", "nothere", "r.txt", "f.txt"},
         {"import", "r.txt", "f.txt"},
         {"-platform", "nothere"}},
        {{"--style", "Fusion", "import", "p.txt", "-reverse", "r.txt", "f.txt"},
         {"import", "p.txt", "r.txt", "f.txt"},
         {"--style", "Fusion", "-reverse"}},
        {{"-display", ":1", "-qmljsdebugger=port:1234"}, {}, {"-display", ":1", "-qmljsdebugger=port:1234"}},
        // After "--" nothing is an option: a file may be named like one; "-" alone is no option.
        {{"import", "--", "-p.txt", "-platform", "f.txt"}, {"import", "-p.txt", "-platform", "f.txt"}, {}},
        {{"import", "-", "r.txt"}, {"import", "-", "r.txt"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.given));
        const ProgramArguments split = split_program_arguments(c.given);
        EXPECT_FALSE(split.refused.has_value());
        EXPECT_EQ(split.own, c.own);
        EXPECT_EQ(split.qt, c.qt);
    }
}

TEST(ProgramArguments, AnOptionOfNeitherIsRefusedByName) {
    const std::pair<Args, std::string> cases[] = {
        {{"--helpme"}, "--helpme"},
        {{"import", "p.txt", "-x", "f.txt"}, "-x"},
        {{"import", "p.txt", "r.txt", "f.txt", "-platform"}, "-platform"},  // Qt's, without its value
        {{"-geometry", "10x10", "--bogus", "--other"}, "--bogus"},          // the first one is named
    };
    for (const auto& [given, refused] : cases) {
        SCOPED_TRACE(::testing::PrintToString(given));
        const ProgramArguments split = split_program_arguments(given);
        ASSERT_TRUE(split.refused.has_value());
        EXPECT_EQ(*split.refused, refused);
        EXPECT_NE(refused_option_text(refused).find("unknown option " + refused), std::string::npos);
    }
}

}  // namespace
}  // namespace spiro::app
