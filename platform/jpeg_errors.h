#pragma once
// libjpeg's error manager for the encoder and the decoder: an error jumps back to the caller, which reports
// it, instead of libjpeg's default of printing it and ending the process; warnings are not printed.
#include <csetjmp>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on

namespace spiro::platform::jpeg_detail {

struct ReturningErrors {
    jpeg_error_mgr manager;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
    bool refuse_warnings = false;  // the decoder's choice; see decode_jpeg
};

// Fills `errors` with libjpeg's standard manager and the returning handlers; the result goes in `info.err`
// before the compress or decompress object is created. The caller calls setjmp(errors.back) before any
// libjpeg call that may fail.
jpeg_error_mgr* returning_errors(ReturningErrors& errors);

}  // namespace spiro::platform::jpeg_detail
