/*
 * Loads the data folder's language-test file into the program's texts and returns only the
 * loader's error text, if any.
 */
#include "workstation/language_trial.h"

#include "core/core_state.h"
#include "core/language_file.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

std::optional<std::string> load_test_language(Workstation& ws) {
    return core::load_language_file(ws.texts, ws.core->data_folder / std::string(core::kLanguageTestFileName))
        .error;
}

}  // namespace spiro::workstation
