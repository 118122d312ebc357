/*
 * Builds one fixed patient session and one set of write-time inputs, each field with a value of
 * its own, plus little-endian decoders for raw file bytes. A test takes known_session, grows it
 * with add_test, writes it together with known_inputs, and then checks the result with the *_at
 * readers or by reading the file back. add_test changes test_count and next_test as it goes, so
 * calls only ever append tests after the last one. Every reader goes through vector::at, so an
 * offset past the end throws std::out_of_range and does not read stray memory.
 */
#pragma once
// A known consultation for the file-format tests, and readers of raw file bytes that know nothing of the
// layout code: every offset a test checks is written out in the test from the format's tables.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/consultation_file.h"
#include "core/consultation_store.h"

namespace spiro::test {

inline std::int32_t int32_at(const std::vector<unsigned char>& b, std::size_t offset) {
    // The fourth byte is widened to uint32 before the shift by 24, so a top byte of 0x80 or more
    // does not shift into int's sign bit. The sum is then taken as signed, so the bytes FF FF FF
    // FF give -1.
    return static_cast<std::int32_t>(b.at(offset) | (b.at(offset + 1) << 8) | (b.at(offset + 2) << 16) |
                                     (static_cast<std::uint32_t>(b.at(offset + 3)) << 24));
}

inline std::uint16_t uint16_at(const std::vector<unsigned char>& b, std::size_t offset) {
    // The low byte comes first: the bytes 0x34 0x12 give 0x1234.
    return static_cast<std::uint16_t>(b.at(offset) | (b.at(offset + 1) << 8));
}

inline double double_at(const std::vector<unsigned char>& b, std::size_t offset) {
    std::uint64_t u = 0;
    // The loop runs from byte 7 down to byte 0, so byte 0 ends in the lowest bits. This is the
    // same little-endian order that put_double writes.
    for (int i = 7; i >= 0; --i) u = (u << 8) | b.at(offset + static_cast<std::size_t>(i));
    double value;
    // memcpy carries the 64 bits over unchanged as the double's bit pattern.
    std::memcpy(&value, &u, 8);
    return value;
}

inline std::string text_at(const std::vector<unsigned char>& b, std::size_t offset, std::size_t count) {
    // Exactly count bytes are taken, zero bytes included. A padded field therefore compares
    // against its whole room, for example "Smith" followed by 25 zero bytes.
    return std::string(reinterpret_cast<const char*>(b.data() + offset), count);
}

// A patient with every header field set to a value of its own, and no tests.
inline core::ses known_session() {
    core::ses s;
    s.sample_rate = 335;
    s.last_name = "Smith";
    s.first_name = "Anna";
    s.patient_id = "ID-4711";
    s.telephone = "555 0100";
    s.occupation = "Baker";
    s.company = "Mill Ltd";
    s.industry = "Food";
    s.department = "Ovens";
    s.personnel_number = "P-12";
    s.medical_number = "M-34";
    s.illness = "Asthma";
    s.medication = "Salbutamol";
    s.spare_text1 = "spare one";
    s.spare_text2 = "spare two";
    s.spare_text3 = "not stored";  // 10 characters
    s.site_tag = "SITE";
    s.reference = "ERS93";
    s.smoking_text = "0-10 per day";
    s.patient_key = "03021970F";
    s.sex = 1;
    s.sex_text = "";
    s.ethnicity = 3;
    s.ethnicity_text = "";
    s.smoking = 1;
    s.position = 2;
    s.bronchodilator = 1;
    s.birth_day = 3;
    s.birth_month = 2;
    s.birth_year = 1970;
    s.test_year = 2024;
    s.test_month = 5;
    s.test_day = 17;
    s.test_hour = 14;
    s.test_minute = 30;
    s.test_second = 45;
    s.consult_year = 2024;
    s.consult_month = 12;
    s.consult_day = 18;
    s.consult_hour = 15;
    s.consult_minute = 35;
    s.consult_second = 50;
    s.height_cm = 165;
    s.weight_kg = 58;
    s.pressure = 760;
    s.room_temp = 22;
    s.humidity = 45;
    s.flow_temp = 32;
    s.spare_int = 7;
    // Only the first five coefficients are non-zero. The comparisons in the reader tests cover
    // indices 0 to 4.
    s.exp_coef = {0.011, 1.5e-5, -2.25e-8, 3.125e-11, -4.5e-14, 0, 0, 0};
    s.ins_coef = {0.012, 2.5e-5, -3.25e-8, 4.125e-11, -5.5e-14, 0, 0, 0};
    s.cal_temp = 21;
    s.cal_humidity = 40;
    s.cal_pressure = 755;
    s.chosen_post_test = 4;
    s.chosen_pre_test = 2;
    s.chosen_post_ins_test = 3;
    s.chosen_pre_ins_test = 1;
    s.quit_years = 3;
    s.smoking_years = 10;
    s.bronch_hours = 6;
    s.channel_flag = 0;
    return s;
}

inline core::ConsultationWriteInputs known_inputs() {
    core::ConsultationWriteInputs in;
    in.doctor = "Dr Jones";
    in.phone = "555 0199";
    in.operator_name = "Nurse Kay";
    in.calibrated_date = "May 01, 2024, 09:00:00 AM";
    in.checked_date = "May 10, 2024, 10:00:00 AM";
    in.serial_date = 7;
    in.unit_type = 100;
    in.exp_use_extrapolation = 1;
    in.insp_use_extrapolation = 1;
    in.serial_number_text = "SN123";
    in.patient_background = "Mild asthma since 2010";  // 22 characters
    in.manual_report = "Normal";
    in.patient_picture = {0xFF, 0xD8, 0xFF, 0xD9};
    in.patient_picture_length = 4;
    in.photo_file_name = "anna.jpg";
    return in;
}

// A test of n samples numbered first, first + 1, ...; with `channels`, its three motion channels hold
// one value per four samples.
inline void add_test(core::ses& s, std::int32_t n, std::int32_t first, bool channels = false) {
    // test_count is raised before use, so the first call fills test 1 and the second fills test 2.
    core::test_record& t = s.test(++s.test_count);
    t.n_samples = n;
    t.samples.resize(static_cast<std::size_t>(n));
    for (std::int32_t k = 0; k < n; ++k) t.samples[static_cast<std::size_t>(k)] = first + k;
    if (channels) {
        // Integer division: 600 samples give 150 channel values, and 41 samples give 10, because
        // the last sample gets none.
        const auto m = static_cast<std::size_t>(n / 4);
        t.accel1.assign(m, 0);
        t.accel2.assign(m, 0);
        t.accel3.assign(m, 0);
    }
    // next_test stays one past the count: after two calls test_count is 2 and next_test is 3.
    s.next_test = s.test_count + 1;
}

}  // namespace spiro::test
