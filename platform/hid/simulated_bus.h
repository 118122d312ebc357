#pragma once
// The simulated backend's stand-in for the USB bus: it hosts simulated device models, attaches and
// detaches them at any moment, and runs them in virtual time of its own. Controllers
// (simulated_controller.h) list what is attached, exactly as the hidraw backend lists real devices.
//
// Delivery of input reports comes in two kinds:
// - pumped (the default): reports wait in each device object's input queue until pump() hands them to their
//   callbacks on the calling thread, in the order the devices sent them. Deterministic: the program's
//   wait service (or a test) calls advance_to(now) and pump() at each processing of events.
// - read_thread: every bound device object gets a read thread that hands reports over through a
//   dispatcher, the same read thread the hidraw backend uses.
//
// Everything except the read threads runs on one thread (the user-interface thread): attaching, moving
// time, writing. A dispatcher that runs callbacks on the read thread (tests) therefore needs callbacks that
// do not write to the device. The bus should outlive its controllers; a controller that outlives it loses
// its devices (with Removal events).
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/hid/simulated_device_model.h"
#include "platform/hid/simulated_input_queue.h"
#include "platform/ui_dispatcher.h"

namespace spiro::platform::hid {

class SimulatedHidController;

class SimulatedHidBus {
  public:
    enum class Delivery { pumped, read_thread };
    using AttachmentId = int;
    // Reports one device object keeps before it drops new ones (the kernel keeps 64 per reader; the
    // simulation keeps more because a test may let a lot of virtual time pass before it pumps).
    static constexpr std::size_t kInputQueueCapacity = 4096;

    SimulatedHidBus() = default;
    // With read_thread delivery, `dispatcher` hands reports to the user-interface thread; it must outlive
    // the bus.
    SimulatedHidBus(Delivery delivery, UiDispatcher& dispatcher);
    ~SimulatedHidBus();
    SimulatedHidBus(const SimulatedHidBus&) = delete;
    SimulatedHidBus& operator=(const SimulatedHidBus&) = delete;

    // Plugging in and out; every controller raises its events before these return.
    AttachmentId attach(std::shared_ptr<SimulatedDeviceModel> model);
    void detach(AttachmentId id);
    bool is_attached(AttachmentId id) const;

    std::chrono::milliseconds now() const { return now_; }
    // Moves virtual time on to `now` in steps of 1 ms; at each step every attached device sends what
    // falls due. Steps at which no device has anything due are left out (see
    // SimulatedDeviceModel::next_step_due): what is sent, and at which step, stays the same. A time at or
    // before now() changes nothing.
    void advance_to(std::chrono::milliseconds now);
    void advance(std::chrono::milliseconds duration) { advance_to(now_ + duration); }
    // Pumped delivery: hands every queued report to its callback, oldest first; returns how many.
    std::size_t pump();
    // Pumped delivery: 1 ms of virtual time, then pump(), over and over.
    void run_for(std::chrono::milliseconds duration);

    // Reports dropped because a device object's queue was full.
    std::uint64_t dropped_reports() const;

  private:
    friend class SimulatedHidController;
    friend class SimulatedHidDevice;

    struct Attachment {
        AttachmentId id;
        std::shared_ptr<SimulatedDeviceModel> model;
        SimulatedDeviceDescription description;
    };
    struct Listener {
        AttachmentId attachment;
        std::shared_ptr<SimulatedInputQueue> queue;
        InputReportCallback callback;  // pumped delivery only
        bool active = true;            // false once its callback threw
    };
    class Sink;

    // For controllers.
    void add_controller(SimulatedHidController* controller);
    void remove_controller(SimulatedHidController* controller);
    std::vector<AttachmentId> attachment_ids() const;
    const SimulatedDeviceDescription* description(AttachmentId id) const;
    // For device objects.
    std::shared_ptr<Listener> listen(AttachmentId id, InputReportCallback callback);
    void stop_listening(const std::shared_ptr<Listener>& listener);
    bool write(AttachmentId id, std::span<const std::uint8_t> report);
    Delivery delivery() const { return delivery_; }
    UiDispatcher* dispatcher() const { return dispatcher_; }

    void send(AttachmentId id, std::uint8_t report_id, std::span<const std::uint8_t> data);
    void notify_controllers();
    // The next step at which an attached device has something due, at the earliest now_ + 1 ms.
    std::chrono::milliseconds next_step() const;
    const Attachment* find(AttachmentId id) const;

    Delivery delivery_ = Delivery::pumped;
    UiDispatcher* dispatcher_ = nullptr;
    std::chrono::milliseconds now_{0};
    AttachmentId next_id_ = 1;
    std::uint64_t next_sequence_ = 1;
    std::vector<Attachment> attachments_;
    std::vector<std::shared_ptr<Listener>> listeners_;
    std::vector<SimulatedHidController*> controllers_;
    std::uint64_t dropped_by_gone_listeners_ = 0;
};

}  // namespace spiro::platform::hid
