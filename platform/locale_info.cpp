/*
 * Reads the user's locale for the country's dialling code and name, and pins number formatting to
 * the C locale for both the C library and Qt.
 */
#include "platform/locale_info.h"

#include <langinfo.h>
#include <locale.h>

#include <QLocale>
#include <cstdlib>

#include "platform/cp1252.h"

namespace spiro::platform {

void use_decimal_point() {
    ::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
}

LocaleCountry locale_country() {
    LocaleCountry country;
    const locale_t user = ::newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
    // Without a usable user locale, the defaults (0 and an empty name) are returned.
    if (user == static_cast<locale_t>(nullptr)) return country;
    if (const char* prefix = ::nl_langinfo_l(_NL_TELEPHONE_INT_PREFIX, user)) {
        // strtol takes the leading digits; text without any gives 0.
        country.dialling_code = static_cast<std::int32_t>(std::strtol(prefix, nullptr, 10));
    }
    if (const char* name = ::nl_langinfo_l(_NL_ADDRESS_COUNTRY_NAME, user)) {
        country.name = utf8_to_cp1252(name);
    }
    ::freelocale(user);
    return country;
}

}  // namespace spiro::platform
