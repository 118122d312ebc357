// spirotool results as a practice system's set-up is tried at the command line: a results or flag path that
// names one of the program's files, a FIFO or a folder is refused with exit 1, nothing on the output, and
// every file of the data folder and of the practice system's folder byte for byte as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "command_dispatch.h"
#include "support/temp_folder.h"

namespace spirotool::spirotool_results_test {
namespace {

namespace fs = std::filesystem;

struct Answer {
    int status = 0;
    std::string out, err;
};

Answer run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    Answer a;
    a.status = dispatch(args, out, err);
    a.out = out.str();
    a.err = err.str();
    return a;
}

// Every entry under `folder`: a regular file with its bytes, anything else by its kind.
std::map<std::string, std::string> everything(const fs::path& folder) {
    std::map<std::string, std::string> all;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(e.path(), folder).string();
        if (e.is_regular_file()) {
            std::ifstream in(e.path(), std::ios::binary);
            all[name] = std::string(std::istreambuf_iterator<char>(in), {});
        } else {
            all[name] = "(kind " + std::to_string(static_cast<int>(e.symlink_status().type())) + ")";
        }
    }
    return all;
}

// The path of the saved consultation that `session --save` printed.
fs::path saved_consultation(const Answer& a) {
    const std::string key = "consultation_file=";
    const auto at = a.out.find(key);
    if (at == std::string::npos) return {};
    const auto end = a.out.find('\n', at);
    return a.out.substr(at + key.size(), end - at - key.size());
}

class SpirotoolResults : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(practice);
        // Two patients saved as the program saves them: consultations and the index in the tests folder.
        const Answer jane = run({"session", "--device", "spiro100", "--patient", "Doe,Jane,05031960,F,165,60",
                                 "--save", data.string(), "forced:3.2,6", "forced:3.25,6.1"});
        ASSERT_EQ(jane.status, 0) << jane.err;
        const Answer max = run({"session", "--device", "spiro100", "--date", "06032024", "--patient",
                                "Roe,Max,01121999,M,180,80", "--save", data.string(), "forced:4.2,8",
                                "forced:4.25,8.1"});
        ASSERT_EQ(max.status, 0) << max.err;
        jane_file = saved_consultation(jane);
        max_file = saved_consultation(max);
        ASSERT_TRUE(fs::is_regular_file(jane_file)) << jane.out;
        ASSERT_TRUE(fs::is_regular_file(max_file)) << max.out;
        ASSERT_TRUE(fs::is_regular_file(data / "tests" / "index.idx"));
        ASSERT_EQ(::mkfifo((practice / "pipe").c_str(), 0600), 0);
        fs::create_directory(practice / "folder");
        // The tool reads the data folder's settings (where its tests and reports folders are) from here.
        ::setenv("SPIROMETER_HOME", data.c_str(), 1);
    }
    void TearDown() override { ::unsetenv("SPIROMETER_HOME"); }

    spiro::test::TempFolder temp;
    fs::path data = temp / "data";
    fs::path practice = temp / "practice";
    fs::path jane_file, max_file;
};

TEST_F(SpirotoolResults, PathsThatNameTheProgramsFilesAFifoOrAFolderAreRefusedAndEveryFileStays) {
    const fs::path index = data / "tests" / "index.idx";
    const fs::path ok = practice / "results.txt";
    struct Case {
        const char* what;
        fs::path out, flag;
        const char* says;  // part of the message on standard error
    };
    const Case cases[] = {
        {"another patient's consultation as results, the index as flag", jane_file, index, "tests folder"},
        {"the index as flag", ok, index, "tests folder"},
        {"a FIFO as results", practice / "pipe", {}, "is a FIFO"},
        {"a FIFO as flag", ok, practice / "pipe", "is a FIFO"},
        {"a folder as results", practice / "folder", {}, "is a folder"},
        {"a folder as flag", ok, practice / "folder", "is a folder"},
        {"a flag in a missing folder", ok, practice / "missing" / "flag.txt", "No such file or directory"},
        {"a flag under a FIFO", ok, practice / "pipe" / "flag.txt", "Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto data_before = everything(data);
        const auto practice_before = everything(practice);
        std::vector<std::string> args{"results", "--consultation", max_file.string(), "--out",
                                      c.out.string()};
        if (!c.flag.empty()) args.insert(args.end(), {"--flag", c.flag.string()});
        const Answer a = run(args);
        EXPECT_EQ(a.status, 1);
        EXPECT_EQ(a.out, "");
        EXPECT_NE(a.err.find(c.says), std::string::npos) << a.err;
        EXPECT_EQ(everything(data), data_before);
        EXPECT_EQ(everything(practice), practice_before);
    }
    EXPECT_TRUE(fs::is_fifo(practice / "pipe"));
    EXPECT_TRUE(fs::is_directory(practice / "folder"));

    // The practice system's own folder takes both files.
    const Answer a = run({"results", "--consultation", max_file.string(), "--out", ok.string(), "--flag",
                          (practice / "flag.txt").string()});
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_TRUE(fs::is_regular_file(ok));
    EXPECT_TRUE(fs::is_regular_file(practice / "flag.txt"));
}

}  // namespace
}  // namespace spirotool::spirotool_results_test
