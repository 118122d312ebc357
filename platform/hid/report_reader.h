#pragma once
// The read thread of one device. It takes each input report from the device's queue and hands it to the
// user-interface thread through the dispatcher, then waits until the callback has returned before it takes
// the next one, so reports reach the callback one at a time and in order.
//
// The wait can be cut short: stopping (on the user-interface thread) never waits for a hand-over that the
// user-interface thread would have to run, so clearing a callback cannot deadlock, even from inside that
// callback. A flush drops the report waiting for its hand-over and everything still queued at the device.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

#include "platform/hid/hid_device.h"
#include "platform/ui_dispatcher.h"

namespace spiro::platform::hid {

struct InputReport {
    std::uint8_t report_id = 0;
    std::uint8_t size = 0;  // data bytes used, at most kMaxReportData
    std::array<std::uint8_t, kMaxReportData> data{};

    std::span<const std::uint8_t> bytes() const { return {data.data(), size}; }
    // Stores `bytes`, cut to kMaxReportData.
    void assign(std::uint8_t id, std::span<const std::uint8_t> bytes);
};

// Where a read thread takes its reports from: the kernel's queue of a hidraw device, or the input queue of a
// simulated device.
class ReportSource {
  public:
    enum class Readiness { readable, woken, gone };
    enum class Take { taken, empty, gone };

    virtual ~ReportSource() = default;
    // Blocks the read thread until a report may be taken, wake() was called, or the device went away.
    virtual Readiness wait() = 0;
    // Makes a running or the next wait() return; callable from any thread.
    virtual void wake() = 0;
    // Takes the oldest queued report without blocking.
    virtual Take take(InputReport& report) = 0;
    // Drops every queued report.
    virtual void discard_queued() = 0;
};

class ReportReader {
  public:
    // Starts the read thread. `dispatcher` must outlive the reader.
    ReportReader(std::unique_ptr<ReportSource> source, UiDispatcher& dispatcher,
                 InputReportCallback callback);
    // Stops the read thread and waits for it to end; no hand-over starts after this. Called from the read
    // thread itself (a callback run inline that clears itself), the thread is left to end on its own.
    ~ReportReader();
    ReportReader(const ReportReader&) = delete;
    ReportReader& operator=(const ReportReader&) = delete;

    void flush();
    // True once the thread ended by itself: the device went away, or the callback threw.
    bool ended() const;
    std::uint64_t delivered() const;

  private:
    struct Shared;
    static void run(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace spiro::platform::hid
