#pragma once
// Calls a hook that may be empty: the views and hooks the workstation's actions are handed leave out what
// their caller does not show or do.
#include <utility>

namespace spiro::workstation {

template <class F, class... Args>
void call(const F& f, Args&&... args) {
    if (f) f(std::forward<Args>(args)...);
}

}  // namespace spiro::workstation
