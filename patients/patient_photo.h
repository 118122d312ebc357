#pragma once
// The patient's portrait: a picture the user chooses (JPEG or Windows bitmap) is reduced to a small JPEG,
// 200 pixels wide and 300 high, stretched to fill it (the source's proportions are not kept), at quality 70,
// and stored in the picture area of the patient's consultation files. Everything happens in memory: no work
// file is written, and the name stored with the picture is a label that never becomes part of a path.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/stored_photo.h"
#include "patients/patient_fields.h"
#include "patients/patients_state.h"
#include "platform/jpeg_decoder.h"

namespace spiro::patients {

inline constexpr int kPhotoWidth = 200;
inline constexpr int kPhotoHeight = 300;
inline constexpr int kPhotoQuality = 70;
// The picture area of a consultation file holds 20,000 bytes; a reduced picture must be smaller.
inline constexpr std::size_t kMaxPhotoBytes = 19'999;
// The name stored with a chosen picture.
inline constexpr const char* kPhotoLabel = "orvo_small.jpg";
inline constexpr const char* kPhotoTooBigText = "File is too big. Please choose a smaller file";
// A chosen picture file larger than this is refused before it is read.
inline constexpr std::size_t kMaxPhotoSourceBytes = 100 * 1024 * 1024;
// A photo of more pixels than a camera's picture is refused from its header, before it is decoded.
inline constexpr std::int64_t kMaxPhotoPixels = platform::kMaxCameraPixels;
// Below this many characters the stored picture name means "no photo".
inline constexpr std::size_t kMinPhotoNameLength = core::kMinPhotoNameLength;

enum class PhotoSourceKind { jpeg, bitmap, other };
// By the file's extension, in any letter case: ".jpg" and ".jpeg" are JPEG pictures, ".bmp" bitmaps.
PhotoSourceKind photo_source_kind(const std::filesystem::path& file);

// Stretches `picture` to width x height (bilinear sampling).
platform::RgbPicture stretch_picture(const platform::RgbPicture& picture, int width, int height);

// A picture file's bytes decoded as the kind its name gives (JPEG pictures cut short or damaged are refused),
// or an error text. A picture whose header claims more than kMaxPhotoPixels pixels is refused undecoded.
struct DecodedPicture {
    std::optional<platform::RgbPicture> picture;
    std::string error;
};
DecodedPicture decode_photo_source(std::span<const std::uint8_t> bytes, PhotoSourceKind kind);

// The reduced picture of a chosen file, or why there is none. `too_big` marks a reduced picture larger than
// kMaxPhotoBytes (the warning kPhotoTooBigText); `error` is empty then.
struct ReducedPhoto {
    std::vector<std::uint8_t> jpeg;
    std::string error;
    bool too_big = false;
    bool ok() const { return error.empty() && !too_big; }
};
// The source picture stretched to 200 x 300 and encoded at quality 70.
ReducedPhoto reduce_photo(const platform::RgbPicture& source);
// Reads the file through core::RegularFile (never a FIFO or device), decodes and reduces it. A file whose
// extension is not a picture's is refused.
ReducedPhoto reduce_photo_file(const std::filesystem::path& file);
// The size check of a reduced picture: at most kMaxPhotoBytes bytes are taken.
bool photo_fits(std::span<const std::uint8_t> jpeg);

// Takes a reduced picture into the fields: the picture buffer and the chosen-picture copy (the 20,000 bytes
// of the picture area, with the same length), both names set to kPhotoLabel, and `photo_loaded` set, so
// that the patient's rewrites carry it into every consultation.
void take_chosen_photo(std::span<const std::uint8_t> jpeg, PatientFields& fields, PatientsState& state);

// The stored picture as it is shown: nothing when the stored name is shorter than three characters (the
// empty portrait with "No Photo"); otherwise the first `patient_picture_length` bytes decoded (a JPEG, or a
// bitmap starting "BM"), or an error when they do not decode or claim more than kMaxPhotoPixels pixels.
struct ShownPhoto {
    bool empty = true;  // no photo stored
    std::optional<platform::RgbPicture> picture;
    std::string error;  // stored, but does not decode
};
ShownPhoto stored_photo(const PatientFields& fields);
// The same for a stored name and the used bytes of the picture area.
ShownPhoto stored_photo(std::string_view photo_file_name, std::span<const std::uint8_t> picture);

}  // namespace spiro::patients
