// spirotool consultation show FILE
// Prints the header fields of a consultation file and, per test, its sample count and rate, as name=value
// lines. Texts are printed as UTF-8; control characters and "\" are escaped as \xNN so that every field
// stays on its own line.
//
// Then the consultation is recalled as the program recalls it (every test rebuilt from its raw samples with
// the start-up calibration switches, segmented, analysed and ranked), and per test its best segments with
// FVC, FEV1, PEF and FIVC are printed (test.<i>.exp.*, test.<i>.ins.*), followed by the best tests. A
// calibration run file (the only files written with a stored calibration block) is read as View Calibrations
// reads it: syringe strokes with the run's stored calibration and no BTPS factor (calibration_run=1).
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_image.h"
#include "core/consultation_file.h"
#include "core/consultation_layout.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/number_text.h"
#include "core/regular_file.h"
#include "help.h"
#include "options.h"
#include "printable_text.h"
#include "workstation/consultation_recall.h"
#include "platform/cp1252.h"
#include "workstation/workstation.h"

namespace {

namespace L = spiro::core::consultation_layout;
using spiro::core::ByteImage;

using spirotool::escaped_controls;
using spirotool::printable_text;

// A memo as stored: its length + 1, then the text and a zero byte, cut to the room.
std::string memo_text(const ByteImage& image, std::size_t length_offset, std::size_t text_offset,
                      std::size_t room) {
    // The stored int32 gives the length to read, bounded by room; since that length counts the
    // closing zero, abc stored as 4 reads back as abc plus its zero byte and is then cut at the
    // zero.
    std::string text = image.get_text_of_length(text_offset, image.get_int32(length_offset), room);
    const auto zero = text.find('\0');
    // Without a zero byte in what was read, the whole text is kept.
    return zero == std::string::npos ? text : text.substr(0, zero);
}

// Binds one header image to one output stream; each helper reads one value at a layout offset and
// writes it as a name=value line.
struct Printer {
    const ByteImage& image;
    std::ostream& out;

    void line(const std::string& name, const std::string& value) const {
        out << name << '=' << value << '\n';
    }
    void int32(const std::string& name, std::size_t offset) const {
        line(name, std::to_string(image.get_int32(offset)));
    }
    void uint16(const std::string& name, std::size_t offset) const {
        line(name, std::to_string(image.get_uint16_slot(offset)));
    }
    void byte(const std::string& name, std::size_t offset) const {
        line(name, std::to_string(image.get_byte(offset)));
    }
    void real(const std::string& name, std::size_t offset) const {
        // Doubles go through format_general rather than the stream's own formatting.
        line(name, spiro::core::format_general(image.get_double(offset)));
    }
    void text(const std::string& name, const spiro::core::TextField& field) const {
        // Text fields pass through printable_text, so control characters and backslashes cannot
        // break the one-field-per-line output.
        line(name, printable_text(spiro::core::get_text(image, field)));
    }
};

// Lines come out in this fixed order; each field is read raw from the header bytes at its layout
// offset, with no check of its value.
void print_header(const Printer& p) {
    p.int32("sample_rate", L::kSampleRate);
    p.int32("test_type", L::kTestType);
    p.int32("format_number", L::kFormatNumber);
    p.int32("patient_picture_length", L::kPatientPictureLength);
    p.text("calibrated_date", L::kCalibratedDate);
    p.text("practice_phone", L::kPracticePhone);
    p.text("occupation", L::kOccupation);
    p.text("spare_text1", L::kSpareText1);
    p.text("spare_text2", L::kSpareText2);
    p.text("illness", L::kIllness);
    p.text("medication", L::kMedication);
    p.text("operator", L::kOperator);
    p.text("patient_id", L::kPatientId);
    p.text("last_name", L::kLastName);
    p.text("first_name", L::kFirstName);
    p.text("doctor", L::kDoctor);
    p.text("telephone", L::kTelephone);
    p.int32("site_tag_length", L::kSiteTagLength);
    p.int32("spare_text3_length", L::kSpareText3Length);
    p.uint16("test_year", L::kTestYear);
    p.uint16("test_month", L::kTestMonth);
    p.uint16("test_day", L::kTestDay);
    p.uint16("test_hour", L::kTestHour);
    p.uint16("test_minute", L::kTestMinute);
    p.uint16("test_second", L::kTestSecond);
    p.int32("birth_day", L::kBirthDay);
    p.int32("birth_month", L::kBirthMonth);
    p.int32("birth_year", L::kBirthYear);
    p.int32("height_cm", L::kHeightCm);
    p.int32("weight_kg", L::kWeightKg);
    p.int32("pressure", L::kPressure);
    p.int32("room_temp", L::kRoomTemp);
    p.int32("spare_int", L::kSpareInt);
    p.int32("flow_temp", L::kFlowTemp);
    // Five coefficients per direction, numbered 1 to 5 to match the offset helpers.
    for (int k = 1; k <= 5; ++k) p.real("exp_coef" + std::to_string(k), L::exp_coef_offset(k));
    for (int k = 1; k <= 5; ++k) p.real("ins_coef" + std::to_string(k), L::ins_coef_offset(k));
    p.text("ethnicity_text", L::kEthnicityText);
    p.text("reference", L::kReference);
    p.text("smoking_text", L::kSmokingText);
    p.text("sex_text", L::kSexText);
    p.text("patient_key", L::kPatientKey);
    // Memos are read through memo_text because they are stored with a length prefix rather than as
    // a TextField.
    p.line("background",
           printable_text(memo_text(p.image, L::kBackgroundLength, L::kBackgroundText, L::kBackgroundRoom)));
    p.line("manual_report", printable_text(memo_text(p.image, L::kManualReportLength, L::kManualReportText,
                                                     L::kManualReportRoom)));
    p.uint16("consult_year", L::kConsultYear);
    p.uint16("consult_month", L::kConsultMonth);
    p.uint16("consult_day", L::kConsultDay);
    p.uint16("consult_hour", L::kConsultHour);
    p.uint16("consult_minute", L::kConsultMinute);
    p.uint16("consult_second", L::kConsultSecond);
    p.byte("ethnicity", L::kEthnicity);
    p.byte("sex", L::kSex);
    p.byte("smoking", L::kSmoking);
    p.byte("position", L::kPosition);
    p.byte("bronchodilator", L::kBronchodilator);
    p.int32("chosen_post_test", L::kChosenPostTest);
    p.int32("chosen_post_ins_test", L::kChosenPostInsTest);
    p.int32("chosen_pre_test", L::kChosenPreTest);
    p.int32("chosen_pre_ins_test", L::kChosenPreInsTest);
    p.int32("quit_years", L::kQuitYears);
    p.int32("smoking_years", L::kSmokingYears);
    p.int32("humidity", L::kHumidity);
    p.int32("cal_pressure", L::kCalPressure);
    p.byte("cal_humidity", L::kCalHumidity);
    p.byte("cal_temp", L::kCalTemp);
    p.int32("bronch_hours", L::kBronchHours);
    p.int32("sample_rate_copy", L::kSampleRateAgain);
    p.byte("exp_extrapolation_used", L::kExtrapolationUsed);
    p.text("company", L::kCompany);
    p.text("industry", L::kIndustry);
    p.text("department", L::kDepartment);
    p.text("personnel_number", L::kPersonnelNumber);
    p.text("medical_number", L::kMedicalNumber);
    p.text("device_serial", L::kDeviceSerial);
    p.text("checked_date", L::kCheckedDate);
    for (int k = 1; k <= 5; ++k)
        p.real("session_exp_coef" + std::to_string(k), L::session_exp_coef_offset(k));
    for (int k = 1; k <= 5; ++k)
        p.real("session_ins_coef" + std::to_string(k), L::session_ins_coef_offset(k));
    p.text("photo_file_name", L::kPhotoFileName);
    p.byte("channel_flag", L::kChannelFlag);
    p.int32("channels_offset", L::kChannelsOffset);
    p.int32("test_count", L::kTestCount);
}

void print_tests(const Printer& p) {
    const int test_count = p.image.get_int32(L::kTestCount);  // the check keeps it at 10 or below
    // Unless the channel flag equals kChannelsPresent, every test reports n_channel=0 whatever its
    // sample count.
    const bool channels = p.image.get_byte(L::kChannelFlag) == L::kChannelsPresent;
    // A test count of 0 or below prints no test lines.
    for (int i = 1; i <= test_count; ++i) {
        const std::string prefix = "test." + std::to_string(i) + ".";
        // The sample count also sizes n_channel through channel_values.
        const std::int32_t n = p.image.get_int32(L::n_samples_offset(i));
        p.line(prefix + "n_samples", std::to_string(n));
        // Every test prints the same header-wide rate from kSampleRateAgain; no per-test rate is
        // read.
        p.line(prefix + "sample_rate", std::to_string(p.image.get_int32(L::kSampleRateAgain)));
        p.line(prefix + "n_channel", std::to_string(channels ? L::channel_values(n) : 0));
        p.line(prefix + "post", std::to_string(p.image.get_byte(L::post_offset(i))));
        // The time text is a fixed field, so its length and its room are both kTimeTextSize.
        p.line(prefix + "time_text", printable_text(p.image.get_text_of_length(
                                         L::time_text_offset(i), L::kTimeTextSize, L::kTimeTextSize)));
    }
}

// The best segment `k` of a test (0 = none): its bounds and the values it gives the test.
void print_best_segment(const Printer& p, const std::string& prefix, const spiro::core::test_record& test,
                        std::int32_t k, bool expiratory) {
    using spiro::core::format_general;
    // The curve line is written even for 0, so each direction always has it; the other lines need
    // a positive index.
    p.line(prefix + "curve", std::to_string(k));
    if (k <= 0) return;
    // curve_at takes the segment number as stored in best_exp_curve or best_ins_curve, where 0
    // means none.
    const spiro::core::curve& c = test.curve_at(k);
    p.line(prefix + "start_index", std::to_string(c.start_index));
    p.line(prefix + "end_index", std::to_string(c.end_index));
    // Expiratory segments give FVC, FEV1 and PEF; inspiratory ones give FIVC and PIF.
    if (expiratory) {
        p.line(prefix + "fvc", format_general(c.fvc));
        p.line(prefix + "fev1", format_general(c.fev1));
        p.line(prefix + "pef", format_general(c.pef));
    } else {
        p.line(prefix + "fivc", format_general(c.fivc));
        p.line(prefix + "pif", format_general(c.pif));
    }
}

// Only a calibration run is written with its calibration block; a patient's consultation leaves those bytes
// zero.
bool is_calibration_run(const ByteImage& image) {
    // The range is inclusive at both ends, and the first non-zero byte ends the scan.
    for (std::size_t offset = L::kCalibrationBlockSumFirst; offset <= L::kCalibrationBlockSumLast; ++offset)
        if (image.get_byte(offset) != 0) return true;
    return false;
}

// Recalls the consultation in a Workstation of its own and prints what the reprocessing gives.
bool print_reprocessed(const std::string& path, const Printer& p, std::ostream& err) {
    // A new Workstation is made for each call, so nothing recalled here is shared with other
    // state.
    auto ws = std::make_unique<spiro::workstation::Workstation>();
    const bool calibration_run = is_calibration_run(p.image);
    // This line is printed before the load, so it appears even when the load then fails.
    p.line("calibration_run", calibration_run ? "1" : "0");
    // Both switches are set before load_consultation, which gets this Workstation and so recalls
    // under them; a patient consultation leaves them as constructed.
    if (calibration_run) {
        ws->core->store.calibration_replay = 1;
        ws->core->session_has_calibration = 1;
    }
    const spiro::core::ConsultationReadResult result = spiro::workstation::load_consultation(path, *ws);
    // A failed load returns false and the command exits 1, though every header and test line is
    // already on out.
    if (!result.ok()) {
        err << "spirotool consultation: " << spiro::platform::cp1252_to_utf8(result.message) << '\n';
        return false;
    }
    // Notices are reported but do not fail the command.
    for (const std::string& notice : result.notices)
        err << "spirotool consultation: " << spiro::platform::cp1252_to_utf8(notice) << '\n';
    const spiro::core::ses& s = ws->session;
    // From here the values come from the recalled session, not from the raw header bytes printed
    // before.
    for (int i = 1; i <= s.test_count; ++i) {
        const spiro::core::test_record& test = s.test(i);
        const std::string prefix = "test." + std::to_string(i) + ".";
        // For each test: baseline, segment count and MVV, then the best expiratory and inspiratory
        // segments under exp. and ins.
        p.line(prefix + "baseline", spiro::core::format_general(test.test_baseline));
        p.line(prefix + "curve_count", std::to_string(test.curve_count));
        p.line(prefix + "mvv", spiro::core::format_general(test.mvv));
        print_best_segment(p, prefix + "exp.", test, test.best_exp_curve, true);
        print_best_segment(p, prefix + "ins.", test, test.best_ins_curve, false);
    }
    // The best tests are printed once, after all tests.
    p.line("best_pre_test", std::to_string(s.best_pre_test));
    p.line("best_post_test", std::to_string(s.best_post_test));
    p.line("best_pre_ins_test", std::to_string(s.best_pre_ins_test));
    p.line("best_post_ins_test", std::to_string(s.best_post_ins_test));
    return true;
}

int show(const std::string& path, std::ostream& out, std::ostream& err) {
    // Only a file that passes the check is read, so a bad file gives its problem text and no
    // output.
    const spiro::core::ConsultationCheck check = spiro::core::check_consultation_file(path);
    if (!check.valid) {
        err << "spirotool consultation: " << spiro::platform::cp1252_to_utf8(check.problem) << '\n';
        return 1;
    }
    // A valid file holds the whole header.
    const spiro::core::RegularFileBytes read = spiro::core::read_regular_file(path, L::kHeaderSize);
    // A read that fails or returns other than exactly kHeaderSize bytes is refused, since every
    // offset in print_header assumes the full header.
    if (!read.ok() || read.bytes.size() != L::kHeaderSize) {
        err << "spirotool consultation: Cannot read " << path << ".\n";
        return 1;
    }
    // All printing reads this one in-memory copy of the header, while the recall later reopens the
    // file by path.
    const ByteImage image(read.bytes);
    const Printer printer{image, out};
    printer.line("file", escaped_controls(path));  // a name on disk is already UTF-8
    printer.line("file_size", std::to_string(check.file_size));
    print_header(printer);
    print_tests(printer);
    // Returns 0 only when the recall also succeeds; the raw listing has been printed either way.
    return print_reprocessed(path, printer, err) ? 0 : 1;
}

}  // namespace

extern const char spirotool_consultation_summary[] =
    "the header fields, tests and best segments of a consultation file";

// Help is answered with 0 before any operand is checked; a missing or malformed operand returns 2.
int spirotool_consultation(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (spirotool::asks_for_help(args)) {
        out << "usage: spirotool consultation show FILE\n";
        return 0;
    }
    // The same text as the help line, passed to action_file_operand along with err for its own
    // error output.
    constexpr const char* kConsultationUsage = "usage: spirotool consultation show FILE\n";
    const std::optional<std::string> path =
        spirotool::action_file_operand(args, "consultation", "show", kConsultationUsage, err);
    if (!path) return 2;
    return show(*path, out, err);
}
