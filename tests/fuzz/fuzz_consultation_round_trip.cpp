// A consultation read, written again and read back: the second read must accept what the writer made of the
// first, with the same tests.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "core/consultation_file.h"
#include "core/consultation_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace spiro::core;
    auto first = std::make_unique<ses>();
    StoreState store;
    const ConsultationReadResult read =
        read_consultation_bytes(std::span(data, size), "a.spi", *first, store, {});
    if (!read.ok() || check_store_fits_file(*first)) return 0;
    ConsultationWriteInputs inputs;
    inputs.recalled_without_new_tests = true;
    const ByteImage image = build_consultation_image(
        *first, read.test_type, derive_written_fields(*first, inputs), inputs, read.header_bytes);
    auto second = std::make_unique<ses>();
    StoreState again;
    const ConsultationReadResult reread = read_consultation_bytes(image.bytes(), "b.spi", *second, again, {});
    if (!reread.ok() || second->test_count != first->test_count) std::abort();
    for (int i = 1; i <= first->test_count; ++i) {
        if (second->test(i).samples != first->test(i).samples) std::abort();
    }
    return 0;
}
