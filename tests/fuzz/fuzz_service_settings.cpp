// service.conf from outside: parsed, written back and read again, the values the same; the program and
// address settings taken from it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/service_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace spiro::core;
    const ServiceSettings settings =
        parse_service_settings(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)service_config_of(settings);
    // Written back as the writer writes, which refuses a value holding a CR (it would not read back).
    std::string text;
    for (const auto& [key, value] : settings.values) {
        if (value.find('\r') != std::string::npos) return 0;
        text += key + "=" + value + "\n";
    }
    if (parse_service_settings(text).values != settings.values) __builtin_trap();
    return 0;
}
