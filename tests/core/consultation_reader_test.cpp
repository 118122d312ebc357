// The consultation reader: what a written file gives back, the rules it applies to stored values, and how it
// treats damaged and hostile files. Offsets in the hostile-file cases come from the format's tables.
#include "core/consultation_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "consultation_fixture.h"
#include "core/consultation_file.h"
#include "support/temp_folder.h"

namespace spiro::core::consultation_reader_test {
namespace {

using Bytes = std::vector<unsigned char>;

// The value is widened to uint32 before shifting, so negatives are written as two's complement: -1
// becomes FF FF FF FF. Writes past the end throw through at().
void put_int32(Bytes& b, std::size_t offset, std::int32_t value) {
    for (int i = 0; i < 4; ++i)
        b.at(offset + i) = static_cast<unsigned char>(static_cast<std::uint32_t>(value) >> (8 * i));
}

// Writes the double's bit pattern low byte first, the inverse of test::double_at.
void put_double(Bytes& b, std::size_t offset, double value) {
    std::uint64_t u;
    std::memcpy(&u, &value, 8);
    for (int i = 0; i < 8; ++i) b.at(offset + i) = static_cast<unsigned char>(u >> (8 * i));
}

// Copies only the characters of text, with no terminating zero. The stored length is left alone,
// so callers set it with put_int32 where it matters.
void put_chars(Bytes& b, std::size_t offset, const std::string& text) {
    std::memcpy(b.data() + offset, text.data(), text.size());
}

// Writes `session` with `inputs` into `folder` as "Smith_Anna.spi" and returns its bytes.
Bytes write_consultation(const test::TempFolder& folder, ses& session, const ConsultationWriteInputs& inputs,
                         const Bytes& original = {}) {
    // With the store's test type set to svc, every written file carries svc, which the reader
    // tests expect back.
    StoreState store;
    store.test_type = core::TestType::svc;
    const auto file = folder / "Smith_Anna.spi";
    // The streamed message is evaluated only when the expectation fails, so *error is dereferenced
    // only when it holds a value. original is empty for a fresh file; the second-save test passes
    // the header bytes it read.
    const auto error = write_consultation_file(folder.path(), file, session, store, inputs, original);
    EXPECT_FALSE(error.has_value()) << *error;
    // The bytes come from disk, so the checks see exactly what the writer produced.
    return test::read_file_bytes(file);
}

// The known patient with two tests and motion channels: 30,000 + (4 × 600 + 12 × 150) + (4 × 41 + 12 × 10)
// = 34,484 bytes.
struct WrittenConsultation {
    ses session = test::known_session();
    ConsultationWriteInputs inputs = test::known_inputs();
    Bytes bytes;

    explicit WrittenConsultation(const test::TempFolder& folder) {
        // 60 is the flag value under which the writer stores the channels: 12 bytes, that is three
        // int32s, for each channel value. The refusal cases clear it with b[3669] = 0.
        session.channel_flag = 60;
        // The file keeps only the length of this text, so no reader can give it back; nothing fills it.
        session.spare_text3.clear();
        // Test 1 holds samples 500 to 1099 with 150 channel values. Test 2 holds samples -20 to 20
        // with 10 channel values, so its last sample is 20.
        test::add_test(session, 600, 500, true);
        test::add_test(session, 41, -20, true);
        for (int i = 1; i <= 2; ++i) {
            test_record& t = session.test(i);
            for (std::size_t k = 0; k < t.accel1.size(); ++k) {
                // Each channel gets its own pattern (100 + k, then 0, -7, -14, ..., then k
                // squared). A swap of channels or an offset slip then changes the values read
                // back.
                t.accel1[k] = static_cast<std::int32_t>(100 + k);
                t.accel2[k] = static_cast<std::int32_t>(-7 * k);
                t.accel3[k] = static_cast<std::int32_t>(k * k);
            }
        }
        // One time is 11 characters ending in "M" and the other is 8 characters. This exercises
        // both branches of the reader's 10- or 11-character rule.
        session.test(1).time_text = "02:30:45 PM";
        session.test(2).time_text = "14:31:07";
        // Test 2 is marked as post, so the round trip of post is checked against a non-zero value.
        session.test(2).post = 1;
        // The chosen tests stay within 1 to 2, so the reader's rule that zeroes a choice above
        // test_count leaves them alone, and expect_same_header can compare them.
        session.chosen_post_test = 2;
        session.chosen_pre_test = 1;
        session.chosen_post_ins_test = 2;
        session.chosen_pre_ins_test = 1;
        bytes = write_consultation(folder, session, inputs);
    }
};

ConsultationReadResult read(const Bytes& bytes, ses& session, StoreState& store,
                            ConsultationReadOptions options = {}) {
    // An empty settings reference becomes "Knudson". The reference test calls
    // read_consultation_bytes directly whenever it needs the empty one.
    options.settings_reference = options.settings_reference.empty() ? "Knudson" : options.settings_reference;
    // The fixed path is the one the refusal test looks for in each message.
    return read_consultation_bytes(bytes, "/tests/Smith_Anna.spi", session, store, options);
}

// The fields are grouped into one loop per member type, because each braced list needs a single
// pointer-to-member type. site_tag and spare_text3 are left out: the file keeps only their
// lengths.
void expect_same_header(const ses& a, const ses& b) {
    EXPECT_EQ(a.sample_rate, b.sample_rate);
    for (auto field :
         {&ses::calibrated_date, &ses::practice_phone, &ses::occupation,       &ses::company,
          &ses::industry,        &ses::department,     &ses::personnel_number, &ses::medical_number,
          &ses::spare_text1,     &ses::spare_text2,    &ses::illness,          &ses::medication,
          &ses::operator_name,   &ses::patient_id,     &ses::last_name,        &ses::first_name,
          &ses::doctor,          &ses::telephone,      &ses::ethnicity_text,   &ses::smoking_text,
          &ses::sex_text,        &ses::patient_key,    &ses::reference,        &ses::checked_date,
          &ses::device_serial}) {
        EXPECT_EQ(a.*field, b.*field);
    }
    for (auto field : {&ses::test_year, &ses::test_month, &ses::test_day, &ses::test_hour, &ses::test_minute,
                       &ses::test_second, &ses::consult_year, &ses::consult_month, &ses::consult_day,
                       &ses::consult_hour, &ses::consult_minute, &ses::consult_second}) {
        EXPECT_EQ(a.*field, b.*field);
    }
    for (auto field : {&ses::birth_day,
                       &ses::birth_month,
                       &ses::birth_year,
                       &ses::height_cm,
                       &ses::height_in,
                       &ses::weight_kg,
                       &ses::weight_lbs,
                       &ses::pressure,
                       &ses::room_temp,
                       &ses::flow_temp,
                       &ses::spare_int,
                       &ses::humidity,
                       &ses::cal_pressure,
                       &ses::bronch_hours,
                       &ses::quit_years,
                       &ses::smoking_years,
                       &ses::chosen_post_test,
                       &ses::chosen_pre_test,
                       &ses::chosen_post_ins_test,
                       &ses::chosen_pre_ins_test,
                       &ses::test_count,
                       &ses::channels_offset}) {
        EXPECT_EQ(a.*field, b.*field);
    }
    for (auto field : {&ses::cal_temp, &ses::cal_humidity, &ses::ethnicity, &ses::sex, &ses::smoking,
                       &ses::position, &ses::bronchodilator, &ses::exp_extrapolation_used,
                       &ses::ins_extrapolation_used, &ses::channel_flag}) {
        EXPECT_EQ(a.*field, b.*field);
    }
    // The fixture's coefficients beyond index 4 are zero, so only indices 0 to 4 are compared.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(a.exp_coef[k], b.exp_coef[k]);
        EXPECT_EQ(a.ins_coef[k], b.ins_coef[k]);
        EXPECT_EQ(a.session_exp_coef[k], b.session_exp_coef[k]);
        EXPECT_EQ(a.session_ins_coef[k], b.session_ins_coef[k]);
    }
}

TEST(ConsultationReader, GivesBackEveryHeaderFieldTheRawSamplesAndTheMotionChannels) {
    test::TempFolder folder;
    WrittenConsultation written(folder);
    ASSERT_EQ(written.bytes.size(), 34484u);

    ses s;
    // A name differing from the file's proves that the reader overwrites the header rather than
    // leaving earlier values.
    s.last_name = "Someone Else";
    StoreState store;
    const ConsultationReadResult result = read(written.bytes, s, store);
    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(result.file_size, 34484);
    EXPECT_EQ(result.test_type, core::TestType::svc);
    EXPECT_EQ(store.test_type, core::TestType::svc);

    expect_same_header(s, written.session);
    EXPECT_EQ(s.sex_text, "Female");  // derived by the writer from sex 1
    EXPECT_EQ(s.height_in, 65);       // 165 cm / 2.54 = 64.96, rounded half up
    EXPECT_EQ(s.weight_lbs, 128);     // 58 kg × 2.205 = 127.89
    EXPECT_EQ(s.next_test, 3);
    // The channels start after the 30,000-byte header and 4 bytes for each of 600 + 41 samples:
    // 32,564.
    EXPECT_EQ(s.channels_offset, 30000 + 4 * 641);

    EXPECT_EQ(result.patient_background, "Mild asthma since 2010");
    EXPECT_EQ(result.manual_report, "Normal");
    EXPECT_EQ(result.photo_file_name, "anna.jpg");
    EXPECT_EQ(result.patient_picture_length, 4);
    // The picture comes back in its full 20,000-byte room. Bytes past the stored length of 4 are
    // zero.
    ASSERT_EQ(result.patient_picture.size(), 20000u);
    EXPECT_EQ(result.patient_picture[0], 0xFF);
    EXPECT_EQ(result.patient_picture[3], 0xD9);
    EXPECT_EQ(result.patient_picture[4], 0);

    for (int i = 1; i <= 2; ++i) {
        const test_record& in = written.session.test(i);
        const test_record& out = s.test(i);
        EXPECT_EQ(out.n_samples, in.n_samples);
        EXPECT_EQ(out.samples, in.samples);  // file element k lands at store index k - 1
        // One channel value per four samples: 150 for test 1 and 10 for test 2.
        EXPECT_EQ(out.n_channel, in.n_samples / 4);
        EXPECT_EQ(out.accel1, in.accel1);
        EXPECT_EQ(out.accel2, in.accel2);
        EXPECT_EQ(out.accel3, in.accel3);
        EXPECT_EQ(out.post, in.post);
        // Derived series are sized to the samples and wait for the reprocessing.
        EXPECT_EQ(out.smoothed.size(), in.samples.size());
        EXPECT_EQ(out.vol_flow.size(), in.samples.size());
    }
    EXPECT_EQ(s.test(1).samples.front(), 500);
    EXPECT_EQ(s.test(2).samples.back(), 20);
    EXPECT_EQ(s.test(1).time_text, "02:30:45 PM");  // the 11th character is "M": kept whole
    EXPECT_EQ(s.test(2).time_text, "14:31:07  ");   // padded to 11 on write, cut to 10 on read
}

// A recalled consultation saved again without new tests keeps every byte, also the stored lengths of the
// site tag and of `spare_text3`, whose texts the file never holds: here they were written by another
// workstation (lengths 12 and 33) and this one's site tag differs.
TEST(ConsultationReader, ASecondSaveOfARecalledConsultationIsByteIdentical) {
    test::TempFolder folder;
    WrittenConsultation written(folder);
    // Offset 92 holds the site tag's length and 144 the length of spare_text3. The values 12 and
    // 33 stand for lengths from another workstation.
    put_int32(written.bytes, 92, 12);
    put_int32(written.bytes, 144, 33);

    ses s;
    s.site_tag = "SITE";  // the workstation's site tag: the file stores only its length, the reader keeps it
    StoreState store;
    const ConsultationReadResult result = read(written.bytes, s, store);
    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(s.site_tag, "SITE");
    EXPECT_EQ(s.spare_text3, "");

    ConsultationWriteInputs again = written.inputs;
    // With recalled_without_new_tests and the read header bytes passed as original, the rewrite
    // must reproduce the lengths at 92 and 144 even though s holds other texts.
    again.recalled_without_new_tests = true;
    // These optionals hold values because this read did not set the editing flags.
    again.patient_background = *result.patient_background;
    again.manual_report = *result.manual_report;
    again.patient_picture = result.patient_picture;
    again.patient_picture_length = result.patient_picture_length;
    again.photo_file_name = result.photo_file_name;
    const Bytes rewritten = write_consultation(folder, s, again, result.header_bytes);
    ASSERT_EQ(rewritten.size(), written.bytes.size());
    // ASSERT stops at the first differing byte and names its index, instead of reporting thousands
    // of failures.
    for (std::size_t k = 0; k < rewritten.size(); ++k)
        ASSERT_EQ(rewritten[k], written.bytes[k]) << "byte " << k;
}

TEST(ConsultationReader, TheFileReaderReadsWhatTheBytesReaderReads) {
    test::TempFolder folder;
    WrittenConsultation written(folder);
    written.bytes.resize(written.bytes.size() + 1000, 0xAB);  // trailing bytes are not part of the tests
    test::write_file_bytes(folder / "long.spi", written.bytes);

    ses s;
    StoreState store;
    // The options are empty here, so no settings reference is filled in; the stored "ERS93" still
    // comes back unchanged.
    const ConsultationReadResult result = read_consultation_file(folder / "long.spi", s, store, {});
    ASSERT_TRUE(result.ok()) << result.message;
    // file_size counts the whole file, including the trailing bytes: 34,484 + 1,000.
    EXPECT_EQ(result.file_size, 35484);
    expect_same_header(s, written.session);
    EXPECT_EQ(s.test(2).accel3, written.session.test(2).accel3);
}

TEST(ConsultationReader, NoSeriesOfTheConsultationShownBeforeSurvives) {
    test::TempFolder folder;
    ses s;
    // Three tests with full-size samples, derived series, curves and an mvv stand for a
    // consultation shown before. The read must replace all of it.
    for (int i = 1; i <= 3; ++i) {
        test_record& t = s.test(i);
        t.n_samples = 1000;
        t.samples.assign(1000, 77);
        t.smoothed.assign(1000, 77.0);
        t.vol_flow.assign(1000, vol_flow_point{5.0, -3.0});
        t.curve_at(4).fvc = 3.3;
        t.curve_count = 4;
        t.mvv = 99;
    }
    s.test_count = 3;
    s.height_in = 70;  // a value of the earlier patient, inside the plausible range
    s.weight_lbs = 200;

    ses one = test::known_session();
    test::add_test(one, 100, 1);
    const Bytes bytes = write_consultation(folder, one, test::known_inputs());
    StoreState store;
    ASSERT_TRUE(read(bytes, s, store).ok());

    EXPECT_EQ(s.test_count, 1);
    const test_record& t = s.test(1);
    EXPECT_EQ(t.samples.size(), 100u);
    // The derived series are resized to the new test's 100 samples and zeroed, not kept from the
    // earlier 1,000.
    EXPECT_EQ(t.smoothed, std::vector<double>(100, 0.0));
    for (const vol_flow_point& p : t.vol_flow) {
        EXPECT_EQ(p.volume, 0);
        EXPECT_EQ(p.flow, 0);
    }
    EXPECT_EQ(t.curve_count, 0);
    EXPECT_EQ(t.mvv, 0);
    // Tests 2 and 3 of the earlier consultation are emptied, although the file lists only one
    // test.
    for (int i = 2; i <= 3; ++i) {
        EXPECT_EQ(s.test(i).n_samples, 0);
        EXPECT_TRUE(s.test(i).samples.empty());
        EXPECT_TRUE(s.test(i).vol_flow.empty());
        EXPECT_TRUE(s.test(i).curves.empty());
    }
    EXPECT_EQ(s.height_in, 65);  // from the stored 165 cm
    EXPECT_EQ(s.weight_lbs, 128);
}

// The reference rules: the mapping of a name cut to the ten-character room, then the empty-name rules.
TEST(ConsultationReader, CompletesACutReferenceAndFillsAnEmptyOne) {
    test::TempFolder folder;
    ses one = test::known_session();
    const Bytes written = write_consultation(folder, one, test::known_inputs());

    struct Case {
        std::string stored;
        std::int32_t stored_length;
        std::string settings_reference;
        std::string expected;
    };
    // Each case writes a reference text at 730 and its length at 72. A ten-character text that
    // begins a known longer name is completed to it. Shorter texts are kept as they are, and an
    // empty or one-character text is replaced by the settings' name.
    const Case cases[] = {
        // Older files store the whole name with length 15, over the start of the smoking text.
        {"African SANS451", 15, "Knudson", "African SANS451"},
        {"African SA", 10, "Knudson", "African SANS451"},
        {"NHANES III", 10, "Knudson", "NHANES III"},  // a whole name of ten characters
        {"Schoenberg", 10, "Knudson", "Schoenberg"},
        {"Abcdefghij", 10, "Knudson", "Abcdefghij"},  // a prefix of no name
        {"ECCS-1", 6, "Knudson", "ECCS-1"},           // shorter names are never extended
        {"E", 1, "Knudson", "Knudson"},               // empty or one character: the settings' name
        {"", 0, "Knudson", "Knudson"},
        {"", -5, "Knudson", "Knudson"},
        {"", 0, "", "ECCS"},  // and when that is empty too
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so no change carries over to the next.
        Bytes b = written;
        // Only the case's characters are written, so leftover bytes of "ERS93" can remain after a
        // shorter text. The stored length decides how much the reader takes.
        put_chars(b, 730, c.stored);
        put_int32(b, 72, c.stored_length);
        ses s;
        StoreState store;
        ConsultationReadOptions options;
        options.settings_reference = c.settings_reference;
        // Called directly rather than through read, which would turn the last case's empty
        // settings reference into "Knudson".
        ASSERT_TRUE(read_consultation_bytes(b, "x.spi", s, store, options).ok());
        EXPECT_EQ(s.reference, c.expected) << c.stored;
    }
}

TEST(ConsultationReader, ReadsABackgroundThatFillsItsRoom) {
    test::TempFolder folder;
    ses one = test::known_session();
    ConsultationWriteInputs inputs = test::known_inputs();
    // 900 characters is enough to fill the background's room.
    inputs.patient_background = std::string(900, 'b');
    const Bytes b = write_consultation(folder, one, inputs);
    // The stored length is the text plus one: 900 characters give 901.
    ASSERT_EQ(test::int32_at(b, 1990), 901);

    ses s;
    StoreState store;
    const ConsultationReadResult result = read(b, s, store);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.patient_background, std::string(900, 'b'));

    ConsultationReadOptions editing;
    editing.editing_patient = true;
    editing.editing_consultation = true;
    // With both editing flags set, the result carries neither memo, so neither can replace the
    // text the caller holds.
    const ConsultationReadResult kept = read(b, s, store, editing);
    EXPECT_FALSE(kept.patient_background.has_value());
    EXPECT_FALSE(kept.manual_report.has_value());
}

// Rules of the reader for single stored values.
TEST(ConsultationReader, AppliesItsRulesToStoredValues) {
    test::TempFolder folder;
    ses one = test::known_session();
    // Two tests of 40 samples make test_count 2, so a chosen test of 2 is valid and 7 is not.
    test::add_test(one, 40, 1);
    test::add_test(one, 40, 1);
    const Bytes written = write_consultation(folder, one, test::known_inputs());

    struct Case {
        const char* what;
        std::function<void(Bytes&)> change;
        std::function<void(const ses&, const ConsultationReadResult&)> check;
    };
    const Case cases[] = {
        {"a rate of 500 Hz reads as 335",
         [](Bytes& b) {
             // Offsets 20 and 3950 both hold a rate. This case sets both to 500, while the next
             // case changes only 3950.
             put_int32(b, 20, 500);
             put_int32(b, 3950, 500);
         },
         [](const ses& s, const auto&) { EXPECT_EQ(s.sample_rate, 335); }},
        {"a rate of 1000 Hz stays", [](Bytes& b) { put_int32(b, 3950, 1000); },
         [](const ses& s, const auto&) { EXPECT_EQ(s.sample_rate, 1000); }},
        {"inspiratory c5 of 0.01 reads as 0, c4 of 0.0001 stays",
         [](Bytes& b) {
             // Offset 3810 holds the inspiratory c5 and 3800 holds c4. A c5 of 0.01 is dropped to
             // 0, while a c4 of 0.0001 is kept.
             put_double(b, 3810, 0.01);
             put_double(b, 3800, 0.0001);
         },
         [](const ses& s, const auto&) {
             EXPECT_EQ(s.ins_coef[4], 0.0);
             EXPECT_EQ(s.ins_coef[3], 0.0001);
         }},
        {"a chosen test above the test count or below 0 becomes 0",
         [](Bytes& b) {
             // Chosen post test at 3610, pre test at 3630, post inspiratory at 3620. With
             // test_count 2, 7 is too high and -1 too low, so both read as 0, while 2 stays.
             put_int32(b, 3610, 7);
             put_int32(b, 3630, -1);
             put_int32(b, 3620, 2);
         },
         [](const ses& s, const auto&) {
             EXPECT_EQ(s.chosen_post_test, 0);
             EXPECT_EQ(s.chosen_pre_test, 0);
             EXPECT_EQ(s.chosen_post_ins_test, 2);
         }},
        {"a time of day ending in M keeps 11 characters, another is cut to 10",
         [](Bytes& b) {
             // Each test's time text has an 11-byte room: test 1's at 911 and test 2's at 922.
             // Only an 11th character of "M" keeps all 11; a trailing blank is cut.
             put_chars(b, 911, "9:05:01 AM ");  // 11th character a blank
             put_chars(b, 922, "10:05:01 AM");
         },
         [](const ses& s, const auto&) {
             EXPECT_EQ(s.test(1).time_text, "9:05:01 AM");
             EXPECT_EQ(s.test(2).time_text, "10:05:01 AM");
         }},
        {"the coded fields follow their English texts",
         [](Bytes& b) {
             // The texts sit at 720, 740 and 760, with lengths at 148, 152 and 156. The codes are
             // derived from them: "Hispanic" gives 2, "over 40 per day" gives 4 and "Male" gives
             // 0.
             put_chars(b, 720, "Hispanic");
             put_int32(b, 148, 8);
             put_chars(b, 740, "over 40 per day");
             put_int32(b, 152, 15);
             put_chars(b, 760, "Male");
             put_int32(b, 156, 4);
         },
         [](const ses& s, const auto&) {
             EXPECT_EQ(s.ethnicity, 2);
             EXPECT_EQ(s.smoking, 4);
             EXPECT_EQ(s.sex, 0);
         }},
        {"a text that matches no name leaves the stored byte",
         [](Bytes& b) {
             put_chars(b, 720, "Unknown");
             put_int32(b, 148, 7);
             // 3600 is the stored ethnicity byte, which stands when the text matches no name.
             b[3600] = 4;
         },
         [](const ses& s, const auto&) {
             EXPECT_EQ(s.ethnicity_text, "Unknown");
             EXPECT_EQ(s.ethnicity, 4);
         }},
        {"without a stored sex text the stored sex byte stands",
         [](Bytes& b) {
             // With a sex text length of 0 the byte at 3601 decides, and the reader derives the
             // text "Female" from the 1.
             put_int32(b, 156, 0);
             b[3601] = 1;
         },
         [](const ses& s, const auto&) {
             EXPECT_EQ(s.sex, 1);
             EXPECT_EQ(s.sex_text, "Female");
         }},
        {"checked_date is read from 5000 whatever its length",
         [](Bytes& b) {
             put_chars(b, 5000, "short date");
             // The length at 76 is set to the real 10 here, and the text is still taken from
             // offset 5000.
             put_int32(b, 76, 10);
         },
         [](const ses& s, const auto&) { EXPECT_EQ(s.checked_date, "short date"); }},
        {"a device serial of 50 characters or more was not stored", [](Bytes& b) { put_int32(b, 4700, 50); },
         [](const ses& s, const auto&) { EXPECT_EQ(s.device_serial, ""); }},
        {"a test type outside 0..2 reads as 0", [](Bytes& b) { put_int32(b, 40, 9); },
         [](const ses&, const ConsultationReadResult& r) { EXPECT_EQ(r.test_type, core::TestType::fvc); }},
        {"a test count below 0 reads no tests", [](Bytes& b) { put_int32(b, 800, -4); },
         [](const ses& s, const auto&) {
             // The test count sits at 800, and a count of -4 reads as no tests.
             EXPECT_EQ(s.test_count, 0);
             EXPECT_EQ(s.next_test, 1);
             EXPECT_EQ(s.channel_flag, 0);  // as stored, not left from the store's earlier consultation
             EXPECT_TRUE(s.test(1).samples.empty());
         }},
        {"without tests the motion-channel flag and offset refuse nothing",
         [](Bytes& b) {
             // 3669 holds the motion-channel flag and 3870 the channel offset. Without tests these
             // values are inconsistent, yet the header is still read, as the name check shows.
             put_int32(b, 800, 0);
             b[3669] = 60;
             put_int32(b, 3870, 12345);
         },
         [](const ses& s, const auto&) {
             EXPECT_EQ(s.test_count, 0);
             EXPECT_EQ(s.last_name, test::known_session().last_name);
         }},
        {"nor with a test count below 0",
         [](Bytes& b) {
             put_int32(b, 800, -1);
             b[3669] = 60;
             put_int32(b, 3870, -7);
         },
         [](const ses& s, const auto&) {
             EXPECT_EQ(s.test_count, 0);
             EXPECT_EQ(s.first_name, test::known_session().first_name);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = written;
        c.change(b);
        ses s;
        // Preset to 60 before each read, so a case can show that the stored flag replaces it.
        s.channel_flag = 60;
        StoreState store;
        const ConsultationReadResult result = read(b, s, store);
        ASSERT_TRUE(result.ok()) << result.message;
        c.check(s, result);
    }
}

// Lengths of texts, memos and the picture are clamped to their room and to the file, never refused.
TEST(ConsultationReader, ClampsEveryStoredLength) {
    test::TempFolder folder;
    ses one = test::known_session();
    const Bytes written = write_consultation(folder, one, test::known_inputs());

    // (length offset, text offset, room) of every text the reader takes.
    struct Text {
        std::size_t length_offset, offset, room;
        std::string ses::*field;
    };
    const Text texts[] = {
        {96, 160, 30, &ses::calibrated_date},    {80, 190, 30, &ses::practice_phone},
        {120, 220, 30, &ses::occupation},        {124, 250, 30, &ses::spare_text1},
        {128, 280, 30, &ses::spare_text2},       {132, 310, 30, &ses::illness},
        {136, 340, 30, &ses::medication},        {140, 370, 30, &ses::operator_name},
        {100, 400, 40, &ses::patient_id},        {104, 440, 30, &ses::last_name},
        {108, 470, 30, &ses::first_name},        {112, 500, 40, &ses::doctor},
        {116, 540, 20, &ses::telephone},         {148, 720, 10, &ses::ethnicity_text},
        {152, 740, 20, &ses::smoking_text},      {88, 770, 30, &ses::patient_key},
        {4004, 4200, 100, &ses::company},        {4008, 4300, 100, &ses::industry},
        {4012, 4400, 100, &ses::department},     {4016, 4500, 100, &ses::personnel_number},
        {4020, 4600, 100, &ses::medical_number}, {76, 5000, 100, &ses::checked_date},
        {4700, 4710, 49, &ses::device_serial},
    };
    // Two positive lengths and two non-positive ones, the extremes of int32 included. Positive
    // lengths are clamped to the room, and the others give empty texts.
    for (const std::int32_t length :
         {std::numeric_limits<std::int32_t>::max(), 1000, -1, std::numeric_limits<std::int32_t>::min()}) {
        Bytes b = written;
        // Every text gets the same length, so one loop checks all the rooms together.
        for (const Text& t : texts) put_int32(b, t.length_offset, length);
        put_int32(b, 72, length);    // reference
        put_int32(b, 156, length);   // sex text
        put_int32(b, 84, length);    // photo file name
        put_int32(b, 92, length);    // site tag: never read
        put_int32(b, 1990, length);  // background
        put_int32(b, 2990, length);  // manual report
        put_int32(b, 60, length);    // picture
        ses s;
        s.site_tag = "kept";
        StoreState store;
        const ConsultationReadResult result = read(b, s, store);
        ASSERT_TRUE(result.ok()) << length;
        const bool positive = length > 0;
        for (const Text& t : texts) {
            // Both positive lengths here are at least 50, so the serial's clamping to 49 is
            // checked only for the negative ones, which must give "".
            if (t.field == &ses::device_serial && length >= 50) {
                EXPECT_EQ(s.device_serial, "");
                continue;
            }
            EXPECT_EQ((s.*t.field).size(), positive ? t.room : 0u) << t.offset << " " << length;
            if (positive) {
                // The whole room is taken, zero bytes included, so a short text comes back padded
                // to its room.
                EXPECT_EQ(s.*t.field, test::text_at(b, t.offset, t.room));
            }
        }
        EXPECT_EQ(s.site_tag, "kept");
        // A positive length gives the photo file name its whole 300-byte room.
        EXPECT_EQ(result.photo_file_name.size(), positive ? 300u : 0u);
        EXPECT_EQ(result.patient_background->size(), positive ? 22u : 0u);  // up to the stored zero byte
        EXPECT_EQ(result.manual_report->size(), positive ? 6u : 0u);
        // The picture length is clamped into 0 to 20,000: INT32_MAX gives 20,000, 1,000 stays
        // 1,000, and both negatives give 0.
        EXPECT_EQ(result.patient_picture_length, std::clamp(length, 0, 20000));
        EXPECT_EQ(s.reference.size(), positive ? 10u : 7u);  // "ERS93" and 5 zero bytes, or "Knudson"
    }
}

// Files that cannot be read as a consultation: refused with a message naming the file, store left empty.
TEST(ConsultationReader, RefusesDamagedAndHostileFiles) {
    test::TempFolder folder;
    ses one = test::known_session();
    one.channel_flag = 60;
    // 400 samples carry 100 channel values and 100 samples carry 25, so test 2's samples end at
    // 30,000 + 4 × 500 = 32,000, where the channels begin.
    test::add_test(one, 400, 1, true);
    test::add_test(one, 100, 1, true);
    // 30,000 + (1600 + 1200) + (400 + 300) = 33,500 bytes; channels from 30,000 + 2,000 = 32,000.
    const Bytes written = write_consultation(folder, one, test::known_inputs());
    ASSERT_EQ(written.size(), 33500u);

    struct Case {
        const char* what;
        std::function<void(Bytes&)> change;
        std::string problem;  // a part of the message
    };
    // Offset 800 holds the test count and 804 and 808 the sample counts of tests 1 and 2. With 101
    // samples in test 2 they end at 32,004, past the channel start. Clearing 3669 removes the
    // channels, so the size check itself names what the tests need.
    const Case cases[] = {
        {"eleven tests", [](Bytes& b) { put_int32(b, 800, 11); }, "lists 11 tests, at most 10"},
        {"the largest test count",
         [](Bytes& b) { put_int32(b, 800, std::numeric_limits<std::int32_t>::max()); }, "at most 10"},
        {"300,001 samples", [](Bytes& b) { put_int32(b, 804, 300001); }, "lists 300001 samples"},
        {"a negative sample count", [](Bytes& b) { put_int32(b, 808, -1); }, "test 2 lists -1 samples"},
        {"samples past the end of the file", [](Bytes& b) { put_int32(b, 808, 101); },
         "motion channels are said to start at byte 32000, where its samples end at byte 32004"},
        {"samples past the end without channels",
         [](Bytes& b) {
             b[3669] = 0;
             put_int32(b, 808, 300000);
         },
         "its tests need"},
        {"a channel offset that is not where the samples end", [](Bytes& b) { put_int32(b, 3870, 31996); },
         "said to start at byte 31996"},
        {"one byte short", [](Bytes& b) { b.pop_back(); }, "holds 33499 bytes, its tests need 33500"},
        {"header only", [](Bytes& b) { b.resize(30000); }, "holds 30000 bytes"},
        {"cut inside the header", [](Bytes& b) { b.resize(5000); }, "holds 5000 bytes"},
        {"99 bytes", [](Bytes& b) { b.resize(99); }, "holds only 99 bytes"},
        {"empty", [](Bytes& b) { b.clear(); }, "holds only 0 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = written;
        c.change(b);
        // The store is preloaded with a patient and a test, so each case shows that a refusal
        // empties it.
        ses s = test::known_session();
        test::add_test(s, 10, 1);
        StoreState store;
        const ConsultationReadResult result = read(b, s, store);
        EXPECT_EQ(result.outcome, ConsultationReadOutcome::refused);
        EXPECT_NE(result.message.find("/tests/Smith_Anna.spi"), std::string::npos) << result.message;
        EXPECT_NE(result.message.find(c.problem), std::string::npos) << result.message;
        EXPECT_EQ(s.test_count, 0);
        EXPECT_EQ(s.last_name, "");
        EXPECT_TRUE(s.test(1).samples.empty());
    }
}

TEST(ConsultationReader, AWrongFormatNumberLeavesAnEmptyStoreWithTheTestTypeAndPicture) {
    test::TempFolder folder;
    ses one = test::known_session();
    test::add_test(one, 100, 1);
    Bytes b = write_consultation(folder, one, test::known_inputs());
    // Offset 50 holds the format number, and 69 is not one the reader accepts.
    put_int32(b, 50, 69);

    ses s = test::known_session();
    StoreState store;
    ConsultationReadOptions options;
    // The message text comes from the options. A non-ASCII text shows it is passed through as
    // given.
    options.invalid_test_file_text = "Ungültige Datei.";
    const ConsultationReadResult result = read_consultation_bytes(b, "x.spi", s, store, options);
    EXPECT_EQ(result.outcome, ConsultationReadOutcome::wrong_format);
    EXPECT_EQ(result.message, "Ungültige Datei.");
    // Unlike the rest of the store, the test type and the picture are still taken from the file.
    EXPECT_EQ(result.test_type, core::TestType::svc);
    EXPECT_EQ(store.test_type, core::TestType::svc);
    EXPECT_EQ(result.patient_picture_length, 4);
    EXPECT_EQ(result.patient_picture.at(1), 0xD8);
    EXPECT_EQ(s.test_count, 0);
    EXPECT_EQ(s.last_name, "");
    EXPECT_EQ(s.reference, "ECCS");  // the cleared store's patient defaults
}

TEST(ConsultationReader, AMissingFileIsReportedByName) {
    test::TempFolder folder;
    ses s = test::known_session();
    StoreState store;
    // Empty options: the missing file is reported before any settings matter.
    const ConsultationReadResult result = read_consultation_file(folder / "none.spi", s, store, {});
    EXPECT_EQ(result.outcome, ConsultationReadOutcome::refused);
    // The message is compared whole: the path as the filesystem path prints it, then ": File not
    // found.".
    EXPECT_EQ(result.message, "Cannot read " + (folder / "none.spi").string() + ": File not found.");
    EXPECT_EQ(s.last_name, "");
}

// The stored calibration block replaces the session coefficients only when asked for and plausible.
TEST(ConsultationReader, UsesAPlausibleCalibrationBlockWhenAskedTo) {
    test::TempFolder folder;
    ses one = test::known_session();
    test::add_test(one, 100, 1);
    ConsultationWriteInputs inputs = test::known_inputs();
    // The block holds 9 in indices 5 to 7, beyond the five coefficients the checks look at.
    inputs.save_calibration_block = 1;
    inputs.cal_session_exp = {0.021, 2e-5, -3e-8, 4e-11, -5e-14, 9, 9, 9};
    inputs.cal_session_insp = {0.022, 3e-5, -4e-8, 5e-11, -6e-14, 9, 9, 9};
    const Bytes with_block = write_consultation(folder, one, inputs);

    ConsultationReadOptions asked;
    // session_has_calibration is what asks the reader to use the block.
    asked.session_has_calibration = true;
    {
        ses s;
        StoreState store;
        const ConsultationReadResult result = read(with_block, s, store, asked);
        EXPECT_TRUE(result.calibration_block_used);
        // The block's values replace the expiratory and inspiratory coefficients as well as the
        // session copies.
        EXPECT_EQ(s.exp_coef[0], 0.021);
        EXPECT_EQ(s.ins_coef[4], -6e-14);
        EXPECT_EQ(s.session_exp_coef[1], 2e-5);
    }
    {
        ses s;
        StoreState store;
        const ConsultationReadResult result = read(with_block, s, store);  // not asked
        EXPECT_FALSE(result.calibration_block_used);
        EXPECT_EQ(s.exp_coef[0], 0.011);
        EXPECT_EQ(s.session_exp_coef[0], 0.021);  // the block itself is a stored field
    }
    {
        Bytes empty_block = with_block;
        // Zeroing bytes 5100 to 5199 empties the block, so it is not used and the header's 0.011
        // stays.
        std::fill(empty_block.begin() + 5100, empty_block.begin() + 5200, 0);
        ses s;
        StoreState store;
        EXPECT_FALSE(read(empty_block, s, store, asked).calibration_block_used);
        EXPECT_EQ(s.exp_coef[0], 0.011);
    }
    {
        Bytes not_finite = with_block;
        // A NaN inside the block makes it implausible. The header's coefficients stay, for example
        // -2.25e-8 at exp_coef[2].
        put_double(not_finite, 5120, std::numeric_limits<double>::quiet_NaN());
        ses s;
        StoreState store;
        EXPECT_FALSE(read(not_finite, s, store, asked).calibration_block_used);
        EXPECT_EQ(s.exp_coef[2], -2.25e-8);
    }
}

}  // namespace
}  // namespace spiro::core::consultation_reader_test
