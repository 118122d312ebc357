// A pick-list file from outside: split into entries, which an add, a sort and a rewrite must keep.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "patients/pick_lists.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace spiro::patients;
    std::vector<std::string> entries = split_pick_list(std::span<const std::uint8_t>(data, size));
    // Written and read again, the entries come back as they were.
    if (split_pick_list(join_pick_list(entries)) != entries) __builtin_trap();
    if (entries.size() > 200) entries.resize(200);  // sorting is quadratic in no case, but keep runs short
    const std::size_t before = entries.size();
    sort_pick_list(entries);
    const std::string typed = entries.empty() ? std::string("x") : entries.front() + "x";
    const bool added = add_to_pick_list(entries, typed, true);
    if (entries.size() != before + (added ? 1 : 0)) __builtin_trap();
    if (std::find(entries.begin(), entries.end(), typed) == entries.end()) __builtin_trap();
    remove_from_pick_list(entries, static_cast<int>(size % (entries.size() + 1)));
    return 0;
}
