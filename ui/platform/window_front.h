#pragma once
// Windows that open come up in front of the window that was in front. Several of the program's windows stay
// on top of the others (the patient window, the report, the values ...); a window manager keeps them above
// every window that does not, so a window that does not stay on top itself (the settings window, a message
// box of the main window) would open beneath one of them, out of the user's sight. Such a window is kept on
// top as well while it opens over a shown window that stays on top: it is lent the stay-on-top hint, and the
// hint is taken back when it opens again with none shown. A window that stays on top by its design keeps its
// hint.
#include <QWidget>

namespace spiro::platform {

// Whether the window manager keeps `window` above the windows that do not stay on top.
bool stays_on_top(const QWidget& window);

// A shown top-level window of the program, other than `except`, that stays on top; nullptr if none.
QWidget* shown_window_on_top(const QWidget* except = nullptr);

// Gives `window` the stay-on-top hint, or takes it back, without hiding it: a shown window tells its window
// manager at once. (QWidget::setWindowFlags would hide the window and show it again, running its show
// handling a second time.)
void set_stays_on_top(QWidget& window, bool on_top);

// Lends `window` the stay-on-top hint when a shown window of the program stays on top, and takes back a hint
// lent before when none does. A window that stays on top by its design is left as it is.
void lend_stays_on_top(QWidget& window);

// Lends `window` the hint as it opens, at each showing (before the window manager is asked to map it).
// Whoever creates a window installs this once.
void keep_in_front(QWidget& window);

// Shows `window` (raised and active) in front of the window in front, also when it is shown already
// beneath a window that stays on top.
void show_in_front(QWidget& window);

}  // namespace spiro::platform
