// A consultation file from outside: the reader, then the rebuild of every test it accepted.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "core/consultation_reader.h"
#include "testing/consultation_reprocessing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto session = std::make_unique<spiro::core::ses>();
    spiro::core::StoreState store;
    const auto result =
        spiro::core::read_consultation_bytes(std::span(data, size), "fuzz.spi", *session, store, {});
    if (result.ok()) spiro::testing::reprocess_consultation(*session, {});
    return 0;
}
