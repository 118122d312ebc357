// The real backend on a machine without devices, and its report source on a stand-in node (a FIFO, which
// polls and reads like a hidraw node and hangs up when its writer closes).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/hid/hidraw_controller.h"
#include "platform/hid/hidraw_report_source.h"
#include "support/temp_folder.h"
#include "test_dispatchers.h"

namespace spiro::platform::hid {
namespace {

using std::chrono::milliseconds;

// If /dev cannot be read, the error_code overload yields an empty range and the function returns
// false; tests use it to assert an empty list only on machines with no hidraw nodes.
bool machine_has_hidraw_nodes() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
        if (entry.path().filename().string().starts_with("hidraw")) return true;
    }
    return false;
}

TEST(HidrawBackend, StartsWithAnEmptyListWhereThereIsNoDevice) {
    test::InlineDispatcher dispatcher;
    HidrawController controller(dispatcher);
    int events = 0;
    controller.set_events(
        {[&] { ++events; }, [&](const HidDevice&) { ++events; }, [&](const HidDevice&) { ++events; }});
    // A second poll with nothing changed must raise neither an error nor an event.
    controller.poll_changes();
    controller.poll_changes();
    EXPECT_EQ(controller.last_error(), "");
    if (!machine_has_hidraw_nodes()) {
        EXPECT_EQ(controller.device_count(), 0);
        EXPECT_EQ(events, 0);
    }
    // Indices are refused on both sides: one past the end, and negative.
    EXPECT_EQ(controller.check_out(controller.device_count()), nullptr);
    EXPECT_EQ(controller.check_out(-1), nullptr);
}

TEST(HidrawBackend, AMissingSysfsFolderListsNothing) {
    test::InlineDispatcher dispatcher;
    test::TempFolder folder;
    // The second argument points the controller at a sysfs folder; a missing folder counts as no
    // devices, not as an error.
    HidrawController controller(dispatcher, folder / "no-such-folder");
    controller.poll_changes();
    EXPECT_EQ(controller.last_error(), "");
    if (!machine_has_hidraw_nodes()) {
        EXPECT_EQ(controller.device_count(), 0);
    }
}

// A reader on a FIFO: what a writer puts in arrives as reports; the hang-up ends the thread.
struct FifoNode {
    test::TempFolder folder;
    std::filesystem::path path = folder / "hidraw-standin";
    int writer = -1;
    FifoNode() { EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0); }
    // POSIX makes a non-blocking open for writing fail with ENXIO while no reader has the FIFO
    // open, so the source must be opened first, as every test here does.
    void open_writer() { writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK); }
    void write_bytes(const std::vector<std::uint8_t>& bytes) {
        // Writes of at most PIPE_BUF bytes to a FIFO are atomic, so a 65-byte report reaches the
        // reader in one piece.
        ASSERT_EQ(::write(writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Closing the only writer makes the reader see a hang-up.
    void close_writer() {
        ::close(writer);
        writer = -1;
    }
    ~FifoNode() {
        if (writer >= 0) ::close(writer);
    }
};

// Polls every 10 ms up to 500 times, about 5 s, then evaluates once more so that a condition that
// came true during the last sleep still counts.
bool wait_until(const std::function<bool()>& condition) {
    for (int i = 0; i < 500 && !condition(); ++i) std::this_thread::sleep_for(milliseconds(10));
    return condition();
}

TEST(HidrawBackend, NumberedReportsArriveWithoutTheirIdByteAndAHangUpEndsTheThread) {
    FifoNode node;
    auto source = HidrawReportSource::open(node.path.string(), /*numbered=*/true);
    ASSERT_NE(source, nullptr);
    node.open_writer();
    ASSERT_GE(node.writer, 0);

    test::InlineDispatcher dispatcher;
    // These are atomics because the handler may run on the reader's thread while the test thread
    // checks them.
    std::atomic<int> reports{0};
    std::atomic<int> id{-1};
    std::atomic<std::size_t> size{0};
    std::atomic<int> last_byte{-1};
    ReportReader reader(std::move(source), dispatcher,
                        [&](std::uint8_t report_id, std::span<const std::uint8_t> data) {
                            id = report_id;
                            size = data.size();
                            last_byte = data.back();
                            ++reports;
                        });
    // With numbered reports, byte 0 is the id (7) and the remaining 64 bytes are the data, which
    // must end in 0xAB.
    std::vector<std::uint8_t> report(65, 0);
    report[0] = 7;
    report[64] = 0xAB;
    node.write_bytes(report);
    ASSERT_TRUE(wait_until([&] { return reports == 1; }));
    EXPECT_EQ(id, 7);
    EXPECT_EQ(size, 64u);
    EXPECT_EQ(last_byte, 0xAB);

    node.close_writer();
    EXPECT_TRUE(wait_until([&] { return reader.ended(); }));
}

TEST(HidrawBackend, FlushDiscardsWhatTheNodeHolds) {
    FifoNode node;
    auto source = HidrawReportSource::open(node.path.string(), /*numbered=*/false);
    ASSERT_NE(source, nullptr);
    node.open_writer();
    node.write_bytes(std::vector<std::uint8_t>(64, 0x11));
    // This drops the first 64 bytes already waiting in the FIFO, so the next take finds nothing
    // and returns empty instead of blocking.
    source->discard_queued();
    InputReport report;
    EXPECT_EQ(source->take(report), ReportSource::Take::empty);
    node.write_bytes(std::vector<std::uint8_t>(64, 0x22));
    ASSERT_EQ(source->take(report), ReportSource::Take::taken);
    // An unnumbered source reports id 0 and passes all 64 bytes through as data.
    EXPECT_EQ(report.report_id, 0);
    EXPECT_EQ(report.size, 64);
    EXPECT_EQ(report.data[0], 0x22);
}

}  // namespace
}  // namespace spiro::platform::hid
