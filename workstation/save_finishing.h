#pragma once
// The finishing block of every save that stores tests: the toolbar's Save of a consultation and each
// storing outcome of a calibration run's save. Afterwards the toolbar allows only viewing, commenting and
// printing, and the Pre/Post button shows its pre picture (also after post-bronchodilator tests), until a
// patient is selected again or the tests are cleared. It is state only: the main window shows it with the
// toolbar after the press and on every tick of its device timer.
#include "core/toolbar_state.h"

namespace spiro::workstation {

void finishing_block(core::ToolbarState& bar);

}  // namespace spiro::workstation
