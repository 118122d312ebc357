// A spreadsheet from outside, as the service tool reads it: every cell inside the file, reading stopped at
// damage.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "patients/xls_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    const spiro::patients::XlsSheet sheet = spiro::patients::read_xls_sheet(bytes);
    // Each cell takes a record header and at least its row and column: never more cells than that allows.
    if (sheet.cells.size() > size / 8) __builtin_trap();
    return 0;
}
