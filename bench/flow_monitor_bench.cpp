// One redraw of the flow monitor's picture with a full minute of trace: the 60-second trace (2,011 points)
// and the 5-second trace (1,676 points) composed and drawn over the background with its grid. The
// acquisition tick redraws every 20 samples, which at 1000 Hz is every 20 ms; goal: under 4 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "bench_application.h"
#include "calibration/calibration_state.h"
#include "core/core_state.h"
#include "core/hardware_generation.h"
#include "device/device_state.h"
#include "platform/virtual_time.h"
#include "testing/flow_monitor.h"
#include "ui/testing/flow_monitor_window.h"
#include "workstation/workstation.h"
#include "workstation/workstation_flow_monitor.h"

namespace {

// A report whose four samples are `s` (report bytes 7..14).
spiro::device::RingSlot report_65(int s) {
    spiro::device::RingSlot slot{};
    for (int j = 0; j < 4; ++j) {
        slot[static_cast<std::size_t>(7 + 2 * j)] = static_cast<std::uint8_t>((4 * s) >> 6);
        slot[static_cast<std::size_t>(8 + 2 * j)] = static_cast<std::uint8_t>((4 * s) & 0x3F);
    }
    return slot;
}

void BM_FlowMonitorRedraw(benchmark::State& state) {
    spiro::bench::application();
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "spiro_bench_flow_monitor";
    fs::create_directories(folder);

    spiro::workstation::Workstation ws;
    ws.core->data_folder = folder;
    ws.device->link.hardware_version = spiro::core::kSixtyFiveByteGeneration;
    ws.calibration->ecoefa = 0.08;
    ws.calibration->icoefa = 0.08;
    spiro::platform::VirtualTime time;
    spiro::testing::FlowMonitor monitor(spiro::workstation::flow_monitor_parts(ws), time, nullptr);
    spiro::testing::MonitorSurface surface;
    surface.draw_grid(false, folder);
    monitor.set_long_trace(true);
    if (monitor.start(spiro::testing::kMonitorWidth, spiro::testing::kMonitorHeight)) {
        state.SkipWithError("the monitor log could not be created");
        return;
    }
    // Breathing for a little over a minute: 512 ± 100 counts with a four-second period.
    for (int r = 0; r < 5200; ++r) {
        const int s = r < 120 ? 512 : 512 + static_cast<int>(100 * std::sin(r * 4 * 2 * M_PI / (4 * 335)));
        monitor.report(report_65(s));
    }
    monitor.set_canvas(&surface);
    for (auto _ : state) {
        monitor.redraw();
        benchmark::DoNotOptimize(surface.image().constBits());
    }
    monitor.stop();
    fs::remove_all(folder);
}
BENCHMARK(BM_FlowMonitorRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
