// The clipboard text of a list box: items in order with CR LF, cut to 255 characters, within the buffer.
#include "testing/listbox_clipboard.h"

#include <gtest/gtest.h>

namespace spiro::testing {
namespace {

TEST(ListboxClipboard, EmptyListGivesAnEmptyText) {
    EXPECT_EQ(listbox_clipboard_text({}, {}, true, true), "");
}

TEST(ListboxClipboard, StopsBeforeTheItemThatWouldFillTheBuffer) {
    // 2,000 items of 255 characters count 258 each: 1,550 x 258 = 399,900 fits; the next would reach 400,158.
    const std::vector<std::string> items(2000, std::string(255, 'x'));
    const std::string text = listbox_clipboard_text(items, {}, true, true);
    EXPECT_EQ(text.size(), 1550u * 257);  // 255 characters and CR LF each
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // The limit is "reaching" the buffer size: an item that brings the count to exactly the size is left out.
    EXPECT_EQ(listbox_clipboard_text({"ab", "cd"}, {}, true, true, 10), "ab\r\n");  // 5, then 10: stop
    EXPECT_EQ(listbox_clipboard_text({"ab", "cd"}, {}, true, true, 11), "ab\r\ncd\r\n");
}

TEST(ListboxClipboard, LongItemsAreCutAndSelectionCountsOnlyWithoutTakeAll) {
    const std::string long_item(300, 'y');
    std::string cut_line(255, 'y');
    cut_line += "\r\n";  // appended, not `+`: g++ 12 warns wrongly on a temporary's `+` here
    EXPECT_EQ(listbox_clipboard_text({long_item}, {}, true, true), cut_line);
    const std::vector<std::string> items{"1", "2", "3"};
    const std::vector<bool> selected{false, true};
    EXPECT_EQ(listbox_clipboard_text(items, selected, true, false), "2\r\n");
    EXPECT_EQ(listbox_clipboard_text(items, selected, false, false),
              "1\r\n2\r\n3\r\n");  // single-select: all
    EXPECT_EQ(listbox_clipboard_text(items, selected, true, true), "1\r\n2\r\n3\r\n");
}

}  // namespace
}  // namespace spiro::testing
