#pragma once
// What every window is given when it is created: the program's state and the services it talks through.
#include "platform/messages.h"
#include "platform/time_service.h"

namespace spiro::workstation {
struct Workstation;
}  // namespace spiro::workstation

namespace spiro::core {

struct WindowContext {
    workstation::Workstation& workstation;
    platform::Messages& messages;
    platform::TimeService& time;
};

}  // namespace spiro::core
