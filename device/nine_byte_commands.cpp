// The nine-byte device's routines: streaming, the serial request, and sector memory reached through the
// four 4-byte banks (banks 2 and 3 are read, banks 4 and 5 are filled).
#include <algorithm>

#include "core/hardware_generation.h"
#include "device/command_layouts.h"
#include "device/device_commands.h"

namespace spiro::device {
namespace {

// Replies are read from banks 2 and 3, and data to be written is placed in banks 4 and 5.
constexpr std::uint8_t kReadBankHigh = 2;
constexpr std::uint8_t kReadBankLow = 3;
constexpr std::uint8_t kFillBankHigh = 4;
constexpr std::uint8_t kFillBankLow = 5;
// Sector offsets step in 8-byte chunks, which is the content of the two fill banks together.
constexpr int kChunkBytes = 8;

// The sector number is sent as one byte, hence 0..255.
bool sector_ok(int sector) {
    return sector >= 0 && sector <= 255;
}
bool sector_length_ok(int length) {
    return length >= 0 && length <= kMaxSectorLength;
}

}  // namespace

// old_streaming marks that the streaming command was sent; query_spiro sets it back to 0.
void DeviceCommands::do_spiro() {
    flush();
    write(cmd_old_stream(c_.hid_out_report));
    sleep(kNineByteWait);
    messages();
    c_.memory.old_streaming = 1;
}

void DeviceCommands::get_serial() {
    flush();
    write(cmd_old_serial(c_.hid_out_report));
    messages();
    sleep(kNineByteWait);
    get_bank();
}

// Message processing and a wait between the two requests let the first bank reply come in before
// the second bank is asked for.
void DeviceCommands::get_bank() {
    write(cmd_old_bank_read(c_.hid_out_report, kReadBankHigh));
    messages();
    sleep(kNineByteWait);
    messages();
    write(cmd_old_bank_read(c_.hid_out_report, kReadBankLow));
    sleep(kNineByteWait);
    messages();
}

bool DeviceCommands::fill_bank(std::span<const std::uint8_t, 8> c) {
    flush();
    // The eight bytes go in reverse order: c[7]..c[4] into bank 4 and c[3]..c[0] into bank 5. The
    // result is true only if both writes were accepted.
    const bool high = write(cmd_old_bank_fill(c_.hid_out_report, kFillBankHigh, {c[7], c[6], c[5], c[4]}));
    messages();
    sleep(kNineByteWait);
    const bool low = write(cmd_old_bank_fill(c_.hid_out_report, kFillBankLow, {c[3], c[2], c[1], c[0]}));
    return high && low;
}

bool DeviceCommands::sector_write(int sector, int chunk) {
    flush();
    const bool accepted = write(cmd_old_sector_write(c_.hid_out_report, static_cast<std::uint8_t>(sector),
                                                     static_cast<std::uint8_t>(chunk * kChunkBytes)));
    messages();
    sleep(kNineByteWait);
    return accepted;
}

// Asks for the 8 bytes at chunk * 8, then reads them back through the read banks.
void DeviceCommands::sector_read(int sector, int chunk) {
    write(cmd_old_sector_read(c_.hid_out_report, static_cast<std::uint8_t>(sector),
                              static_cast<std::uint8_t>(chunk * kChunkBytes)));
    messages();
    sleep(kNineByteWait);
    messages();
    get_bank();
    messages();
    sleep(kNineByteWait);
}

bool DeviceCommands::write_data(int sector, int length) {
    if (!sector_ok(sector) || !sector_length_ok(length)) return false;
    bool accepted = true;
    // Example: length 20 runs k = 0, 1, 2, writing buffer bytes 0..23 at offsets 0, 8 and 16; a
    // failed chunk does not stop the loop.
    for (int k = 0; k <= length / kChunkBytes; ++k) {
        if (!fill_bank(std::span<const std::uint8_t, 8>(
                c_.memory.sector_write_buffer.data() + kChunkBytes * k, 8))) {
            accepted = false;
        }
        sleep(kNineByteWait);
        flush();
        messages();
        if (!sector_write(sector, k)) accepted = false;
    }
    return accepted;
}

void DeviceCommands::read_data(int sector, int length) {
    // Nothing is read while the application is closing.
    if (c_.app_closing == 1) return;
    if (!sector_ok(sector) || !sector_length_ok(length)) return;
    for (int k = 0; k <= length / kChunkBytes; ++k) sector_read(sector, k);
}

void DeviceCommands::write_sector_chunk(int sector, int chunk) {
    if (!sector_ok(sector) || chunk < 0 || chunk > kMaxSectorChunk) return;
    sleep(kNineByteWait);
    flush();
    messages();
    sector_write(sector, chunk);
}

void DeviceCommands::read_sector(int sector, int chunk) {
    if (c_.app_closing == 1) return;
    if (!sector_ok(sector) || chunk < 0 || chunk > kMaxSectorChunk) return;
    sector_read(sector, chunk);
}

void DeviceCommands::query_spiro(std::uint8_t hardware_version, ConnectButtons& buttons) {
    buttons.press_read_button();
    buttons.press_climate_button();
    const bool older = core::is_nine_byte_generation(hardware_version);
    // Only the nine-byte generation can count as missing, so other hardware gets no serial request
    // but still waits twice.
    const auto missing = [&] { return older && serial_text_missing(c_.memory.serial.device_serial_hex); };
    // There are up to four serial requests in all, each later one only while the serial text is
    // still missing.
    if (older) get_serial();
    if (missing()) get_serial();
    sleep(kQuerySerialWait);
    if (missing()) {
        messages();
        flush();
        get_serial();
    }
    sleep(kQuerySerialWait);
    if (missing()) get_serial();
    c_.memory.old_streaming = 0;
}

}  // namespace spiro::device
