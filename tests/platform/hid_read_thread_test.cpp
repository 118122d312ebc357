// The read thread that both backends use, driven by the simulated backend in read-thread delivery: reports
// in order across the thread hand-over, flush, unbinding (which must end the thread without a deadlock,
// even while a hand-over waits for the user-interface thread) and a failing handler.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "counting_model.h"
#include "platform/hid/simulated_bus.h"
#include "platform/hid/simulated_controller.h"
#include "test_dispatchers.h"

namespace spiro::platform::hid {
namespace {

using std::chrono::milliseconds;
using test::CountingModel;
using test::HeldDispatcher;
using test::InlineDispatcher;
using test::report_counter;

// A counting spirometer (a report every `period`) on a bus that delivers on a read thread and hands the
// reports over through `Dispatcher`, and the spirometer checked out; a test names the parts with
// `auto& [dispatcher, bus, controller, id, device] = rig;`.
template <typename Dispatcher>
struct ReadThreadRig {
    explicit ReadThreadRig(milliseconds period = milliseconds(1))
        : id(bus.attach(std::make_shared<CountingModel>("Cumbra spiro 100", period))),
          device(controller.check_out(0)) {}

    Dispatcher dispatcher;
    SimulatedHidBus bus{SimulatedHidBus::Delivery::read_thread, dispatcher};
    SimulatedHidController controller{bus};
    SimulatedHidBus::AttachmentId id;
    std::shared_ptr<HidDevice> device;
};

// Collects counters from whichever thread runs the callback.
class Collector {
  public:
    InputReportCallback callback() {
        return [this](std::uint8_t, std::span<const std::uint8_t> data) {
            {
                std::lock_guard lock(mutex_);
                counters_.push_back(report_counter(data));
            }
            arrived_.notify_all();
        };
    }
    bool wait_for(std::size_t count, milliseconds timeout = milliseconds(10000)) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, timeout, [&] { return counters_.size() >= count; });
    }
    std::vector<std::uint32_t> counters() {
        std::lock_guard lock(mutex_);
        return counters_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::uint32_t> counters_;
};

TEST(HidReadThread, TenThousandStreamedReportsArriveInOrderWithNoneLost) {
    ReadThreadRig<InlineDispatcher> rig;
    auto& [dispatcher, bus, controller, id, device] = rig;
    Collector collector;
    ASSERT_TRUE(device->set_input_report_callback(collector.callback()));

    // In slices far below the queue's capacity, so that the reader never has to keep pace with a burst.
    for (int slice = 1; slice <= 100; ++slice) {
        bus.advance(milliseconds(100));
        ASSERT_TRUE(collector.wait_for(static_cast<std::size_t>(slice) * 100));
    }
    const auto counters = collector.counters();
    ASSERT_EQ(counters.size(), 10000u);
    for (std::uint32_t i = 0; i < 10000; ++i) ASSERT_EQ(counters[i], i);
    EXPECT_EQ(bus.dropped_reports(), 0u);
    device->set_input_report_callback(nullptr);
}

TEST(HidReadThread, ClearingTheCallbackEndsTheThreadBeforeItReturns) {
    ReadThreadRig<InlineDispatcher> rig;
    auto& [dispatcher, bus, controller, id, device] = rig;
    std::atomic<bool> cleared{false};
    std::atomic<int> late_calls{0};
    Collector collector;
    auto collect = collector.callback();
    device->set_input_report_callback([&](std::uint8_t id, std::span<const std::uint8_t> data) {
        if (cleared) ++late_calls;
        collect(id, data);
    });
    bus.advance(milliseconds(50));
    ASSERT_TRUE(collector.wait_for(1));

    ASSERT_TRUE(device->set_input_report_callback(nullptr));
    cleared = true;
    bus.advance(milliseconds(50));
    std::this_thread::sleep_for(milliseconds(20));
    EXPECT_EQ(late_calls, 0);
    EXPECT_FALSE(device->has_input_report_callback());
}

TEST(HidReadThread, ClearingWhileAHandOverWaitsForTheUserInterfaceThreadDoesNotDeadlock) {
    ReadThreadRig<HeldDispatcher> rig;
    auto& [dispatcher, bus, controller, id, device] = rig;
    int calls = 0;
    device->set_input_report_callback([&](std::uint8_t, std::span<const std::uint8_t>) { ++calls; });
    bus.advance(milliseconds(10));
    ASSERT_TRUE(dispatcher.wait_for_task());  // the read thread now waits for this hand-over

    device->set_input_report_callback(nullptr);  // returns although the hand-over never ran
    dispatcher.run_pending();                    // the stale hand-over finds nothing to deliver
    EXPECT_EQ(calls, 0);
}

TEST(HidReadThread, ACallbackOnTheUserInterfaceThreadMayUnbindItsOwnDevice) {
    ReadThreadRig<HeldDispatcher> rig;
    auto& [dispatcher, bus, controller, id, device] = rig;
    int calls = 0;
    device->set_input_report_callback([&](std::uint8_t, std::span<const std::uint8_t>) {
        ++calls;
        device->set_input_report_callback(nullptr);
    });
    bus.advance(milliseconds(10));
    ASSERT_TRUE(dispatcher.wait_for_task());
    dispatcher.run_pending();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(device->has_input_report_callback());
}

TEST(HidReadThread, FlushDropsTheWaitingHandOverAndTheQueue) {
    ReadThreadRig<HeldDispatcher> rig{milliseconds(4)};
    auto& [dispatcher, bus, controller, id, device] = rig;
    std::vector<std::uint32_t> counters;
    device->set_input_report_callback(
        [&](std::uint8_t, std::span<const std::uint8_t> data) { counters.push_back(report_counter(data)); });

    bus.advance(milliseconds(40));  // report 0 waits for its hand-over, 1..9 in the queue
    ASSERT_TRUE(dispatcher.wait_for_task());
    device->flush_queue();
    dispatcher.run_pending();
    EXPECT_TRUE(counters.empty());

    bus.advance(milliseconds(4));
    ASSERT_TRUE(dispatcher.wait_for_task());
    dispatcher.run_pending();
    EXPECT_EQ(counters, (std::vector<std::uint32_t>{10}));
}

TEST(HidReadThread, AHandlerErrorEndsTheReadThread) {
    ReadThreadRig<InlineDispatcher> rig;
    auto& [dispatcher, bus, controller, id, device] = rig;
    std::atomic<int> calls{0};
    device->set_input_report_callback([&](std::uint8_t, std::span<const std::uint8_t>) {
        ++calls;
        throw std::runtime_error("handler error");
    });
    bus.advance(milliseconds(20));
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_EQ(calls, 1);
    // The callback stays installed (the program resets the link when reports stop); clearing still works.
    EXPECT_TRUE(device->has_input_report_callback());
    EXPECT_TRUE(device->set_input_report_callback(nullptr));
}

TEST(HidReadThread, DetachingABoundDeviceEndsItsThread) {
    ReadThreadRig<InlineDispatcher> rig;
    auto& [dispatcher, bus, controller, id, device] = rig;
    Collector collector;
    device->set_input_report_callback(collector.callback());
    bus.advance(milliseconds(5));
    ASSERT_TRUE(collector.wait_for(5));
    bus.detach(id);
    EXPECT_FALSE(device->has_input_report_callback());
    EXPECT_FALSE(device->is_plugged_in());
}

}  // namespace
}  // namespace spiro::platform::hid
