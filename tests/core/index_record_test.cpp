// The 2000-byte index record, checked against its table: file-name length at 0 and name from 10; lengths of
// patient key, last name, first name, company at 500, 504, 508, 512; birth day, month, year at 600, 604, 608;
// sex at 612; uint16 slots at 616 (consultation month), 620..640 (test hour, minute, second, year, month,
// day); company from 1000, last name from 1200, first name from 1400, patient key from 1600.
#include "core/index_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "consultation_fixture.h"

namespace spiro::core {
namespace {

using test::int32_at;
using test::text_at;
using test::uint16_at;

// A buffer that held another record: every byte 0xAA, so untouched bytes can be seen.
ByteImage used_buffer() {
    return ByteImage(std::vector<std::uint8_t>(2000, 0xAA));
}

TEST(IndexRecord, ARecordOfAKnownConsultation) {
    ses s = test::known_session();
    s.company = "";
    const std::string name = "Smith_Anna_N_03021970F_2024_12_18_15_35_50_tests.spi";
    ASSERT_EQ(name.size(), 52u);
    ByteImage record = used_buffer();
    prepare_index_buffer(record, s, name);
    const std::vector<unsigned char>& b = record.bytes();
    ASSERT_EQ(b.size(), 2000u);

    EXPECT_EQ(int32_at(b, 0), 52);
    EXPECT_EQ(text_at(b, 10, 52), name);
    EXPECT_EQ(get_string_index(record, 10, 52), name);
    EXPECT_EQ(int32_at(b, 500), 9);
    EXPECT_EQ(int32_at(b, 504), 5);
    EXPECT_EQ(int32_at(b, 508), 4);
    EXPECT_EQ(int32_at(b, 512), 0);  // an empty company: length 0 and no characters
    EXPECT_EQ(b[1000], 0xAA);
    EXPECT_EQ(text_at(b, 1200, 5), "Smith");
    EXPECT_EQ(text_at(b, 1400, 4), "Anna");
    EXPECT_EQ(text_at(b, 1600, 9), "03021970F");
    EXPECT_EQ(int32_at(b, 600), 3);
    EXPECT_EQ(int32_at(b, 604), 2);
    EXPECT_EQ(int32_at(b, 608), 1970);
    EXPECT_EQ(b[612], 1);
    // consult_month 12 is the two bytes 12, 0 at 616; the slot's other two bytes keep the buffer's content.
    EXPECT_EQ(b[616], 12);
    EXPECT_EQ(b[617], 0);
    EXPECT_EQ(b[618], 0xAA);
    EXPECT_EQ(b[619], 0xAA);
    const std::pair<std::size_t, int> slots[] = {{620, 14},   {624, 30}, {628, 45},
                                                 {632, 2024}, {636, 5},  {640, 17}};
    for (const auto& [offset, value] : slots) EXPECT_EQ(uint16_at(b, offset), value) << offset;
    // Bytes no field covers keep what the buffer held.
    for (std::size_t offset : {4u, 9u, 62u, 499u, 516u, 599u, 613u, 644u, 999u, 1205u, 1999u}) {
        EXPECT_EQ(b[offset], 0xAA) << offset;
    }
}

TEST(IndexRecord, ReadsBackWhatItStored) {
    const ses original = test::known_session();
    ByteImage record = used_buffer();
    prepare_index_buffer(record, original, "a.spi");
    // The record alone, and the same record in place as the second of a whole index read into a store
    // that held longer texts before.
    std::vector<std::uint8_t> index(4000, 0x55);
    std::copy(record.bytes().begin(), record.bytes().end(), index.begin() + 2000);
    ses earlier;
    earlier.last_name = earlier.first_name = earlier.company = earlier.patient_key = std::string(300, 'x');
    ses from_buffer;
    retrieve_index_buffer(record, from_buffer);
    ses in_place = earlier;
    retrieve_index_record(index.data() + 2000, in_place);
    for (const ses* read : {&from_buffer, &in_place}) {
        const ses& s = *read;
        EXPECT_EQ(s.patient_key, "03021970F");
        EXPECT_EQ(s.last_name, "Smith");
        EXPECT_EQ(s.first_name, "Anna");
        EXPECT_EQ(s.company, "Mill Ltd");
        EXPECT_EQ(s.birth_day, 3);
        EXPECT_EQ(s.birth_month, 2);
        EXPECT_EQ(s.birth_year, 1970);
        EXPECT_EQ(s.sex, 1);
        EXPECT_EQ(s.consult_month, 12);
        EXPECT_EQ(s.test_hour, 14);
        EXPECT_EQ(s.test_minute, 30);
        EXPECT_EQ(s.test_second, 45);
        EXPECT_EQ(s.test_year, 2024);
        EXPECT_EQ(s.test_month, 5);
        EXPECT_EQ(s.test_day, 17);
    }
    // What the patient list takes, read in place without a store.
    const IndexListFields listed = index_list_fields(index.data() + 2000);
    EXPECT_EQ(listed.patient_key, "03021970F");
    EXPECT_EQ(listed.last_name, "Smith");
    EXPECT_EQ(listed.first_name, "Anna");
    EXPECT_EQ(listed.company, "Mill Ltd");
    EXPECT_EQ(listed.test_year, 2024);
    EXPECT_EQ(listed.test_month, 5);
    EXPECT_EQ(listed.test_day, 17);
}

TEST(IndexRecord, TextsAreCutToTheirRoomOnWriteAndClampedOnRead) {
    ses s = test::known_session();
    s.last_name = std::string(250, 'L');  // room 200 up to the first name at 1400
    ByteImage record(2000);
    prepare_index_buffer(record, s, std::string(600, 'f'));  // room 490 up to 500
    EXPECT_EQ(int32_at(record.bytes(), 0), 490);
    EXPECT_EQ(int32_at(record.bytes(), 500), 9);  // the name did not reach the key's length
    EXPECT_EQ(int32_at(record.bytes(), 504), 200);
    EXPECT_EQ(text_at(record.bytes(), 1400, 4), "Anna");

    // Damaged lengths: too long reads the room, negative reads nothing.
    record.put_int32(504, 5000);
    record.put_int32(508, -7);
    record.put_int32(500, 1000);  // the key's room is 400, up to the end of the record
    ses back;
    retrieve_index_buffer(record, back);
    ses in_place;
    retrieve_index_record(record.bytes().data(), in_place);
    for (const ses* read : {&back, &in_place}) {
        EXPECT_EQ(read->last_name, std::string(200, 'L'));
        EXPECT_EQ(read->first_name, "");
        EXPECT_EQ(read->patient_key.size(), 400u);
    }
    const IndexListFields listed = index_list_fields(record.bytes().data());
    EXPECT_EQ(listed.last_name, std::string(200, 'L'));
    EXPECT_EQ(listed.first_name, "");
    EXPECT_EQ(listed.patient_key.size(), 400u);
}

TEST(IndexRecord, GetStringIndexGivesExactlyTheBytesAskedForInsideTheRecord) {
    ByteImage record(2000);
    record.put_bytes(10, reinterpret_cast<const std::uint8_t*>("ab"), 2);
    EXPECT_EQ(get_string_index(record, 10, 4), std::string("ab\0\0", 4));
    EXPECT_EQ(get_string_index(record, 1998, 10).size(), 2u);
    EXPECT_EQ(get_string_index(record, 2000, 1), "");
    EXPECT_EQ(get_string_index(record, 10, -1), "");
}

TEST(IndexRecord, ASmallerBufferIsGrownToTheRecordSize) {
    ByteImage record;
    prepare_index_buffer(record, test::known_session(), "x.spi");
    EXPECT_EQ(record.size(), 2000u);
    EXPECT_EQ(int32_at(record.bytes(), 0), 5);
}

}  // namespace
}  // namespace spiro::core
