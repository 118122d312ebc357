#pragma once
// The automatic stroke sequencing of a syringe calibration (`Timer5`, every 200 ms): once the acquisition
// tick has seen a stroke's expiration and inspiration end, End, Accept and the next Start are pressed, and
// Save after the last stroke, exactly as the operator would press them. The acquisition tick sets the done
// flags only in the calibration modes, so a patient's test is never ended by the sequencer.
//
// The timer keeps firing inside the waits of a running test: a tick may press Start, whose test loop then
// runs inside that tick while later ticks press End and Accept from within it.
#include <chrono>
#include <functional>

#include "platform/time_service.h"

namespace spiro::workstation {

struct Workstation;

inline constexpr std::chrono::milliseconds kStrokeAutomationInterval{200};

// The toolbar buttons the sequencer presses.
struct StrokeButtons {
    std::function<void()> end;
    std::function<void()> accept;
    std::function<void()> start;
    std::function<void()> save;
};

// One tick of the sequencer. Each press is followed by a processing of events.
void stroke_automation_tick(Workstation& ws, const StrokeButtons& buttons, platform::TimeService& time);

}  // namespace spiro::workstation
