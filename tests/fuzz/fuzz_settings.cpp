// A settings file from outside, and its round trip: what the loader makes of it, saved and loaded again,
// saves to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace spiro::core;
    const SettingsEnvironment env;
    sett first;
    SettingsCompanions companions;
    read_settings_image(ByteImage(std::vector<std::uint8_t>(data, data + size)), first, companions, env);
    check_adjust_percentages(first);
    const ByteImage saved = build_settings_image(first, companions, env, "default");

    sett second;
    SettingsCompanions companions2;
    read_settings_image(saved, second, companions2, env);
    check_adjust_percentages(second);
    const ByteImage saved_again = build_settings_image(second, companions2, env, "default");
    if (saved.bytes() != saved_again.bytes()) std::abort();
    return 0;
}
