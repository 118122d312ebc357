#pragma once
// What both simulated spirometer generations share: the stream of four-sample reports at the sample rate,
// played from scripts; replies sent a little after the request; fault injection; and a log of every
// output report received. The generations differ in their report layouts and command sets
// (sixty_five_byte_spirometer.h, nine_byte_spirometer.h).
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "device/simulator/spirometer_profile.h"
#include "device/simulator/spirometer_script.h"
#include "device/simulator/status_fields.h"
#include "platform/hid/simulated_device_model.h"

namespace spiro::device::simulator {

using std::chrono::milliseconds;

enum class Command {
    // Sixty-five-byte devices.
    idle,
    set_charge_rate,
    led,
    start_v4,
    eeprom_read,
    eeprom_write,
    flash_read,
    flash_write,
    temperature_read,
    pixel_write,
    radio_base_read,
    radio_base_write,
    // Nine-byte device.
    old_stream,
    old_serial,
    old_bank_read,
    old_bank_fill,
    old_sector_write,
    old_sector_read,
    // A layout the device does not know: ignored.
    unknown,
};

const char* command_name(Command command);

struct ReceivedReport {
    milliseconds time{0};
    std::vector<std::uint8_t> bytes;  // report id first
    Command command = Command::unknown;
    // False when the write failed (nothing reached the device) or the device refused the request (a layout
    // it does not know, or fields out of range).
    bool accepted = false;
};

struct Faults {
    bool silent = false;          // sends no report at all, answers nothing
    bool drop_replies = false;    // answers nothing
    int drop_next_replies = 0;    // leaves this many replies out
    milliseconds reply_delay{3};  // from the request to its reply
    bool fail_writes = false;     // every write fails; the device gets nothing
    int fail_next_writes = 0;
    // Hostile replies: a set field replaces the reply's own value.
    std::optional<std::uint8_t> reply_status;   // sixty-five-byte: report byte 1
    std::optional<std::uint8_t> reply_command;  // sixty-five-byte: byte 2
    std::optional<std::uint8_t> reply_address;  // sixty-five-byte: byte 4
    std::optional<std::uint8_t> reply_count;    // sixty-five-byte: byte 5
    std::optional<std::uint8_t> reply_marker;   // nine-byte: the marker, reply byte r0
    std::uint8_t sample_top_bits = 0;           // bits above the six of each sample byte (0..3)
};

class SimulatedSpirometer : public platform::hid::SimulatedDeviceModel {
  public:
    explicit SimulatedSpirometer(SpirometerProfile profile);

    platform::hid::SimulatedDeviceDescription description() const override;
    void advance_to(milliseconds now, platform::hid::ReportSink& sink) final;
    // The next stream slot or reply, whichever is first (the next step while the stream waits to start).
    milliseconds next_step_due(milliseconds now) const final;
    bool receive_output_report(milliseconds now, std::span<const std::uint8_t> report) final;

    const SpirometerProfile& profile() const { return profile_; }
    // What enumeration shows; change it before attaching (a serial-number string, an empty product, ...).
    platform::hid::DeviceIdentity& identity() { return profile_.identity; }
    Faults& faults() { return faults_; }
    const Faults& faults() const { return faults_; }
    Environment& environment() { return environment_; }
    const Environment& environment() const { return environment_; }

    // Queues `script` after what still plays. When everything has played the device rests at its baseline,
    // or plays the looped script again.
    void play(const SpirometerScript& script);
    void loop(const SpirometerScript& script);
    // Loops `script` from the next sample on: what still plays (queued or looped) is dropped, as when the
    // person at the device stops one manoeuvre and starts another.
    void switch_loop(const SpirometerScript& script);
    // Plays `script` from the next sample on, dropping what still plays of the queue, then the looped script
    // again from its start: a person at the device who starts a manoeuvre.
    void perform(const SpirometerScript& script);
    // Drops what still plays of the queue: the looped script follows from its start (the person stopped).
    void stop_performing();
    bool streaming() const { return stream_start_.has_value(); }
    // Samples still queued from scripts.
    std::size_t queued_samples() const;

    // Keeps the device's memory in `file`, as a real device keeps what is written into it: the pages the
    // file holds replace the memory's own now, and every write the device accepts from now on writes the
    // file again (mode 0600, kept_memory.h), so that a device made later on the same file holds what was
    // written into this one. Returns why the file was not taken (the memory then stays as made, and the
    // file is written anew at the next write); empty when it was taken or does not exist.
    std::string keep_memory_in(std::filesystem::path file);
    // Why the file could not be written at the last write that should have written it; empty when it was.
    const std::string& memory_file_error() const { return memory_file_error_; }

    const std::vector<ReceivedReport>& received() const { return received_; }
    std::vector<Command> received_commands() const;
    std::size_t stream_reports_sent() const { return stream_reports_sent_; }
    std::size_t replies_sent() const { return replies_sent_; }

  protected:
    struct Handled {
        Command command = Command::unknown;
        bool accepted = false;
    };
    // Acts on one output report (report id first, of the generation's length).
    virtual Handled handle(milliseconds now, std::span<const std::uint8_t> report) = 0;
    // The most data bytes of a report of either generation (without the report id).
    static constexpr std::size_t kMaxReportData = 64;
    // Writes one stream report's data bytes (without the report id) carrying four counts into `data`
    // (kMaxReportData bytes, all 0) and returns how many it holds: a report is built in place, without a
    // buffer of its own each time, about 84 times a second.
    virtual std::size_t stream_report(const std::array<int, 4>& counts, bool status,
                                      std::span<std::uint8_t, kMaxReportData> data) const = 0;
    virtual std::size_t report_length() const = 0;  // with the report id byte
    // The kind of report the device streams when no script says otherwise.
    virtual bool streams_status_reports() const { return false; }

    // Page `page` (256 bytes) of the memory `name` ("eeprom", "radio base", "flash", "sectors"); empty when
    // the device has no such page.
    virtual std::span<std::uint8_t> memory_page(std::string_view /*name*/, std::size_t /*page*/) {
        return {};
    }
    // A generation calls this once it stored bytes [address, address + count) of the memory `name`.
    void memory_written(std::string_view name, std::size_t address, std::size_t count);

    void start_streaming(milliseconds now);
    // The sixty-five-byte devices stream from the moment they are attached.
    void stream_from_attach() { stream_on_first_advance_ = true; }
    // Sends `data` (without the report id) after the reply delay, unless a fault leaves it out.
    void send_reply(milliseconds now, std::vector<std::uint8_t> data);

  private:
    struct PendingReply {
        milliseconds due;
        std::vector<std::uint8_t> data;
    };
    milliseconds slot_time(std::uint64_t slot) const;
    void send_stream_slot(milliseconds slot, platform::hid::ReportSink& sink);
    bool next_is_pause(milliseconds slot);

    SpirometerProfile profile_;
    Faults faults_;
    Environment environment_;
    std::optional<milliseconds> stream_start_;
    bool stream_on_first_advance_ = false;
    std::uint64_t next_slot_ = 0;
    std::deque<SpirometerScript::Unit> queue_;
    std::vector<SpirometerScript::Unit> looped_;
    std::optional<milliseconds> pause_end_;
    std::deque<PendingReply> replies_;
    std::vector<ReceivedReport> received_;
    std::size_t stream_reports_sent_ = 0;
    std::size_t replies_sent_ = 0;
    std::optional<std::filesystem::path> memory_file_;
    std::set<std::pair<std::string, std::size_t>> kept_pages_;  // memory name, page
    std::string memory_file_error_;
};

}  // namespace spiro::device::simulator
