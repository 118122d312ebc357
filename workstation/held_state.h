#pragma once
// One state record of the Workstation, held on the heap so that workstation.h can name the record's type
// without including its header. `->` and `*` reach the record (a const HeldState gives a const record), and a
// HeldState converts to a reference to its record, so passing `ws.device` where a `device::DeviceState&` is
// taken keeps working. A record is never copied with the Workstation: copy what is needed through `*`.
// The constructor and destructor are only instantiated where the record's type is complete
// (workstation/workstation.cpp), which is what lets every other file see a declaration only.
#include <memory>

namespace spiro::workstation {

template <class T>
class HeldState {
  public:
    HeldState();
    ~HeldState();
    HeldState(const HeldState&) = delete;
    HeldState& operator=(const HeldState&) = delete;

    T* operator->() { return record_.get(); }
    const T* operator->() const { return record_.get(); }
    T& operator*() { return *record_; }
    const T& operator*() const { return *record_; }
    operator T&() { return *record_; }
    operator const T&() const { return *record_; }

  private:
    std::unique_ptr<T> record_;
};

template <class T>
HeldState<T>::HeldState() : record_(std::make_unique<T>()) {}

template <class T>
HeldState<T>::~HeldState() = default;

}  // namespace spiro::workstation
