#pragma once
// The consultation file: its writer `write_consultation_file` and its format check `check_consultation_file`.
// The layout is in core/consultation_layout.h.
//
// The writer builds the whole file in an image of its own size: a new file starts from zeros, a rewrite from
// the header bytes of the file the consultation was read from, so that header bytes the writer does not set
// keep their stored value. The image is written atomically; a failed write changes nothing, neither on disk
// nor in the store.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/atomic_file.h"
#include "core/byte_image.h"
#include "core/consultation_store.h"
#include "core/settings_codes.h"

namespace spiro::core {

// What the writer takes from outside the test store, as plain values. The names are those of the fields
// they come from.
struct ConsultationWriteInputs {
    // From the settings record.
    std::string doctor;                       // `doctor`
    std::string phone;                        // `phone`, stored as the practice telephone
    std::string operator_name;                // `operator`
    std::string calibrated_date;              // `calibrated_date`
    std::string checked_date;                 // `checked_date`
    std::uint8_t serial_date = 0;             // `serial_date`
    std::int32_t unit_type = kUnitTypeMetric;  // `unit_type`: 100 metric, 101 imperial
    std::uint8_t exp_use_extrapolation = 0;   // `exp_use_extrapolation`
    std::uint8_t insp_use_extrapolation = 0;  // `insp_use_extrapolation` (loaded with the one above)

    // Start-up state: in command-line mode the operator of the last import is the session's operator.
    bool command_line_mode = false;  // `command_line_mode`
    std::string import_operator;     // `import_operator`

    // The spirometer's serial-number text as the settings window shows it.
    std::string serial_number_text;

    // True when the consultation was read from a file and no test was recorded into it in this run: its
    // stored `device_serial`, `calibrated_date`, `checked_date` and `operator` are kept.
    bool recalled_without_new_tests = false;

    // Patient window: the background memo and the manual-report memo (Windows-1252), the patient picture
    // buffer (up to 20,000 bytes; missing bytes are written as 0), its length and its file name.
    std::string patient_background;
    std::string manual_report;
    std::vector<std::uint8_t> patient_picture;
    std::int32_t patient_picture_length = 0;
    std::string photo_file_name;

    // Calibration: when `save_calibration_block` is 1, c1..c5 of the session calibration sets become the
    // file's calibration block; otherwise no block is written.
    std::uint8_t save_calibration_block = 0;
    std::array<double, 8> cal_session_exp{};   // `cal_session_exp`, c1..c8
    std::array<double, 8> cal_session_insp{};  // `cal_session_insp`, c1..c8
};

// The store fields the writer derives; they are stored into the session only once the file is written.
struct ConsultationWrittenFields {
    std::string device_serial;
    std::string sex_text;
    std::string ethnicity_text;
    std::string doctor;
    std::string practice_phone;
    std::string operator_name;
    std::string calibrated_date;
    std::string checked_date;
    std::int32_t height_cm = 0, height_in = 0;
    std::int32_t weight_kg = 0, weight_lbs = 0;
    bool calibration_block = false;
    std::array<double, 8> session_exp_coef{};
    std::array<double, 8> session_ins_coef{};
    std::uint8_t exp_extrapolation_used = 0;
    std::uint8_t ins_extrapolation_used = 0;
    std::int32_t channels_offset = 0;
};

// Bytes of the file that holds the session's tests: the header, then per test its samples and the room of
// its motion channels (present or not).
std::int64_t consultation_file_length(const ses& session);

// Why the store cannot be written as a consultation file (test count outside 0..10, a sample count outside
// 0..300,000, fewer samples held than counted), or nothing.
std::optional<std::string> check_store_fits_file(const ses& session);

// Derives the fields the writer sets from the store and the inputs.
ConsultationWrittenFields derive_written_fields(const ses& session, const ConsultationWriteInputs& inputs);

// Builds the file image. `original_bytes` are the bytes of the file the consultation was read from, or empty
// for a new consultation. The store must pass check_store_fits_file.
ByteImage build_consultation_image(const ses& session, TestType test_type,
                                   const ConsultationWrittenFields& fields,
                                   const ConsultationWriteInputs& inputs,
                                   std::span<const std::uint8_t> original_bytes = {});

// Writes the session as a consultation file at `file`, which must lie inside `folder`. On success the derived
// fields are stored into the session, `work_mode` becomes 2 (the caller redraws the mode header) and the
// store remembers the file written (`consultation_on_disk`). On failure returns the error text naming the
// file, and neither the old file nor the store changes. `rule` says what the new file may replace.
PublishResult publish_consultation_file(const std::filesystem::path& folder,
                                        const std::filesystem::path& file, ses& session, StoreState& store,
                                        const ConsultationWriteInputs& inputs,
                                        std::span<const std::uint8_t> original_bytes,
                                        const PublishRule& rule);

// The same, replacing whatever file the name holds (a calibration run's file of the day).
std::optional<std::string> write_consultation_file(const std::filesystem::path& folder,
                                                   const std::filesystem::path& file, ses& session,
                                                   StoreState& store, const ConsultationWriteInputs& inputs,
                                                   std::span<const std::uint8_t> original_bytes = {});

// The result of the format check.
struct ConsultationCheck {
    bool valid = false;
    std::int64_t file_size = 0;        // size of the file, 0 when it cannot be read
    std::string problem;               // why the file is refused, naming it; empty when valid
    bool wrong_format = false;         // the format number is not 70 (the file is of another kind)
    std::int64_t required_length = 0;  // bytes of the file that its header and tests take, when valid
};

// Whether a file is a consultation file this system can read: at least 100 bytes, format number 70, at
// most ten tests of 0..300,000 samples each, the motion channels (when flagged) where the samples end, and
// at least as many bytes as its tests need. Reads the header only.
ConsultationCheck check_consultation_file(const std::filesystem::path& file);

// The same check on a file's header already read: `header` holds the file's first bytes (up to 30,000),
// `file_size` is the size of the whole file, `file` names it in the message.
ConsultationCheck check_consultation_header(const ByteImage& header, std::int64_t file_size,
                                            const std::filesystem::path& file);

}  // namespace spiro::core
