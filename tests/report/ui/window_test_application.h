#pragma once
// Each window test of this folder owns its application object for the test's lifetime (the replay tests do
// the same with a QGuiApplication), so that no two exist at once whichever tests run in one process.
#include <QApplication>

namespace spiro::test {

class WindowTestApplication {
  protected:
    int argc_ = 1;
    char name_[16] = "test_report_ui";
    char* argv_[2] = {name_, nullptr};
    QApplication app_{argc_, argv_};
};

}  // namespace spiro::test
