/*
 * Moves a consultation's index fields between the store and a 2000-byte record in two ways:
 * through ByteImage's accessors with put_text and get_text, or through RecordBytes, which reads a
 * raw pointer for records in place within a whole index. prepare_index_buffer writes the fields,
 * and the retrieve functions and index_list_fields read the same offsets, so a layout change must
 * reach all of them.
 */
#include "core/index_record.h"

#include <algorithm>

namespace spiro::core {

namespace I = index_layout;

void prepare_index_buffer(ByteImage& record, const ses& s, std::string_view file_name) {
    // The buffer only grows: a longer buffer keeps its size and its extra bytes, and gaps between
    // fields keep their old values, so a reused buffer carries earlier contents in them.
    if (record.size() < I::kRecordSize) record.bytes().resize(I::kRecordSize, 0);

    // The file name is written here, but no function in this file reads it back; the retrieve
    // functions start at the patient key.
    put_text(record, I::kFileName, file_name);
    put_text(record, I::kPatientKey, s.patient_key);
    put_text(record, I::kLastName, s.last_name);
    put_text(record, I::kFirstName, s.first_name);
    put_text(record, I::kCompany, s.company);

    record.put_int32(I::kBirthDay, s.birth_day);
    record.put_int32(I::kBirthMonth, s.birth_month);
    record.put_int32(I::kBirthYear, s.birth_year);
    record.put_byte(I::kSex, s.sex);
    record.put_uint16_slot(I::kConsultMonth, s.consult_month);
    record.put_uint16_slot(I::kTestHour, s.test_hour);
    record.put_uint16_slot(I::kTestMinute, s.test_minute);
    record.put_uint16_slot(I::kTestSecond, s.test_second);
    record.put_uint16_slot(I::kTestYear, s.test_year);
    record.put_uint16_slot(I::kTestMonth, s.test_month);
    record.put_uint16_slot(I::kTestDay, s.test_day);
}

namespace {
// The fields of one whole record at `bytes`, read as ByteImage reads them from a record of 2000 bytes
// (every field lies inside it, so no read needs the image's bounds).
struct RecordBytes {
    const std::uint8_t* bytes;

    std::int32_t int32(std::size_t offset) const {
        std::uint32_t u = 0;
        // Builds the value little-endian: bytes 0x10 0x00 0x00 0x80 give 0x80000010, which the
        // cast turns into -2147483632.
        for (std::size_t i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
        return static_cast<std::int32_t>(u);
    }
    std::uint16_t uint16_slot(std::size_t offset) const {
        // The byte at the offset is the low byte and the next is the high byte, so 0x34 0x12 gives
        // 0x1234; the slot's other two bytes are ignored.
        return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
    }
    // The stored length clamped to the field's room; a negative length reads as empty.
    std::string_view view(const TextField& field) const {
        const std::int32_t length = int32(field.length_offset);
        // With kLastName's room of 200, a stored length of 250 reads 200 bytes from offset 1200,
        // and a length of 0 or -5 reads none.
        const std::size_t n =
            length <= 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(length), field.room);
        return {reinterpret_cast<const char*>(bytes + field.offset), n};
    }
    // Into `text`'s own storage, so that a text that fits it costs no allocation.
    void text(const TextField& field, std::string& text) const { text.assign(view(field)); }
};
}  // namespace

void retrieve_index_buffer(const ByteImage& record, ses& s) {
    s.patient_key = get_text(record, I::kPatientKey);
    s.last_name = get_text(record, I::kLastName);
    s.first_name = get_text(record, I::kFirstName);
    s.company = get_text(record, I::kCompany);

    s.birth_day = record.get_int32(I::kBirthDay);
    s.birth_month = record.get_int32(I::kBirthMonth);
    s.birth_year = record.get_int32(I::kBirthYear);
    s.sex = record.get_byte(I::kSex);
    s.consult_month = record.get_uint16_slot(I::kConsultMonth);
    s.test_hour = record.get_uint16_slot(I::kTestHour);
    s.test_minute = record.get_uint16_slot(I::kTestMinute);
    s.test_second = record.get_uint16_slot(I::kTestSecond);
    s.test_year = record.get_uint16_slot(I::kTestYear);
    s.test_month = record.get_uint16_slot(I::kTestMonth);
    s.test_day = record.get_uint16_slot(I::kTestDay);
}

// The caller must pass at least 2000 readable bytes, since nothing here checks bounds.
void retrieve_index_record(const std::uint8_t* record, ses& s) {
    const RecordBytes r{record};
    r.text(I::kPatientKey, s.patient_key);
    r.text(I::kLastName, s.last_name);
    r.text(I::kFirstName, s.first_name);
    r.text(I::kCompany, s.company);

    s.birth_day = r.int32(I::kBirthDay);
    s.birth_month = r.int32(I::kBirthMonth);
    s.birth_year = r.int32(I::kBirthYear);
    s.sex = record[I::kSex];
    s.consult_month = r.uint16_slot(I::kConsultMonth);
    s.test_hour = r.uint16_slot(I::kTestHour);
    s.test_minute = r.uint16_slot(I::kTestMinute);
    s.test_second = r.uint16_slot(I::kTestSecond);
    s.test_year = r.uint16_slot(I::kTestYear);
    s.test_month = r.uint16_slot(I::kTestMonth);
    s.test_day = r.uint16_slot(I::kTestDay);
}

// The returned views borrow the record's bytes, so the index buffer must stay alive and unchanged
// while they are used.
IndexListFields index_list_fields(const std::uint8_t* record) {
    const RecordBytes r{record};
    IndexListFields f;
    f.patient_key = r.view(I::kPatientKey);
    f.last_name = r.view(I::kLastName);
    f.first_name = r.view(I::kFirstName);
    f.company = r.view(I::kCompany);
    f.test_day = r.uint16_slot(I::kTestDay);
    f.test_month = r.uint16_slot(I::kTestMonth);
    f.test_year = r.uint16_slot(I::kTestYear);
    return f;
}

std::string get_string_index(const ByteImage& record, std::size_t offset, std::int64_t count) {
    // A count of zero or less, or an offset at or past the end, gives an empty string; otherwise
    // the count is cut at the record's end, so offset 1990 with count 50 on a 2000-byte record
    // gives 10 bytes.
    if (count <= 0 || offset >= record.size()) return {};
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), record.size() - offset);
    return std::string(reinterpret_cast<const char*>(record.bytes().data() + offset), n);
}

}  // namespace spiro::core
