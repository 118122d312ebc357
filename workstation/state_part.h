#pragma once
// One part of the Workstation, held on the heap so that workstation.h can name the part's type without
// including its header. `->` and `*` reach the part (a const StatePart gives a const part), and a StatePart
// converts to a reference to its part, so passing `ws.device` where a `device::DeviceState&` is taken keeps
// working. A part is never copied with the Workstation: copy what is needed through `*`.
// The constructor and destructor are only instantiated where the part's type is complete
// (workstation/workstation.cpp), which is what lets every other file see a declaration only.
#include <memory>

namespace spiro::workstation {

template <class T>
class StatePart {
  public:
    StatePart();
    ~StatePart();
    StatePart(const StatePart&) = delete;
    StatePart& operator=(const StatePart&) = delete;

    T* operator->() { return part_.get(); }
    const T* operator->() const { return part_.get(); }
    T& operator*() { return *part_; }
    const T& operator*() const { return *part_; }
    operator T&() { return *part_; }
    operator const T&() const { return *part_; }

  private:
    std::unique_ptr<T> part_;
};

template <class T>
StatePart<T>::StatePart() : part_(std::make_unique<T>()) {}

template <class T>
StatePart<T>::~StatePart() = default;

}  // namespace spiro::workstation
