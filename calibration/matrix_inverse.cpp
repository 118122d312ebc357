/*
 * Resolves the matrix module's file, opens it once and takes its entry, then inverts through that
 * entry after checking the matrix's size and values. Every invert_matrix call goes through
 * matrix_module(), so the module is opened by the first inverse; if it could not be opened, invert
 * stays null and every inverse returns false.
 */
#include "calibration/matrix_inverse.h"

#include <cmath>

#include "calibration/matrix_module.h"
#include "core/data_folder.h"
#include "core/program_module.h"

namespace spiro::calibration {

std::filesystem::path matrix_module_file() {
    return core::installed_module_file(kMatrixModuleFileName);
}

MatrixModuleLoad load_matrix_module(const std::filesystem::path& file) {
    const core::ModuleEntry opened =
        core::open_module_entry(file, kMatrixModuleEntry, "The calibration fit's module");
    return {reinterpret_cast<MatrixInverseEntry>(opened.entry), opened.error};
}

const MatrixModuleLoad& matrix_module() {
    // A function-local static, so the open runs once, at the first call, and its outcome, entry or
    // error, is kept for the rest of the process.
    static const MatrixModuleLoad load = load_matrix_module(matrix_module_file());
    return load;
}

bool invert_matrix(std::vector<double>& matrix, int n, double& reciprocal_condition) {
    // Set to 0 before any check, so a refused inverse never leaves an earlier caller's value
    // behind.
    reciprocal_condition = 0;
    if (n < 1 || matrix.size() != static_cast<std::size_t>(n) * static_cast<std::size_t>(n)) return false;
    for (double value : matrix) {
        if (!std::isfinite(value)) return false;
    }
    const MatrixModuleLoad& module = matrix_module();
    if (module.invert == nullptr) return false;
    double condition = 0;
    // Only a return of 1 counts as success; the condition estimate is taken only then.
    if (module.invert(matrix.data(), n, &condition) != 1) return false;
    reciprocal_condition = condition;
    // An inverse that overflowed to infinity or NaN is refused like a singular one.
    for (double value : matrix) {
        if (!std::isfinite(value)) return false;
    }
    return true;
}

}  // namespace spiro::calibration
