#pragma once
// The listed consultation files of the tests folder, in listing order, held compactly: every entry's texts
// lie one after the other in one buffer, and each entry is one small fixed record of where they are. A list
// of 10,000 files makes no allocation per file, and its memory is written once, in order; an ASCII file
// name is kept once, as the end of its file's path.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace spiro::patients {

// One listed consultation file, with the fields its index record gives. Taken from a list, its texts are
// views into the list and stay valid until the list changes.
struct ListedConsultation {
    // `patient_files`: the tests folder and the file name on disk, as text: a list of thousands of files
    // makes no path object of each, one is made where a file is opened.
    std::string_view file;
    std::string_view name;         // the file name, Windows-1252
    std::string_view last_name;    // `last_names_all`
    std::string_view first_name;   // `first_names_all`
    std::string_view patient_key;  // `patient_keys_all`
    std::string_view company;
    std::string_view test_date;  // `test_dates_all`: "dd Mon yyyy", the day with a leading blank below 10

    // `patient_names_all`: last name, ", ", first name.
    std::string names() const;
};

class ListedConsultations {
  public:
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    // Empties the list; its memory is kept for the next list.
    void clear();
    // Room for `files` entries whose texts take about `text_bytes` in all, so that the list is written
    // without moving.
    void reserve(std::size_t files, std::size_t text_bytes);

    // Appends a copy of `c`'s texts. The file's path text is `file_head` followed by `c.file` (a folder's
    // path with its '/', and a name in it), so that no joined text need be made first. `c`'s texts must not
    // lie in this list (the list's buffer may move as it grows).
    void push_back(const ListedConsultation& c, std::string_view file_head = {});

    ListedConsultation operator[](std::size_t k) const;
    // The same; throws std::out_of_range past the end.
    ListedConsultation at(std::size_t k) const;

    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ListedConsultation;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = ListedConsultation;

        const_iterator() = default;
        const_iterator(const ListedConsultations* list, std::size_t k) : list_(list), k_(k) {}
        ListedConsultation operator*() const { return (*list_)[k_]; }
        const_iterator& operator++() {
            ++k_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++k_;
            return was;
        }
        bool operator==(const const_iterator& other) const { return k_ == other.k_; }

      private:
        const ListedConsultations* list_ = nullptr;
        std::size_t k_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, entries_.size()}; }

  private:
    // At `at` in text_: the file's path, the name unless it is the path's end, the last name, first name,
    // key, company and test date.
    struct Entry {
        std::size_t at = 0;
        std::uint32_t file = 0, name = 0, last_name = 0, first_name = 0, patient_key = 0, company = 0;
        std::uint32_t test_date = 0;
        bool name_ends_file = false;
    };
    std::vector<Entry> entries_;
    std::string text_;
};

}  // namespace spiro::patients
