#pragma once
// `load_consultation`: loads a consultation file into the Workstation's test store and rebuilds every test,
// as the patient window, the report and the calibration replays do when they open a consultation.
//
// Maintenance reads that must not touch the consultation on screen (index rebuild, export, trend collection,
// batch work) use core::read_consultation_file and testing::reprocess_consultation on a scratch record
// instead.
#include <filesystem>

#include "core/consultation_reader.h"
#include "testing/consultation_reprocessing.h"

namespace spiro::workstation {

struct Workstation;

// The reader's options from the Workstation: the settings' set name, the patient window's editing flags,
// the caller's `session_has_calibration`, the patient defaults and the format message in the current
// language.
core::ConsultationReadOptions recall_read_options(const Workstation& ws);

// The reprocessing options from the Workstation: the calibration switches, the work mode, the calibration
// replay flag and the test type.
testing::ReprocessingOptions recall_reprocessing_options(const Workstation& ws);

// The same options for a scratch read of a stored consultation (walks, trend collection): the consultation's
// own memo texts and calibration block, whatever the patient window is editing, rebuilt as a recalled
// consultation (work mode `recall`, no calibration replay) whatever mode the main window is in.
core::ConsultationReadOptions scratch_read_options(const Workstation& ws);
testing::ReprocessingOptions scratch_reprocessing_options(const Workstation& ws);

// Reads `file` into `ws.session` and reprocesses it. Afterwards `session_calibration_shown` holds whether
// the file's calibration block was used, and `session_has_calibration` is 0 again. A consultation with tests
// leaves `work_mode` 2. The result carries what belongs to the patient window (picture, memo texts) and,
// when the file was not read, the message to show.
core::ConsultationReadResult load_consultation(const std::filesystem::path& file, Workstation& ws);

}  // namespace spiro::workstation
