#pragma once
// The integration window's "Test language.txt": the data folder's language.txt into every text of the
// program, so a translator sees a file at work without changing the settings' language.
#include <optional>
#include <string>

namespace spiro::workstation {

struct Workstation;

// Loads language.txt of the data folder into ws.texts. A missing file changes nothing and reports nothing;
// a file that cannot be read gives its error text and the texts keep their values.
std::optional<std::string> load_test_language(Workstation& ws);

}  // namespace spiro::workstation
