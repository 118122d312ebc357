#pragma once
// A simulated spirometer with nine-byte reports ("Brevix Spirometer"). It streams only after the
// start-streaming command (report byte 1 = 0x20): four samples per report as the pairs (1, 2) .. (7, 8).
//
// Memory lives in numbered sectors of 256 bytes, reached through four 4-byte banks: banks 4 and 5 are
// filled by the host (A1 01 00 04|05 d0 d1 d2 d3), a sector write (E1 sector offset 04 33 33 33 33) stores
// them at that sector offset, a sector read (D1 ...) loads banks 2 and 3, and a bank read
// (A1 01 00 02|03 16 17 18 19) is answered with the bank's four bytes. The host fills a chunk c0..c7 as
// bank 4 = c7 c6 c5 c4 and bank 5 = c3 c2 c1 c0; the device keeps the chunk in its own order at the offset
// and loads it back the same way, so a chunk reads back as written. After the serial request (C5 C5) the
// next two bank reads answer the serial: bank 2 with serial bytes 7..4, bank 3 with 3..0.
//
// A reply is the eight bytes r0..r7 = A1 (marker), kind (C5 for serial, else 01), bank, status (00), data
// d0..d3, sent as report bytes 1..8. Layouts with other fixed bytes are ignored.
#include <array>
#include <vector>

#include "device/simulator/simulated_spirometer.h"

namespace spiro::device::simulator {

class NineByteSpirometer : public SimulatedSpirometer {
  public:
    static constexpr std::size_t kReportLength = 9;
    static constexpr int kSectorCount = 256;

    // Sectors erased (FF), except 60 (factory) and 61 (normal), which hold the default calibration block
    // followed by eight zero bytes.
    explicit NineByteSpirometer(SpirometerProfile profile = brevix_spirometer());

    // Sector `number` (0..255).
    Sector& sector(int number) { return sectors_[static_cast<std::size_t>(number & 0xFF)]; }
    // Bank 2..5.
    const std::array<std::uint8_t, 4>& bank(int number) const {
        return banks_[static_cast<std::size_t>(number - 2) & 3];
    }
    SerialBytes& serial() { return serial_; }

  protected:
    Handled handle(milliseconds now, std::span<const std::uint8_t> report) override;
    std::size_t stream_report(const std::array<int, 4>& counts, bool status,
                              std::span<std::uint8_t, kMaxReportData> data) const override;
    std::size_t report_length() const override { return kReportLength; }
    // "sectors" pages 0..255: the sectors.
    std::span<std::uint8_t> memory_page(std::string_view name, std::size_t page) override;

  private:
    Handled bank_command(milliseconds now, std::span<const std::uint8_t> report);
    Handled sector_command(std::span<const std::uint8_t> report, bool write);
    std::array<std::uint8_t, 4>& bank_slot(int number) {
        return banks_[static_cast<std::size_t>(number - 2) & 3];
    }

    std::vector<Sector> sectors_;
    std::array<std::array<std::uint8_t, 4>, 4> banks_{};
    SerialBytes serial_;
    bool serial_pending_ = false;  // the next bank reads answer the serial
};

}  // namespace spiro::device::simulator
