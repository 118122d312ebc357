#pragma once
// The program's windows. The main window is created at start-up; each other window once, when it is first
// needed (app/shell.h), kept in its form variable (Form1 ... Form42) and never destroyed before the program
// ends; windows are shown and hidden. The table says which class plays each form variable (the class's name
// without its namespace) and what the window is for.
#include <QWidget>
#include <array>
#include <memory>
#include <string_view>

#include "ui/core/window_context.h"

namespace spiro::app {

struct WindowEntry {
    int creation_order;             // the place in this table; 1 = the main window
    std::string_view form;          // the form variable, also the window's objectName
    std::string_view window_class;  // the class that plays it
    std::string_view purpose;
    int position_slot;  // remembered window position slot of the settings; -1 none
    std::unique_ptr<QWidget> (*create)(core::WindowContext& context);
};

inline constexpr int kWindowCount = 22;

// In creation order.
const std::array<WindowEntry, kWindowCount>& window_table();

// The entry of the class that `meta` describes ("spiro::report::ReportWindow" plays "ReportWindow"), or
// nullptr.
const WindowEntry* find_window_entry(const QMetaObject& meta);

// The entry of a form variable ("Form16"), or nullptr.
const WindowEntry* find_window_entry(std::string_view form);

}  // namespace spiro::app
