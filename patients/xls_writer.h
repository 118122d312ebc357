#pragma once
// The spreadsheet writer: a bare BIFF record stream that spreadsheet programs open as one worksheet. A sheet
// is one beginning-of-file record, a code-page record (the cells' texts are Windows-1252: without it readers
// take them as ASCII and fail on "Müller"), the label and number cells in the order the caller writes them,
// and one end-of-file record; nothing else (no workbook globals, fonts, formats or sheet name). All integers
// are little-endian. The writer keeps no state: each call appends one record to the caller's byte buffer,
// which the caller writes to disk whole once the end record is in (core::write_file_atomically), so a failed
// export never leaves half a file.
#include <cstdint>
#include <string_view>
#include <vector>

namespace spiro::patients {

using XlsBytes = std::vector<std::uint8_t>;

// Record types.
inline constexpr std::uint16_t kXlsBof = 0x0809;
inline constexpr std::uint16_t kXlsCodepage = 0x0042;
inline constexpr std::uint16_t kXlsLabel = 0x0204;
inline constexpr std::uint16_t kXlsNumber = 0x0203;
inline constexpr std::uint16_t kXlsEof = 0x000A;

// A label holds at most this many text bytes; longer texts are cut.
inline constexpr std::size_t kXlsLabelRoom = 255;

// 12 bytes: a worksheet's beginning-of-file record.
void xls_write_bof(XlsBytes& out);

// 6 bytes: the code-page record naming Windows-1252 (1252), the code page of every label.
void xls_write_codepage(XlsBytes& out);

// 18 bytes: what every sheet starts with, the beginning-of-file record and the code-page record.
void xls_write_sheet_start(XlsBytes& out);

// A label cell, 12 + n bytes. `text` is UTF-8: it is encoded to Windows-1252 first (a character with no
// 1252 form becomes "?"), then cut to 255 bytes.
void xls_write_label(XlsBytes& out, std::string_view text, std::uint16_t column, std::uint16_t row,
                     std::uint16_t xf = 0);

// The same for a text that is already Windows-1252 (the store's texts): only cut to 255 bytes.
void xls_write_label_1252(XlsBytes& out, std::string_view text, std::uint16_t column, std::uint16_t row,
                          std::uint16_t xf = 0);

// A number cell, 18 bytes: the IEEE 754 double as given.
void xls_write_number(XlsBytes& out, std::uint16_t column, std::uint16_t row, double value,
                      std::uint16_t xf = 0);

// 4 bytes: the end-of-file record.
void xls_write_eof(XlsBytes& out);

}  // namespace spiro::patients
