// Cost per delivered input report on the simulated HID path: from the device model sending it, through
// the device object's queue, to the callback. Target: well under 10 us per report, so that the 1000 reports
// a second of a fast device take under 1 % of one core. "per_report" is the time per delivered report.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/hid/simulated_bus.h"
#include "platform/hid/simulated_controller.h"

namespace {

using spiro::platform::hid::ReportSink;
using spiro::platform::hid::SimulatedDeviceDescription;
using spiro::platform::hid::SimulatedDeviceModel;
using spiro::platform::hid::SimulatedHidBus;
using spiro::platform::hid::SimulatedHidController;
using std::chrono::milliseconds;

// Sends one 64-byte report every millisecond, like a sixty-five-byte spirometer at 1000 reports a second.
class EveryMillisecond : public SimulatedDeviceModel {
  public:
    SimulatedDeviceDescription description() const override {
        SimulatedDeviceDescription description;
        description.identity.product = "bench";
        return description;
    }
    void advance_to(milliseconds now, ReportSink& sink) override {
        report_[0] = static_cast<std::uint8_t>(now.count());
        sink.send(0, report_);
    }
    bool receive_output_report(milliseconds, std::span<const std::uint8_t>) override { return true; }

  private:
    std::uint8_t report_[64] = {};
};

class InlineDispatcher : public spiro::platform::UiDispatcher {
  public:
    void post(std::function<void()> task) override { task(); }
};

void add_per_report_counter(benchmark::State& state, std::int64_t reports) {
    state.SetItemsProcessed(reports);
    state.counters["per_report"] = benchmark::Counter(
        static_cast<double>(reports), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The deterministic path the program and the tests use: virtual time moves 1 ms, then the queue is pumped.
void BM_SimulatedPumpedDelivery(benchmark::State& state) {
    SimulatedHidBus bus;
    SimulatedHidController controller(bus);
    bus.attach(std::make_shared<EveryMillisecond>());
    auto device = controller.check_out(0);
    std::uint64_t checksum = 0;
    device->set_input_report_callback(
        [&](std::uint8_t, std::span<const std::uint8_t> data) { checksum += data[0]; });
    std::int64_t reports = 0;
    for (auto _ : state) {
        bus.advance(milliseconds(1));
        reports += static_cast<std::int64_t>(bus.pump());
    }
    benchmark::DoNotOptimize(checksum);
    add_per_report_counter(state, reports);
}
BENCHMARK(BM_SimulatedPumpedDelivery);

// The read-thread path of the hidraw backend, fed by the simulated queue: each report crosses to a read
// thread and is handed over (here inline) while the thread waits.
void BM_SimulatedReadThreadDelivery(benchmark::State& state) {
    InlineDispatcher dispatcher;
    SimulatedHidBus bus(SimulatedHidBus::Delivery::read_thread, dispatcher);
    SimulatedHidController controller(bus);
    bus.attach(std::make_shared<EveryMillisecond>());
    auto device = controller.check_out(0);
    std::atomic<std::int64_t> delivered{0};
    device->set_input_report_callback([&](std::uint8_t, std::span<const std::uint8_t>) {
        delivered.fetch_add(1, std::memory_order_release);
    });
    constexpr std::int64_t kBatch = 100;
    std::int64_t sent = 0;
    for (auto _ : state) {
        bus.advance(milliseconds(kBatch));
        sent += kBatch;
        while (delivered.load(std::memory_order_acquire) < sent) std::this_thread::yield();
    }
    device->set_input_report_callback(nullptr);
    add_per_report_counter(state, sent);
}
BENCHMARK(BM_SimulatedReadThreadDelivery);

}  // namespace
