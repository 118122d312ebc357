#pragma once
// A timing probe of start-up in the running program, on when $SPIROMETER_PROBE_STARTUP is set (to anything
// but empty or 0): at the first paint of the main window (once it was handed to the screen) it writes one
// line to the standard error output, and with the value "quit" it ends the program then:
//
//   Start-up probe: painted 231.0 ms after the process started; processor 180.2 ms; clock 1765683000.1234
//
// The time since the process started is counted by the kernel in steps of 10 ms; the clock (seconds since
// 1970, the wall clock) lets a script take the time from its own launch of the program instead, to the
// nanosecond (scripts/measure-startup.sh). The processor time is that of all the program's threads. The bare
// baseline (bench/baseline/bare_window.cpp) writes the same line.
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace spiro::app {

inline constexpr const char* kStartupProbeVariable = "SPIROMETER_PROBE_STARTUP";

enum class StartupProbe { off, report, report_and_quit };

inline StartupProbe startup_probe_wanted() {
    const char* value = std::getenv(kStartupProbeVariable);
    if (value == nullptr || std::string_view(value).empty() || std::string_view(value) == "0")
        return StartupProbe::off;
    return std::string_view(value) == "quit" ? StartupProbe::report_and_quit : StartupProbe::report;
}

// Milliseconds since the process started, from the kernel's start time (field 22 of /proc/self/stat, in
// clock ticks since boot); -1 where it cannot be read.
inline double milliseconds_since_process_start() {
    std::ifstream stat_file("/proc/self/stat");
    std::string stat;
    std::getline(stat_file, stat);
    const std::size_t name_end = stat.rfind(')');  // the program name may hold spaces
    if (name_end == std::string::npos) return -1;
    std::istringstream fields(stat.substr(name_end + 2));
    std::string field;
    for (int n = 3; n <= 22 && fields >> field; ++n) {
        if (n != 22) continue;
        timespec boot{};
        ::clock_gettime(CLOCK_BOOTTIME, &boot);
        const double started_ms = std::stod(field) * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
        const double now_ms =
            static_cast<double>(boot.tv_sec) * 1000.0 + static_cast<double>(boot.tv_nsec) / 1e6;
        return now_ms - started_ms;
    }
    return -1;
}

inline void write_startup_probe_line() {
    timespec cpu{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    timespec wall{};
    ::clock_gettime(CLOCK_REALTIME, &wall);
    std::fprintf(stderr,
                 "Start-up probe: painted %.1f ms after the process started; processor %.1f ms; "
                 "clock %lld.%09ld\n",
                 milliseconds_since_process_start(),
                 static_cast<double>(cpu.tv_sec) * 1000.0 + static_cast<double>(cpu.tv_nsec) / 1e6,
                 static_cast<long long>(wall.tv_sec), wall.tv_nsec);
    std::fflush(stderr);
}

}  // namespace spiro::app
