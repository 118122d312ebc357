#pragma once
// Reading a consultation file (layout in core/consultation_layout.h) into the test store: the patient, the
// session's ambient values and coefficients, the operator's best-test choices, and every test's raw samples
// and motion channels. The derived series (smoothed samples, volume and flow) are rebuilt afterwards by the
// reprocessing of core/stored_test_reprocessing.h; this reader only sizes them to the samples, as zeros.
//
// Everything that decides where data lies is checked before the store is filled (test count, sample counts,
// motion-channel offset, file length): a file that fails is refused with a message naming it. Texts are
// clamped to their room and to the file and never cause a refusal. A stored pressure outside the range the
// BTPS factor accepts (core/ambient_pressure.h) is replaced by the settings' pressure, with a notice. Only
// the bytes the header and the tests take are read, so a file with trailing bytes costs no more memory than
// its tests need.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/byte_image.h"
#include "core/regular_file.h"
#include "core/test_store.h"

namespace spiro::core {

// What the reader takes from outside the file.
struct ConsultationReadOptions {
    std::string settings_reference;        // the settings' `reference`, for an empty or one-character name
    std::int32_t settings_pressure = 760;  // the settings' `pressure` (mmHg), for a stored one out of range
    bool editing_patient = false;          // `editing_patient`: the background memo is not returned
    bool editing_consultation = false;     // `editing_consultation`: the manual report is not returned
    bool session_has_calibration = false;  // `session_has_calibration`: use the file's calibration block
    PatientDefaults defaults;              // patient defaults of the cleared store
    std::string invalid_test_file_text = "Invalid test file.";  // `txt_invalid_test_file`
};

enum class ConsultationReadOutcome {
    read,          // the store holds the consultation
    wrong_format,  // the format number is not 70: the store is empty but for test type and picture
    refused,       // unreadable, too short or damaged: the store is empty
};

struct ConsultationReadResult {
    ConsultationReadOutcome outcome = ConsultationReadOutcome::refused;
    std::string message;  // the error to show when not read; names the file unless it is the format message
    // What the reader changed in a consultation it read (each names the file), to show after the read.
    std::vector<std::string> notices;
    std::int64_t file_size = 0;

    std::int32_t test_type = 0;  // 0 FVC, 1 SVC, 2 MVV
    // The patient window's picture buffer (all 20,000 stored bytes), its length and its file name.
    std::vector<std::uint8_t> patient_picture;
    std::int32_t patient_picture_length = 0;
    std::string photo_file_name;
    // The patient window's memo texts; absent while that window is editing them.
    std::optional<std::string> patient_background;
    std::optional<std::string> manual_report;
    // Whether the file's calibration block replaced the session coefficients; false also when the caller
    // asked for it and the block was found implausible.
    bool calibration_block_used = false;
    // The file's header: a later save of this consultation starts from these bytes.
    std::vector<std::uint8_t> header_bytes;

    bool ok() const { return outcome == ConsultationReadOutcome::read; }
};

// Clears the store and reads the file into it. `store.test_type` gets the file's test type.
ConsultationReadResult read_consultation_file(const std::filesystem::path& file, ses& session,
                                              StoreState& store, const ConsultationReadOptions& options);

// The header fields a consultation's first 5000 bytes hold (`retrieve_buffer4`): the patient's texts, the
// consultation and test dates and times, the birth date, height and weight, `bronch_hours`, the coded
// fields with their texts, `quit_years`, `smoking_years` and the sample rate, each as read_consultation_file
// gives it (the best-test choices as stored, `checked_date`, which lies at 5000, empty). Neither the samples
// nor the picture are read. A file that
// read_consultation_file would refuse is refused alike (its size and header decide that); the session is
// filled only when the outcome is `read`, and starts from `session` as the caller gives it (a new record for
// a scratch read). The result's picture, memos and header bytes stay empty.
inline constexpr std::size_t kHeaderFieldsSize = 5000;
ConsultationReadResult read_consultation_header(const std::filesystem::path& file, ses& session,
                                                const ConsultationReadOptions& options);
// The same from a file the caller opened already (`in` open and at its start), so that a caller that looks at
// the open's outcome itself opens the file once; `file` only names it in messages.
ConsultationReadResult read_consultation_header(RegularFile& in, const std::filesystem::path& file,
                                                ses& session, const ConsultationReadOptions& options);

// The same from the file's bytes already in memory; `file` only names it in messages.
ConsultationReadResult read_consultation_bytes(std::span<const std::uint8_t> bytes,
                                               const std::filesystem::path& file, ses& session,
                                               StoreState& store, const ConsultationReadOptions& options);

}  // namespace spiro::core
