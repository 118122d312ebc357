/*
 * Installs libjpeg's standard error manager with two handlers replaced. A fatal error formats its
 * message into ReturningErrors and longjmps to the caller's setjmp, and messages are never
 * printed.
 */
#include "platform/jpeg_errors.h"

namespace spiro::platform::jpeg_detail {

namespace {

[[noreturn]] void return_error(j_common_ptr info) {
    auto* errors = reinterpret_cast<ReturningErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->back, 1);
}

void no_output(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* returning_errors(ReturningErrors& errors) {
    jpeg_error_mgr* manager = jpeg_std_error(&errors.manager);
    manager->error_exit = return_error;
    manager->output_message = no_output;
    return manager;
}

}  // namespace spiro::platform::jpeg_detail
