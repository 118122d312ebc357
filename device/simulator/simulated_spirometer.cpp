/*
 * Runs what both simulated spirometer generations share: advance_to merges two timelines, the
 * stream slots spaced by slot_time and the replies queue kept sorted by due time, and sends
 * whichever is due first until nothing is due by `now`. Each stream slot takes four sample units
 * from queue_, refills it from looped_ whenever it runs dry, and falls back to the profile's
 * baseline when neither holds a sample; pause units keep slots silent until pause_end_. Output
 * reports pass the write faults and then the generation's handle, which may call send_reply and
 * memory_written, and every report lands in received_. Writes are mirrored to a file only after
 * keep_memory_in has set one.
 */
#include "device/simulator/simulated_spirometer.h"

#include <algorithm>

#include "core/atomic_file.h"
#include "core/regular_file.h"
#include "device/simulator/kept_memory.h"
#include "platform/cp1252.h"

namespace spiro::device::simulator {

// Every enumerator has its case; the return after the switch only catches a value outside the
// enumeration, such as one made by a cast.
const char* command_name(Command command) {
    switch (command) {
        case Command::idle:
            return "idle";
        case Command::set_charge_rate:
            return "set_charge_rate";
        case Command::led:
            return "led";
        case Command::start_v4:
            return "start_v4";
        case Command::eeprom_read:
            return "eeprom_read";
        case Command::eeprom_write:
            return "eeprom_write";
        case Command::flash_read:
            return "flash_read";
        case Command::flash_write:
            return "flash_write";
        case Command::temperature_read:
            return "temperature_read";
        case Command::pixel_write:
            return "pixel_write";
        case Command::radio_base_read:
            return "radio_base_read";
        case Command::radio_base_write:
            return "radio_base_write";
        case Command::old_stream:
            return "old_stream";
        case Command::old_serial:
            return "old_serial";
        case Command::old_bank_read:
            return "old_bank_read";
        case Command::old_bank_fill:
            return "old_bank_fill";
        case Command::old_sector_write:
            return "old_sector_write";
        case Command::old_sector_read:
            return "old_sector_read";
        case Command::unknown:
            return "unknown";
    }
    return "unknown";
}

SimulatedSpirometer::SimulatedSpirometer(SpirometerProfile profile) : profile_(std::move(profile)) {
    // Only a profile with a radio changes the Environment's link field from its default.
    if (profile_.radio) environment_.link = 0xB1;
}

platform::hid::SimulatedDeviceDescription SimulatedSpirometer::description() const {
    platform::hid::SimulatedDeviceDescription description;
    description.identity = profile_.identity;
    // report_length counts the report id byte, and both directions use the same length.
    description.input_report_length = report_length();
    description.output_report_length = report_length();
    return description;
}

void SimulatedSpirometer::play(const SpirometerScript& script) {
    // Appends without touching pause_end_, so a pause already running keeps its end time.
    queue_.insert(queue_.end(), script.units().begin(), script.units().end());
}

void SimulatedSpirometer::loop(const SpirometerScript& script) {
    // Replaces looped_ but leaves queue_ alone: the new loop starts only once the queue runs dry,
    // when it is copied whole into queue_.
    looped_ = script.units();
}

void SimulatedSpirometer::switch_loop(const SpirometerScript& script) {
    queue_.clear();
    // A pause cut short must not pass its end time on to the first pause of the new script.
    pause_end_.reset();
    loop(script);
}

void SimulatedSpirometer::perform(const SpirometerScript& script) {
    // The looped script is kept, so it returns from its start once the performed script has
    // played.
    stop_performing();
    play(script);
}

void SimulatedSpirometer::stop_performing() {
    queue_.clear();
    pause_end_.reset();
}

std::string SimulatedSpirometer::keep_memory_in(std::filesystem::path file) {
    memory_file_ = std::move(file);
    kept_pages_.clear();
    const core::RegularFileBytes read = core::read_regular_file(*memory_file_, kMaxKeptMemoryFile);
    // A missing file is no error: the memory stays as made, and the first accepted write creates
    // the file.
    if (read.status == core::RegularFile::Status::missing) return {};
    const std::string name = platform::path_text(*memory_file_);
    if (!read.ok()) return "Cannot read " + name + ": " + read.reason;
    std::string error;
    // A file over the limit gives nullopt with `error` still empty, which the next line reports as
    // too large; a decoding failure fills `error`. memory_file_ is already set and kept_pages_
    // cleared, so even a refused file is written anew at the next write.
    const std::optional<std::vector<KeptPage>> pages =
        read.file_size > kMaxKeptMemoryFile ? std::nullopt : decode_kept_memory(read.bytes, error);
    if (!pages) return name + " is not taken: " + (error.empty() ? "it is too large" : error);
    // Every page is checked before any is copied, so a refused file leaves the memory untouched.
    for (const KeptPage& page : *pages) {
        if (memory_page(page.memory, page.page).size() != kKeptPageSize)
            return name + " is not taken: it holds a page this device does not have";
    }
    for (const KeptPage& page : *pages) {
        std::copy(page.bytes.begin(), page.bytes.end(), memory_page(page.memory, page.page).begin());
        // Recorded so that each later rewrite of the file includes these pages, even if this
        // device never writes them.
        kept_pages_.emplace(page.memory, page.page);
    }
    return {};
}

void SimulatedSpirometer::memory_written(std::string_view name, std::size_t address, std::size_t count) {
    // Without the count check, a zero count at address 0 would make address + count - 1 wrap to
    // the largest size_t.
    if (!memory_file_ || count == 0) return;
    // With 256-byte pages, address 250 and count 10 cover bytes 250..259, so pages 0 and 1 are
    // marked.
    for (std::size_t page = address / kKeptPageSize; page <= (address + count - 1) / kKeptPageSize; ++page)
        kept_pages_.emplace(std::string(name), page);
    // The whole file is rebuilt from the memory's current bytes of every kept page, not only the
    // pages just written.
    std::vector<KeptPage> pages;
    for (const auto& [memory, number] : kept_pages_) {
        const std::span<std::uint8_t> bytes = memory_page(memory, number);
        if (bytes.size() != kKeptPageSize) continue;
        KeptPage& page = pages.emplace_back();
        page.memory = memory;
        page.page = number;
        std::copy(bytes.begin(), bytes.end(), page.bytes.begin());
    }
    // An empty result on success clears the error left by an earlier failed write.
    memory_file_error_ = core::write_file_atomically(*memory_file_, encode_kept_memory(pages),
                                                     core::NewFileMode::owner_only_always)
                             .value_or("");
}

std::size_t SimulatedSpirometer::queued_samples() const {
    // Counts sample units only: pauses and the looped script are left out.
    return static_cast<std::size_t>(std::count_if(queue_.begin(), queue_.end(), [](const auto& unit) {
        return unit.type == SpirometerScript::Unit::Type::sample;
    }));
}

std::vector<Command> SimulatedSpirometer::received_commands() const {
    std::vector<Command> commands;
    for (const auto& report : received_) {
        // Failed writes and refused requests both have accepted false and are skipped.
        if (report.accepted) commands.push_back(report.command);
    }
    return commands;
}

void SimulatedSpirometer::advance_to(milliseconds now, platform::hid::ReportSink& sink) {
    // The first advance after attach starts the stream, dated 1 ms before `now`.
    if (stream_on_first_advance_ && !stream_start_) start_streaming(now - milliseconds(1));
    for (;;) {
        const std::optional<milliseconds> slot =
            stream_start_ ? std::optional<milliseconds>(slot_time(next_slot_)) : std::nullopt;
        const bool slot_due = slot && *slot <= now;
        const bool reply_due = !replies_.empty() && replies_.front().due <= now;
        if (!slot_due && !reply_due) return;
        // When a slot and a reply fall due at the same time, the slot goes first.
        if (slot_due && (!reply_due || *slot <= replies_.front().due)) {
            send_stream_slot(*slot, sink);
            ++next_slot_;
        } else {
            const PendingReply reply = std::move(replies_.front());
            replies_.pop_front();
            // A silent device still takes the reply off the queue, so it is lost rather than
            // delayed, and it is not counted.
            if (faults_.silent) continue;
            sink.send(0, reply.data);
            ++replies_sent_;
        }
    }
}

milliseconds SimulatedSpirometer::next_step_due(milliseconds now) const {
    const milliseconds step = now + milliseconds(1);
    if (stream_on_first_advance_ && !stream_start_) return step;
    milliseconds due = stream_start_ ? slot_time(next_slot_) : milliseconds::max();
    if (!replies_.empty()) due = std::min(due, replies_.front().due);
    // Never earlier than now + 1 ms; with neither a stream nor a reply pending it stays
    // milliseconds::max.
    return std::max(due, step);
}

bool SimulatedSpirometer::receive_output_report(milliseconds now, std::span<const std::uint8_t> report) {
    ReceivedReport entry;
    entry.time = now;
    entry.bytes.assign(report.begin(), report.end());
    // While fail_writes is set, fail_next_writes still counts down. The report is logged with
    // Command::unknown and accepted false, and handle never sees it.
    if (faults_.fail_writes || faults_.fail_next_writes > 0) {
        if (faults_.fail_next_writes > 0) --faults_.fail_next_writes;
        received_.push_back(std::move(entry));
        return false;
    }
    const Handled handled = handle(now, report);
    entry.command = handled.command;
    entry.accepted = handled.accepted;
    received_.push_back(std::move(entry));
    return true;
}

void SimulatedSpirometer::start_streaming(milliseconds now) {
    // A second call keeps the first start time and slot numbering.
    if (stream_start_) return;
    stream_start_ = now;
    next_slot_ = 0;
}

void SimulatedSpirometer::send_reply(milliseconds now, std::vector<std::uint8_t> data) {
    // drop_replies wins, and drop_next_replies is not used up while it is set.
    if (faults_.drop_replies) return;
    if (faults_.drop_next_replies > 0) {
        --faults_.drop_next_replies;
        return;
    }
    // A negative delay is treated as zero.
    const milliseconds due = now + std::max(faults_.reply_delay, milliseconds(0));
    // Inserting before the first later reply puts a reply after every one with the same due time,
    // so equal times leave in request order and the queue stays sorted.
    const auto later =
        std::find_if(replies_.begin(), replies_.end(), [due](const auto& r) { return r.due > due; });
    replies_.insert(later, {due, std::move(data)});
}

milliseconds SimulatedSpirometer::slot_time(std::uint64_t slot) const {
    // The report with samples 4k..4k+3 leaves when its last sample has been taken.
    const auto rate = static_cast<std::uint64_t>(profile_.sample_rate > 0 ? profile_.sample_rate : 335);
    // Computed from the slot number rather than summed, so rounding never drifts; rounding up
    // keeps a report from leaving before its last sample. At 335 Hz slot 0 is due after ceil(4000
    // / 335) = 12 ms and slot 1 after ceil(8000 / 335) = 24 ms.
    const std::uint64_t numerator = (4 * slot + 4) * 1000;
    return *stream_start_ + milliseconds(static_cast<std::int64_t>((numerator + rate - 1) / rate));
}

bool SimulatedSpirometer::next_is_pause(milliseconds slot) {
    for (;;) {
        // The loop continues through pauses that follow one another, each one's end time being set
        // when the first slot reaches it.
        if (queue_.empty() && !looped_.empty()) queue_.assign(looped_.begin(), looped_.end());
        if (queue_.empty() || queue_.front().type != SpirometerScript::Unit::Type::pause) return false;
        // A pause starts at the first slot that meets it and lasts pause_ms from there.
        if (!pause_end_) pause_end_ = slot + milliseconds(queue_.front().pause_ms);
        // The slot sends nothing and takes no samples, but advance_to still counts it, so later
        // slots keep their times.
        if (slot < *pause_end_) return true;
        pause_end_.reset();
        queue_.pop_front();
    }
}

void SimulatedSpirometer::send_stream_slot(milliseconds slot, platform::hid::ReportSink& sink) {
    if (next_is_pause(slot)) return;
    std::array<int, 4> counts{};
    bool status = streams_status_reports();
    for (std::size_t j = 0; j < counts.size(); ++j) {
        // Refilled for each sample, so a loop can wrap in the middle of a report.
        if (queue_.empty() && !looped_.empty()) queue_.assign(looped_.begin(), looped_.end());
        const bool scripted = !queue_.empty() && queue_.front().type == SpirometerScript::Unit::Type::sample;
        // A pause, or nothing to play, fills the rest of this report with the baseline; a pause
        // unit is not taken off until next_is_pause ends it at a later slot.
        if (!scripted) {
            counts[j] = profile_.baseline;
            continue;
        }
        // Only the report's first sample can turn on status; later samples cannot.
        if (j == 0) status = status || queue_.front().status;
        counts[j] = queue_.front().count;
        queue_.pop_front();
    }
    // Samples were already taken, so the script keeps its pace while the device is silent; nothing
    // is sent or counted.
    if (faults_.silent) return;
    // Zeroed because stream_report expects every byte 0; it returns how many of them the report
    // uses.
    std::array<std::uint8_t, kMaxReportData> data{};
    const std::size_t length = stream_report(counts, status, data);
    sink.send(0, std::span<const std::uint8_t>(data.data(), length));
    ++stream_reports_sent_;
}

}  // namespace spiro::device::simulator
