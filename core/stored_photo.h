#pragma once
// The patient picture stored with a consultation counts only under a name of at least three characters: a
// shorter name (empty for a patient who never had a picture) means "No Photo", whatever the picture area
// holds. The patient window's portrait and the report follow the same rule.
#include <cstddef>
#include <string_view>

namespace spiro::core {

inline constexpr std::size_t kMinPhotoNameLength = 3;

inline bool names_a_photo(std::string_view photo_file_name) {
    return photo_file_name.size() >= kMinPhotoNameLength;
}

}  // namespace spiro::core
