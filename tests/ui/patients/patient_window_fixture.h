#pragma once
// The patient window on the shared window test set-up, and its controls found by their names.
#include <gtest/gtest.h>

#include <QString>

#include "support/window_test.h"
#include "ui/patients/patient_window.h"

namespace spiro::test {

class PatientWindowFixture : public WindowTest {
  protected:
    patients::PatientWindow window{context};

    // The window's control `name` of type T; a missing one fails the test.
    template <class T>
    T* control(const char* name) {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

}  // namespace spiro::test
