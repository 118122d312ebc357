/*
 * Turns a picture file the user chooses into the small JPEG stored with a patient, and decodes a
 * stored picture for display. reduce_photo_file checks the extension and the file size, decodes by
 * kind through decode_photo_source, then reduce_photo stretches the result to 200 x 300 and
 * encodes it. take_chosen_photo puts the encoded bytes into the fields and marks `photo_loaded`.
 * stored_photo goes the other way: it picks bitmap or JPEG from the stored bytes themselves. Both
 * decoding paths check a JPEG header's pixel count before any decoding.
 */
#include "patients/patient_photo.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/consultation_layout.h"
#include "core/regular_file.h"
#include "patients/bmp_picture.h"
#include "platform/cp1252.h"
#include "platform/jpeg_encoder.h"

namespace spiro::patients {

namespace fs = std::filesystem;

// The extension is lower-cased byte by byte, so ".JPG" and ".Jpeg" match; a file with no extension
// gives `other`. The cast to unsigned char keeps bytes above 127 valid for std::tolower.
PhotoSourceKind photo_source_kind(const fs::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".jpg" || extension == ".jpeg") return PhotoSourceKind::jpeg;
    if (extension == ".bmp") return PhotoSourceKind::bitmap;
    return PhotoSourceKind::other;
}

platform::RgbPicture stretch_picture(const platform::RgbPicture& source, int width, int height) {
    platform::RgbPicture out;
    out.width = width;
    out.height = height;
    out.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    // `rgb` is already sized and zero-filled, so an empty source gives a black picture of the
    // target size instead of reading outside the source.
    if (source.width <= 0 || source.height <= 0) return out;
    const auto at = [&source](int x, int y, int c) {
        return static_cast<double>(
            source.rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(source.width) +
                        static_cast<std::size_t>(x)) *
                           3 +
                       static_cast<std::size_t>(c)]);
    };
    // Each target pixel samples the source at its centre, mapped onto the source's pixel centres.
    const double sx = static_cast<double>(source.width) / width;
    const double sy = static_cast<double>(source.height) / height;
    for (int y = 0; y < height; ++y) {
        // The clamp keeps samples inside the source. When enlarging, e.g. 100 rows to 300, sy =
        // 1/3 and row 0 maps to -0.33, which is clamped to row 0.
        const double fy = std::clamp((y + 0.5) * sy - 0.5, 0.0, source.height - 1.0);
        const int y0 = static_cast<int>(fy);
        // On the last source row y1 equals y0, so both rows of the blend are the same row and wy
        // cannot reach outside.
        const int y1 = std::min(y0 + 1, source.height - 1);
        const double wy = fy - y0;
        for (int x = 0; x < width; ++x) {
            const double fx = std::clamp((x + 0.5) * sx - 0.5, 0.0, source.width - 1.0);
            const int x0 = static_cast<int>(fx);
            const int x1 = std::min(x0 + 1, source.width - 1);
            const double wx = fx - x0;
            for (int c = 0; c < 3; ++c) {
                const double top = at(x0, y0, c) * (1 - wx) + at(x1, y0, c) * wx;
                const double bottom = at(x0, y1, c) * (1 - wx) + at(x1, y1, c) * wx;
                out.rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x)) *
                            3 +
                        static_cast<std::size_t>(c)] =
                    static_cast<std::uint8_t>(std::lround(top * (1 - wy) + bottom * wy));
            }
        }
    }
    return out;
}

namespace {
// The reason a JPEG picture's header claims too many pixels for a photo, or nothing.
std::optional<std::string> too_many_pixels(std::span<const std::uint8_t> bytes) {
    const std::optional<platform::JpegSize> size = platform::jpeg_size(bytes);
    // The product is taken in 64 bits so a large width times height cannot overflow. A header
    // whose size cannot be read passes here, and the decoder then reports the failure.
    if (!size || std::int64_t{size->width} * size->height <= kMaxPhotoPixels) return std::nullopt;
    return "the picture has " + std::to_string(size->width) + " x " + std::to_string(size->height) +
           " pixels, more than a camera's picture";
}
}  // namespace

DecodedPicture decode_photo_source(std::span<const std::uint8_t> bytes, PhotoSourceKind kind) {
    DecodedPicture result;
    if (kind == PhotoSourceKind::jpeg) {
        // Checked before decoding, so an oversized picture is refused without allocating its
        // pixels.
        if (auto problem = too_many_pixels(bytes)) {
            result.error = *problem;
            return result;
        }
        result.picture = platform::decode_jpeg(bytes, platform::JpegWarnings::refused, kMaxPhotoPixels);
        if (!result.picture) result.error = "not a JPEG picture, or a damaged one";
    } else if (kind == PhotoSourceKind::bitmap) {
        // decode_bmp gives either the picture or an error text.
        auto decoded = decode_bmp(bytes, kMaxPhotoPixels);
        if (auto* picture = std::get_if<platform::RgbPicture>(&decoded)) {
            result.picture = std::move(*picture);
        } else {
            result.error = std::get<std::string>(decoded);
        }
    } else {
        result.error = "not a JPEG picture or bitmap";
    }
    return result;
}

bool photo_fits(std::span<const std::uint8_t> jpeg) {
    // A picture of 19,999 bytes fits; one of 20,000 bytes does not.
    return jpeg.size() <= kMaxPhotoBytes;
}

ReducedPhoto reduce_photo(const platform::RgbPicture& source) {
    ReducedPhoto result;
    platform::JpegBytes encoded =
        platform::encode_jpeg(stretch_picture(source, kPhotoWidth, kPhotoHeight), kPhotoQuality);
    if (!encoded.ok()) {
        result.error = encoded.error;
        return result;
    }
    // A picture that is too big keeps its bytes with an empty `error`; `ok()` is then false only
    // because of `too_big`.
    result.too_big = !photo_fits(encoded.bytes);
    result.jpeg = std::move(encoded.bytes);
    return result;
}

ReducedPhoto reduce_photo_file(const fs::path& file) {
    ReducedPhoto result;
    const PhotoSourceKind kind = photo_source_kind(file);
    if (kind == PhotoSourceKind::other) {
        result.error = platform::path_text(file) + " is not a JPEG picture (.jpg, .jpeg) or a bitmap (.bmp).";
        return result;
    }
    // The read asks for one byte more than the limit, so the size check below can tell a file over
    // the limit from one exactly at it.
    const core::RegularFileBytes read = core::read_regular_file(file, kMaxPhotoSourceBytes + 1);
    if (!read.ok()) {
        result.error = "Cannot read " + platform::path_text(file) + ": " + read.reason + ".";
        return result;
    }
    if (read.file_size > kMaxPhotoSourceBytes) {
        result.error = "Cannot read " + platform::path_text(file) + ": the file is larger than 100 MB.";
        return result;
    }
    const DecodedPicture decoded = decode_photo_source(read.bytes, kind);
    if (!decoded.picture) {
        result.error = "Cannot use " + platform::path_text(file) + ": " + decoded.error + ".";
        return result;
    }
    // The whole result is replaced by reduce_photo's. Only its error gets the file name added;
    // `too_big` passes through as it is.
    result = reduce_photo(*decoded.picture);
    if (!result.error.empty())
        result.error = "Cannot reduce " + platform::path_text(file) + ": " + result.error + ".";
    return result;
}

// At most 20,000 bytes are copied and the rest of the area stays zero. For example, a 15,000-byte
// JPEG gives a length of 15,000 followed by 5,000 zeros.
void take_chosen_photo(std::span<const std::uint8_t> jpeg, PatientFields& fields, PatientsState& state) {
    // The picture area's 20,000 bytes: the picture, then zeros.
    std::vector<std::uint8_t> area(core::consultation_layout::kPatientPictureSize, 0);
    const std::size_t length = std::min(jpeg.size(), area.size());
    std::copy_n(jpeg.begin(), length, area.begin());
    // `patient_picture` receives a copy of `area`, and then `area` itself is moved into
    // `chosen_picture`, so both hold the same bytes.
    fields.patient_picture = area;
    fields.patient_picture_length = static_cast<std::int32_t>(length);
    fields.chosen_picture = std::move(area);
    fields.chosen_picture_length = static_cast<std::int32_t>(length);
    fields.photo_file_name = kPhotoLabel;
    fields.photo_file_name_loaded = kPhotoLabel;
    state.photo_loaded = 1;
}

ShownPhoto stored_photo(const PatientFields& fields) {
    // The stored length is clamped to the buffer, e.g. -5 becomes 0 and 25,000 with a 20,000-byte
    // buffer becomes 20,000, so the span never reaches past the vector.
    const std::size_t length = static_cast<std::size_t>(std::clamp<std::int32_t>(
        fields.patient_picture_length, 0, static_cast<std::int32_t>(fields.patient_picture.size())));
    return stored_photo(fields.photo_file_name,
                        std::span<const std::uint8_t>(fields.patient_picture.data(), length));
}

ShownPhoto stored_photo(std::string_view photo_file_name, std::span<const std::uint8_t> bytes) {
    ShownPhoto shown;
    // When the name does not name a photo, the result stays `empty` with no picture and no error.
    if (!core::names_a_photo(photo_file_name)) return shown;
    shown.empty = false;
    const std::size_t length = bytes.size();
    // The kind comes from the first two bytes, not from the stored name; anything that does not
    // start with "BM" is tried as a JPEG.
    const bool bitmap = length >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
    if (bitmap) {
        DecodedPicture decoded = decode_photo_source(bytes, PhotoSourceKind::bitmap);
        shown.picture = std::move(decoded.picture);
        if (!shown.picture) shown.error = "The patient's photo cannot be shown: " + decoded.error + ".";
        return shown;
    }
    if (auto problem = too_many_pixels(bytes)) {
        shown.error = "The patient's photo cannot be shown: " + *problem + ".";
        return shown;
    }
    // A stored picture is shown as far as it decodes (a stray byte after its end is no reason to hide it).
    shown.picture = platform::decode_jpeg(bytes, platform::JpegWarnings::tolerated, kMaxPhotoPixels);
    if (!shown.picture) shown.error = "The patient's photo cannot be shown: it is not a JPEG picture.";
    return shown;
}

}  // namespace spiro::patients
