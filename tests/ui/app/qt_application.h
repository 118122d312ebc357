#pragma once
// The window tests share one QApplication. It is created when the tests start running (never during static
// initialisation, when test discovery runs the program) and destroyed before the program ends, while Qt's
// own objects still exist.
namespace spiro::test {

// Makes sure the application object exists; call it at the start of every window test.
void ensure_qt_application();

}  // namespace spiro::test
