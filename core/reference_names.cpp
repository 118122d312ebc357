#include "core/reference_names.h"

#include "predicted/set_catalogue.h"

namespace spiro::core {

std::string complete_reference_name(std::string_view stored_name) {
    if (stored_name.size() != kReferenceRoom || predicted::find_set(stored_name) != nullptr)
        return std::string(stored_name);
    std::string_view completion;
    int matches = 0;
    for (const predicted::SetCatalogueEntry& entry : predicted::set_catalogue()) {
        if (entry.set_name.starts_with(stored_name)) {
            completion = entry.set_name;
            ++matches;
        }
    }
    return matches == 1 ? std::string(completion) : std::string(stored_name);
}

}  // namespace spiro::core
