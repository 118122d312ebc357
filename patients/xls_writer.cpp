/*
 * Appends BIFF records to the caller's byte buffer; each record is a 16-bit type, a 16-bit payload
 * length and the payload. put16 writes every 16-bit field low byte first. The functions share no
 * state, so the caller sets the order: the sheet start, then the cells, then the end record.
 */
#include "patients/xls_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/cp1252.h"

namespace spiro::patients {

namespace {

void put16(XlsBytes& out, std::uint16_t value) {
    // Low byte first: 0x0204 is pushed as 0x04, then 0x02.
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

}  // namespace

void xls_write_bof(XlsBytes& out) {
    put16(out, kXlsBof);
    put16(out, 8);
    put16(out, 0x0000);  // format version
    put16(out, 0x0010);  // substream: worksheet
    put16(out, 0);       // build identifier
    put16(out, 0);       // build year
}

void xls_write_codepage(XlsBytes& out) {
    put16(out, kXlsCodepage);
    put16(out, 2);
    put16(out, 1252);  // Windows-1252
}

void xls_write_sheet_start(XlsBytes& out) {
    xls_write_bof(out);
    xls_write_codepage(out);
}

void xls_write_label(XlsBytes& out, std::string_view text, std::uint16_t column, std::uint16_t row,
                     std::uint16_t xf) {
    xls_write_label_1252(out, platform::utf8_to_cp1252(text), column, row, xf);
}

void xls_write_label_1252(XlsBytes& out, std::string_view text, std::uint16_t column, std::uint16_t row,
                          std::uint16_t xf) {
    // A text of 300 bytes is cut to 255, so the length field reads 255 + 8 = 263.
    const std::size_t n = std::min(text.size(), kXlsLabelRoom);
    put16(out, kXlsLabel);
    put16(out, static_cast<std::uint16_t>(n + 8));
    put16(out, row);
    put16(out, column);
    put16(out, xf);
    put16(out, static_cast<std::uint16_t>(n));
    // Only the first n bytes are copied, with no terminator; the count field already gives their
    // number.
    out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
}

void xls_write_number(XlsBytes& out, std::uint16_t column, std::uint16_t row, double value,
                      std::uint16_t xf) {
    put16(out, kXlsNumber);
    put16(out, 14);
    put16(out, row);
    put16(out, column);
    put16(out, xf);
    // The double's bit pattern goes out least significant byte first, the order read_xls_sheet
    // rebuilds it in.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void xls_write_eof(XlsBytes& out) {
    put16(out, kXlsEof);
    // The end record has no payload, only its type and a zero length.
    put16(out, 0);
}

}  // namespace spiro::patients
