// The program's own answers at the command line: --help and --version end the program with status 0 and
// print on standard output; any other parameters belong to the practice system and start the program.
#include "app/information_options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/data_folder.h"
#include "ui/report/about_module_loader.h"

namespace spiro::app {
namespace {

TEST(InformationOptions, HelpAndVersionAnswerAndEndTheProgram) {
    for (const char* option : {"--help", "-h"}) {
        std::ostringstream out;
        EXPECT_EQ(answer_information_option({option}, out), 0) << option;
        EXPECT_EQ(out.str(), help_text()) << option;
    }
    // The help names what a practice system passes and the two options.
    for (const char* named : {"import FILE RESULTS FLAG", "lock|unlock", "formon|formoff", "--version",
                              "SPIROMETER_HOME"}) {
        EXPECT_NE(help_text().find(named), std::string::npos) << named;
    }
    // The manual page's NAME line is the help's first line.
    EXPECT_EQ(help_text().rfind("spirometer - ", 0), 0u);

    std::ostringstream out;
    EXPECT_EQ(answer_information_option({"--version"}, out), 0);
    EXPECT_EQ(out.str(), "spirometer 2.53\nshare folder: " + core::installed_share_folder().string() +
                             "\ndata folder: " + core::default_data_folder().string() +
                             "\nAbout module: " + report::about_module_file().string() + "\n");
}

TEST(InformationOptions, OtherParametersStartTheProgramWithoutOutput) {
    const std::vector<std::vector<std::string>> starts = {
        {},
        {"import", "patient.txt", "results.txt", "flag.txt"},
        // Only the first parameter is an option: a practice system's file may be called anything.
        {"import", "--help", "results.txt", "flag.txt"},
        // Not ours: the start goes on and reports "Import Parmaters Incorrect." as before.
        {"--helpme"},
        {"HELP"},
    };
    for (const auto& args : starts) {
        std::ostringstream out;
        EXPECT_FALSE(answer_information_option(args, out).has_value()) << (args.empty() ? "" : args[0]);
        EXPECT_EQ(out.str(), "");
    }
}

}  // namespace
}  // namespace spiro::app
