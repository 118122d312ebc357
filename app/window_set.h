#pragma once
// The program's windows, found by their class: `windows.get<report::ReportWindow>()`. Every class in the
// window table plays exactly one form variable, so the class names the window; a misspelt class does not
// compile. The shell makes most windows only when they are first needed: `get` makes a window that does not
// exist yet (through the maker the shell gives), `find` never does. Whatever shows, fills or wires a window
// uses `get`; what only hides, closes or asks whether a window is visible uses `find`, since a window never
// made is hidden. In a test without a maker, a window that was not added is nullptr.
#include <QMetaObject>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

namespace spiro::app {

class WindowSet {
  public:
    // Makes the window of a class (given by its meta-object) and adds it; returns it, or nullptr for a
    // class that plays no window.
    using Maker = std::function<QWidget*(const QMetaObject&)>;

    void set_maker(Maker maker) { maker_ = std::move(maker); }
    void add(QWidget& window) { windows_.push_back(&window); }

    // The window of the class, made now if it does not exist yet.
    template <class Window>
    Window* get() const {
        if (Window* existing = find<Window>()) return existing;
        if (!maker_) return nullptr;
        return qobject_cast<Window*>(maker_(Window::staticMetaObject));
    }

    // The window of the class if it exists; never makes one.
    template <class Window>
    Window* find() const {
        for (QWidget* window : windows_) {
            if (auto* typed = qobject_cast<Window*>(window)) return typed;
        }
        return nullptr;
    }

  private:
    std::vector<QWidget*> windows_;
    Maker maker_;
};

}  // namespace spiro::app
