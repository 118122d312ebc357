#include "core/language_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

#include "core/data_folder.h"
#include "core/file_error_text.h"

namespace spiro::core {

namespace {

// Collects lines from bytes fed in pieces, keeping at most kLanguageLineLimit lines and never holding more
// than one line's limit of bytes for an over-long line.
class LineSplitter {
  public:
    bool full() const { return lines_.size() >= kLanguageLineLimit; }

    void feed(std::string_view bytes) {
        for (char byte : bytes) {
            if (full()) return;
            if (byte == '\n') {
                end_line();
            } else if (current_.size() <= kLanguageLineLengthLimit) {
                current_.push_back(byte);  // one byte beyond the limit may still be the CR of a CR LF
            } else {
                overlong_ = true;
            }
        }
    }

    // The last line needs no line end; a file always yields at least one line.
    std::vector<std::string> finish() && {
        if (!full() && (!current_.empty() || overlong_ || lines_.empty())) end_line();
        return std::move(lines_);
    }

  private:
    void end_line() {
        if (!current_.empty() && current_.back() == '\r') current_.pop_back();
        if (overlong_ || current_.size() > kLanguageLineLengthLimit) current_.clear();
        lines_.push_back(std::move(current_));
        current_.clear();
        overlong_ = false;
    }

    std::vector<std::string> lines_;
    std::string current_;
    bool overlong_ = false;
};

// The English text and the translation of one line: between its 1st and 2nd double quote, and between its
// 3rd and 4th. With fewer than two quotes both are empty; with two or three the translation is empty.
struct TextPair {
    std::string_view english;
    std::string_view translation;
};

TextPair cut_text_pair(std::string_view line) {
    std::array<std::size_t, 4> quote{};
    std::size_t found = 0;
    for (std::size_t i = 0; i < line.size() && found < quote.size(); ++i) {
        if (line[i] == '"') quote[found++] = i;
    }
    TextPair pair;
    if (found >= 2) pair.english = line.substr(quote[0] + 1, quote[1] - quote[0] - 1);
    if (found == 4) pair.translation = line.substr(quote[2] + 1, quote[3] - quote[2] - 1);
    return pair;
}

char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

std::vector<TextPair> cut_text_pairs(const std::vector<std::string>& lang_lines) {
    std::vector<TextPair> pairs;
    pairs.reserve(lang_lines.size());
    for (const auto& line : lang_lines) pairs.push_back(cut_text_pair(line));
    return pairs;
}

std::string translate_by_pairs(const std::vector<TextPair>& pairs, std::string_view key) {
    for (const auto& pair : pairs) {
        if (pair.english.size() >= 2 && equal_ignoring_ascii_case(pair.english, key)) {
            return std::string(pair.translation);
        }
    }
    return std::string(key);
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

struct ReadLines {
    bool missing = false;
    std::vector<std::string> lines;
    std::optional<std::string> error;
};

ReadLines read_language_lines(const std::filesystem::path& path) {
    ReadLines result;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        result.missing = true;
        return result;
    }
    // Without blocking: something put in the file's place since the check (a FIFO) cannot hang the open.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0) {
        result.error = short_file_error_text(errno);
        return result;
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        result.missing = true;  // replaced by something else since the check above
        return result;
    }
    LineSplitter splitter;
    std::array<char, 65536> buffer;
    while (!splitter.full()) {
        const ssize_t count = ::read(file.get(), buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            result.error = short_file_error_text(errno);
            return result;
        }
        if (count == 0) break;
        splitter.feed(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
    }
    result.lines = std::move(splitter).finish();
    return result;
}

}  // namespace

std::optional<std::string> language_file_name(std::uint8_t language) {
    switch (language) {
        case 0:
            return "English.txt";
        case 1:
            return "languagefile.txt";
        case 2:
            return "Portuguese.txt";
        case 3:
            return "Spanish.txt";
        case 4:
            return "German.txt";
        default:
            return std::nullopt;
    }
}

std::vector<std::string> split_language_lines(std::string_view bytes) {
    LineSplitter splitter;
    splitter.feed(bytes);
    return std::move(splitter).finish();
}

std::string translate_text(const std::vector<std::string>& lang_lines, std::string_view key) {
    return translate_by_pairs(cut_text_pairs(lang_lines), key);
}

void apply_language(UiTexts& texts, const std::vector<std::string>& lang_lines) {
    const auto pairs = cut_text_pairs(lang_lines);
    for (const auto& entry : ui_text_entries()) texts.*entry.member = translate_by_pairs(pairs, entry.key);
}

LanguageLoad load_language_file(UiTexts& texts, const std::filesystem::path& path) {
    LanguageLoad load;
    ReadLines read = read_language_lines(path);
    if (read.missing) return load;
    if (read.error) {
        load.error = std::move(read.error);
        return load;
    }
    apply_language(texts, read.lines);
    load.loaded = true;
    load.lang_line_count = read.lines.size();
    return load;
}

LanguageLoad load_configured_language(UiTexts& texts, const std::filesystem::path& data_folder,
                                      std::uint8_t language) {
    if (language == 0) return {};
    const auto name = language_file_name(language);
    if (!name) return {};
    const auto path = find_installed_file(data_folder, *name);
    if (!path) return {};
    return load_language_file(texts, *path);
}

}  // namespace spiro::core
