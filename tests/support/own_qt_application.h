#pragma once
// A test's own Qt application object, made before the rest of its fixture and gone after it, so that no two
// exist at once whichever tests run in one process. `Application` is the kind the test needs:
// QCoreApplication, QGuiApplication or QApplication (the test includes its header).

namespace spiro::test {

template <class Application>
class OwnQtApplication {
  protected:
    int argc_ = 1;
    char name_[16] = "qt-test";
    char* argv_[2] = {name_, nullptr};
    Application app_{argc_, argv_};
};

}  // namespace spiro::test
