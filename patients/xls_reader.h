#pragma once
// Reads back the cells of a spreadsheet written by the spreadsheet writer (xls_writer.h), for the service
// tool and tests: label and number records in file order. Other record types are skipped by their length.
#include <cstdint>
#include <string>
#include <vector>

namespace spiro::patients {

struct XlsCell {
    std::uint16_t row = 0;
    std::uint16_t column = 0;
    bool is_number = false;
    double number = 0;
    std::string text;  // a label's bytes, Windows-1252
};

struct XlsSheet {
    std::vector<XlsCell> cells;
    bool has_bof = false;  // the stream starts with a beginning-of-file record
    bool has_eof = false;  // an end-of-file record was found (reading stops there)
    std::string error;     // empty when every record lay whole inside the file
};

XlsSheet read_xls_sheet(const std::vector<std::uint8_t>& bytes);

}  // namespace spiro::patients
