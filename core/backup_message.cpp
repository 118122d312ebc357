/*
 * Builds the closing backup report from BackupResult's three lists, one paragraph per non-empty
 * list, in a fixed order.
 */
#include "core/backup_message.h"

#include <cstddef>
#include <string>

namespace spiro::core {

namespace {

// The kept copies that differ from their files: how many, the first few by name, and what to do about it.
std::string kept_copies_text(const std::vector<std::string>& kept) {
    // Both the wording and the closing advice switch on singular or plural.
    const std::size_t count = kept.size();
    std::string text =
        std::to_string(count) +
        (count == 1 ? " copy already in the backup folder was kept as it was, but differs from "
                      "its file now:"
                    : " copies already in the backup folder were kept as they were, but differ "
                      "from their files now:");
    // For example, with 7 kept copies and kKeptCopiesNamed = 5, the first five names are listed,
    // followed by "and 2 more."
    for (std::size_t i = 0; i < count && i < kKeptCopiesNamed; ++i) text += "\n" + kept[i];
    if (count > kKeptCopiesNamed) text += "\nand " + std::to_string(count - kKeptCopiesNamed) + " more.";
    text += count == 1
                ? "\nThe backup never replaces a copy. To back up this file as it is now, back up into "
                  "a new folder."
                : "\nThe backup never replaces a copy. To back up these files as they are now, back up "
                  "into a new folder.";
    return text;
}

// A newline goes only between paragraphs, so the text never starts with a blank line.
void add_paragraph(std::string& text, const std::string& paragraph) {
    if (!text.empty()) text += "\n";
    text += paragraph;
}

}  // namespace

// The paragraphs come in order: failures, then unflushed folders, then kept differing copies; each
// one appears only when its list has entries.
std::string backup_end_message(const BackupResult& result) {
    std::string text;
    if (!result.failures.empty()) {
        std::string failures = "These files could not be copied:";
        for (const std::string& line : result.failures) failures += "\n" + line;
        add_paragraph(text, failures);
    }
    if (!result.unflushed.empty()) {
        std::string unflushed =
            "The copies in these folders were written, but the folders could not be flushed to disk (a power "
            "cut soon after may still lose them):";
        for (const std::string& line : result.unflushed) unflushed += "\n" + line;
        add_paragraph(text, unflushed);
    }
    if (!result.kept_differing.empty()) add_paragraph(text, kept_copies_text(result.kept_differing));
    // The result is empty when all three lists are empty.
    return text;
}

}  // namespace spiro::core
