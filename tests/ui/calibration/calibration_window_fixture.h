#pragma once
// The set-up of the calibration windows' tests: the shared window fixture (tests/support/window_test.h)
// with the built-in set as the working set, the window under test, and its controls found by name.
#include <QPushButton>
#include <memory>

#include "calibration/working_set.h"
#include "support/window_test.h"

namespace spiro::calibration {

template <class Window>
class CalibrationWindowTest : public test::WindowTest {
  protected:
    CalibrationWindowTest() { set_working_set(ws->calibration, default_calibration); }

    // The window's control `name`; a missing one fails the test.
    template <typename T = QPushButton>
    T* child(const char* name) {
        T* found = window->template findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    std::unique_ptr<Window> window = std::make_unique<Window>(context);
};

}  // namespace spiro::calibration
