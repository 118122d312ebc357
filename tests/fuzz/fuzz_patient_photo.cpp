// A picture a user chooses as a patient's portrait (a JPEG or a bitmap), and the picture area of a
// consultation file shown as the portrait: decoded, and reduced when it decodes. Headers that claim more
// pixels than a camera's picture are refused by both paths before anything is decoded.
#include <cstddef>
#include <cstdint>
#include <span>

#include "patients/patient_photo.h"
#include "platform/jpeg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace spiro::patients;
    const std::span<const std::uint8_t> bytes(data, size);
    PatientFields fields;
    fields.patient_picture.assign(bytes.begin(), bytes.end());
    fields.patient_picture_length = static_cast<std::int32_t>(size % 30'000);
    fields.photo_file_name = "orvo_small.jpg";

    const auto jpeg = spiro::platform::jpeg_size(bytes);
    const std::int64_t claimed = jpeg ? std::int64_t{jpeg->width} * jpeg->height : 0;
    if (claimed > kMaxPhotoPixels) {
        // Refused from the header: quick however large the claim.
        if (decode_photo_source(bytes, PhotoSourceKind::jpeg).picture) __builtin_trap();
        fields.patient_picture_length = static_cast<std::int32_t>(size);
        const ShownPhoto shown = stored_photo(fields);
        if (shown.picture || shown.error.empty()) __builtin_trap();
        return 0;
    }
    // Pictures between a few megapixels and the limit decode, but only slowly: the runs skip them.
    if (claimed > 4'000'000) return 0;
    for (PhotoSourceKind kind : {PhotoSourceKind::jpeg, PhotoSourceKind::bitmap}) {
        const DecodedPicture decoded = decode_photo_source(bytes, kind);
        if (decoded.picture) {
            if (std::int64_t{decoded.picture->width} * decoded.picture->height > kMaxPhotoPixels)
                __builtin_trap();
            if (std::int64_t{decoded.picture->width} * decoded.picture->height > 4'000'000) continue;
            const ReducedPhoto reduced = reduce_photo(*decoded.picture);
            if (!reduced.error.empty()) __builtin_trap();  // a decoded picture always reduces
        }
    }
    const ShownPhoto shown = stored_photo(fields);
    if (shown.picture.has_value() == !shown.error.empty()) __builtin_trap();
    return 0;
}
