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
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/consultation_store.h"
#include "core/held_folder.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "predicted/predicted_state.h"

namespace spiro::patients {

inline constexpr int kResultsLines = 100;

struct ResultsInputs {
    core::TestType test_type = core::TestType::fvc;  // 0 FVC, 1 SVC, 2 MVV
    core::WorkMode work_mode = core::WorkMode::testing;
    std::string bronchodilator_text;  // the patient window's selected bronchodilator item; "" for none
    std::string manual_report;        // the patient window's manual-report text
    std::string shown_consultation;   // path of the consultation the patient window shows
};

// The 100 lines, without line ends (Windows-1252 texts as stored).
std::array<std::string, kResultsLines> build_results_lines(core::ses& session, const core::sett& settings,
                                                           predicted::PredictedState& predicted,
                                                           const ResultsInputs& inputs,
                                                           const core::UiTexts& texts);

// The folders whose files belong to the program. A results or flag path never replaces one of their files.
struct KeptFolders {
    std::filesystem::path data_folder;
    std::filesystem::path tests_folder;
    std::filesystem::path calibrations_folder;
    std::filesystem::path reports_folder;  // results files and report pages: a results path may lie here
};

// The folders of the settings' folder texts (Windows-1252; relative ones in `data_folder`); a text that names
// no folder (fewer than 2 characters) gives the data folder's default sub-folder.
KeptFolders kept_folders(const std::filesystem::path& data_folder, const core::sett& settings);

// Why a results or flag path cannot be written, or nothing when it can. Refused: a path whose entry exists
// and is not a regular file (a folder, FIFO, device node, or a link to one), a path in the tests or
// calibrations folder (the consultations, `index.idx`, `index.lock`), a path in the data folder outside the
// reports folder (the settings, calibration and service files), and an existing consultation file anywhere.
// The text names the path (Windows-1252).
std::optional<std::string> practice_path_problem(const std::filesystem::path& file, const KeptFolders& kept);

// Why the folder held for a results or flag file cannot take it: the held folder is the tests or
// calibrations folder or lies in one, or lies in the data folder outside the reports folder (compared by
// device and inode, over the held folder and every folder above it as they stand now). `file` names the path
// in the text.
std::optional<std::string> held_folder_problem(const core::HeldFolder& folder,
                                               const std::filesystem::path& file, const KeptFolders& kept);

// Steps of a practice file's write where a test acts: after each held folder is checked (the results file's,
// then the flag file's, both before anything is written), and once a file's bytes are flushed (the results
// file's, then the flag file's, both before either is named).
struct PracticeWriteSteps {
    std::function<void()> after_check;
    std::function<void()> after_bytes;
};

// Writes the results file (CR LF after every line), then, when `flag_file` is not empty, the flag file: the
// results path as given and " Created". Both paths are checked first (practice_path_problem, and the two must
// not name one file); then each file's folder is resolved once and held, and checked: held_folder_problem,
// whether the program may create a file in it (a missing folder is refused here) and whether it can hold the
// file's name (a name longer than its file system allows is refused). A refused path or folder writes neither
// file. The writes go through the held folders, so a folder swapped on the path meanwhile can neither take
// the file nor lose a file of the program's folders. The two files are put in place together or not at all
// (core::publish_together): both are written unnamed and flushed first, the results file is renamed into
// place only once the flag file's bytes are on disk, and the flag file last; a rename that fails puts back
// the results file that was there (or removes the new one). A killed write leaves nothing readable by others.
// A file in the data folder gets mode 0600 like every file there; elsewhere a new file gets the ordinary
// permissions of a new file (the practice system may run as another user) and an existing one keeps its own.
// An empty `results_file` writes nothing. Returns the reason (Windows-1252, naming the file) when a file was
// refused or a write failed (neither file is then written), or when a folder could not be flushed after the
// files were put in place (both are then in place, and the text says so).
std::optional<std::string> write_results_files(const std::filesystem::path& results_file,
                                               const std::filesystem::path& flag_file,
                                               const std::array<std::string, kResultsLines>& lines,
                                               const KeptFolders& kept, const PracticeWriteSteps& steps = {});

}  // namespace spiro::patients
