/*
 * Stores and reads back the compact consultation list. push_back appends each entry's texts to the
 * one shared buffer and keeps the entry's start offset and each text's length in a fixed Entry.
 * operator[] starts at that offset and takes the same lengths in the same order to rebuild views
 * into the buffer. The appends in push_back and the takes in operator[] must therefore keep one
 * field order, including the name being skipped when it ends the stored path.
 */
#include "patients/listed_consultations.h"

#include <stdexcept>

namespace spiro::patients {

namespace {
std::uint32_t size_of(std::string_view text) {
    // Each text is a file's path or a field of an index record: far below 4 GB.
    return static_cast<std::uint32_t>(text.size());
}
}  // namespace

std::string ListedConsultation::names() const {
    std::string text;
    text.reserve(last_name.size() + 2 + first_name.size());
    text.append(last_name).append(", ").append(first_name);
    return text;
}

void ListedConsultations::clear() {
    entries_.clear();
    text_.clear();
}

void ListedConsultations::reserve(std::size_t files, std::size_t text_bytes) {
    entries_.reserve(files);
    text_.reserve(text_bytes);
}

void ListedConsultations::push_back(const ListedConsultation& c, std::string_view file_head) {
    Entry e;
    e.at = text_.size();
    text_.append(file_head).append(c.file);
    // The head and the name in the folder are stored as one run, so operator[] takes the whole
    // path as one view of the summed length.
    e.file = size_of(file_head) + size_of(c.file);
    e.name = size_of(c.name);
    // Compared with the stored path, not with `c.file`, which may be the name itself.
    e.name_ends_file = std::string_view(text_).substr(e.at).ends_with(c.name);
    // When the name is skipped, operator[] takes it as the last `e.name` bytes of the path view.
    // For the path "dir/A.xyz" with the name "A.xyz", those five bytes are stored only once.
    if (!e.name_ends_file) text_.append(c.name);
    text_.append(c.last_name)
        .append(c.first_name)
        .append(c.patient_key)
        .append(c.company)
        .append(c.test_date);
    e.last_name = size_of(c.last_name);
    e.first_name = size_of(c.first_name);
    e.patient_key = size_of(c.patient_key);
    e.company = size_of(c.company);
    e.test_date = size_of(c.test_date);
    entries_.push_back(e);
}

ListedConsultation ListedConsultations::operator[](std::size_t k) const {
    const Entry& e = entries_[k];
    const char* at = text_.data() + e.at;
    const auto take = [&at](std::uint32_t size) {
        const std::string_view text(at, size);
        at += size;
        return text;
    };
    ListedConsultation c;
    c.file = take(e.file);
    c.name = e.name_ends_file ? c.file.substr(c.file.size() - e.name) : take(e.name);
    c.last_name = take(e.last_name);
    c.first_name = take(e.first_name);
    c.patient_key = take(e.patient_key);
    c.company = take(e.company);
    c.test_date = take(e.test_date);
    return c;
}

ListedConsultation ListedConsultations::at(std::size_t k) const {
    if (k >= entries_.size()) throw std::out_of_range("ListedConsultations::at");
    return (*this)[k];
}

}  // namespace spiro::patients
