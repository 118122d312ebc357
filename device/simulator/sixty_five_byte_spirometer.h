#pragma once
// A simulated spirometer with sixty-five-byte reports ("Cumbra spiro 100", "Cumbra spiro mobile",
// "Brevix Spirometer Ver5"). It streams from the moment it is attached: sample reports (byte 1 = 0x00), or
// status reports (byte 1 = 0xC8) with the climate, battery, charge and motion fields for the radio model and
// for a script's status pieces; samples always at bytes 7..14.
//
// Requests (report byte 1 = 0x01, code in byte 2): EEPROM read (3) and write (4), flash read (1) and
// write (2), temperature (5), pixel (9). Control reports (bytes 1 and 2 = 0x00): the charge rate when
// bytes 30 and 31 are 0x81, the LED when byte 22 has its top bit set, else idle; byte 2 = 0x04 is the
// version-4 start. Replies: byte 1 = 0x01, byte 2 the code, byte 4 the address (flash: the block), byte 5
// the count, byte 6 the flash offset, the data from byte 15 (a temperature: high byte 15, low byte 16).
//
// A read runs on past address 255 by wrapping to 0 (an 8-bit address counter). Requests whose fields do
// not fit (a write of more than 50 bytes or past address 255, a flash chunk crossing its 64-byte block)
// are refused: nothing changes and nothing is answered. A model without memory answers nothing.
#include <array>
#include <vector>

#include "device/simulator/simulated_spirometer.h"

namespace spiro::device::simulator {

class SixtyFiveByteSpirometer : public SimulatedSpirometer {
  public:
    static constexpr std::size_t kReportLength = 65;
    static constexpr std::size_t kFlashSize = 65536;  // 256 pages of 256 bytes

    // The factory memory: calibration layout A with the default sets, the climate 760 mmHg, 22 °C, 40 %,
    // the profile's serial, motion offsets 0; flash erased (FF); for the radio model the radio base with the
    // default sets and the serial.
    explicit SixtyFiveByteSpirometer(SpirometerProfile profile = cumbra_spiro_100());

    Eeprom& eeprom() { return eeprom_; }
    std::vector<std::uint8_t>& flash() { return flash_; }
    Eeprom& radio_base_eeprom() { return radio_base_; }
    // The radio model decides from its own state whether EEPROM requests address the radio base; ten
    // bytes per request there, write data from report byte 16.
    void set_radio_base_addressed(bool addressed) { radio_base_addressed_ = addressed; }

    std::uint8_t led() const { return led_; }
    std::array<std::uint8_t, 2> charge_rate() const { return charge_rate_; }  // report bytes 32, 33
    std::array<std::uint8_t, 2> pixel() const { return pixel_; }              // report bytes 20, 21

  protected:
    Handled handle(milliseconds now, std::span<const std::uint8_t> report) override;
    std::size_t stream_report(const std::array<int, 4>& counts, bool status,
                              std::span<std::uint8_t, kMaxReportData> data) const override;
    std::size_t report_length() const override { return kReportLength; }
    bool streams_status_reports() const override { return profile().radio; }
    // "eeprom" page 0, "radio base" page 0 (the radio model), "flash" pages 0..255; none without memory.
    std::span<std::uint8_t> memory_page(std::string_view name, std::size_t page) override;

  private:
    Handled control(std::span<const std::uint8_t> report);
    Handled request(milliseconds now, std::span<const std::uint8_t> report);
    Handled eeprom_read(milliseconds now, Eeprom& memory, std::uint8_t address, std::uint8_t count,
                        Command command);
    Handled eeprom_write(Eeprom& memory, std::uint8_t address, std::uint8_t count,
                         std::span<const std::uint8_t> payload, std::size_t room, Command command);
    Handled flash_access(milliseconds now, std::span<const std::uint8_t> report, bool write);
    // A reply's data bytes (report byte k at [k - 1]) with the hostile-reply faults applied.
    std::vector<std::uint8_t> reply(std::uint8_t code, std::uint8_t byte3, std::uint8_t address,
                                    std::uint8_t count, std::uint8_t offset) const;

    Eeprom eeprom_{};
    std::vector<std::uint8_t> flash_;
    Eeprom radio_base_{};
    bool radio_base_addressed_ = false;
    std::uint8_t led_ = 0;
    std::array<std::uint8_t, 2> charge_rate_{};
    std::array<std::uint8_t, 2> pixel_{};
};

}  // namespace spiro::device::simulator
