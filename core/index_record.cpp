#include "core/index_record.h"

#include <algorithm>

namespace spiro::core {

namespace I = index_layout;

void prepare_index_buffer(ByteImage& record, const ses& s, std::string_view file_name) {
    if (record.size() < I::kRecordSize) record.bytes().resize(I::kRecordSize, 0);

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

std::string get_string_index(const ByteImage& record, std::size_t offset, std::int64_t count) {
    if (count <= 0 || offset >= record.size()) return {};
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), record.size() - offset);
    return std::string(reinterpret_cast<const char*>(record.bytes().data() + offset), n);
}

}  // namespace spiro::core
