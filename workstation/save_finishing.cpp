/*
 * Sets the toolbar flags after a save: every test-driving button off, the viewing, comment,
 * quality and print buttons on, and post_look cleared.
 */
#include "workstation/save_finishing.h"

namespace spiro::workstation {

void finishing_block(core::ToolbarState& bar) {
    bar.clear_enabled = bar.start_enabled = bar.end_test_enabled = bar.save_enabled = 0;
    bar.accept_enabled = bar.reject_enabled = bar.pre_post_enabled = bar.fvc_enabled = 0;
    bar.predicted_enabled = bar.values_enabled = bar.volume_time_enabled = 1;
    bar.comment_enabled = bar.quality_enabled = bar.print_enabled = 1;
    bar.post_look = 0;
}

}  // namespace spiro::workstation
