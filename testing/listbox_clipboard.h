#pragma once
// The text a list box puts on the clipboard: its items in order, each cut to 255 characters and followed by
// CR LF, within a buffer of a given size. Each taken item counts its length + 3 (line end and room for the
// closing zero); the first item that would bring the count to the buffer size or beyond ends the text.
#include <cstddef>
#include <string>
#include <vector>

namespace spiro::testing {

inline constexpr std::size_t kClipboardBufferSize = 400000;
inline constexpr std::size_t kClipboardItemLimit = 255;

// `selected` marks the selected items (missing entries count as not selected). An item is taken when
// `take_all` is set, or the list is not multi-select, or the item is selected.
std::string listbox_clipboard_text(const std::vector<std::string>& items, const std::vector<bool>& selected,
                                   bool multi_select, bool take_all,
                                   std::size_t buffer_size = kClipboardBufferSize);

}  // namespace spiro::testing
