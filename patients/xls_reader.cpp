/*
 * Walks a BIFF record stream from its first byte. Each record is a 16-bit type, a 16-bit length
 * and that many payload bytes, all little-endian. Label and number records become cells, and any
 * other type is stepped over by its length. Reading stops at the first end-of-file record, at the
 * end of the bytes, or at the first record that does not fit; that last case sets the error and
 * keeps the cells read before it.
 */
#include "patients/xls_reader.h"

#include <bit>

#include "patients/xls_writer.h"

namespace spiro::patients {

namespace {

std::uint16_t get16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    // Low byte first: the bytes 0x09 0x08 give 0x0809. Callers check the bounds before reading.
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

}  // namespace

XlsSheet read_xls_sheet(const std::vector<std::uint8_t>& bytes) {
    XlsSheet sheet;
    std::size_t at = 0;
    bool first = true;
    while (at < bytes.size()) {
        // The code compares the bytes left rather than at + 4, so the subtraction cannot underflow
        // while at < size holds.
        if (bytes.size() - at < 4) {
            sheet.error = "a record header is cut short at byte " + std::to_string(at);
            return sheet;
        }
        const std::uint16_t type = get16(bytes, at);
        const std::uint16_t length = get16(bytes, at + 2);
        const std::size_t payload = at + 4;
        if (bytes.size() - payload < length) {
            sheet.error = "the record at byte " + std::to_string(at) + " runs past the end of the file";
            return sheet;
        }
        // Only the first record decides has_bof; a beginning-of-file record later in the stream
        // does not set it.
        if (first) sheet.has_bof = type == kXlsBof;
        first = false;
        if (type == kXlsEof) {
            sheet.has_eof = true;
            return sheet;
        }
        if (type == kXlsLabel || type == kXlsNumber) {
            // A label needs row, column, format and text length (8 bytes); a number needs row,
            // column, format and the 8-byte double (14).
            const std::size_t fixed = type == kXlsLabel ? 8 : 14;
            if (length < fixed) {
                sheet.error = "the cell record at byte " + std::to_string(at) + " is too short";
                return sheet;
            }
            XlsCell cell;
            cell.row = get16(bytes, payload);
            cell.column = get16(bytes, payload + 2);
            if (type == kXlsNumber) {
                std::uint64_t bits = 0;
                // The bit pattern is rebuilt least significant byte first, the order the writer
                // uses.
                for (int i = 0; i < 8; ++i) bits |= std::uint64_t{bytes[payload + 6 + i]} << (8 * i);
                cell.is_number = true;
                cell.number = std::bit_cast<double>(bits);
            } else {
                const std::size_t n = get16(bytes, payload + 6);
                // n counts the text bytes after the 8 fixed ones, so a record of length 12 can
                // hold at most 4.
                if (n > length - fixed) {
                    sheet.error = "the label at byte " + std::to_string(at) + " is longer than its record";
                    return sheet;
                }
                cell.text.assign(bytes.begin() + static_cast<std::ptrdiff_t>(payload + 8),
                                 bytes.begin() + static_cast<std::ptrdiff_t>(payload + 8 + n));
            }
            sheet.cells.push_back(std::move(cell));
        }
        // The step uses the declared length, so any bytes in a cell record beyond its fields are
        // skipped too.
        at = payload + length;
    }
    return sheet;
}

}  // namespace spiro::patients
