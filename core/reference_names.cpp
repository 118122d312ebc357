#include "core/reference_names.h"

#include <algorithm>

namespace spiro::core {

std::string complete_reference_name(std::string_view stored_name) {
    if (stored_name.size() != kReferenceRoom) return std::string(stored_name);
    if (std::find(kEquationSetNames.begin(), kEquationSetNames.end(), stored_name) != kEquationSetNames.end())
        return std::string(stored_name);
    std::string_view completion;
    int matches = 0;
    for (const std::string_view name : kEquationSetNames) {
        if (name.starts_with(stored_name)) {
            completion = name;
            ++matches;
        }
    }
    return matches == 1 ? std::string(completion) : std::string(stored_name);
}

}  // namespace spiro::core
