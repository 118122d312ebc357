#include "core/consultation_reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

#include "core/ambient_pressure.h"
#include "core/body_units.h"
#include "core/consultation_file.h"
#include "core/consultation_layout.h"
#include "core/file_error_text.h"
#include "core/reference_names.h"
#include "core/regular_file.h"
#include "platform/cp1252.h"

namespace spiro::core {

namespace L = consultation_layout;

namespace {

// Inspiratory c4 and c5 of a plausible calibration are tiny; larger stored values are taken as 0.
constexpr double kInsHighOrderLimit = 0.0001;
// The byte sum of 5101..5140 of a stored calibration block lies in this range; an empty block sums to 0.
constexpr int kCalibrationBlockSumMin = 10;
constexpr int kCalibrationBlockSumMax = 10000;
// `sex_text` is read only when its stored length is in this range.
constexpr std::int32_t kSexTextMinLength = 1;
constexpr std::int32_t kSexTextMaxLength = 19;
// The pressure a recalled consultation falls back on when neither the file nor the settings hold one in
// range.
constexpr std::int32_t kStandardPressure = 760;
// `device_serial` was stored only when shorter than this.
constexpr std::int32_t kDeviceSerialStoredBelow = 50;

std::int32_t known_sample_rate(std::int32_t stored) {
    return (stored == 335 || stored == 1000) ? stored : 335;
}

// The coded fields follow their texts when a text is one of the English names; otherwise the byte stands.
template <std::size_t N>
void code_from_text(std::uint8_t& code, const std::string& text,
                    const std::array<std::pair<std::string_view, std::uint8_t>, N>& names) {
    for (const auto& [name, value] : names) {
        if (text == name) {
            code = value;
            return;
        }
    }
}

constexpr std::array<std::pair<std::string_view, std::uint8_t>, 7> kEthnicityNames = {{{"Caucasian", 0},
                                                                                       {"African", 1},
                                                                                       {"Mexican", 2},
                                                                                       {"Hispanic", 2},
                                                                                       {"Asian", 3},
                                                                                       {"Indian", 4},
                                                                                       {"Other", 5}}};
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 2> kSexNames = {{{"Male", 0}, {"Female", 1}}};
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 5> kSmokingNames = {{{"0 per day", 0},
                                                                                     {"0-10 per day", 1},
                                                                                     {"11-20 per day", 2},
                                                                                     {"21-40 per day", 3},
                                                                                     {"over 40 per day", 4}}};

void read_patient_texts(const ByteImage& image, ses& s) {
    s.calibrated_date = get_text(image, L::kCalibratedDate);
    s.practice_phone = get_text(image, L::kPracticePhone);
    s.occupation = get_text(image, L::kOccupation);
    s.company = get_text(image, L::kCompany);
    s.industry = get_text(image, L::kIndustry);
    s.department = get_text(image, L::kDepartment);
    s.personnel_number = get_text(image, L::kPersonnelNumber);
    s.medical_number = get_text(image, L::kMedicalNumber);
    s.spare_text1 = get_text(image, L::kSpareText1);
    s.spare_text2 = get_text(image, L::kSpareText2);
    s.illness = get_text(image, L::kIllness);
    s.medication = get_text(image, L::kMedication);
    s.operator_name = get_text(image, L::kOperator);
    s.patient_id = get_text(image, L::kPatientId);
    s.last_name = get_text(image, L::kLastName);
    s.first_name = get_text(image, L::kFirstName);
    s.doctor = get_text(image, L::kDoctor);
    s.telephone = get_text(image, L::kTelephone);
}

void read_dates_and_body(const ByteImage& image, ses& s) {
    s.consult_hour = image.get_uint16_slot(L::kConsultHour);
    s.consult_minute = image.get_uint16_slot(L::kConsultMinute);
    s.consult_second = image.get_uint16_slot(L::kConsultSecond);
    s.consult_year = image.get_uint16_slot(L::kConsultYear);
    s.consult_month = image.get_uint16_slot(L::kConsultMonth);
    s.consult_day = image.get_uint16_slot(L::kConsultDay);
    s.test_hour = image.get_uint16_slot(L::kTestHour);
    s.test_minute = image.get_uint16_slot(L::kTestMinute);
    s.test_second = image.get_uint16_slot(L::kTestSecond);
    s.test_year = image.get_uint16_slot(L::kTestYear);
    s.test_month = image.get_uint16_slot(L::kTestMonth);
    s.test_day = image.get_uint16_slot(L::kTestDay);
    s.birth_day = image.get_int32(L::kBirthDay);
    s.birth_month = image.get_int32(L::kBirthMonth);
    s.birth_year = image.get_int32(L::kBirthYear);
    s.height_cm = image.get_int32(L::kHeightCm);
    s.weight_kg = image.get_int32(L::kWeightKg);
    // The file keeps only centimetres and kilograms; the other units follow from them, so that no value of
    // the consultation shown before survives.
    s.height_in = inches_from_cm(s.height_cm);
    s.weight_lbs = lbs_from_kg(s.weight_kg);
}

void read_ambient_and_coefficients(const ByteImage& image, ses& s) {
    s.pressure = image.get_int32(L::kPressure);
    s.room_temp = image.get_int32(L::kRoomTemp);
    s.flow_temp = image.get_int32(L::kFlowTemp);
    s.spare_int = image.get_int32(L::kSpareInt);
    for (int k = 1; k <= 5; ++k) {
        s.exp_coef[k - 1] = image.get_double(L::exp_coef_offset(k));
        s.ins_coef[k - 1] = image.get_double(L::ins_coef_offset(k));
    }
    for (int k = 4; k <= 5; ++k) {
        double& c = s.ins_coef[k - 1];
        if (!(c >= -kInsHighOrderLimit && c <= kInsHighOrderLimit)) c = 0;
    }
    s.cal_pressure = image.get_int32(L::kCalPressure);
    s.cal_humidity = image.get_byte(L::kCalHumidity);
    s.cal_temp = image.get_byte(L::kCalTemp);
    s.bronch_hours = image.get_int32(L::kBronchHours);
    s.sample_rate = known_sample_rate(image.get_int32(L::kSampleRateAgain));
    s.exp_extrapolation_used = image.get_byte(L::kExtrapolationUsed);
    s.ins_extrapolation_used = s.exp_extrapolation_used;
    for (int k = 1; k <= 5; ++k) {
        s.session_exp_coef[k - 1] = image.get_double(L::session_exp_coef_offset(k));
        s.session_ins_coef[k - 1] = image.get_double(L::session_ins_coef_offset(k));
    }
}

void read_coded_texts(const ByteImage& image, ses& s, const ConsultationReadOptions& options) {
    s.ethnicity_text = get_text(image, L::kEthnicityText);
    s.smoking_text = get_text(image, L::kSmokingText);
    const std::int32_t sex_length = image.get_int32(L::kSexText.length_offset);
    if (sex_length >= kSexTextMinLength && sex_length <= kSexTextMaxLength) {
        s.sex_text = get_text(image, L::kSexText);
    } else {
        // Without a stored text the stored sex byte stands; the text of the cleared store would overrule it.
        s.sex_text = image.get_byte(L::kSex) == 1 ? "Female" : "Male";
    }
    s.patient_key = get_text(image, L::kPatientKey);

    s.reference = complete_reference_name(get_text(image, L::kReference));
    if (s.reference.size() <= 1) s.reference = options.settings_reference;

    // The writer keeps `checked_date` at 5000 whatever its length.
    s.checked_date = get_text(image, L::kCheckedDate);

    s.ethnicity = image.get_byte(L::kEthnicity);
    s.sex = image.get_byte(L::kSex);
    s.smoking = image.get_byte(L::kSmoking);
    s.position = image.get_byte(L::kPosition);
    s.bronchodilator = image.get_byte(L::kBronchodilator);
    s.chosen_post_test = image.get_int32(L::kChosenPostTest);
    s.chosen_post_ins_test = image.get_int32(L::kChosenPostInsTest);
    s.chosen_pre_test = image.get_int32(L::kChosenPreTest);
    s.chosen_pre_ins_test = image.get_int32(L::kChosenPreInsTest);
    s.quit_years = image.get_int32(L::kQuitYears);
    s.smoking_years = image.get_int32(L::kSmokingYears);
    s.humidity = image.get_int32(L::kHumidity);
    const std::int32_t serial_length = image.get_int32(L::kDeviceSerial.length_offset);
    s.device_serial = serial_length < kDeviceSerialStoredBelow ? get_text(image, L::kDeviceSerial) : "";

    code_from_text(s.ethnicity, s.ethnicity_text, kEthnicityNames);
    code_from_text(s.sex, s.sex_text, kSexNames);
    code_from_text(s.smoking, s.smoking_text, kSmokingNames);
    if (s.reference.empty()) s.reference = "ECCS";
}

// A memo: as many bytes as its stored length + 1 says, clamped to the room; the text ends at its zero byte.
std::string read_memo(const ByteImage& image, std::size_t length_offset, std::size_t text_offset,
                      std::size_t room) {
    std::string text = image.get_text_of_length(text_offset, image.get_int32(length_offset), room);
    const auto zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    return text;
}

// The stored calibration block is used when the caller asks for it and its bytes look like one: an empty
// block sums to 0, and a block of non-finite values would turn every flow into nonsense.
bool calibration_block_plausible(const ByteImage& image, const ses& s) {
    int sum = 0;
    for (std::size_t offset = L::kCalibrationBlockSumFirst; offset <= L::kCalibrationBlockSumLast; ++offset)
        sum += image.get_byte(offset);
    if (sum < kCalibrationBlockSumMin || sum > kCalibrationBlockSumMax) return false;
    for (int k = 0; k < 5; ++k) {
        if (!std::isfinite(s.session_exp_coef[k]) || !std::isfinite(s.session_ins_coef[k])) return false;
    }
    return true;
}

// The little-endian int32 values of a byte range, as a random-access iterator, so that a series is filled
// in one pass straight from the file's bytes (no zero-filled series written over again).
class Int32Values {
  public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::int32_t;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::int32_t;

    Int32Values() = default;
    explicit Int32Values(const std::uint8_t* at) : at_(at) {}
    std::int32_t operator*() const {
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(at_[0]) | static_cast<std::uint32_t>(at_[1]) << 8 |
            static_cast<std::uint32_t>(at_[2]) << 16 | static_cast<std::uint32_t>(at_[3]) << 24);
    }
    std::int32_t operator[](difference_type n) const { return *(*this + n); }
    Int32Values& operator++() { return *this += 1; }
    Int32Values operator++(int) {
        Int32Values before = *this;
        *this += 1;
        return before;
    }
    Int32Values& operator--() { return *this -= 1; }
    Int32Values operator--(int) {
        Int32Values before = *this;
        *this -= 1;
        return before;
    }
    Int32Values& operator+=(difference_type n) {
        at_ += n * static_cast<difference_type>(L::kBytesPerValue);
        return *this;
    }
    Int32Values& operator-=(difference_type n) { return *this += -n; }
    friend Int32Values operator+(Int32Values it, difference_type n) { return it += n; }
    friend Int32Values operator+(difference_type n, Int32Values it) { return it += n; }
    friend Int32Values operator-(Int32Values it, difference_type n) { return it -= n; }
    friend difference_type operator-(const Int32Values& a, const Int32Values& b) {
        return (a.at_ - b.at_) / static_cast<difference_type>(L::kBytesPerValue);
    }
    friend bool operator==(const Int32Values& a, const Int32Values& b) { return a.at_ == b.at_; }
    friend auto operator<=>(const Int32Values& a, const Int32Values& b) { return a.at_ <=> b.at_; }

  private:
    const std::uint8_t* at_ = nullptr;
};

// Reads `count` int32 values from `offset` of the file's bytes into `values`; the caller has checked that
// they lie in the bytes.
void read_values(std::span<const std::uint8_t> file, std::size_t& offset, std::int64_t count,
                 std::vector<std::int32_t>& values) {
    const Int32Values first(file.data() + offset);
    values.assign(first, first + static_cast<std::ptrdiff_t>(count));
    offset += L::kBytesPerValue * values.size();
}

// Each test's count, time of day, pre/post byte, raw samples and motion channels. File element k (from 1) is
// store index k − 1. The derived series are sized to the samples and hold zeros until reprocessed.
void read_tests(const ByteImage& image, std::span<const std::uint8_t> file, ses& s) {
    for (int i = 1; i <= s.test_count; ++i) {
        test_record& test = s.test(i);
        test.n_samples = image.get_int32(L::n_samples_offset(i));
        std::string time_text =
            image.get_text_of_length(L::time_text_offset(i), L::kTimeTextSize, L::kTimeTextSize);
        time_text.resize(L::kTimeTextSize, '\0');
        if (time_text.back() != 'P' && time_text.back() != 'M') time_text.pop_back();
        test.time_text = std::move(time_text);
        test.post = image.get_byte(L::post_offset(i));
    }
    std::size_t offset = L::kSamplesOffset;
    for (int i = 1; i <= s.test_count; ++i) {
        test_record& test = s.test(i);
        read_values(file, offset, test.n_samples, test.samples);
        test.smoothed.assign(test.samples.size(), 0.0);
        test.vol_flow.assign(test.samples.size(), vol_flow_point{});
    }
    if (s.channel_flag != L::kChannelsPresent) return;
    for (int i = 1; i <= s.test_count; ++i)
        s.test(i).n_channel = static_cast<std::int32_t>(L::channel_values(s.test(i).n_samples));
    for (auto channel : {&test_record::accel1, &test_record::accel2, &test_record::accel3}) {
        for (int i = 1; i <= s.test_count; ++i) {
            test_record& test = s.test(i);
            read_values(file, offset, test.n_channel, test.*channel);
        }
    }
}

void read_picture(const ByteImage& image, ConsultationReadResult& result) {
    // The stored bytes, zeros past the end of a short image.
    const std::vector<std::uint8_t>& bytes = image.bytes();
    const std::size_t from = std::min(L::kPatientPicture, bytes.size());
    const std::size_t stored = std::min(L::kPatientPictureSize, bytes.size() - from);
    result.patient_picture.assign(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                  bytes.begin() + static_cast<std::ptrdiff_t>(from + stored));
    result.patient_picture.resize(L::kPatientPictureSize, 0);
    result.patient_picture_length = std::clamp<std::int32_t>(
        image.get_int32(L::kPatientPictureLength), 0, static_cast<std::int32_t>(L::kPatientPictureSize));
}

TestType known_test_type(std::int32_t stored) {
    return (stored >= 0 && stored <= 2) ? static_cast<TestType>(stored) : TestType::fvc;
}

// A stored pressure the BTPS factor cannot take (at 47 mmHg or below it turns expiration into inspiration)
// is replaced by the settings' pressure in force, so that the tests are rebuilt with a sound factor.
void keep_pressure_in_range(ses& s, const std::filesystem::path& file, const ConsultationReadOptions& options,
                            ConsultationReadResult& result) {
    if (pressure_in_range(s.pressure)) return;
    const std::int32_t stored = s.pressure;
    s.pressure = pressure_in_range(options.settings_pressure) ? options.settings_pressure : kStandardPressure;
    result.notices.push_back(
        platform::path_text(file) + ": the stored pressure of " + std::to_string(stored) +
        " mmHg lies outside " + std::to_string(kLowestPressure) + ".." + std::to_string(kHighestPressure) +
        " mmHg; the tests use " + std::to_string(s.pressure) + " mmHg from the settings.");
}

// Fills the store from the header's image and the file's bytes, which hold every byte the tests take
// (checked before).
void read_consultation(const ByteImage& image, std::span<const std::uint8_t> file_bytes,
                       const std::filesystem::path& file, ses& s,
                       const ConsultationReadOptions& options, ConsultationReadResult& result) {
    s.sample_rate = known_sample_rate(image.get_int32(L::kSampleRate));
    read_patient_texts(image, s);
    read_dates_and_body(image, s);
    read_ambient_and_coefficients(image, s);
    keep_pressure_in_range(s, file, options, result);
    read_coded_texts(image, s, options);
    result.photo_file_name = get_text(image, L::kPhotoFileName);

    s.test_count = std::max(image.get_int32(L::kTestCount), 0);  // the check refused more than ten
    s.next_test = s.test_count + 1;
    for (std::int32_t* chosen :
         {&s.chosen_post_test, &s.chosen_post_ins_test, &s.chosen_pre_test, &s.chosen_pre_ins_test}) {
        if (*chosen > s.test_count || *chosen < 0) *chosen = 0;
    }

    if (!options.editing_patient) {
        result.patient_background =
            read_memo(image, L::kBackgroundLength, L::kBackgroundText, L::kBackgroundRoom);
    }
    if (!options.editing_consultation) {
        result.manual_report =
            read_memo(image, L::kManualReportLength, L::kManualReportText, L::kManualReportRoom);
    }
    s.background_copy.assign(reinterpret_cast<const char*>(image.bytes().data() + L::kBackgroundCopy),
                             L::kBackgroundCopySize);

    s.channels_offset = image.get_int32(L::kChannelsOffset);
    s.channel_flag = image.get_byte(L::kChannelFlag);
    if (s.test_count == 0) return;
    read_tests(image, file_bytes, s);
    // A stored calibration block replaces the coefficients the tests are converted with.
    if (options.session_has_calibration && calibration_block_plausible(image, s)) {
        std::copy_n(s.session_exp_coef.begin(), 5, s.exp_coef.begin());
        std::copy_n(s.session_ins_coef.begin(), 5, s.ins_coef.begin());
        result.calibration_block_used = true;
    }
}

// Empties a test slot: every field as in a new record and every series empty, so that no value of the
// consultation shown before survives. The series keep their memory for the tests about to be read.
void empty_test_slot(test_record& test) {
    test_record empty;
    for (auto series :
         {&test_record::samples, &test_record::accel1, &test_record::accel2, &test_record::accel3}) {
        std::swap(empty.*series, test.*series);
        (empty.*series).clear();
    }
    std::swap(empty.smoothed, test.smoothed);
    empty.smoothed.clear();
    std::swap(empty.vol_flow, test.vol_flow);
    empty.vol_flow.clear();
    std::swap(empty.curves, test.curves);
    empty.curves.clear();
    test = std::move(empty);
}

void clear_store(ses& session, StoreState& store, const ConsultationReadOptions& options) {
    clear_session(session, store, options.defaults);
    for (test_record& test : session.tests) empty_test_slot(test);
}

ConsultationReadResult refuse(std::string message, std::int64_t file_size) {
    ConsultationReadResult result;
    result.outcome = ConsultationReadOutcome::refused;
    result.message = std::move(message);
    result.file_size = file_size;
    return result;
}

// The steps shared by both entry points once the header is in memory. `read_body` gives the first `length`
// bytes of the file (the header among them), or nothing when they cannot be read.
template <typename ReadBody>
ConsultationReadResult read_checked(const ByteImage& header, std::int64_t file_size,
                                    const std::filesystem::path& file, ses& session, StoreState& store,
                                    const ConsultationReadOptions& options, ReadBody read_body) {
    clear_store(session, store, options);
    const ConsultationCheck check = check_consultation_header(header, file_size, file);
    if (check.wrong_format) {
        ConsultationReadResult result;
        result.outcome = ConsultationReadOutcome::wrong_format;
        result.message = options.invalid_test_file_text;
        result.file_size = file_size;
        result.test_type = known_test_type(header.get_int32(L::kTestType));
        store.test_type = result.test_type;
        read_picture(header, result);
        return result;
    }
    if (!check.valid) return refuse(check.problem, file_size);

    const std::optional<std::span<const std::uint8_t>> body = read_body(check.required_length);
    if (!body) return refuse("Cannot read " + platform::path_text(file) + ".", file_size);

    // A valid file's required length takes in the whole header, which the header image holds.
    ConsultationReadResult result;
    result.outcome = ConsultationReadOutcome::read;
    result.file_size = file_size;
    result.test_type = known_test_type(header.get_int32(L::kTestType));
    store.test_type = result.test_type;
    read_picture(header, result);
    result.header_bytes.assign(header.bytes().begin(), header.bytes().begin() + L::kHeaderSize);
    read_consultation(header, *body, file, session, options, result);
    return result;
}

}  // namespace

ConsultationReadResult read_consultation_bytes(std::span<const std::uint8_t> bytes,
                                               const std::filesystem::path& file, ses& session,
                                               StoreState& store, const ConsultationReadOptions& options) {
    const std::size_t header_size = std::min(bytes.size(), L::kHeaderSize);
    const ByteImage header(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + header_size));
    const auto file_size = static_cast<std::int64_t>(bytes.size());
    return read_checked(header, file_size, file, session, store, options,
                        [&](std::int64_t length) -> std::optional<std::span<const std::uint8_t>> {
                            return bytes.first(static_cast<std::size_t>(length));
                        });
}

ConsultationReadResult read_consultation_header(const std::filesystem::path& file, ses& session,
                                                const ConsultationReadOptions& options) {
    RegularFile in(file);
    return read_consultation_header(in, file, session, options);
}

ConsultationReadResult read_consultation_header(RegularFile& in, const std::filesystem::path& file,
                                                ses& session, const ConsultationReadOptions& options) {
    if (!in.is_open()) {
        return refuse("Cannot read " + platform::path_text(file) + ": " +
                          short_file_error_text(in.error_number(), in.reason()) + ".",
                      0);
    }
    const auto size = static_cast<std::int64_t>(in.size());
    ByteImage header(static_cast<std::size_t>(std::min<std::int64_t>(size, kHeaderFieldsSize)));
    std::size_t got = 0;
    if (!in.read(header.bytes().data(), header.size(), got) || got != header.size())
        return refuse("Cannot read " + platform::path_text(file) + ".", size);
    // Every field the check reads lies in the first 5000 bytes; the file's size stands for the rest.
    const ConsultationCheck check = check_consultation_header(header, size, file);
    ConsultationReadResult result;
    result.file_size = size;
    result.test_type = known_test_type(header.get_int32(L::kTestType));
    if (check.wrong_format) {
        result.outcome = ConsultationReadOutcome::wrong_format;
        result.message = options.invalid_test_file_text;
        return result;
    }
    if (!check.valid) return refuse(check.problem, size);
    result.outcome = ConsultationReadOutcome::read;
    ses& s = session;
    s.sample_rate = known_sample_rate(header.get_int32(L::kSampleRateAgain));
    read_patient_texts(header, s);
    read_dates_and_body(header, s);
    s.bronch_hours = header.get_int32(L::kBronchHours);
    read_coded_texts(header, s, options);
    return result;
}

ConsultationReadResult read_consultation_file(const std::filesystem::path& file, ses& session,
                                              StoreState& store, const ConsultationReadOptions& options) {
    RegularFile in(file);
    if (!in.is_open()) {
        clear_store(session, store, options);
        return refuse("Cannot read " + platform::path_text(file) + ": " +
                          short_file_error_text(in.error_number(), in.reason()) + ".",
                      0);
    }
    const auto size = static_cast<std::int64_t>(in.size());
    ByteImage header(static_cast<std::size_t>(std::min<std::int64_t>(size, L::kHeaderSize)));
    std::size_t got = 0;
    if (!in.read(header.bytes().data(), header.size(), got) || got != header.size()) {
        clear_store(session, store, options);
        return refuse("Cannot read " + platform::path_text(file) + ".", size);
    }
    // The file's bytes: the header copied in, the rest read straight after it. The buffer is not zeroed
    // first, since the read fills every byte of it.
    std::unique_ptr<std::uint8_t[]> body;
    ConsultationReadResult result = read_checked(header, size, file, session, store, options,
                        [&](std::int64_t length) -> std::optional<std::span<const std::uint8_t>> {
                            const auto total = static_cast<std::size_t>(length);
                            body.reset(new std::uint8_t[total]);
                            std::copy(header.bytes().begin(), header.bytes().end(), body.get());
                            const std::size_t rest = total - header.size();
                            std::size_t body_got = 0;
                            if (!in.read(body.get() + header.size(), rest, body_got) || body_got != rest)
                                return std::nullopt;
                            return std::span<const std::uint8_t>(body.get(), total);
                        });
    // The file a rewrite of this record may replace: the one just read, and only while it is read whole.
    store.consultation_on_disk = result.ok() ? FileOnDisk{file, in.identity()} : FileOnDisk{};
    return result;
}

}  // namespace spiro::core
