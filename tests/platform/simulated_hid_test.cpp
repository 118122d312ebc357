// The HID layer over the simulated backend with pumped delivery: events, the device list, check-out,
// streaming, flush, unbinding and writes.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "counting_model.h"
#include "platform/hid/simulated_bus.h"
#include "platform/hid/simulated_controller.h"

namespace spiro::platform::hid {
namespace {

using std::chrono::milliseconds;
using test::CountingModel;
using test::report_counter;

// Logs the controller's events as text lines.
struct EventLog {
    // Lines appear in the order the callbacks ran.
    std::vector<std::string> lines;
    // The three callbacks are, in order, device change, arrival and removal. Arrival and removal
    // log the device's product string.
    ControllerEvents events() {
        return {[this] { lines.push_back("change"); },
                [this](const HidDevice& d) { lines.push_back("arrival " + d.product_string()); },
                [this](const HidDevice& d) { lines.push_back("removal " + d.product_string()); }};
    }
};

// Returns the product strings in the order enumerate visits the devices.
std::vector<std::string> listed_products(HidController& controller) {
    std::vector<std::string> products;
    controller.enumerate([&](int, const HidDevice& device) {
        products.push_back(device.product_string());
        return true;
    });
    return products;
}

// A bound device whose callback collects the counters of the reports it receives.
struct Bound {
    // The checked-out device, or null if check-out failed.
    std::shared_ptr<HidDevice> device;
    // The counters of the reports received, in the order they arrived.
    std::vector<std::uint32_t> counters;
};

// Checks out device 0 and binds a callback that records each report's counter. EXPECT_TRUE records
// a refused binding as a failure, but the Bound is still returned.
std::unique_ptr<Bound> bind_first(HidController& controller) {
    auto bound = std::make_unique<Bound>();
    bound->device = controller.check_out(0);
    // The callback captures the address of the vector, which lives in the heap object. That
    // address stays the same when the unique_ptr is returned; a reference to the local pointer
    // would not outlive this function.
    auto* counters = &bound->counters;
    EXPECT_TRUE(bound->device->set_input_report_callback(
        [counters](std::uint8_t, std::span<const std::uint8_t> data) {
            counters->push_back(report_counter(data));
        }));
    return bound;
}

// Byte 0 stays zero, and a report of length 0 or 1 gets no data byte. For example,
// output_report(65, 0x01) is 65 bytes with byte 1 set to 1.
std::vector<std::uint8_t> output_report(std::size_t length, std::uint8_t first_data_byte) {
    std::vector<std::uint8_t> report(length, 0);
    if (length > 1) report[1] = first_data_byte;
    return report;
}

// Attaching gives arrival then change, and detaching gives removal then change.
TEST(SimulatedHid, AttachAndDetachRaiseRemovalArrivalThenDeviceChange) {
    SimulatedHidBus bus;
    SimulatedHidController controller(bus);
    EventLog log;
    controller.set_events(log.events());

    const auto a = bus.attach(std::make_shared<CountingModel>("Cumbra spiro 100"));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"arrival Cumbra spiro 100", "change"}));
    bus.attach(std::make_shared<CountingModel>("Weather Station"));
    // Devices are listed in the order they were attached.
    EXPECT_EQ(listed_products(controller), (std::vector<std::string>{"Cumbra spiro 100", "Weather Station"}));

    log.lines.clear();
    bus.detach(a);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"removal Cumbra spiro 100", "change"}));
    EXPECT_EQ(listed_products(controller), (std::vector<std::string>{"Weather Station"}));

    // Nothing changed: no event.
    log.lines.clear();
    // When nothing on the bus has changed, polling raises no event, and detaching an id that is
    // already gone raises none either.
    controller.poll_changes();
    bus.detach(a);
    EXPECT_TRUE(log.lines.empty());
}

TEST(SimulatedHid, HandlersSeeTheNewListAndMayCheckDevicesOut) {
    SimulatedHidBus bus;
    SimulatedHidController controller(bus);
    std::shared_ptr<HidDevice> taken;
    // The change handler runs after the new device is listed, so check_out(0) inside it gets the
    // device just attached.
    controller.set_events({[&] { taken = controller.check_out(0); }, nullptr, nullptr});
    bus.attach(std::make_shared<CountingModel>("Cumbra spiro 100"));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->product_string(), "Cumbra spiro 100");
}

// A device attached before the controller existed is not counted until the first poll_changes,
// which then raises its arrival.
TEST(SimulatedHid, DevicesPresentBeforeTheControllerArriveAtItsFirstPoll) {
    SimulatedHidBus bus;
    bus.attach(std::make_shared<CountingModel>("Cumbra climate"));
    SimulatedHidController controller(bus);
    EventLog log;
    controller.set_events(log.events());
    EXPECT_EQ(controller.device_count(), 0);
    controller.poll_changes();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"arrival Cumbra climate", "change"}));
}

// Once a device is checked out, check_out at its index gives nullptr until the device is checked
// in, as do an index past the end and a negative index. check_in takes read-write access away and
// hands the same shared object out again.
TEST(SimulatedHid, CheckOutGivesADeviceToOneHolderUntilCheckedIn) {
    SimulatedHidBus bus;
    SimulatedHidController controller(bus);
    bus.attach(std::make_shared<CountingModel>("Cumbra spiro mobile"));

    auto device = controller.check_out(0);
    ASSERT_NE(device, nullptr);
    // The ids, version and 65-byte output report length are the values this model reports.
    EXPECT_EQ(device->vendor_id(), 0x1234);
    EXPECT_EQ(device->product_id(), 0x5678);
    EXPECT_EQ(device->version_number(), 0x0112);
    EXPECT_TRUE(device->has_read_write_access());
    EXPECT_EQ(device->output_report_length(), 65u);
    EXPECT_EQ(controller.check_out(0), nullptr);
    EXPECT_EQ(controller.check_out(1), nullptr);
    EXPECT_EQ(controller.check_out(-1), nullptr);

    controller.check_in(device);
    EXPECT_FALSE(device->has_read_write_access());
    EXPECT_EQ(controller.check_out(0), device);
}

// One report a millisecond for 10000 ms must give counters 0 to 9999 in order, with nothing
// dropped by the bus.
TEST(SimulatedHid, TenThousandStreamedReportsArriveInOrderWithNoneLost) {
    SimulatedHidBus bus;
    SimulatedHidController controller(bus);
    auto model = std::make_shared<CountingModel>("Cumbra spiro 100", milliseconds(1));
    bus.attach(model);
    auto bound = bind_first(controller);

    bus.run_for(milliseconds(10000));

    ASSERT_EQ(bound->counters.size(), 10000u);
    // ASSERT stops at the first counter out of place instead of logging thousands.
    for (std::uint32_t i = 0; i < 10000; ++i) ASSERT_EQ(bound->counters[i], i);
    EXPECT_EQ(bus.dropped_reports(), 0u);
}

TEST(SimulatedHid, ReportsOfSeveralDevicesArriveInTheOrderTheyWereSent) {
    SimulatedHidBus bus;
    SimulatedHidController controller(bus);
    bus.attach(std::make_shared<CountingModel>("first", milliseconds(2)));
    bus.attach(std::make_shared<CountingModel>("second", milliseconds(3)));
    std::vector<std::string> order;
    std::vector<std::shared_ptr<HidDevice>> devices;
    for (int i = 0; i < 2; ++i) {
        devices.push_back(controller.check_out(i));
        const std::string name = devices.back()->product_string();
        devices.back()->set_input_report_callback(
            [&order, name](std::uint8_t, std::span<const std::uint8_t>) { order.push_back(name); });
    }
    // Both queue up over 6 ms and are pumped at once: first at 2, 4, 6 ms, second at 3, 6 ms (the first
    // device sends first within a millisecond because it was attached first).
    bus.advance(milliseconds(6));
    // pump delivers the queued reports and returns how many: three from the first device and two
    // from the second make 5.
    EXPECT_EQ(bus.pump(), 5u);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "first", "first", "second"}));
}

TEST(SimulatedHid, FlushDropsWhatWasNotYetDelivered) {
    SimulatedHidBus bus;
    SimulatedHidController controller(bus);
    bus.attach(std::make_shared<CountingModel>("Cumbra spiro 100", milliseconds(4)));
    auto bound = bind_first(controller);

    bus.advance(milliseconds(40));  // reports 0..9 wait in the queue
    // The ten queued reports are thrown away, so the next pump has nothing to deliver.
    bound->device->flush_queue();
    EXPECT_EQ(bus.pump(), 0u);
    // The model keeps counting through the flush, so the report sent at 44 ms carries 10.
    bus.advance(milliseconds(4));
    bus.pump();
    EXPECT_EQ(bound->counters, (std::vector<std::uint32_t>{10}));
}

TEST(SimulatedHid, ClearingTheCallbackStopsDelivery) {
    SimulatedHidBus bus;
    SimulatedHidController controller(bus);
    bus.attach(std::make_shared<CountingModel>("Cumbra spiro 100", milliseconds(4)));
    auto bound = bind_first(controller);
    // Reports 0 and 1 are delivered at 4 and 8 ms; then reports 2 and 3 are queued at 12 and 16
    // ms.
    bus.run_for(milliseconds(8));
    bus.advance(milliseconds(8));  // two more wait when the callback goes

    // Clearing the callback also drops the reports already queued, so neither 2 nor 3 ever
    // arrives.
    ASSERT_TRUE(bound->device->set_input_report_callback(nullptr));
    EXPECT_FALSE(bound->device->has_input_report_callback());
    bus.run_for(milliseconds(100));
    EXPECT_EQ(bound->counters, (std::vector<std::uint32_t>{0, 1}));

    // Bound again, it receives only what the device sends from then on.
    bound->device->set_input_report_callback([&](std::uint8_t, std::span<const std::uint8_t> data) {
        // bound lives until the end of the test, so capturing it by reference is enough here.
        bound->counters.push_back(report_counter(data));
    });
    // The report sent at 120 ms, counter 29, is the first one after binding again.
    bus.run_for(milliseconds(4));
    // Reports 2 and 3 were queued when the callback went, 4..28 were sent while unbound (20..116 ms).
    EXPECT_EQ(bound->counters, (std::vector<std::uint32_t>{0, 1, 29}));
}

// Five reports are queued over 5 ms, but the callback unbinds at the first one, so pump delivers
// only that one.
TEST(SimulatedHid, ACallbackMayUnbindItsOwnDevice) {
    SimulatedHidBus bus;
    SimulatedHidController controller(bus);
    bus.attach(std::make_shared<CountingModel>("Cumbra spiro 100", milliseconds(1)));
    auto device = controller.check_out(0);
    int calls = 0;
    device->set_input_report_callback([&](std::uint8_t, std::span<const std::uint8_t>) {
        ++calls;
        device->set_input_report_callback(nullptr);
    });
    bus.advance(milliseconds(5));
    EXPECT_EQ(bus.pump(), 1u);
    EXPECT_EQ(calls, 1);
}

// The exception from the first device's callback stops its delivery after one call. The other
// device still gets all ten of its reports, and run_for returns normally.
TEST(SimulatedHid, AHandlerErrorEndsDeliveryToThatDeviceOnly) {
    SimulatedHidBus bus;
    SimulatedHidController controller(bus);
    bus.attach(std::make_shared<CountingModel>("failing", milliseconds(1)));
    bus.attach(std::make_shared<CountingModel>("working", milliseconds(1)));
    auto failing = controller.check_out(0);
    auto working = controller.check_out(1);
    int failing_calls = 0;
    int working_calls = 0;
    failing->set_input_report_callback([&](std::uint8_t, std::span<const std::uint8_t>) {
        ++failing_calls;
        throw std::runtime_error("handler error");
    });
    working->set_input_report_callback([&](std::uint8_t, std::span<const std::uint8_t>) { ++working_calls; });
    bus.run_for(milliseconds(10));
    EXPECT_EQ(failing_calls, 1);
    EXPECT_EQ(working_calls, 10);
}

// A 65-byte report is written in full. A nine-byte report to this 65-byte device is refused with 0
// written, and only the first report reaches the model.
TEST(SimulatedHid, WritesReachTheDeviceOnlyWithTheOutputReportLength) {
    SimulatedHidBus bus;
    SimulatedHidController controller(bus);
    auto model = std::make_shared<CountingModel>("Cumbra spiro 100");
    bus.attach(model);
    auto device = controller.check_out(0);

    const auto good = device->write_output_report(output_report(65, 0x01));
    EXPECT_TRUE(good.ok);
    EXPECT_EQ(good.written, 65u);
    // The nine-byte start command never reaches a sixty-five-byte device.
    const auto nine = device->write_output_report(output_report(9, 0x20));
    EXPECT_FALSE(nine.ok);
    EXPECT_EQ(nine.written, 0u);
    // The model records each report that reaches it.
    ASSERT_EQ(model->written.size(), 1u);
    EXPECT_EQ(model->written[0], output_report(65, 0x01));
}

// A write fails while the model refuses writes and succeeds once it accepts them. After detach it
// fails again, through the same device object.
TEST(SimulatedHid, AFailedWriteIsReported) {
    SimulatedHidBus bus;
    SimulatedHidController controller(bus);
    auto model = std::make_shared<CountingModel>("Cumbra spiro 100");
    model->accept_writes = false;
    const auto id = bus.attach(model);
    auto device = controller.check_out(0);
    EXPECT_FALSE(device->write_output_report(output_report(65, 0x01)).ok);

    model->accept_writes = true;
    EXPECT_TRUE(device->write_output_report(output_report(65, 0x01)).ok);
    bus.detach(id);
    EXPECT_FALSE(device->write_output_report(output_report(65, 0x01)).ok);
}

TEST(SimulatedHid, ADeviceOpenedWithoutWriteAccessIsListedButNotBound) {
    SimulatedHidBus bus;
    SimulatedHidController controller(bus);
    auto model = std::make_shared<CountingModel>("Cumbra spiro 100");
    // This changes the description the model gives before it is attached, so the device is opened
    // without write access.
    model->description_to_change().read_write_access = false;
    bus.attach(model);

    // A device without write access is still listed and can be checked out, but binding a callback
    // and writing both fail, and nothing reaches the model.
    EXPECT_EQ(listed_products(controller), (std::vector<std::string>{"Cumbra spiro 100"}));
    auto device = controller.check_out(0);
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->has_read_write_access());
    EXPECT_FALSE(device->set_input_report_callback([](std::uint8_t, std::span<const std::uint8_t>) {}));
    EXPECT_FALSE(device->has_input_report_callback());
    EXPECT_FALSE(device->write_output_report(output_report(65, 0x01)).ok);
    EXPECT_TRUE(model->written.empty());
}

TEST(SimulatedHid, ARemovedDeviceStaysValidForItsHolderButIsSilent) {
    SimulatedHidBus bus;
    SimulatedHidController controller(bus);
    const auto id = bus.attach(std::make_shared<CountingModel>("Cumbra spiro 100", milliseconds(1)));
    auto bound = bind_first(controller);
    // Three reports are queued by 3 ms.
    bus.advance(milliseconds(3));

    // After detach the holder's object stays usable: it reports being unplugged, has lost its
    // callback, and the queued reports are gone, so pump gives 0. Binding again is refused.
    bus.detach(id);
    EXPECT_FALSE(bound->device->is_plugged_in());
    EXPECT_FALSE(bound->device->has_input_report_callback());
    EXPECT_EQ(bus.pump(), 0u);
    EXPECT_FALSE(
        bound->device->set_input_report_callback([](std::uint8_t, std::span<const std::uint8_t>) {}));
    // Checking in the removed device leaves the controller with no devices.
    controller.check_in(bound->device);
    EXPECT_EQ(controller.device_count(), 0);
}

// Each controller checks out device 0 on its own, and both bound callbacks receive every report:
// counters 0, 1 and 2 at 2, 4 and 6 ms.
TEST(SimulatedHid, TwoControllersListTheSameDevicesAndBothReceiveItsReports) {
    SimulatedHidBus bus;
    SimulatedHidController spirometers(bus);
    SimulatedHidController climate(bus);
    bus.attach(std::make_shared<CountingModel>("Cumbra climate", milliseconds(2)));
    auto one = bind_first(spirometers);
    auto two = bind_first(climate);
    bus.run_for(milliseconds(6));
    EXPECT_EQ(one->counters, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(two->counters, one->counters);
}

TEST(SimulatedHid, ControllersThatOutliveTheBusLoseTheirDevices) {
    auto bus = std::make_unique<SimulatedHidBus>();
    SimulatedHidController controller(*bus);
    EventLog log;
    controller.set_events(log.events());
    bus->attach(std::make_shared<CountingModel>("Cumbra spiro 100"));
    auto device = controller.check_out(0);
    // Only the events caused by the bus going away are compared below.
    log.lines.clear();

    // Destroying the bus raises removal and change on the controller that outlives it. The device
    // it handed out then reports being unplugged and refuses writes, and a later poll finds no
    // devices.
    bus.reset();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"removal Cumbra spiro 100", "change"}));
    EXPECT_FALSE(device->is_plugged_in());
    EXPECT_FALSE(device->write_output_report(output_report(65, 0)).ok);
    controller.poll_changes();
    EXPECT_EQ(controller.device_count(), 0);
}

}  // namespace
}  // namespace spiro::platform::hid
