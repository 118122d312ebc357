#pragma once
// The device command routines: every request to the spirometer or its radio base goes out through the
// one shared output report, cleared before each command, with one send discipline: flush the input queue
// where the command says so, fill the layout (command_layouts.h), write it synchronously, and wait a fixed
// time while window messages are processed. Replies are not awaited; they arrive as ordinary input reports
// and the idle decoder (idle_decoder.h) stores them in the read images during the waits. A failed EEPROM
// read puts "Re" on the status line and a failed EEPROM or flash write "We"; such a request is written once
// more, and marked again when that fails too. The write routines return whether the device accepted every
// write of their data (the HID write's own result, a request counting as accepted when its one retry was).
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "device/command_link.h"
#include "device/device_memory.h"
#include "platform/time_service.h"

namespace spiro::device {

// The fixed waits: a sleep that handles nothing, with message processing before or after as each routine
// says, so replies are decoded only where the routine processes messages.
inline constexpr platform::Milliseconds kNineByteWait{40};    // every wait of the nine-byte device's routines
inline constexpr platform::Milliseconds kMemoryWait{50};      // after each EEPROM request and flash read
inline constexpr platform::Milliseconds kLongWait{100};       // idle, start, temperature, flash write
inline constexpr platform::Milliseconds kQuerySerialWait{5};  // between the serial retries of query_spiro
inline constexpr platform::Milliseconds kTemperatureGap{10};  // between the ten temperature requests
inline constexpr platform::Milliseconds kRadioBaseRound{
    2};  // eleven rounds after each radio-base read request
inline constexpr int kRadioBaseRounds = 11;

// Status-line marks of a failed memory request.
inline constexpr const char* kReadFailedMark = "Re";
inline constexpr const char* kWriteFailedMark = "We";

// Sector requests address chunk × 8 in one byte, so a sector transfer covers at most 256 bytes: lengths
// 0..255 (chunks 0..31).
inline constexpr int kMaxSectorLength = 255;
inline constexpr int kMaxSectorChunk = 31;

// Everything a command routine works on. The references must outlive the DeviceCommands that holds them.
struct CommandContext {
    OutputReportBuffer& hid_out_report;
    DeviceMemory& memory;
    CommandLink& spiro_device;
    platform::TimeService& time;  // the waits keep processing window messages there
    std::string& status_line;     // the main window's status text StaticText2
    CommsLog& comms;              // the diagnostics memo
    const std::uint8_t& app_closing;
};

// The main window's buttons that query_spiro presses.
class ConnectButtons {
  public:
    virtual ~ConnectButtons() = default;
    virtual void press_read_button() = 0;     // binds the spirometer's reports (ReadBtn)
    virtual void press_climate_button() = 0;  // binds the climate device (SpeedButton15)
};

class DeviceCommands {
  public:
    explicit DeviceCommands(const CommandContext& context) : c_(context) {}

    DeviceMemory& memory() { return c_.memory; }
    platform::TimeService& time() { return c_.time; }
    CommsLog& comms() { return c_.comms; }

    // ---- Sixty-five-byte devices ----
    // The idle command, with a 100 ms wait that processes messages before and after.
    void base_initiate();
    // The charge-rate command from the setting charge_rate (0 high, 1 medium, 2 low).
    void set_power(int charge_rate);
    void initiate_version4();
    void read_temperature();
    // Ten temperature requests, then the trimmed mean of the ring into temperature_avg and temperature_c.
    void get_temperature();
    void write_pixel(std::uint8_t a, std::uint8_t b);
    // One LED value, written at once.
    void send_led(std::uint8_t led);

    // EEPROM bursts. A range outside 0..255 sends nothing (the read still flushes the input queue). The read
    // always asks for five times 50 bytes from `address` on (wrapping at 256); the count only enters the
    // check. Both end with the idle command.
    void h_read_eeprom(int address, int count);
    // Sends ee_write_image[address .. address + count - 1]. True when every chunk was accepted (the closing
    // idle command does not count); false as well for a range that sends nothing.
    bool h_write_eeprom(int address, int count);
    // Flash chunks (memory_chunks.h); no closing idle command. The range must lie in the 16-bit flash
    // address space and count must be 1..504 (the images' size); otherwise nothing is sent.
    void h_read_flash(int start, int count);
    // Sends ff_write_image[0 .. count - 1] to start .. start + count - 1. True when every chunk was
    // accepted.
    bool h_write_flash(int start, int count);

    // ---- Radio base (reached through the sixty-five-byte radio spirometer) ----
    // Ten bytes from `position`; their replies go to rf_read_image.
    void rf_read_eeprom(int position);
    // Positions 0, 10, .. 250, each followed by eleven rounds of a 2 ms sleep and message processing.
    void rf_read_entire_eeprom();
    // Sends rf_write_image[position .. position + 9] with `count` in the request. Nothing is sent unless
    // 0 <= position <= 255 and 1 <= count <= 10 and position + count <= 256; bytes past 255 go out as 0.
    // True when the request was sent and accepted.
    bool rf_write_eeprom(int position, int count);

    // ---- Nine-byte device ----
    void do_spiro();    // start streaming; old_streaming := 1
    void get_serial();  // serial request, then both bank reads
    void get_bank();    // bank 2, then bank 3
    // One 8-byte chunk c0..c7 into banks 4 (c7 c6 c5 c4) and 5 (c3 c2 c1 c0). True when both were
    // accepted.
    bool fill_bank(std::span<const std::uint8_t, 8> chunk);
    // Chunks k = 0 .. length div 8 of sector_write_buffer to sector byte 8k. Nothing is sent for a length
    // outside 0..255 or a sector outside 0..255. True when every bank fill and sector write was accepted
    // (false when nothing was sent).
    bool write_data(int sector, int length);
    // Chunks k = 0 .. length div 8 read back: 8 bytes appended to sector_read_buffer per chunk. The caller
    // clears sector_read_length first. Nothing is sent while the program is closing, nor for a length or
    // sector outside 0..255.
    void read_data(int sector, int length);
    // One sector request without filling or reading the banks' data (chunk 0..31).
    void write_sector_chunk(int sector, int chunk);
    void read_sector(int sector, int chunk);

    // The first connect step of the older devices: binds the spirometer and the climate device, then, below
    // version 4, asks for the serial number up to four times while it is missing; old_streaming := 0.
    void query_spiro(std::uint8_t hardware_version, ConnectButtons& buttons);

  private:
    void messages() { c_.time.process_events(); }
    void sleep(platform::Milliseconds duration) { c_.time.sleep(duration); }
    void flush() { c_.spiro_device.flush_input_queue(); }
    // Writes the first `length` bytes of the output report; returns the write's result.
    bool write(int length);
    // Writes; on failure marks the status line, writes once more with length 65, marks again on failure.
    // True when the first write or the retry was accepted.
    bool write_retried(int length, const char* mark);
    void idle_after_burst();
    bool sector_write(int sector, int chunk);
    void sector_read(int sector, int chunk);

    CommandContext c_;
};

// Serial text of the nine-byte device counts as missing while shorter than 10 or longer than 20 characters.
bool serial_text_missing(const std::string& device_serial_hex);

}  // namespace spiro::device
