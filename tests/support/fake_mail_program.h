#pragma once
// A stand-in for a sendmail-compatible program: a shell script in a test folder that stores, for its n-th
// call, its arguments (one a line) in args<n> and what it read on its standard input in message<n>, writes a
// chosen complaint on its standard error, and then exits with a chosen status.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace spiro::test {

class FakeMailProgram {
  public:
    // `folder` receives the script (under `name`) and the recorded calls.
    explicit FakeMailProgram(const std::filesystem::path& folder, int exit_status = 0,
                             const std::string& name = "fake sendmail", const std::string& complaint = "")
        : folder_(folder), script_(folder / name) {
        std::ofstream out(script_);
        out << "#!/bin/sh\n"
            << "dir='" << folder_.string() << "'\n"
            << "n=$(cat \"$dir/count\" 2>/dev/null || echo 0)\n"
            << "n=$((n + 1))\n"
            << "echo \"$n\" > \"$dir/count\"\n"
            << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$dir/args$n\"\n"
            << "cat > \"$dir/message$n\"\n";
        if (!complaint.empty()) out << "echo '" << complaint << "' >&2\n";  // no single quote in it
        out << "exit " << exit_status << "\n";
        out.close();
        std::filesystem::permissions(script_, std::filesystem::perms::owner_all);
    }

    const std::filesystem::path& path() const { return script_; }

    int calls() const {
        std::ifstream in(folder_ / "count");
        int n = 0;
        in >> n;
        return n;
    }
    // The arguments and the message of call n (1-based).
    std::vector<std::string> arguments(int n) const {
        std::ifstream in(folder_ / ("args" + std::to_string(n)));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::string message(int n) const {
        std::ifstream in(folder_ / ("message" + std::to_string(n)), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

  private:
    std::filesystem::path folder_;
    std::filesystem::path script_;
};

}  // namespace spiro::test
