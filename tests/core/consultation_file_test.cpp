// The consultation writer, checked byte by byte against the file format's tables. Every offset below is
// taken from those tables (header table: offset column; body: 30,000 + 4 × samples before, channels after
// all samples in the order accel1 of every test, accel2 of every test, accel3 of every test).
#include "core/consultation_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "consultation_fixture.h"
#include "support/file_faults.h"
#include "support/temp_folder.h"

namespace spiro::core {
namespace {

using test::double_at;
using test::int32_at;
using test::text_at;
using test::uint16_at;
using Bytes = std::vector<unsigned char>;

// Writes the session into a fresh temporary folder and returns the file's bytes.
class ConsultationWriterTest : public ::testing::Test {
  protected:
    Bytes write(const std::vector<std::uint8_t>& original = {}) {
        const auto error = write_consultation_file(folder.path(), file(), session, store, inputs, original);
        EXPECT_FALSE(error.has_value()) << *error;
        return test::read_file_bytes(file());
    }
    std::filesystem::path file() const { return folder / "Smith_Anna.spi"; }

    test::TempFolder folder;
    ses session = test::known_session();
    StoreState store;
    ConsultationWriteInputs inputs = test::known_inputs();
};

TEST_F(ConsultationWriterTest, AConsultationWithoutTestsIsTheHeaderAlone) {
    store.test_type = core::TestType::svc;
    store.work_mode = core::WorkMode::testing;
    const Bytes b = write();
    ASSERT_EQ(b.size(), 30000u);

    EXPECT_EQ(int32_at(b, 20), 335);
    EXPECT_EQ(int32_at(b, 40), 1);
    EXPECT_EQ(int32_at(b, 50), 70);
    EXPECT_EQ(int32_at(b, 60), 4);
    EXPECT_EQ(int32_at(b, 3950), 335);
    EXPECT_EQ(int32_at(b, 800), 0);
    EXPECT_EQ(int32_at(b, 3870), 30000);  // the offset reached after no samples
    EXPECT_EQ(b[3669], 0);

    // Texts: (text offset, length offset, expected text).
    struct Text {
        std::size_t offset, length_offset;
        std::string text;
    };
    const Text texts[] = {
        {160, 96, "May 01, 2024, 09:00:00 AM"},  // calibrated_date, from the settings
        {190, 80, "555 0199"},                   // practice_phone := settings' phone
        {220, 120, "Baker"},
        {250, 124, "spare one"},
        {280, 128, "spare two"},
        {310, 132, "Asthma"},
        {340, 136, "Salbutamol"},
        {370, 140, "Nurse Kay"},  // operator, from the settings
        {400, 100, "ID-4711"},
        {440, 104, "Smith"},
        {470, 108, "Anna"},
        {500, 112, "Dr Jones"},  // doctor, from the settings
        {540, 116, "555 0100"},
        {720, 148, "Asian"},  // ethnicity 3
        {730, 72, "ERS93"},
        {740, 152, "0-10 per day"},
        {760, 156, "Female"},  // sex 1
        {770, 88, "03021970F"},
        {4200, 4004, "Mill Ltd"},
        {4300, 4008, "Food"},
        {4400, 4012, "Ovens"},
        {4500, 4016, "P-12"},
        {4600, 4020, "M-34"},
        {4710, 4700, "SN123 (7)"},  // serial text + " (" + serial date + ")"
        {5000, 76, "May 10, 2024, 10:00:00 AM"},
        {9700, 84, "anna.jpg"},
    };
    for (const Text& t : texts) {
        EXPECT_EQ(int32_at(b, t.length_offset), static_cast<std::int32_t>(t.text.size())) << t.text;
        EXPECT_EQ(text_at(b, t.offset, t.text.size()), t.text);
        EXPECT_EQ(b[t.offset + t.text.size()], 0) << "nothing follows " << t.text;
    }
    EXPECT_EQ(int32_at(b, 92), 4);    // site tag "SITE": length only
    EXPECT_EQ(int32_at(b, 144), 10);  // spare_text3: length only

    // Dates: uint16 in the first two bytes of a 4-byte slot.
    const std::pair<std::size_t, int> dates[] = {
        {560, 14},  {564, 30},  {568, 45},  {580, 2024},  {584, 5},   {588, 17},
        {3560, 15}, {3564, 35}, {3568, 50}, {3580, 2024}, {3584, 12}, {3588, 18},
    };
    for (const auto& [offset, value] : dates) {
        EXPECT_EQ(uint16_at(b, offset), value) << offset;
        EXPECT_EQ(uint16_at(b, offset + 2), 0) << offset;
    }
    // Numbers (int32).
    const std::pair<std::size_t, int> numbers[] = {
        {600, 3},  {604, 2},  {608, 1970}, {620, 165}, {624, 58},   {628, 760},
        {632, 22}, {640, 7},  {644, 32},   {3610, 4},  {3620, 3},   {3630, 2},
        {3640, 1}, {3660, 3}, {3670, 10},  {3700, 45}, {3850, 755}, {3900, 6},
    };
    for (const auto& [offset, value] : numbers) EXPECT_EQ(int32_at(b, offset), value) << offset;
    // Bytes.
    const std::pair<std::size_t, int> bytes[] = {
        {3600, 3}, {3601, 1}, {3602, 1}, {3603, 2}, {3604, 1}, {3860, 40}, {3861, 21}, {3960, 1},
    };
    for (const auto& [offset, value] : bytes) EXPECT_EQ(b[offset], value) << offset;
    // Coefficients: exp c1..c5 at 650 + 8k; ins c1..c3 at 690, 698, 706, c4 at 3800, c5 at 3810.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(double_at(b, 650 + 8 * k), session.exp_coef[k]) << k;
    EXPECT_EQ(double_at(b, 690), 0.012);
    EXPECT_EQ(double_at(b, 698), 2.5e-5);
    EXPECT_EQ(double_at(b, 706), -3.25e-8);
    EXPECT_EQ(double_at(b, 3800), 4.125e-11);
    EXPECT_EQ(double_at(b, 3810), -5.5e-14);

    // Background: length + 1 at 1990, text and its zero byte from 2001; manual report at 2990 / 3001.
    EXPECT_EQ(int32_at(b, 1990), 23);
    EXPECT_EQ(text_at(b, 2001, 23), std::string("Mild asthma since 2010") + '\0');
    EXPECT_EQ(int32_at(b, 2990), 7);
    EXPECT_EQ(text_at(b, 3001, 7), std::string("Normal") + '\0');
    // Picture: the whole 20,000-byte area from 10,000; bytes past the picture are 0.
    EXPECT_EQ(b[10000], 0xFF);
    EXPECT_EQ(b[10001], 0xD8);
    EXPECT_EQ(b[10003], 0xD9);
    EXPECT_EQ(b[10004], 0);
    // A new file starts from zeros: reserved fields and the calibration block (not asked for) stay 0.
    for (std::size_t offset : {30u, 612u, 636u, 5100u, 5190u}) EXPECT_EQ(int32_at(b, offset), 0) << offset;
    EXPECT_EQ(b[2000], 0);

    // The store after a successful write.
    EXPECT_EQ(store.work_mode, core::WorkMode::recall);
    EXPECT_EQ(session.sex_text, "Female");
    EXPECT_EQ(session.ethnicity_text, "Asian");
    EXPECT_EQ(session.device_serial, "SN123 (7)");
    EXPECT_EQ(session.doctor, "Dr Jones");
    EXPECT_EQ(session.practice_phone, "555 0199");
    EXPECT_EQ(session.operator_name, "Nurse Kay");
    EXPECT_EQ(session.exp_extrapolation_used, 1);
    EXPECT_EQ(session.ins_extrapolation_used, 1);
    EXPECT_EQ(session.channels_offset, 30000);
    EXPECT_EQ(session.background_copy, text_at(b, 2000, 256));
}

TEST_F(ConsultationWriterTest, OneTestOfAThousandSamplesStoresThemAsElementsOneToN) {
    test::add_test(session, 1000, 2000);  // recorded samples 0..999 hold 2000..2999
    session.test(1).time_text = "02:30:45 PM";
    session.test(1).post = 1;
    const Bytes b = write();
    // 30,000 + 4 × 1000 + 12 × (1000 div 4).
    ASSERT_EQ(b.size(), 37000u);
    EXPECT_EQ(int32_at(b, 800), 1);
    EXPECT_EQ(int32_at(b, 804), 1000);
    EXPECT_EQ(text_at(b, 911, 11), "02:30:45 PM");
    EXPECT_EQ(b[1101], 1);
    EXPECT_EQ(int32_at(b, 3870), 34000);
    EXPECT_EQ(b[3669], 0);
    // Element 1 at 30,000 is recorded sample 0; element 1000 at 30,000 + 4 × 999 is sample 999.
    EXPECT_EQ(int32_at(b, 30000), 2000);
    EXPECT_EQ(int32_at(b, 30004), 2001);
    EXPECT_EQ(int32_at(b, 33996), 2999);
    // Without motion channels their room has no content of its own: zeros.
    for (std::size_t offset = 34000; offset < 37000; offset += 4) ASSERT_EQ(int32_at(b, offset), 0) << offset;
}

TEST_F(ConsultationWriterTest, TwoTestsWithMotionChannelsStoreEachChannelOfEveryTestInTurn) {
    session.channel_flag = 60;
    test::add_test(session, 10, 100, true);  // 10 div 4 = 2 values per channel
    test::add_test(session, 7, 200, true);   // 7 div 4 = 1 value per channel
    session.test(1).accel1 = {11, 12};
    session.test(1).accel2 = {21, 22};
    session.test(1).accel3 = {31, 32};
    session.test(2).accel1 = {13};
    session.test(2).accel2 = {-23};
    session.test(2).accel3 = {33};
    session.test(1).time_text = "09:05:01 AM";
    session.test(2).time_text = "14:30:45";  // a 24-hour time, padded to 11 characters
    session.test(2).post = 1;
    const Bytes b = write();

    // 30,000 + (4 × 10 + 12 × 2) + (4 × 7 + 12 × 1) = 30,104.
    ASSERT_EQ(b.size(), 30104u);
    EXPECT_EQ(int32_at(b, 800), 2);
    EXPECT_EQ(int32_at(b, 804), 10);
    EXPECT_EQ(int32_at(b, 808), 7);
    EXPECT_EQ(text_at(b, 911, 11), "09:05:01 AM");
    EXPECT_EQ(text_at(b, 922, 11), "14:30:45   ");
    EXPECT_EQ(b[1101], 0);
    EXPECT_EQ(b[1102], 1);
    EXPECT_EQ(b[3669], 60);
    // Samples: test 1 at 30,000..30,039, test 2 at 30,040..30,067; channels from 30,068.
    EXPECT_EQ(int32_at(b, 30000), 100);
    EXPECT_EQ(int32_at(b, 30036), 109);
    EXPECT_EQ(int32_at(b, 30040), 200);
    EXPECT_EQ(int32_at(b, 30064), 206);
    EXPECT_EQ(int32_at(b, 3870), 30068);
    const std::pair<std::size_t, int> channels[] = {
        {30068, 11}, {30072, 12}, {30076, 13},   // accel1 of test 1, then of test 2
        {30080, 21}, {30084, 22}, {30088, -23},  // accel2
        {30092, 31}, {30096, 32}, {30100, 33},   // accel3
    };
    for (const auto& [offset, value] : channels) EXPECT_EQ(int32_at(b, offset), value) << offset;

    EXPECT_EQ(session.channels_offset, 30068);
    EXPECT_EQ(session.test(1).n_channel, 2);
    EXPECT_EQ(session.test(2).n_channel, 1);
}

TEST_F(ConsultationWriterTest, MotionChannelsThatEndShortAreCompletedWithZeros) {
    session.channel_flag = 60;
    test::add_test(session, 12, 1);  // 3 values per channel expected, none held
    session.test(1).accel1 = {5};
    const Bytes b = write();
    // 30,000 + 48 + 36 = 30,084; accel1 from 30,048: 5, 0, 0; accel2 and accel3: zeros.
    ASSERT_EQ(b.size(), 30084u);
    EXPECT_EQ(int32_at(b, 30048), 5);
    for (std::size_t offset = 30052; offset < 30084; offset += 4) EXPECT_EQ(int32_at(b, offset), 0) << offset;
}

TEST_F(ConsultationWriterTest, TheLargestFileTheFormatAllows) {
    // Ten tests of 300,000 samples with motion channels:
    // 30,000 + 10 × (4 × 300,000 + 12 × 75,000) = 21,030,000 bytes.
    session.channel_flag = 60;
    for (int i = 1; i <= 10; ++i) {
        test::add_test(session, 300000, i * 1000000, true);
        test_record& t = session.test(i);
        for (std::size_t k = 0; k < 75000; ++k) {
            t.accel1[k] = -i;
            t.accel2[k] = -10 * i;
            t.accel3[k] = -100 * i - static_cast<int>(k);
        }
    }
    const Bytes b = write();
    ASSERT_EQ(b.size(), 21030000u);
    EXPECT_EQ(int32_at(b, 800), 10);
    EXPECT_EQ(int32_at(b, 840), 300000);
    // Test 10 starts after nine tests of 1,200,000 bytes: 30,000 + 10,800,000 = 10,830,000.
    EXPECT_EQ(int32_at(b, 10830000), 10000000);
    EXPECT_EQ(int32_at(b, 12029996), 10000000 + 299999);
    // Channels from 30,000 + 12,000,000; each channel of every test takes 10 × 300,000 bytes.
    EXPECT_EQ(int32_at(b, 3870), 12030000);
    EXPECT_EQ(int32_at(b, 12030000), -1);             // accel1 of test 1, first value
    EXPECT_EQ(int32_at(b, 15030000), -10);            // accel2 of test 1
    EXPECT_EQ(int32_at(b, 18030000), -100);           // accel3 of test 1
    EXPECT_EQ(int32_at(b, 21029996), -1000 - 74999);  // accel3 of test 10, last value

    const ConsultationCheck check = check_consultation_file(file());
    EXPECT_TRUE(check.valid) << check.problem;
    EXPECT_EQ(check.file_size, 21030000);
}

TEST_F(ConsultationWriterTest, TextsLongerThanTheirRoomAreCutAndSpillIntoNoNeighbour) {
    session.reference = "African SANS451";             // room 10 at 730, before smoking_text at 740
    session.last_name = std::string(45, 'L');          // room 30
    inputs.serial_number_text = std::string(60, 'S');  // the serial text has room for 49 characters
    session.test_count = 1;
    session.test(1).time_text = "12:00:00 AM and more";
    const Bytes b = write();
    EXPECT_EQ(int32_at(b, 72), 10);
    EXPECT_EQ(text_at(b, 730, 10), "African SA");
    EXPECT_EQ(text_at(b, 740, 12), "0-10 per day");
    EXPECT_EQ(int32_at(b, 104), 30);
    EXPECT_EQ(text_at(b, 440, 30), std::string(30, 'L'));
    EXPECT_EQ(text_at(b, 470, 4), "Anna");
    EXPECT_EQ(int32_at(b, 4700), 49);
    EXPECT_EQ(text_at(b, 4710, 49), std::string(49, 'S'));
    EXPECT_EQ(b[4759], 0);
    EXPECT_EQ(text_at(b, 911, 11), "12:00:00 AM");
    EXPECT_EQ(b[922], 0);
}

TEST_F(ConsultationWriterTest, MemosKeepTheirFullLengthButOnlyTheirRoom) {
    // A rewrite from bytes of 0xEE shows which bytes the writer touched.
    const std::vector<std::uint8_t> original(30000, 0xEE);
    inputs.patient_background = std::string(900, 'b');
    inputs.manual_report = std::string(600, 'm');
    Bytes b = write(original);
    // 900 characters: 901 at 1990, the characters from 2001 without their zero byte.
    EXPECT_EQ(int32_at(b, 1990), 901);
    EXPECT_EQ(text_at(b, 2001, 900), std::string(900, 'b'));
    EXPECT_EQ(b[2901], 0xEE);
    // 600 characters: 601 at 2990 (not capped), 500 characters from 3001.
    EXPECT_EQ(int32_at(b, 2990), 601);
    EXPECT_EQ(text_at(b, 3001, 500), std::string(500, 'm'));
    EXPECT_EQ(b[3501], 0xEE);

    inputs.patient_background = "";
    b = write(original);
    EXPECT_EQ(int32_at(b, 1990), 1);
    EXPECT_EQ(b[2001], 0);
    EXPECT_EQ(b[2002], 0xEE);
}

TEST_F(ConsultationWriterTest, ARewriteKeepsTheStoredHeaderBytesTheWriterDoesNotSet) {
    // The file the consultation was read from: a longer last name, a calibration block, reserved bytes and
    // two tests.
    test::add_test(session, 8, 50);
    test::add_test(session, 8, 60);
    session.last_name = "Smithson-Longfellow";
    inputs.save_calibration_block = 1;
    inputs.cal_session_exp = {1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5};
    inputs.cal_session_insp = {-1.5, -2.5, -3.5, -4.5, -5.5, -6.5, -7.5, -8.5};
    std::vector<std::uint8_t> original = write();
    ASSERT_EQ(original.size(), 30000u + 2 * (32 + 24));
    for (std::size_t offset : {30u, 612u, 636u}) original[offset] = 0x5A;

    // Saved again, with one test less, a shorter name and no calibration block asked for.
    session.test_count = 1;
    session.last_name = "Li";
    inputs.save_calibration_block = 0;
    const Bytes b = write(original);
    ASSERT_EQ(b.size(), 30000u + 32 + 24);
    EXPECT_EQ(int32_at(b, 800), 1);
    EXPECT_EQ(int32_at(b, 104), 2);
    // The new name's length is stored; the old name's tail stays in the room.
    EXPECT_EQ(text_at(b, 440, 19), "Li" + std::string("Smithson-Longfellow").substr(2));
    for (std::size_t offset : {30u, 612u, 636u}) EXPECT_EQ(b[offset], 0x5A) << offset;
    // The block written the first time is kept: exp c1..c5 at 5100..5140, ins c1..c5 at 5150..5190.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(double_at(b, 5100 + 10 * k), 1.5 + k) << k;
        EXPECT_EQ(double_at(b, 5150 + 10 * k), -1.5 - k) << k;
    }
    // The body comes from the store alone.
    EXPECT_EQ(int32_at(b, 30000), 50);
    EXPECT_EQ(int32_at(b, 30028), 57);
    EXPECT_EQ(int32_at(b, 3870), 30032);
    EXPECT_EQ(session.session_exp_coef[0], 1.5);
}

TEST_F(ConsultationWriterTest, UnitTypeDerivesTheOtherUnitOfHeightAndWeight) {
    // Metric (100): 170 cm / 2.54 = 66.93 -> 67 in; 60 kg × 2.205 = 132.3 -> 132 lb.
    session.height_cm = 170;
    session.weight_kg = 60;
    write();
    EXPECT_EQ(session.height_in, 67);
    EXPECT_EQ(session.weight_lbs, 132);

    // Imperial (101): 67 in × 2.54 = 170.18 -> 170 cm; 132 lb / 2.205 = 59.86 -> 60 kg; written at 620, 624.
    inputs.unit_type = 101;
    session.height_cm = 0;
    session.weight_kg = 0;
    const Bytes b = write();
    EXPECT_EQ(session.height_cm, 170);
    EXPECT_EQ(session.weight_kg, 60);
    EXPECT_EQ(int32_at(b, 620), 170);
    EXPECT_EQ(int32_at(b, 624), 60);

    // Imperial, with centimetres that round to the inches shown (158 / 2.54 = 62.20 -> 62 in): the
    // centimetres are kept, not 62 × 2.54 = 157.48 -> 157. Inches that differ (63) give their own: 63 × 2.54
    // = 160.02 -> 160 cm.
    session.height_cm = 158;
    session.height_in = 62;
    EXPECT_EQ(int32_at(write(), 620), 158);
    session.height_cm = 158;
    session.height_in = 63;
    EXPECT_EQ(int32_at(write(), 620), 160);

    // 0.5 is added before the fraction is cut: 165 cm / 2.54 = 64.96 -> 65; 58 kg × 2.205 = 127.89 -> 128.
    inputs.unit_type = 100;
    session.height_cm = 165;
    session.weight_kg = 58;
    write();
    EXPECT_EQ(session.height_in, 65);
    EXPECT_EQ(session.weight_lbs, 128);
}

TEST_F(ConsultationWriterTest,
       DeviceDatesAndOperatorComeFromTheSettingsUnlessARecalledConsultationIsResaved) {
    session.device_serial = "OLD-SERIAL (3)";
    session.operator_name = "Stored Op";
    session.calibrated_date = "Jan 01, 2020, 08:00:00 AM";
    session.checked_date = "Jan 02, 2020, 08:00:00 AM";

    struct Case {
        bool recalled, command_line;
        std::string serial, op, calibrated;
    };
    const Case cases[] = {
        {false, false, "SN123 (7)", "Nurse Kay", "May 01, 2024, 09:00:00 AM"},
        {false, true, "SN123 (7)", "Import Op", "May 01, 2024, 09:00:00 AM"},
        {true, true, "OLD-SERIAL (3)", "Stored Op", "Jan 01, 2020, 08:00:00 AM"},
    };
    for (const Case& c : cases) {
        ses s = session;
        inputs.recalled_without_new_tests = c.recalled;
        inputs.command_line_mode = c.command_line;
        inputs.import_operator = "Import Op";
        ASSERT_FALSE(write_consultation_file(folder.path(), file(), s, store, inputs).has_value());
        const Bytes b = test::read_file_bytes(file());
        EXPECT_EQ(text_at(b, 4710, static_cast<std::size_t>(int32_at(b, 4700))), c.serial);
        EXPECT_EQ(text_at(b, 370, static_cast<std::size_t>(int32_at(b, 140))), c.op);
        EXPECT_EQ(text_at(b, 160, static_cast<std::size_t>(int32_at(b, 96))), c.calibrated);
        EXPECT_EQ(s.operator_name, c.op);
        // The doctor and the practice telephone always come from the settings.
        EXPECT_EQ(text_at(b, 500, 8), "Dr Jones");
    }
}

TEST_F(ConsultationWriterTest, TheWriterStoresTheSessionSampleRate) {
    session.sample_rate = 1000;
    const Bytes b = write();
    EXPECT_EQ(int32_at(b, 20), 1000);
    EXPECT_EQ(int32_at(b, 3950), 1000);
}

// A store that a consultation file cannot hold is refused before anything is written.
TEST_F(ConsultationWriterTest, AStoreOutsideTheFileLimitsIsRefused) {
    struct Case {
        const char* what;
        void (*spoil)(ses&);
    };
    const Case cases[] = {
        {"eleven tests", [](ses& s) { s.test_count = 11; }},
        {"300,001 samples",
         [](ses& s) {
             test::add_test(s, 1, 0);
             s.test(1).n_samples = 300001;
             s.test(1).samples.resize(300002);
         }},
        {"negative sample count",
         [](ses& s) {
             test::add_test(s, 1, 0);
             s.test(1).n_samples = -4;
         }},
        {"fewer samples held than counted",
         [](ses& s) {
             test::add_test(s, 8, 0);
             s.test(1).samples.resize(7);
         }},
    };
    for (const Case& c : cases) {
        ses s = test::known_session();
        c.spoil(s);
        store.work_mode = core::WorkMode::testing;
        const auto error = write_consultation_file(folder.path(), file(), s, store, inputs);
        ASSERT_TRUE(error.has_value()) << c.what;
        EXPECT_NE(error->find("Smith_Anna.spi"), std::string::npos) << *error;
        EXPECT_FALSE(std::filesystem::exists(file())) << c.what;
        EXPECT_EQ(store.work_mode, core::WorkMode::testing) << c.what;
    }
}

TEST_F(ConsultationWriterTest, APathOutsideItsFolderIsRefused) {
    const std::filesystem::path tests = folder / "tests";
    std::filesystem::create_directory(tests);
    const auto escape = tests / ".." / "escape.spi";
    const auto error = write_consultation_file(tests, escape, session, store, inputs);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, "Cannot write " + escape.string() + ": it does not lie inside the folder " +
                          tests.string() + ".");
    EXPECT_FALSE(std::filesystem::exists(folder / "escape.spi"));
}

// The store as it was before a failed write, in the fields the writer would change.
void expect_store_unchanged(const ses& s, const StoreState& store) {
    EXPECT_EQ(store.work_mode, core::WorkMode::testing);
    EXPECT_EQ(s.sex_text, "");
    EXPECT_EQ(s.device_serial, "");
    EXPECT_EQ(s.doctor, "");
    EXPECT_EQ(s.height_in, 0);
    EXPECT_EQ(s.channels_offset, 0);
    EXPECT_EQ(s.test(1).n_channel, 0);
    EXPECT_TRUE(s.background_copy.empty());
}

TEST_F(ConsultationWriterTest, AWriteIntoAReadOnlyFolderReportsAndKeepsTheOldFile) {
    test::write_file_bytes(file(), {1, 2, 3});
    session.channel_flag = 60;
    test::add_test(session, 8, 0, true);
    store.work_mode = core::WorkMode::testing;
    std::filesystem::permissions(folder.path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    std::optional<std::string> error;
    {
        const test::WithoutFileModeOverride as_any_user;  // the mode binds the superuser too
        ASSERT_TRUE(as_any_user.active());
        error = write_consultation_file(folder.path(), file(), session, store, inputs);
    }
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("Smith_Anna.spi"), std::string::npos) << *error;
    EXPECT_EQ(test::read_file_bytes(file()), (Bytes{1, 2, 3}));
    expect_store_unchanged(session, store);
}

// The same failure for any user: the file-size limit makes the write of the temporary file fail.
TEST_F(ConsultationWriterTest, AWriteThatFailsHalfWayReportsAndKeepsTheOldFile) {
    test::write_file_bytes(file(), {1, 2, 3});
    session.channel_flag = 60;
    test::add_test(session, 8, 0, true);
    store.work_mode = core::WorkMode::testing;

    std::optional<std::string> error;
    {
        test::FileSizeLimit limit(10000);  // less than the 30,000-byte header
        ASSERT_TRUE(limit.active());
        error = write_consultation_file(folder.path(), file(), session, store, inputs);
    }

    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("Smith_Anna.spi"), std::string::npos) << *error;
    EXPECT_EQ(test::read_file_bytes(file()), (Bytes{1, 2, 3}));
    expect_store_unchanged(session, store);
    int entries = 0;  // no temporary file is left behind
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

}  // namespace
}  // namespace spiro::core
