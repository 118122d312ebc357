#pragma once
// What the program takes from the system's locale. Numbers are always written with ".",
// whatever the user's locale says.
#include <cstdint>
#include <string>

namespace spiro::platform {

// Makes "." the decimal separator of the C library and of Qt's default locale, for the whole process.
void use_decimal_point();

struct LocaleCountry {
    std::int32_t dialling_code = 0;  // international dialling code, 0 when the locale does not say
    std::string name;                // Windows-1252, empty when the locale does not say
};
LocaleCountry locale_country();

}  // namespace spiro::platform
