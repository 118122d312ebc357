/*
 * Keeps the attached device models, one listener with its own input queue per reading device
 * object, and the controllers that mirror the attachment list. A model sends through a Sink, which
 * tags each report with its attachment id and fans it out to that attachment's active listeners
 * under one global sequence number. In pumped delivery pump() takes reports across all queues in
 * sequence order and runs their callbacks; in read-thread delivery listeners carry no callback and
 * a reader drains the queue. Attach and detach poll every controller before returning.
 */
#include "platform/hid/simulated_bus.h"

#include <algorithm>

#include "platform/hid/simulated_controller.h"

namespace spiro::platform::hid {

class SimulatedHidBus::Sink : public ReportSink {
  public:
    Sink(SimulatedHidBus& bus, AttachmentId id) : bus_(bus), id_(id) {}
    void send(std::uint8_t report_id, std::span<const std::uint8_t> data) override {
        bus_.send(id_, report_id, data);
    }

  private:
    SimulatedHidBus& bus_;
    AttachmentId id_;
};

SimulatedHidBus::SimulatedHidBus(Delivery delivery, UiDispatcher& dispatcher)
    : delivery_(delivery), dispatcher_(&dispatcher) {}

SimulatedHidBus::~SimulatedHidBus() {
    // Controllers that outlive the bus lose their devices and stop following it.
    const auto controllers = controllers_;
    for (auto* controller : controllers) controller->forget_bus();
    for (const auto& listener : listeners_) listener->queue->close();
}

SimulatedHidBus::AttachmentId SimulatedHidBus::attach(std::shared_ptr<SimulatedDeviceModel> model) {
    // Ids count up from 1 and are never handed out again, even after a detach.
    const AttachmentId id = next_id_++;
    const SimulatedDeviceDescription description = model->description();
    attachments_.push_back({id, std::move(model), description});
    notify_controllers();
    return id;
}

void SimulatedHidBus::detach(AttachmentId id) {
    // An unknown or already detached id erases nothing and raises no events.
    const auto erased = std::erase_if(attachments_, [id](const Attachment& a) { return a.id == id; });
    if (erased > 0) notify_controllers();
}

bool SimulatedHidBus::is_attached(AttachmentId id) const {
    return find(id) != nullptr;
}

void SimulatedHidBus::advance_to(std::chrono::milliseconds now) {
    while (now_ < now) {
        // Jumps over steps where nothing is due: from now_ = 10 with the earliest model due at 50,
        // a target of 100 moves to 50 first, while a target of 30 goes straight to 30. With no
        // attachments next_step() is max, so time goes straight to the target.
        now_ = std::min(now, next_step());
        // By index, with the model held: a model may not attach or detach, but a test may have given the
        // bus the only reference.
        for (std::size_t i = 0; i < attachments_.size(); ++i) {
            const auto model = attachments_[i].model;
            Sink sink(*this, attachments_[i].id);
            model->advance_to(now_, sink);
        }
    }
}

std::chrono::milliseconds SimulatedHidBus::next_step() const {
    const auto step = now_ + std::chrono::milliseconds(1);
    auto earliest = std::chrono::milliseconds::max();
    for (const auto& attachment : attachments_) {
        earliest = std::min(earliest, attachment.model->next_step_due(now_));
        // Once any model is due at or before now_ + 1 ms the answer is that step, so the remaining
        // models are not asked.
        if (earliest <= step) return step;
    }
    return earliest;
}

std::size_t SimulatedHidBus::pump() {
    std::size_t delivered = 0;
    InputReport report;
    for (;;) {
        // The oldest report of all queues goes first. Listeners are looked up afresh every time, because a
        // callback may bind, unbind, flush, attach or detach.
        std::shared_ptr<Listener> next;
        std::uint64_t oldest = 0;
        for (const auto& listener : listeners_) {
            if (!listener->active || !listener->callback) continue;
            const auto sequence = listener->queue->front_sequence();
            // Sequence numbers come from send() across all devices, so the smallest one is the
            // report sent first. Listeners without a callback (read-thread delivery) and those
            // whose callback threw are never picked.
            if (sequence && (next == nullptr || *sequence < oldest)) {
                next = listener;
                oldest = *sequence;
            }
        }
        if (next == nullptr || !next->queue->take(report)) return delivered;
        try {
            // The local `next` keeps the listener and its queue alive even if the callback makes
            // the device stop listening.
            next->callback(report.report_id, report.bytes());
        } catch (...) {
            // As with a real read thread: a handler error ends the delivery to that device object.
            next->active = false;
            next->queue->discard_queued();
        }
        // A report whose callback threw still counts as delivered.
        ++delivered;
    }
}

void SimulatedHidBus::run_for(std::chrono::milliseconds duration) {
    const auto end = now_ + duration;
    while (now_ < end) {
        // One pump per virtual millisecond, so each report reaches its callback in the step it was
        // sent; a duration of zero or less does nothing.
        advance_to(now_ + std::chrono::milliseconds(1));
        pump();
    }
}

std::uint64_t SimulatedHidBus::dropped_reports() const {
    // Removed listeners left their drop counts here, so the total does not shrink when a device
    // stops reading.
    std::uint64_t dropped = dropped_by_gone_listeners_;
    for (const auto& listener : listeners_) dropped += listener->queue->dropped();
    return dropped;
}

void SimulatedHidBus::add_controller(SimulatedHidController* controller) {
    controllers_.push_back(controller);
}

void SimulatedHidBus::remove_controller(SimulatedHidController* controller) {
    std::erase(controllers_, controller);
}

std::vector<SimulatedHidBus::AttachmentId> SimulatedHidBus::attachment_ids() const {
    std::vector<AttachmentId> ids;
    ids.reserve(attachments_.size());
    for (const auto& attachment : attachments_) ids.push_back(attachment.id);
    return ids;
}

const SimulatedDeviceDescription* SimulatedHidBus::description(AttachmentId id) const {
    const auto* attachment = find(id);
    return attachment != nullptr ? &attachment->description : nullptr;
}

std::shared_ptr<SimulatedHidBus::Listener> SimulatedHidBus::listen(AttachmentId id,
                                                                   InputReportCallback callback) {
    auto listener = std::make_shared<Listener>();
    listener->attachment = id;
    // Each listener has its own queue, so two device objects reading the same attachment each get
    // every report.
    listener->queue = std::make_shared<SimulatedInputQueue>(kInputQueueCapacity);
    listener->callback = std::move(callback);
    listeners_.push_back(listener);
    return listener;
}

void SimulatedHidBus::stop_listening(const std::shared_ptr<Listener>& listener) {
    dropped_by_gone_listeners_ += listener->queue->dropped();
    std::erase(listeners_, listener);
}

bool SimulatedHidBus::write(AttachmentId id, std::span<const std::uint8_t> report) {
    const auto* attachment = find(id);
    if (attachment == nullptr) return false;
    const auto model = attachment->model;
    return model->receive_output_report(now_, report);
}

void SimulatedHidBus::send(AttachmentId id, std::uint8_t report_id, std::span<const std::uint8_t> data) {
    // The sequence number is used up even when nobody listens; pump only compares them, so gaps do
    // not matter.
    const std::uint64_t sequence = next_sequence_++;
    for (const auto& listener : listeners_) {
        if (listener->attachment == id && listener->active) listener->queue->push(sequence, report_id, data);
    }
}

void SimulatedHidBus::notify_controllers() {
    const auto controllers = controllers_;
    for (auto* controller : controllers) {
        // A handler of an earlier controller may have destroyed a later one.
        if (std::find(controllers_.begin(), controllers_.end(), controller) != controllers_.end()) {
            controller->poll_changes();
        }
    }
}

const SimulatedHidBus::Attachment* SimulatedHidBus::find(AttachmentId id) const {
    for (const auto& attachment : attachments_) {
        if (attachment.id == id) return &attachment;
    }
    return nullptr;
}

}  // namespace spiro::platform::hid
