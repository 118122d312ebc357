#include "core/file_error_text.h"

#include <cerrno>

namespace spiro::core {

std::string short_file_error_text(int error_number) {
    switch (error_number) {
        case ENOENT:
        case ENOTDIR:
            return "File not found";
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
            return "File access denied";
        case ENOSPC:
            return "Disk full";
        default:
            return "I/O error " + std::to_string(error_number);
    }
}

}  // namespace spiro::core
