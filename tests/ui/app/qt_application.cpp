/*
 * Keeps one program application object for the window tests in a GoogleTest global environment,
 * which is registered during static initialisation but builds the application only in SetUp or at
 * the first ensure_qt_application call. TearDown destroys it; the free function forwards to the
 * registered environment.
 */
#include "qt_application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "app/program_application.h"

namespace spiro::test {

namespace {

// The program's own application object, as `main` makes it.
class QtApplicationEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { ensure(); }
    void TearDown() override { application_.reset(); }

    void ensure() {
        // Built only when absent, so later calls before TearDown reuse the same object.
        if (!application_) application_ = std::make_unique<app::ProgramApplication>(argc_, argv_);
    }

  private:
    int argc_ = 1;
    char name_[16] = "window-tests";
    // A null-terminated argument list; argc_ and argv_ live as members because QApplication
    // requires them to stay valid for its whole lifetime.
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> application_;
};

// Owned by GoogleTest once registered.
QtApplicationEnvironment* const environment =
    static_cast<QtApplicationEnvironment*>(::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment));

}  // namespace

void ensure_qt_application() {
    environment->ensure();
}

}  // namespace spiro::test
