/*
 * Builds the test-file reader's and the reprocessor's options from the Workstation, and loads a
 * consultation file into the shared session. The recall options copy the Workstation's present
 * flags, switches and work mode. The scratch variants start from those and override the editing
 * flags, calibration flag, work mode and replay flag, so a stored consultation is rebuilt the same
 * way whatever the main window is doing. load_consultation stops any running test, reads the file,
 * and rebuilds, grades and puts into recall only a consultation holding tests. It then moves the
 * calibration flag into `session_calibration_shown` and clears it.
 */
#include "workstation/consultation_recall.h"

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "testing/grades.h"
#include "testing/testing_state.h"
#include "workstation/workstation.h"
#include "workstation/workstation_acquisition.h"

namespace spiro::workstation {

core::ConsultationReadOptions recall_read_options(const Workstation& ws) {
    core::ConsultationReadOptions options;
    options.settings_reference = ws.settings->reference;
    options.settings_pressure = ws.settings->pressure;
    // These int flags count as set only when they hold 1; any other value reads as false.
    options.editing_patient = ws.core->editing_patient == 1;
    options.editing_consultation = ws.core->editing_consultation == 1;
    options.session_has_calibration = ws.core->session_has_calibration == 1;
    options.defaults = core::patient_defaults(ws.texts);
    options.invalid_test_file_text = ws.texts->txt_invalid_test_file;
    return options;
}

testing::ReprocessingOptions recall_reprocessing_options(const Workstation& ws) {
    testing::ReprocessingOptions options;
    device::AcquisitionInputs acquisition;
    // The flow switches come from a freshly filled AcquisitionInputs, so a rebuilt test uses the
    // same calibration switches as live acquisition.
    update_acquisition_inputs(ws, acquisition);
    options.flow = acquisition.flow;
    options.flow.show_flow_segments = 0;  // nothing is drawn while a stored test is rebuilt
    // Work mode and test type are read from the store at call time, so called after a file read
    // they carry the file's values.
    options.work_mode = ws.core->store.work_mode;
    options.calibration_replay = ws.core->store.calibration_replay == 1;
    options.analysis.test_type = ws.core->store.test_type;
    options.analysis.extrapolation_mode = ws.testing->extrapolation_mode;
    return options;
}

core::ConsultationReadOptions scratch_read_options(const Workstation& ws) {
    // Starting from the recall options means any option added there reaches scratch reads too;
    // only the three flags below differ.
    core::ConsultationReadOptions options = recall_read_options(ws);
    options.editing_patient = false;
    options.editing_consultation = false;
    options.session_has_calibration = false;
    return options;
}

testing::ReprocessingOptions scratch_reprocessing_options(const Workstation& ws) {
    // Only the work mode and replay flag are overridden; the flow switches and test type stay
    // those of the recall options.
    testing::ReprocessingOptions options = recall_reprocessing_options(ws);
    options.work_mode = core::WorkMode::recall;
    options.calibration_replay = false;
    return options;
}

core::ConsultationReadResult load_consultation(const std::filesystem::path& file, Workstation& ws) {
    // A running test is stopped before the file's contents replace the store.
    ws.testing->test_running = 0;
    core::ConsultationReadResult result =
        core::read_consultation_file(file, ws.session, ws.core->store, recall_read_options(ws));
    if (result.ok()) {
        ws.core->session_loaded = 0;
        // A file whose calibration block was not used reports no calibration at 170.
        if (!result.calibration_block_used) ws.core->session_has_calibration = 0;
        // A file with no tests is neither reprocessed nor graded and keeps the previous work mode.
        if (ws.session->test_count >= 1) {
            // The test type is the file's, read just now.
            testing::reprocess_consultation(ws.session, recall_reprocessing_options(ws));
            const testing::SessionGrades grades =
                testing::grade_session(ws.session, ws.settings->spiro_mode, ws.texts);
            ws.testing->grade_pre = grades.grade_pre;
            ws.testing->grade_post = grades.grade_post;
            ws.core->store.work_mode = core::WorkMode::recall;
        }
    } else {
        ws.core->session_has_calibration = 0;
    }
    ws.core->session_calibration_shown = ws.core->session_has_calibration;
    ws.core->session_has_calibration = 0;
    return result;
}

}  // namespace spiro::workstation
