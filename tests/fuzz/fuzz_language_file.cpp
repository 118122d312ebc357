// A language file from outside, applied to the text table.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/language_file.h"
#include "core/ui_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    spiro::core::UiTexts texts;
    spiro::core::apply_language(texts, spiro::core::split_language_lines(bytes));
    return 0;
}
