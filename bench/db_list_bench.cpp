// `spirotool db list` over a real tests folder of 10,000 and of 50,000 consultations (three a patient, each a
// consultation file as the program writes it), run as the tool runs it: the patient list (index lock, folder
// listing, index records), then each patient's consultations in order. Each iteration starts cold: the
// consultation files and the index are dropped from the page cache first (outside the timing). The folders
// are made once per run of the program, outside the timing, and removed at its end.
//   BM_DbList: the index is in line with the folder, as after any earlier list.
//   BM_DbListRebuildingIndex: the index is removed first, so the list rebuilds it from the files.
// The counter per_consultation is the time of one list divided by the consultations listed: about the same
// at both sizes when the cost grows linearly. The counter peak_MB is the memory the tool holds at its peak
// (its largest resident set, in MB of 2^20 bytes) over one more list of the same folder, cold and
// untimed, made by the built `spirotool` program itself in a process of its own: the whole program as a
// user starts it, without this benchmark's own memory. Unlike the time, it does not depend on the load.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "core/consultation_file.h"
#include "core/consultation_store.h"
#include "patients/consultation_index.h"
#include "patients/consultation_name.h"

int spirotool_db(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

namespace {

namespace fs = std::filesystem;

constexpr int kPerPatient = 3;

// A stream that counts what is written and keeps none of it: the list's output costs its formatting only.
class CountingBuffer : public std::streambuf {
  public:
    std::size_t count = 0;

  protected:
    int_type overflow(int_type c) override {
        ++count;
        return c;
    }
    std::streamsize xsputn(const char*, std::streamsize n) override {
        count += static_cast<std::size_t>(n);
        return n;
    }
};

// The consultation of patient `i / 3`, its `i % 3`-th consultation (a day apart), no tests.
spiro::core::ses consultation(int i) {
    spiro::core::ses s;
    s.sample_rate = 335;
    s.last_name = fmt::format("Patient{:05}", i / kPerPatient);
    s.first_name = "Anna";
    s.sex = static_cast<std::uint8_t>(i / kPerPatient % 2);
    s.birth_day = 1 + i / kPerPatient % 28;
    s.birth_month = 1 + i / kPerPatient % 12;
    s.birth_year = 1940 + i / kPerPatient % 60;
    s.patient_key = spiro::patients::patient_key(s.birth_day, s.birth_month, s.birth_year, s.sex);
    s.consult_year = s.test_year = 2024;
    s.consult_month = s.test_month = 3;
    s.consult_day = s.test_day = static_cast<std::uint16_t>(3 - i % kPerPatient);  // listed newest first
    s.consult_hour = 9;
    s.height_cm = 170;
    s.weight_kg = 70;
    s.reference = "ERS93";
    return s;
}

// The tests folders made in this run, by size, removed at the end.
struct Folders {
    std::map<int, fs::path> made;
    ~Folders() {
        for (const auto& [size, folder] : made) {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    }
};

// A tests folder of `count` consultation files under their canonical names (written without waiting for the
// disk: they are the benchmark's input, not what it times), or empty when one cannot be written.
fs::path tests_folder(int count) {
    static Folders folders;
    if (const auto found = folders.made.find(count); found != folders.made.end()) return found->second;
    std::string pattern = (fs::temp_directory_path() / "spiro-bench-db-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    const fs::path folder = pattern;
    folders.made[count] = folder;
    const spiro::patients::MonthTexts months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const spiro::core::ConsultationWriteInputs inputs;
    for (int i = 0; i < count; ++i) {
        const spiro::core::ses s = consultation(i);
        const auto fields = spiro::core::derive_written_fields(s, inputs);
        const auto image =
            spiro::core::build_consultation_image(s, spiro::core::TestType::fvc, fields, inputs);
        const fs::path file = spiro::patients::consultation_path(folder, s, "", months).path;
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return {};
        const auto& bytes = image.bytes();
        const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        ::close(fd);
        if (!written) return {};
    }
    return folder;
}

// Drops the folder's files from the page cache, so that the list reads them from the disk.
void make_cold(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

bool list_once(const fs::path& folder, benchmark::State& state) {
    CountingBuffer buffer;
    std::ostream out(&buffer);
    std::ostringstream err;
    if (spirotool_db({"list", "--tests", folder.string()}, out, err) != 0) {
        state.SkipWithError(("db list failed: " + err.str()).c_str());
        return false;
    }
    benchmark::DoNotOptimize(buffer.count);
    return true;
}

// The high-water mark of the resident set (VmHWM in /proc/PID/status), in bytes; nothing when not found.
std::optional<double> resident_high_water(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) * 1024.0;  // in kB
    }
    return std::nullopt;
}

// The largest resident set, in bytes, of one `spirotool db list` of `folder`, run as a process of its own
// with its output thrown away; nothing when it cannot be run or does not end with status 0. The child's
// ru_maxrss would not do: it keeps the high-water mark of the memory it had before its exec, which is this
// benchmark's own. So the child is traced, stopped on its way out, and its own mark (that of the program
// it became) is read then.
std::optional<double> peak_of_tool_list(const fs::path& folder) {
    std::vector<std::string> args = {SPIRO_SPIROTOOL_PROGRAM, "db", "list", "--tests", folder.string()};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0 || ::dup2(null, STDOUT_FILENO) < 0 || ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(127);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    std::optional<double> peak;
    bool first_stop = true;
    int status = 0;
    while (true) {
        if (::waitpid(child, &status, 0) < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) break;
        int deliver = 0;
        if (first_stop) {
            // Stopped at its exec: from here it is stopped once more, as it exits, and is killed with us.
            first_stop = false;
            ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
        } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            peak = resident_high_water(child);
        } else {
            deliver = WSTOPSIG(status);  // a signal of its own: passed on
        }
        ::ptrace(PTRACE_CONT, child, nullptr, deliver);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return peak;
}

void run_lists(benchmark::State& state, bool rebuild_index) {
    const int count = static_cast<int>(state.range(0));
    const fs::path folder = tests_folder(count);
    if (folder.empty()) {
        state.SkipWithError("the tests folder could not be written");
        return;
    }
    // The first list makes the index; every list after it finds it in line.
    if (!list_once(folder, state)) return;
    for (auto _ : state) {
        state.PauseTiming();
        if (rebuild_index) fs::remove(folder / spiro::patients::kIndexFileName);
        make_cold(folder);
        state.ResumeTiming();
        if (!list_once(folder, state)) return;
    }
    using benchmark::Counter;
    state.counters["per_consultation"] =
        Counter(count, Counter::kIsIterationInvariantRate | Counter::kInvert);

    // After the timed loop, so nothing of it is timed.
    if (rebuild_index) fs::remove(folder / spiro::patients::kIndexFileName);
    make_cold(folder);
    const std::optional<double> peak = peak_of_tool_list(folder);
    if (!peak) {
        state.SkipWithError("spirotool db list could not be run for its peak");
        return;
    }
    state.counters["peak_MB"] = *peak / (1024.0 * 1024.0);
}

void BM_DbList(benchmark::State& state) {
    run_lists(state, false);
}
BENCHMARK(BM_DbList)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_DbListRebuildingIndex(benchmark::State& state) {
    run_lists(state, true);
}
BENCHMARK(BM_DbListRebuildingIndex)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
