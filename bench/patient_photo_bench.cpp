// A camera picture (4000 x 3000, 12 megapixels) chosen as a patient's portrait: decoded, stretched to
// 200 x 300 and encoded at quality 70, as a click on the portrait does. Target: well under a second, so the
// window does not seem to hang.
#include <benchmark/benchmark.h>

#include "patients/patient_photo.h"
#include "platform/jpeg_encoder.h"

namespace {

std::vector<std::uint8_t> camera_picture() {
    spiro::platform::RgbPicture picture{4000, 3000, std::vector<std::uint8_t>(4000 * 3000 * 3)};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            std::uint8_t* px = &picture.rgb[static_cast<std::size_t>((y * picture.width + x) * 3)];
            px[0] = static_cast<std::uint8_t>(x / 16);
            px[1] = static_cast<std::uint8_t>(y / 12);
            px[2] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
        }
    }
    return spiro::platform::encode_jpeg(picture, 90).bytes;
}

void BM_PortraitFromCameraPicture(benchmark::State& state) {
    const std::vector<std::uint8_t> jpeg = camera_picture();
    for (auto _ : state) {
        const auto decoded =
            spiro::patients::decode_photo_source(jpeg, spiro::patients::PhotoSourceKind::jpeg);
        auto reduced = spiro::patients::reduce_photo(*decoded.picture);
        benchmark::DoNotOptimize(reduced.jpeg.data());
    }
}
BENCHMARK(BM_PortraitFromCameraPicture)->Unit(benchmark::kMillisecond);

}  // namespace
