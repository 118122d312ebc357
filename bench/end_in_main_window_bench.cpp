// End in the running program's own main window: the shell started as `main` starts it (the main window
// shown, offscreen, and the windows made after its first paint; the composite window only when shown), a
// test freshly recorded into its slot before each End (the simulated spirometer's blow played through the
// acquisition engine into a new record, the processor's caches then flushed by writing a buffer larger than
// them, none of it timed), then End at the sample limit
// as the acquisition tick calls it, timed until the main graph's paint box and the shown composite window
// have painted what End drew. Nothing drawn or allocated by one End is reused by the next but what the
// program itself keeps (its windows and surfaces).
// Goal: under 16 ms (one display frame) at 335 Hz (20,000 samples) and 1000 Hz (60,000 samples).
// The program's own probe of the same moment: SPIROMETER_PROBE_END=1 (app/end_probe.h).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <malloc.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/shell.h"
#include "bench_application.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/data_folder.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "simulated_blow.h"
#include "testing/testing_state.h"
#include "ui/testing/volume_time_window.h"
#include "workstation/workstation.h"

namespace {

// The running program over an empty home folder, started as `main` starts it.
struct RunningProgram {
    RunningProgram() {
        spiro::bench::application();
        home = std::filesystem::temp_directory_path() / ("spiro-end-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(home);
        setenv("SPIROMETER_HOME", (home / "spirometer").c_str(), 1);
        shell = std::make_unique<spiro::app::Shell>(
            ws, messages, time,
            spiro::app::ShellOptions{spiro::core::default_data_folder(), {}, std::nullopt}, [] {});
        shell->start();
        for (int i = 0; i < 20; ++i) QApplication::processEvents();  // laid out and first painted
    }
    ~RunningProgram() {
        shell.reset();
        unsetenv("SPIROMETER_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
    std::filesystem::path home;
    spiro::workstation::Workstation ws;
    spiro::platform::ScriptedMessages messages;
    spiro::platform::VirtualTime time;
    std::unique_ptr<spiro::app::Shell> shell;
};

// A new record in the slot of the next test, recorded from the simulated spirometer as the acquisition
// records it, and the flags of a test that is still running when it reaches the sample limit.
void record_test(spiro::workstation::Workstation& ws, int rate) {
    spiro::core::ses& session = ws.session;
    session.sample_rate = rate;
    session.test(session.next_test) = spiro::bench::record_simulated_blow(rate);
    ws.testing->test_running = 1;
    ws.testing->test_finished = 0;
    ws.testing->acquiring = 1;
}

// Writes a buffer larger than the processor's caches, so End meets the record and surfaces as cold as a
// minute of recording leaves them, and gives the heap's free memory back to the system: memory End takes
// then comes fresh from the system, page by page, as in the program (where a minute of other work lies
// between two Ends), not from the blocks the previous iteration has just freed.
void flush_caches_and_trim_heap() {
    static std::vector<char> buffer(64u << 20);
    for (std::size_t i = 0; i < buffer.size(); i += 64) buffer[i] = static_cast<char>(buffer[i] + 1);
    benchmark::DoNotOptimize(buffer.data());
    malloc_trim(0);
}

void BM_EndInMainWindow(benchmark::State& state) {
    const int rate = static_cast<int>(state.range(0));
    const bool composite_shown = state.range(1) == 1;
    RunningProgram program;
    spiro::app::Shell& shell = *program.shell;
    spiro::platform::SurfaceView& paint_box = shell.main_window().paint_box();
    // The composite window is made when the clinician first opens it: with it closed it does not exist and
    // End draws its picture into the main graph's surface only, as in the program.
    auto* composite = composite_shown ? shell.window<spiro::testing::VolumeTimeWindow>()
                                      : shell.windows().find<spiro::testing::VolumeTimeWindow>();
    if (composite_shown && composite != nullptr) composite->show();
    int main_paints = 0, composite_paints = 0;
    paint_box.on_painted([&] { ++main_paints; });
    if (composite != nullptr) composite->paint_box().on_painted([&] { ++composite_paints; });
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    int unpainted = 0;

    for (auto _ : state) {
        state.PauseTiming();
        program.ws.session->next_test = 1;
        record_test(program.ws, rate);
        flush_caches_and_trim_heap();
        const int main_before = main_paints, composite_before = composite_paints;
        state.ResumeTiming();

        const int test = program.ws.session->next_test;
        shell.devices()->hooks().analyse_at_sample_limit(test);
        program.ws.testing->test_finished = 1;
        QElapsedTimer waited;
        waited.start();
        while ((main_paints == main_before || (composite_shown && composite_paints == composite_before)) &&
               waited.elapsed() < 1000) {
            QApplication::processEvents();
        }
        if (main_paints == main_before) ++unpainted;
    }
    state.counters["curves"] = program.ws.session->test(1).curve_count;
    state.counters["unpainted"] = unpainted;
    paint_box.on_painted(nullptr);
    if (composite != nullptr) composite->paint_box().on_painted(nullptr);
}
BENCHMARK(BM_EndInMainWindow)
    ->ArgNames({"rate", "composite"})
    ->Args({335, 0})
    ->Args({335, 1})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
