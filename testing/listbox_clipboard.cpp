/*
 * Collects the taken items in list order, cut to the item limit and each followed by CR LF,
 * stopping at the first item that would not fit.
 */
#include "testing/listbox_clipboard.h"

#include <algorithm>

namespace spiro::testing {

std::string listbox_clipboard_text(const std::vector<std::string>& items, const std::vector<bool>& selected,
                                   bool multi_select, bool take_all, std::size_t buffer_size) {
    std::string text;
    std::size_t total = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool is_selected = i < selected.size() && selected[i];
        if (!take_all && multi_select && !is_selected) continue;
        const std::size_t length = std::min(items[i].size(), kClipboardItemLimit);
        // With a buffer of 10, a first item of 4 brings the total to 7; a second item of 4 would
        // reach 14, so it and all later items are left out.
        if (total + length + 3 >= buffer_size) break;
        total += length + 3;
        text.append(items[i], 0, length);
        text += "\r\n";
    }
    return text;
}

}  // namespace spiro::testing
