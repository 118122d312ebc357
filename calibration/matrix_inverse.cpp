#include "calibration/matrix_inverse.h"

#include <dlfcn.h>

#include <cmath>
#include <system_error>

#include "calibration/matrix_module.h"
#include "core/data_folder.h"
#include "platform/cp1252.h"

namespace spiro::calibration {

std::filesystem::path matrix_module_file() {
    return core::installed_module_file(kMatrixModuleFileName);
}

MatrixModuleLoad load_matrix_module(const std::filesystem::path& file) {
    const std::string module = "The calibration fit's module " + platform::path_text(file) + " ";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return {nullptr, module + "is missing; install the program again."};
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        return {nullptr, module + "could not be opened: " + (why != nullptr ? why : "unknown error")};
    }
    auto* entry = reinterpret_cast<MatrixInverseEntry>(::dlsym(handle, kMatrixModuleEntry));
    if (entry == nullptr)
        return {nullptr, module + "is of another version of the program; install the program again."};
    return {entry, {}};
}

const MatrixModuleLoad& matrix_module() {
    static const MatrixModuleLoad load = load_matrix_module(matrix_module_file());
    return load;
}

bool invert_matrix(std::vector<double>& matrix, int n, double& reciprocal_condition) {
    reciprocal_condition = 0;
    if (n < 1 || matrix.size() != static_cast<std::size_t>(n) * static_cast<std::size_t>(n)) return false;
    for (double value : matrix) {
        if (!std::isfinite(value)) return false;
    }
    const MatrixModuleLoad& module = matrix_module();
    if (module.invert == nullptr) return false;
    double condition = 0;
    if (module.invert(matrix.data(), n, &condition) != 1) return false;
    reciprocal_condition = condition;
    for (double value : matrix) {
        if (!std::isfinite(value)) return false;
    }
    return true;
}

}  // namespace spiro::calibration
