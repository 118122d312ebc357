#pragma once
// The program's time: the steady clock, the system's local time and Qt's event loop.
#include <QElapsedTimer>

#include "platform/time_service.h"

namespace spiro::platform {

class QtTimeService : public TimeService {
  public:
    QtTimeService();
    Milliseconds elapsed() override;
    LocalDateTime local_now() override;
    void process_events() override;
    // Runs a nested event loop for `duration`; without a Qt application object it only sleeps.
    void wait(Milliseconds duration) override;
    // One nested event loop that looks at `done` whenever it has handled what was pending, before it waits
    // for more: no timer of its own, so a long wait wakes the program no more often than its messages do.
    void wait_until(const std::function<bool()>& done, Milliseconds step) override;
    void sleep(Milliseconds duration) override;

  private:
    QElapsedTimer clock_;
};

}  // namespace spiro::platform
