#pragma once
// Layout of the consultation file (".spi" in the tests folder, ".raw" for calibration runs), format 70.
// Shared by the writer, the format check, the readers and the tools, so that every offset lives in one place.
//
// A 30,000-byte header is followed by the raw samples of every test and, when `channel_flag` is 60, by the
// three motion channels. Integers and doubles are little-endian. A uint16 occupies the first two bytes of a
// 4-byte slot. A text is raw Windows-1252 bytes at its offset with its int32 length elsewhere and no
// terminator; its room is the space before the next field.
//
// Sample indexing: the store holds a test's samples (and motion-channel values) from index 0, as recorded.
// File element k (counted from 1) is store index k - 1, in both directions, so that a consultation read and
// saved again keeps every sample.
#include <cstddef>
#include <cstdint>

#include "core/motion_channels.h"
#include "core/text_field.h"

namespace spiro::core::consultation_layout {

inline constexpr std::int32_t kFormatNumberValue = 70;
inline constexpr std::size_t kHeaderSize = 30000;
// Bytes a file needs before its format number can be read at all.
inline constexpr std::size_t kFormatCheckSize = 100;
// Bytes the header-only reader (index rebuild) reads.
inline constexpr std::size_t kHeaderReaderSize = 5000;

// Header numbers, 20..156.
inline constexpr std::size_t kSampleRate = 20;
inline constexpr std::size_t kTestType = 40;
inline constexpr std::size_t kFormatNumber = 50;
inline constexpr std::size_t kPatientPictureLength = 60;
inline constexpr std::size_t kSiteTagLength = 92;      // the site tag's text is not stored
inline constexpr std::size_t kSpareText3Length = 144;  // the text is not stored

// Texts of 160..540.
inline constexpr TextField kCalibratedDate{160, 96, 30};
inline constexpr TextField kPracticePhone{190, 80, 30};
inline constexpr TextField kOccupation{220, 120, 30};
inline constexpr TextField kSpareText1{250, 124, 30};
inline constexpr TextField kSpareText2{280, 128, 30};
inline constexpr TextField kIllness{310, 132, 30};
inline constexpr TextField kMedication{340, 136, 30};
inline constexpr TextField kOperator{370, 140, 30};
inline constexpr TextField kPatientId{400, 100, 40};
inline constexpr TextField kLastName{440, 104, 30};
inline constexpr TextField kFirstName{470, 108, 30};
inline constexpr TextField kDoctor{500, 112, 40};
inline constexpr TextField kTelephone{540, 116, 20};

// Test date and time (uint16 slots).
inline constexpr std::size_t kTestHour = 560;
inline constexpr std::size_t kTestMinute = 564;
inline constexpr std::size_t kTestSecond = 568;
inline constexpr std::size_t kTestYear = 580;
inline constexpr std::size_t kTestMonth = 584;
inline constexpr std::size_t kTestDay = 588;

// Birth date and body, ambient values (int32).
inline constexpr std::size_t kBirthDay = 600;
inline constexpr std::size_t kBirthMonth = 604;
inline constexpr std::size_t kBirthYear = 608;
inline constexpr std::size_t kHeightCm = 620;
inline constexpr std::size_t kWeightKg = 624;
inline constexpr std::size_t kPressure = 628;
inline constexpr std::size_t kRoomTemp = 632;
inline constexpr std::size_t kSpareInt = 640;
inline constexpr std::size_t kFlowTemp = 644;

// Flow-polynomial coefficients c1..c5 of the session (doubles). c4 and c5 of the inspiratory set lie apart.
constexpr std::size_t exp_coef_offset(int k) {
    return 650 + 8 * static_cast<std::size_t>(k - 1);
}
constexpr std::size_t ins_coef_offset(int k) {
    return k <= 3 ? 690 + 8 * static_cast<std::size_t>(k - 1) : (k == 4 ? 3800 : 3810);
}

// Texts of 720..770.
inline constexpr TextField kEthnicityText{720, 148, 10};
inline constexpr TextField kReference{730, 72, 10};
inline constexpr TextField kSmokingText{740, 152, 20};
inline constexpr TextField kSexText{760, 156, 10};
inline constexpr TextField kPatientKey{770, 88, 30};
// Inside the room of `patient_key`: where the header reader looks for a `checked_date` shorter than 21
// characters and for the `site_tag` text. The writer stores nothing there of its own.
inline constexpr std::size_t kShortTextInKeyRoom = 780;

// Tests: count, then per test i (1..10) its sample count, time of day and pre/post byte.
inline constexpr std::size_t kTestCount = 800;
constexpr std::size_t n_samples_offset(int i) {
    return 800 + 4 * static_cast<std::size_t>(i);
}
constexpr std::size_t time_text_offset(int i) {
    return 900 + 11 * static_cast<std::size_t>(i);
}
inline constexpr std::size_t kTimeTextSize = 11;
constexpr std::size_t post_offset(int i) {
    return 1100 + static_cast<std::size_t>(i);
}

// Patient background and manual report: length + 1 (not capped), then the text and its zero byte, cut
// to the room.
inline constexpr std::size_t kBackgroundLength = 1990;
inline constexpr std::size_t kBackgroundText = 2001;
inline constexpr std::size_t kBackgroundRoom = 900;
inline constexpr std::size_t kBackgroundCopy = 2000;  // the writer keeps these bytes in `background_copy`
inline constexpr std::size_t kBackgroundCopySize = 256;
inline constexpr std::size_t kManualReportLength = 2990;
inline constexpr std::size_t kManualReportText = 3001;
inline constexpr std::size_t kManualReportRoom = 500;

// Consultation date and time (uint16 slots).
inline constexpr std::size_t kConsultHour = 3560;
inline constexpr std::size_t kConsultMinute = 3564;
inline constexpr std::size_t kConsultSecond = 3568;
inline constexpr std::size_t kConsultYear = 3580;
inline constexpr std::size_t kConsultMonth = 3584;
inline constexpr std::size_t kConsultDay = 3588;

// Patient bytes.
inline constexpr std::size_t kEthnicity = 3600;
inline constexpr std::size_t kSex = 3601;
inline constexpr std::size_t kSmoking = 3602;
inline constexpr std::size_t kPosition = 3603;
inline constexpr std::size_t kBronchodilator = 3604;

// The operator's best-test choices (int32).
inline constexpr std::size_t kChosenPostTest = 3610;
inline constexpr std::size_t kChosenPostInsTest = 3620;
inline constexpr std::size_t kChosenPreTest = 3630;
inline constexpr std::size_t kChosenPreInsTest = 3640;

inline constexpr std::size_t kQuitYears = 3660;
inline constexpr std::size_t kChannelFlag = 3669;  // byte
inline constexpr std::uint8_t kChannelsPresent = kMotionChannelFlag;
inline constexpr std::size_t kSmokingYears = 3670;
inline constexpr std::size_t kHumidity = 3700;
inline constexpr std::size_t kCalPressure = 3850;     // int32
inline constexpr std::size_t kCalHumidity = 3860;     // byte
inline constexpr std::size_t kCalTemp = 3861;         // byte
inline constexpr std::size_t kChannelsOffset = 3870;  // int32 file offset of the first motion-channel value
inline constexpr std::size_t kBronchHours = 3900;
inline constexpr std::size_t kSampleRateAgain = 3950;
inline constexpr std::size_t kExtrapolationUsed = 3960;  // byte

// Workplace texts.
inline constexpr TextField kCompany{4200, 4004, 100};
inline constexpr TextField kIndustry{4300, 4008, 100};
inline constexpr TextField kDepartment{4400, 4012, 100};
inline constexpr TextField kPersonnelNumber{4500, 4016, 100};
inline constexpr TextField kMedicalNumber{4600, 4020, 100};

// The device serial text is stored only when shorter than 50 characters.
inline constexpr TextField kDeviceSerial{4710, 4700, 49};
inline constexpr TextField kCheckedDate{5000, 76, 100};

// Calibration block stored with the consultation: ten doubles 10 bytes apart.
constexpr std::size_t session_exp_coef_offset(int k) {
    return 5100 + 10 * static_cast<std::size_t>(k - 1);
}
constexpr std::size_t session_ins_coef_offset(int k) {
    return 5150 + 10 * static_cast<std::size_t>(k - 1);
}
// The byte range whose sum tells a plausible block from an empty or damaged one.
inline constexpr std::size_t kCalibrationBlockSumFirst = 5101;
inline constexpr std::size_t kCalibrationBlockSumLast = 5140;

inline constexpr TextField kPhotoFileName{9700, 84, 300};
inline constexpr std::size_t kPatientPicture = 10000;
inline constexpr std::size_t kPatientPictureSize = 20000;

// Body.
inline constexpr std::size_t kSamplesOffset = kHeaderSize;
inline constexpr std::size_t kBytesPerValue = 4;  // samples and motion-channel values are int32
inline constexpr int kMotionChannels = 3;

// Values per motion channel of a test: one per four samples.
constexpr std::int64_t channel_values(std::int64_t n_samples) {
    return n_samples / 4;
}
// Bytes a test takes in the body, with or without motion channels.
constexpr std::int64_t body_bytes(std::int64_t n_samples) {
    return 4 * n_samples + 4 * kMotionChannels * channel_values(n_samples);
}

}  // namespace spiro::core::consultation_layout
