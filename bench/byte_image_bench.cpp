// Cost of building a file image field by field, the pattern every file writer uses.
#include <benchmark/benchmark.h>

#include "core/byte_image.h"

static void BM_ByteImageHeaderFields(benchmark::State& state) {
    spiro::core::ByteImage image(30000);
    for (auto _ : state) {
        for (std::size_t offset = 0; offset + 16 <= 30000; offset += 16) {
            image.put_int32(offset, static_cast<std::int32_t>(offset));
            image.put_double(offset + 4, 1.5);
        }
        benchmark::DoNotOptimize(image.get_double(20));
    }
}
BENCHMARK(BM_ByteImageHeaderFields);
