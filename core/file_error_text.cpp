#include "core/file_error_text.h"

#include <cerrno>
#include <cstring>

namespace spiro::core {

std::string short_file_error_text(int error_number) {
    switch (error_number) {
        case ENOENT:
        case ENOTDIR:
            return "File not found";
        case EACCES:
        case EPERM:
        case EROFS:
            return "File access denied";
        case ENOSPC:
            return "Disk full";
        default:
            // Any other cause in the system's own words ("Is a directory", "Too many levels of symbolic
            // links", ...), so that the message names what is wrong.
            return std::strerror(error_number);
    }
}

std::string short_file_error_text(int error_number, const std::string& reason) {
    return error_number != 0 ? short_file_error_text(error_number) : reason;
}

}  // namespace spiro::core
