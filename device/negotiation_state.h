#pragma once
// What the connect negotiation keeps between the ticks of the 100 ms device timer (device_negotiation.h).
#include <array>
#include <cstdint>

namespace spiro::device {

// Where the negotiation with the attached spirometer stands. Each stage runs in one timer tick; the tick
// between two stages is the pause the device needs between them.
enum class NegotiationStage {
    not_started,
    bound,                   // reports bound; the idle command comes next
    idle_sent,               // the device memory, serial number and settings come next
    memory_read,             // the first calibration read comes next
    first_calibration_read,  // the second read, to compare with the first, comes next
    retry_calibration_read,  // the two reads differed or failed: one more read comes next
    finished,
};

struct NegotiationState {
    std::int32_t negotiation_ticks = 0;  // ticks of the device timer since start-up
    NegotiationStage stage = NegotiationStage::not_started;
    // 1 while a stage runs. Its waits process messages, so the timer ticks inside it; those nested ticks
    // leave the negotiation alone.
    std::uint8_t stage_running = 0;
    // Upright orientation of the motion sensor: EEPROM bytes 60, 61, 62 minus 128.
    std::int32_t accel_up_x = 0, accel_up_y = 0, accel_up_z = 0;
    // 1 when two reads of the normal set were both answered whole, plausible and identical.
    std::uint8_t cal_read_ok = 0;
    // The first of the two reads: expiratory c1..c5, then inspiratory c1..c5.
    std::array<double, 10> cal_read_check{};
    // Every set read of the first round was taken.
    std::uint8_t first_round_taken = 0;
    // Set to 0 on every tick without a spirometer (the calibration file loaders read it).
};

}  // namespace spiro::device
