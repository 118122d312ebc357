#pragma once
// A time service for the tool's saves: the date and time come from the simulated clock (so a consultation
// carries the session's virtual time), but waits pass in real time, as they do in the program. The wait for
// an index lock that another workstation or tool holds is then as long as the program's, where the virtual
// clock would let it pass in microseconds.
#include <chrono>
#include <thread>

#include "platform/time_service.h"

namespace spirotool {

class RealWaits : public spiro::platform::TimeService {
  public:
    explicit RealWaits(spiro::platform::TimeService& clock) : clock_(clock) {}

    spiro::platform::Milliseconds elapsed() override {
        return std::chrono::duration_cast<spiro::platform::Milliseconds>(std::chrono::steady_clock::now() -
                                                                        start_);
    }
    spiro::platform::LocalDateTime local_now() override { return clock_.local_now(); }
    void process_events() override { clock_.process_events(); }
    void wait(spiro::platform::Milliseconds duration) override { std::this_thread::sleep_for(duration); }
    void sleep(spiro::platform::Milliseconds duration) override { std::this_thread::sleep_for(duration); }

  private:
    spiro::platform::TimeService& clock_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace spirotool
