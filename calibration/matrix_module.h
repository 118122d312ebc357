#pragma once
// The calibration fit's matrix module, libspiro_matrix.so (built from calibration/matrix_module/): the
// matrix inverse by ALGLIB, the program's only use of that library, which is large and binds all its
// symbols when loaded. It is opened at the first inverse (calibration/matrix_inverse.h), not at start-up.
// Both sides are built together from this header; the entry's name carries the version of this interface.
#include <filesystem>
#include <string>

namespace spiro::calibration {

// Inverts the n×n matrix held row by row in `values`, in place, and writes the reciprocal condition
// number; returns 1, or 0 when the matrix is singular or too close to singular to invert.
using MatrixInverseEntry = int (*)(double* values, int n, double* reciprocal_condition);
inline constexpr char kMatrixModuleEntry[] = "spiro_invert_matrix_v1";
inline constexpr char kMatrixModuleFileName[] = "libspiro_matrix.so";

struct MatrixModuleLoad {
    MatrixInverseEntry invert = nullptr;  // none when the module could not be opened
    std::string error;                    // why not, as a message; empty when opened
};

// The module file of the running program: in its private library folder (../lib/spirometer beside the
// program's folder), or the build's module folder for a program run from inside its build folder.
std::filesystem::path matrix_module_file();

// Opens `file` (it stays open to the end of the process) and takes its entry.
MatrixModuleLoad load_matrix_module(const std::filesystem::path& file);

// The program's own module, opened once at the first call.
const MatrixModuleLoad& matrix_module();

}  // namespace spiro::calibration
