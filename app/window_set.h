#pragma once
// The program's windows, found by their class: `windows.get<report::ReportWindow>()`. Every class in the
// window table plays exactly one form variable, so the class names the window; a misspelt class does not
// compile. A window that is not created yet (or, in a test, not added) is nullptr.
#include <QWidget>
#include <vector>

namespace spiro::app {

class WindowSet {
  public:
    void add(QWidget& window) { windows_.push_back(&window); }

    template <class Window>
    Window* get() const {
        for (QWidget* window : windows_) {
            if (auto* typed = qobject_cast<Window*>(window)) return typed;
        }
        return nullptr;
    }

  private:
    std::vector<QWidget*> windows_;
};

}  // namespace spiro::app
