#pragma once
// The index record: one fixed 2000-byte record per consultation file in the tests folder's `index.idx`, so
// that the patient list is built without opening every consultation. Keeping the index file itself belongs
// to the patient records.
//
// Little-endian; a text is raw Windows-1252 bytes with its int32 length elsewhere; a uint16 occupies the
// first two bytes of a 4-byte slot. Bytes that no field covers keep what the buffer held before.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/byte_image.h"
#include "core/consultation_store.h"
#include "core/text_field.h"

namespace spiro::core {

namespace index_layout {
inline constexpr std::size_t kRecordSize = 2000;

inline constexpr TextField kFileName{10, 0, 490};  // the consultation file name, as given
inline constexpr TextField kCompany{1000, 512, 200};
inline constexpr TextField kLastName{1200, 504, 200};
inline constexpr TextField kFirstName{1400, 508, 200};
inline constexpr TextField kPatientKey{1600, 500, 400};

inline constexpr std::size_t kBirthDay = 600;      // int32
inline constexpr std::size_t kBirthMonth = 604;    // int32
inline constexpr std::size_t kBirthYear = 608;     // int32
inline constexpr std::size_t kSex = 612;           // byte
inline constexpr std::size_t kConsultMonth = 616;  // uint16 slot
inline constexpr std::size_t kTestHour = 620;      // uint16 slots from here to 640
inline constexpr std::size_t kTestMinute = 624;
inline constexpr std::size_t kTestSecond = 628;
inline constexpr std::size_t kTestYear = 632;
inline constexpr std::size_t kTestMonth = 636;
inline constexpr std::size_t kTestDay = 640;
}  // namespace index_layout

// Fills the index-record buffer from the store and the consultation's file name. A buffer of fewer than
// 2000 bytes is first grown to 2000 with zeros. Texts longer than their room are cut to it.
void prepare_index_buffer(ByteImage& record, const ses& session, std::string_view file_name);

// Copies the record's patient key, names, company, birth date, sex, consultation month and test date and
// time into the store. Stored lengths are clamped to their rooms; a negative length reads as empty.
void retrieve_index_buffer(const ByteImage& record, ses& session);

// The same from the 2000 bytes at `record` (a record in place within a whole index, read without a copy).
void retrieve_index_record(const std::uint8_t* record, ses& session);

// What the patient list takes of the 2000 bytes at `record`: its texts as views into the record, read with
// retrieve_index_record's rules, and the test date.
struct IndexListFields {
    std::string_view patient_key, last_name, first_name, company;
    std::uint16_t test_day = 0, test_month = 0, test_year = 0;
};
IndexListFields index_list_fields(const std::uint8_t* record);

// The `count` bytes of the record from `offset` on, zero bytes included; only bytes inside the record.
std::string get_string_index(const ByteImage& record, std::size_t offset, std::int64_t count);

}  // namespace spiro::core
