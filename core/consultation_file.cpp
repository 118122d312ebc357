/*
 * Turns the in-memory consultation store into the bytes of a consultation file, and checks such
 * files before they are read. A write runs check_store_fits_file and derive_written_fields, then
 * build_consultation_image (put_header, then put_body, into an image sized by
 * consultation_file_length). It hands the image to publish_file and, only when the file is in
 * place, copies the derived fields into the session with store_written_fields. The check reads at
 * most the header. check_consultation_header then tests the size, format number, test and sample
 * counts, motion-channel offset and file length, in that order, and stops at the first failure.
 */
#include "core/consultation_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <limits>
#include <string_view>

#include "core/atomic_file.h"
#include "core/body_units.h"
#include "core/consultation_layout.h"
#include "core/file_error_text.h"
#include "core/path_inside_folder.h"
#include "core/regular_file.h"
#include "core/settings_codes.h"
#include "platform/cp1252.h"

namespace spiro::core {

namespace L = consultation_layout;

namespace {

// Codes 0 and 1 give fixed texts; any other code keeps the text the session already holds, so an
// unknown code never blanks it.
std::string sex_text_of(std::uint8_t sex, const std::string& current) {
    if (sex == 0) return "Male";
    if (sex == 1) return "Female";
    return current;
}

// Codes 0 to 5 index kNames, so 3 gives "Asian"; a code of 6 or more keeps the current text.
std::string ethnicity_text_of(std::uint8_t ethnicity, const std::string& current) {
    static constexpr std::string_view kNames[] = {"Caucasian", "African", "Mexican",
                                                  "Asian",     "Indian",  "Other"};
    return ethnicity < std::size(kNames) ? std::string(kNames[ethnicity]) : current;
}

// Clamps a size to the int32 range so it fits a stored length field; a longer text reports the
// int32 maximum.
std::int32_t length_of(std::string_view text) {
    return static_cast<std::int32_t>(
        std::min<std::size_t>(text.size(), std::numeric_limits<std::int32_t>::max()));
}

// A memo is stored with its zero byte, cut to its room, after its length + 1 (not cut).
void put_memo(ByteImage& image, std::size_t length_offset, std::size_t text_offset, std::size_t room,
              std::string_view text) {
    // The cap sits one below the int32 maximum so that length + 1 cannot overflow. Example: "abc"
    // with room 10 stores 4 and the bytes a, b, c, 0; a 12-byte text with room 10 stores 13 but
    // only its first 10 bytes, without the zero.
    const std::int32_t length = std::min(length_of(text), std::numeric_limits<std::int32_t>::max() - 1);
    image.put_int32(length_offset, length + 1);
    std::string with_zero(text);
    with_zero.push_back('\0');
    image.put_bytes(text_offset, reinterpret_cast<const std::uint8_t*>(with_zero.data()),
                    std::min(with_zero.size(), room));
}

// The time of day of a test always takes 11 characters; a shorter text is padded with blanks.
void put_time_text(ByteImage& image, std::size_t offset, const std::string& time_text) {
    // A longer text is cut to kTimeTextSize first, and no zero byte is added, so the field holds
    // exactly those characters.
    std::string fixed = time_text.substr(0, L::kTimeTextSize);
    fixed.resize(L::kTimeTextSize, ' ');
    image.put_bytes(offset, reinterpret_cast<const std::uint8_t*>(fixed.data()), fixed.size());
}

// Writes `count` int32 values from index 0 of `values` at `offset`; values the vector does not hold are 0.
std::size_t put_values(ByteImage& image, std::size_t offset, const std::vector<std::int32_t>& values,
                       std::int64_t count) {
    // Returns the offset just past the last value, so callers can chain one block after another; a
    // count of 0 or below writes nothing and returns the offset unchanged.
    for (std::int64_t k = 0; k < count; ++k) {
        const auto index = static_cast<std::size_t>(k);
        image.put_int32(offset, index < values.size() ? values[index] : 0);
        offset += L::kBytesPerValue;
    }
    return offset;
}

// Writes each header field the writer owns at its layout offset. Bytes it does not touch keep what
// build_consultation_image copied in: the original header, or zeros. The per-test loop relies on
// test_count having passed check_store_fits_file.
void put_header(ByteImage& image, const ses& s, TestType test_type, const ConsultationWrittenFields& f,
                const ConsultationWriteInputs& inputs) {
    // Patient picture: the whole 20,000-byte buffer.
    std::vector<std::uint8_t> picture(L::kPatientPictureSize, 0);
    // At most kPatientPictureSize bytes are copied; a shorter buffer leaves the rest zero, so the
    // stored block always has its full size.
    std::copy_n(inputs.patient_picture.begin(), std::min(inputs.patient_picture.size(), picture.size()),
                picture.begin());
    image.put_bytes(L::kPatientPicture, picture.data(), picture.size());

    image.put_int32(L::kSampleRate, s.sample_rate);
    image.put_int32(L::kTestType, static_cast<std::int32_t>(test_type));
    image.put_int32(L::kFormatNumber, L::kFormatNumberValue);
    // A stated length of 25,000 is stored as the buffer size, and -1 is stored as 0.
    image.put_int32(L::kPatientPictureLength,
                    std::clamp<std::int32_t>(inputs.patient_picture_length, 0, L::kPatientPictureSize));
    // On a rewrite whose original covers the whole header, build_consultation_image overwrites
    // these two lengths again with the stored ones.
    image.put_int32(L::kSiteTagLength, length_of(s.site_tag));
    image.put_int32(L::kSpareText3Length, length_of(s.spare_text3));

    put_text(image, L::kCalibratedDate, f.calibrated_date);
    put_text(image, L::kPracticePhone, f.practice_phone);
    put_text(image, L::kOccupation, s.occupation);
    put_text(image, L::kSpareText1, s.spare_text1);
    put_text(image, L::kSpareText2, s.spare_text2);
    put_text(image, L::kIllness, s.illness);
    put_text(image, L::kMedication, s.medication);
    put_text(image, L::kOperator, f.operator_name);
    put_text(image, L::kPatientId, s.patient_id);
    put_text(image, L::kLastName, s.last_name);
    put_text(image, L::kFirstName, s.first_name);
    put_text(image, L::kDoctor, f.doctor);
    put_text(image, L::kTelephone, s.telephone);
    put_text(image, L::kCompany, s.company);
    put_text(image, L::kIndustry, s.industry);
    put_text(image, L::kDepartment, s.department);
    put_text(image, L::kPersonnelNumber, s.personnel_number);
    put_text(image, L::kMedicalNumber, s.medical_number);
    put_text(image, L::kDeviceSerial, f.device_serial);

    image.put_uint16_slot(L::kTestHour, s.test_hour);
    image.put_uint16_slot(L::kTestMinute, s.test_minute);
    image.put_uint16_slot(L::kTestSecond, s.test_second);
    image.put_uint16_slot(L::kTestYear, s.test_year);
    image.put_uint16_slot(L::kTestMonth, s.test_month);
    image.put_uint16_slot(L::kTestDay, s.test_day);
    image.put_int32(L::kBirthDay, s.birth_day);
    image.put_int32(L::kBirthMonth, s.birth_month);
    image.put_int32(L::kBirthYear, s.birth_year);

    image.put_int32(L::kHeightCm, f.height_cm);
    image.put_int32(L::kWeightKg, f.weight_kg);
    image.put_int32(L::kPressure, s.pressure);
    image.put_int32(L::kRoomTemp, s.room_temp);
    image.put_int32(L::kSpareInt, s.spare_int);
    image.put_int32(L::kFlowTemp, s.flow_temp);
    // Only c1..c5 of each eight-value coefficient array are stored here.
    for (int k = 1; k <= 5; ++k) {
        image.put_double(L::exp_coef_offset(k), s.exp_coef[k - 1]);
        image.put_double(L::ins_coef_offset(k), s.ins_coef[k - 1]);
    }
    image.put_int32(L::kCalPressure, s.cal_pressure);
    image.put_byte(L::kCalHumidity, s.cal_humidity);
    image.put_byte(L::kCalTemp, s.cal_temp);
    image.put_int32(L::kHumidity, s.humidity);
    put_text(image, L::kEthnicityText, f.ethnicity_text);
    put_text(image, L::kReference, s.reference);
    put_text(image, L::kSmokingText, s.smoking_text);
    put_text(image, L::kSexText, f.sex_text);
    put_text(image, L::kPatientKey, s.patient_key);
    put_text(image, L::kCheckedDate, f.checked_date);

    // Without the block these offsets keep the original or zero bytes, and store_written_fields
    // then leaves the session's coefficients unchanged.
    if (f.calibration_block) {
        for (int k = 1; k <= 5; ++k) {
            image.put_double(L::session_exp_coef_offset(k), f.session_exp_coef[k - 1]);
            image.put_double(L::session_ins_coef_offset(k), f.session_ins_coef[k - 1]);
        }
    }

    image.put_uint16_slot(L::kConsultHour, s.consult_hour);
    image.put_uint16_slot(L::kConsultMinute, s.consult_minute);
    image.put_uint16_slot(L::kConsultSecond, s.consult_second);
    image.put_uint16_slot(L::kConsultYear, s.consult_year);
    image.put_uint16_slot(L::kConsultMonth, s.consult_month);
    image.put_uint16_slot(L::kConsultDay, s.consult_day);
    image.put_byte(L::kEthnicity, s.ethnicity);
    image.put_byte(L::kSex, s.sex);
    image.put_byte(L::kSmoking, s.smoking);
    image.put_byte(L::kPosition, s.position);
    image.put_byte(L::kBronchodilator, s.bronchodilator);
    image.put_int32(L::kChosenPostTest, s.chosen_post_test);
    image.put_int32(L::kChosenPostInsTest, s.chosen_post_ins_test);
    image.put_int32(L::kChosenPreTest, s.chosen_pre_test);
    image.put_int32(L::kChosenPreInsTest, s.chosen_pre_ins_test);
    image.put_int32(L::kQuitYears, s.quit_years);
    image.put_int32(L::kSmokingYears, s.smoking_years);
    image.put_int32(L::kBronchHours, s.bronch_hours);
    // The same sample rate is stored a second time at a separate offset.
    image.put_int32(L::kSampleRateAgain, s.sample_rate);
    image.put_byte(L::kExtrapolationUsed, f.exp_extrapolation_used);
    put_text(image, L::kPhotoFileName, inputs.photo_file_name);

    image.put_int32(L::kTestCount, s.test_count);
    // Per-test fields are written only for the counted tests; slots of higher test numbers keep
    // the original or zero bytes.
    for (int i = 1; i <= s.test_count; ++i) {
        const test_record& test = s.test(i);
        image.put_int32(L::n_samples_offset(i), test.n_samples);
        put_time_text(image, L::time_text_offset(i), test.time_text);
        image.put_byte(L::post_offset(i), test.post);
    }

    put_memo(image, L::kBackgroundLength, L::kBackgroundText, L::kBackgroundRoom, inputs.patient_background);
    put_memo(image, L::kManualReportLength, L::kManualReportText, L::kManualReportRoom, inputs.manual_report);

    // This is the byte where put_body starts the first motion channel when channels are present.
    image.put_int32(L::kChannelsOffset, f.channels_offset);
    image.put_byte(L::kChannelFlag, s.channel_flag);
}

// Lays out the samples of all tests back to back from kSamplesOffset. Then, only when the channel
// flag says present, it writes them channel by channel: accel1 for every test, then accel2, then
// accel3. Values missing from a vector are written as 0. When channels are absent, their room in
// the image simply stays zero.
void put_body(ByteImage& image, const ses& s) {
    std::size_t offset = L::kSamplesOffset;
    for (int i = 1; i <= s.test_count; ++i)
        offset = put_values(image, offset, s.test(i).samples, s.test(i).n_samples);
    if (s.channel_flag != L::kChannelsPresent) return;
    for (auto channel : {&test_record::accel1, &test_record::accel2, &test_record::accel3}) {
        for (int i = 1; i <= s.test_count; ++i) {
            const test_record& test = s.test(i);
            offset = put_values(image, offset, test.*channel, L::channel_values(test.n_samples));
        }
    }
}

// Runs only once the file is in place, so the session mirrors what was written. n_channel is set
// only when channels are present, to the count put_body wrote per channel.
void store_written_fields(ses& s, const ConsultationWrittenFields& f, const ByteImage& image) {
    s.device_serial = f.device_serial;
    s.sex_text = f.sex_text;
    s.ethnicity_text = f.ethnicity_text;
    s.doctor = f.doctor;
    s.practice_phone = f.practice_phone;
    s.operator_name = f.operator_name;
    s.calibrated_date = f.calibrated_date;
    s.checked_date = f.checked_date;
    s.height_cm = f.height_cm;
    s.height_in = f.height_in;
    s.weight_kg = f.weight_kg;
    s.weight_lbs = f.weight_lbs;
    if (f.calibration_block) {
        s.session_exp_coef = f.session_exp_coef;
        s.session_ins_coef = f.session_ins_coef;
    }
    s.exp_extrapolation_used = f.exp_extrapolation_used;
    s.ins_extrapolation_used = f.ins_extrapolation_used;
    s.channels_offset = f.channels_offset;
    if (s.channel_flag == L::kChannelsPresent) {
        for (int i = 1; i <= s.test_count; ++i) {
            s.test(i).n_channel = static_cast<std::int32_t>(L::channel_values(s.test(i).n_samples));
        }
    }
    // Takes kBackgroundCopySize bytes of the built image at kBackgroundCopy, that is whatever lies
    // there once the original header was copied in and the header fields were set.
    const auto* copy = image.bytes().data() + L::kBackgroundCopy;
    s.background_copy.assign(reinterpret_cast<const char*>(copy), L::kBackgroundCopySize);
}

// Sample counts of a file's tests from its header; a count of 0 or below reads no tests.
std::int64_t required_file_length(const ByteImage& header, int test_count) {
    // Mirrors consultation_file_length but reads the counts from a stored header.
    std::int64_t length = L::kHeaderSize;
    for (int i = 1; i <= test_count; ++i) length += L::body_bytes(header.get_int32(L::n_samples_offset(i)));
    return length;
}

// Gives every damaged-file message of the check the same form, naming the file first.
std::string damaged(const std::filesystem::path& file, const std::string& reason) {
    return platform::path_text(file) + " is damaged: " + reason + ".";
}

}  // namespace

// The header size plus body_bytes of each test's sample count. This is the same sum
// check_consultation_header requires, so an image built from the store has exactly the length the
// check later demands.
std::int64_t consultation_file_length(const ses& session) {
    std::int64_t length = L::kHeaderSize;
    for (int i = 1; i <= session.test_count; ++i) length += L::body_bytes(session.test(i).n_samples);
    return length;
}

// Stops at the first problem found; publish_consultation_file puts the file name in front of the
// returned reason.
std::optional<std::string> check_store_fits_file(const ses& session) {
    // A negative count is refused here, while check_consultation_header reads a negative stored
    // count as no tests.
    if (session.test_count < 0 || session.test_count > kMaxTests) {
        return "the consultation holds " + std::to_string(session.test_count) + " tests, at most " +
               std::to_string(kMaxTests) + " can be stored";
    }
    for (int i = 1; i <= session.test_count; ++i) {
        const test_record& test = session.test(i);
        if (test.n_samples < 0 || test.n_samples > kMaxSamples) {
            return "test " + std::to_string(i) + " has " + std::to_string(test.n_samples) +
                   " samples, at most " + std::to_string(kMaxSamples) + " can be stored";
        }
        // A shortfall here would store invented samples, so it is refused. Motion channels may end short of
        // their count (they come one per four samples); their missing values are stored as 0.
        if (test.samples.size() < static_cast<std::size_t>(test.n_samples)) {
            return "test " + std::to_string(i) + " counts " + std::to_string(test.n_samples) +
                   " samples but holds " + std::to_string(test.samples.size());
        }
    }
    return std::nullopt;
}

ConsultationWrittenFields derive_written_fields(const ses& s, const ConsultationWriteInputs& in) {
    ConsultationWrittenFields f;
    // A recalled consultation with no new tests keeps its stored device, operator and date texts;
    // otherwise they come from the current settings.
    if (in.recalled_without_new_tests) {
        f.device_serial = s.device_serial;
        f.operator_name = s.operator_name;
        f.calibrated_date = s.calibrated_date;
        f.checked_date = s.checked_date;
    } else {
        // std::to_string promotes the uint8 to a number, so serial text "1234" with serial_date 7
        // gives "1234 (7)".
        f.device_serial = in.serial_number_text + " (" + std::to_string(in.serial_date) + ")";
        f.operator_name = in.command_line_mode ? in.import_operator : in.operator_name;
        f.calibrated_date = in.calibrated_date;
        f.checked_date = in.checked_date;
    }
    f.sex_text = sex_text_of(s.sex, s.sex_text);
    f.ethnicity_text = ethnicity_text_of(s.ethnicity, s.ethnicity_text);
    f.doctor = in.doctor;
    f.practice_phone = in.phone;

    f.height_cm = s.height_cm;
    f.height_in = s.height_in;
    f.weight_kg = s.weight_kg;
    f.weight_lbs = s.weight_lbs;
    // Metric makes centimetres and kilograms the source and recomputes inches and pounds. A
    // unit_type other than the two codes keeps all four values as the store holds them.
    if (in.unit_type == kUnitTypeMetric) {
        f.height_in = inches_from_cm(s.height_cm);
        f.weight_lbs = lbs_from_kg(s.weight_kg);
    } else if (in.unit_type == kUnitTypeImperial) {
        // The inches and pounds are what the user sees. Centimetres and kilograms that already round to them
        // stay as they are: a height read as 158 cm shows as 62 inches, which would give back 157 cm.
        if (inches_from_cm(s.height_cm) != s.height_in) f.height_cm = cm_from_inches(s.height_in);
        if (lbs_from_kg(s.weight_kg) != s.weight_lbs) f.weight_kg = kg_from_lbs(s.weight_lbs);
    }

    // Only the value 1 enables the block; any other value writes none.
    f.calibration_block = in.save_calibration_block == 1;
    // Starts from the session's own eight values; with the block, c1..c5 are overwritten from the
    // calibration sets, while c6..c8 keep the session's values.
    f.session_exp_coef = s.session_exp_coef;
    f.session_ins_coef = s.session_ins_coef;
    if (f.calibration_block) {
        std::copy_n(in.cal_session_exp.begin(), 5, f.session_exp_coef.begin());
        std::copy_n(in.cal_session_insp.begin(), 5, f.session_ins_coef.begin());
    }
    f.exp_extrapolation_used = in.exp_use_extrapolation;
    f.ins_extrapolation_used = in.insp_use_extrapolation;

    // This advances exactly as put_body does (kBytesPerValue per sample from kSamplesOffset). It
    // is also the offset check_consultation_header requires when channels are flagged.
    std::int64_t samples_end = L::kSamplesOffset;
    for (int i = 1; i <= s.test_count; ++i)
        samples_end += L::kBytesPerValue * std::int64_t{s.test(i).n_samples};
    f.channels_offset = static_cast<std::int32_t>(samples_end);
    return f;
}

ByteImage build_consultation_image(const ses& session, TestType test_type,
                                   const ConsultationWrittenFields& fields,
                                   const ConsultationWriteInputs& inputs,
                                   std::span<const std::uint8_t> original_bytes) {
    // The image is sized from the session, not from the original file; original bytes past the
    // header are never used, since the body is rebuilt from the store.
    ByteImage image(static_cast<std::size_t>(consultation_file_length(session)));
    // A rewrite keeps the stored header bytes the writer does not set. The body is written whole (the room of
    // absent motion channels stays zero).
    std::copy_n(original_bytes.begin(), std::min(original_bytes.size(), L::kHeaderSize),
                image.bytes().begin());
    put_header(image, session, test_type, fields, inputs);
    // The texts of `site_tag` and `spare_text3` are never stored and the reader gives neither back, so a
    // rewrite keeps their stored lengths instead of the lengths of whatever the store holds now.
    if (original_bytes.size() >= L::kHeaderSize) {
        // Each length is a four-byte field; they are restored only when the original covers the
        // whole header.
        for (const std::size_t offset : {L::kSiteTagLength, L::kSpareText3Length})
            std::copy_n(original_bytes.begin() + static_cast<std::ptrdiff_t>(offset), 4,
                        image.bytes().begin() + static_cast<std::ptrdiff_t>(offset));
    }
    put_body(image, session);
    return image;
}

PublishResult publish_consultation_file(const std::filesystem::path& folder,
                                        const std::filesystem::path& file, ses& session, StoreState& store,
                                        const ConsultationWriteInputs& inputs,
                                        std::span<const std::uint8_t> original_bytes,
                                        const PublishRule& rule) {
    PublishResult result;
    // Both refusals come before anything is derived or written, so neither the disk nor the store
    // changes.
    if (!lies_inside_folder(folder, file)) {
        result.error = "Cannot write " + platform::path_text(file) + ": it does not lie inside the folder " +
                       platform::path_text(folder) + ".";
        return result;
    }
    if (auto problem = check_store_fits_file(session)) {
        result.error = "Cannot write " + platform::path_text(file) + ": " + *problem + ".";
        return result;
    }

    const ConsultationWrittenFields fields = derive_written_fields(session, inputs);
    const ByteImage image =
        build_consultation_image(session, store.test_type, fields, inputs, original_bytes);
    // A new file is created with owner-only permissions.
    result = publish_file(file, image.bytes(), NewFileMode::owner_only, rule);
    // A file whose folder could not be flushed is in place all the same: the store records it, so that the
    // next save rewrites it rather than saving the consultation a second time.
    if (!result.in_place()) return result;

    store_written_fields(session, fields, image);
    // Switching to recall and recording the file with its publish result makes the next save a
    // rewrite of this file.
    store.work_mode = WorkMode::recall;
    store.consultation_on_disk = FileOnDisk{file, result.published};
    return result;
}

std::optional<std::string> write_consultation_file(const std::filesystem::path& folder,
                                                   const std::filesystem::path& file, ses& session,
                                                   StoreState& store, const ConsultationWriteInputs& inputs,
                                                   std::span<const std::uint8_t> original_bytes) {
    // A default PublishRule lets the new file replace whatever the name holds. The error text
    // comes back whenever the result is not ok, which includes a file in place whose store changes
    // have already been made.
    PublishResult result =
        publish_consultation_file(folder, file, session, store, inputs, original_bytes, PublishRule{});
    if (result.ok()) return std::nullopt;
    return std::move(result.error);
}

ConsultationCheck check_consultation_file(const std::filesystem::path& file) {
    ConsultationCheck check;
    // Reads at most kHeaderSize bytes. file_size is the size of the whole file and is kept even
    // when the read fails.
    const RegularFileBytes read = read_regular_file(file, L::kHeaderSize);
    check.file_size = static_cast<std::int64_t>(read.file_size);
    if (!read.ok()) {
        check.problem = "Cannot read " + platform::path_text(file) + ": " +
                        short_file_error_text(read.error_number, read.reason) + ".";
        return check;
    }
    // A short read is refused: a 500-byte file must yield 500 bytes, and a larger file exactly
    // kHeaderSize.
    if (read.bytes.size() != std::min<std::uint64_t>(read.file_size, L::kHeaderSize)) {
        check.problem = "Cannot read " + platform::path_text(file) + ".";
        return check;
    }
    return check_consultation_header(ByteImage(read.bytes), check.file_size, file);
}

ConsultationCheck check_consultation_header(const ByteImage& header, std::int64_t file_size,
                                            const std::filesystem::path& file) {
    ConsultationCheck check;
    check.file_size = file_size;
    // A file below kFormatCheckSize bytes is refused before its format number is read, and
    // wrong_format stays false for it.
    if (file_size < static_cast<std::int64_t>(L::kFormatCheckSize)) {
        check.problem = platform::path_text(file) + " is not a consultation file: it holds only " +
                        std::to_string(file_size) + " bytes.";
        return check;
    }
    const std::int32_t format = header.get_int32(L::kFormatNumber);
    if (format != L::kFormatNumberValue) {
        // wrong_format marks a file of another kind, as distinct from a consultation file that is
        // damaged.
        check.wrong_format = true;
        check.problem = platform::path_text(file) + " is not a consultation file (format number " +
                        std::to_string(format) + ").";
        return check;
    }

    const std::int32_t stored_count = header.get_int32(L::kTestCount);
    if (stored_count > kMaxTests) {
        check.problem = damaged(file, "it lists " + std::to_string(stored_count) + " tests, at most " +
                                          std::to_string(kMaxTests) + " are possible");
        return check;
    }
    // A negative stored count is read as no tests rather than refused.
    const int test_count = std::max(stored_count, 0);
    std::int64_t samples_end = L::kSamplesOffset;
    // Each sample count is range-checked before it is summed, so a damaged header cannot push
    // samples_end beyond what the limits allow.
    for (int i = 1; i <= test_count; ++i) {
        const std::int32_t n = header.get_int32(L::n_samples_offset(i));
        if (n < 0 || n > kMaxSamples) {
            check.problem =
                damaged(file, "test " + std::to_string(i) + " lists " + std::to_string(n) +
                                  " samples, at most " + std::to_string(kMaxSamples) + " are possible");
            return check;
        }
        samples_end += L::kBytesPerValue * std::int64_t{n};
    }
    // Without tests the reader takes nothing from where the motion channels would lie, so their flag and
    // offset cannot refuse the patient data.
    if (test_count > 0 && header.get_byte(L::kChannelFlag) == L::kChannelsPresent &&
        header.get_int32(L::kChannelsOffset) != samples_end) {
        check.problem = damaged(file, "its motion channels are said to start at byte " +
                                          std::to_string(header.get_int32(L::kChannelsOffset)) +
                                          ", where its samples end at byte " + std::to_string(samples_end));
        return check;
    }
    const std::int64_t required = required_file_length(header, test_count);
    // Only a shortfall is refused; a file longer than its tests need is still valid, and
    // required_length tells how much of it counts.
    if (file_size < required) {
        check.problem = damaged(file, "it holds " + std::to_string(file_size) + " bytes, its tests need " +
                                          std::to_string(required));
        return check;
    }
    check.valid = true;
    check.required_length = required;
    return check;
}

}  // namespace spiro::core
