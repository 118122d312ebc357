// The one trim of the program's texts: blanks and control characters off both ends, nothing else.
#include "core/trimmed_text.h"

#include <gtest/gtest.h>

namespace spiro::core {
namespace {

TEST(TrimmedText, BlanksAndControlCharactersGoFromBothEndsOnly) {
    struct Case {
        std::string_view text, expected;
    };
    const Case cases[] = {
        {"", ""},
        {" ", ""},                              // the settings file's empty text
        {" \t\r\n", ""},
        {"  Dr Smith\t", "Dr Smith"},
        {"\r\nclinic@example.org\r\n", "clinic@example.org"},  // a line break pasted around an address
        {"Van  der  Berg", "Van  der  Berg"},  // blanks inside stay
        {"\x01x\x1F", "x"},
        // 0xA0 (a no-break space) and 0xE9 (e acute) are characters above 127: kept, also as the first byte.
        {"\xA0Jos\xE9\xA0", "\xA0Jos\xE9\xA0"},
        {"\xE9 ", "\xE9"},
    };
    for (const Case& c : cases) EXPECT_EQ(trimmed(c.text), c.expected) << '"' << c.text << '"';
}

}  // namespace
}  // namespace spiro::core
