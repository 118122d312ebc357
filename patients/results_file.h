#pragma once
// The practice system's results file: 100 lines of quoted keys and values (the patient, the predicted and
// measured values of every parameter, the interpretation, the calibration dates, the report names and the
// manual report), and the one-line flag file that says the results file is complete.
//
// The builder (`export_data`) takes the consultation in the store and leaves behind what it computed: the
// predicted block, the age and body-mass index in the store and the interpretation lines. The writer puts the
// results file in place by rename, so a reader never sees half a file, and writes the flag file after it.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/settings_record.h"
#include "core/test_store.h"
#include "core/ui_texts.h"
#include "predicted/predicted_state.h"

namespace spiro::patients {

inline constexpr int kResultsLines = 100;

struct ResultsInputs {
    std::int32_t test_type = 0;  // 0 FVC, 1 SVC, 2 MVV
    std::int32_t work_mode = 1;
    std::string bronchodilator_text;  // the patient window's selected bronchodilator item; "" for none
    std::string manual_report;        // the patient window's manual-report text
    std::string shown_consultation;   // path of the consultation the patient window shows
};

// The 100 lines, without line ends (Windows-1252 texts as stored).
std::array<std::string, kResultsLines> build_results_lines(core::ses& session, const core::sett& settings,
                                                           predicted::PredictedState& predicted,
                                                           const ResultsInputs& inputs,
                                                           const core::UiTexts& texts);

// Writes the results file (CR LF after every line) through a temporary file renamed into place, then, when
// `flag_file` is not empty, the flag file: the results path as given and " Created". Both get the ordinary
// permissions of a new file (the practice system may run as another user). An empty `results_file` writes
// nothing. Returns the error text of the first write that failed; the flag file is not written then.
std::optional<std::string> write_results_files(const std::filesystem::path& results_file,
                                               const std::filesystem::path& flag_file,
                                               const std::array<std::string, kResultsLines>& lines);

}  // namespace spiro::patients
