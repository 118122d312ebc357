/*
 * Computes invert_matrix directly with ALGLIB. The row-by-row values are copied into an ALGLIB
 * array and inverted with rmatrixinverse. They are then copied back together with the report's
 * reciprocal 1-norm condition estimate.
 */
#include "calibration/matrix_inverse.h"

#include <ap.h>
#include <linalg.h>

#include <cmath>

namespace spiro::calibration {

bool invert_matrix(std::vector<double>& matrix, int n, double& reciprocal_condition) {
    reciprocal_condition = 0;
    if (n < 1 || matrix.size() != static_cast<std::size_t>(n) * static_cast<std::size_t>(n)) return false;
    for (double value : matrix) {
        if (!std::isfinite(value)) return false;
    }
    try {
        alglib::real_2d_array a;
        // setcontent copies the n·n values into ALGLIB's own array, so `matrix` changes only when
        // the result is copied back.
        a.setcontent(n, n, matrix.data());
        alglib::ae_int_t info = 0;
        alglib::matinvreport report;
        alglib::rmatrixinverse(a, info, report);
        if (info != 1) return false;  // -3: singular, or too close to singular to invert
        // r1 is the 1-norm reciprocal condition estimate the fit compares with its limit.
        reciprocal_condition = report.r1;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) matrix[static_cast<std::size_t>(i * n + j)] = a[i][j];
        }
    } catch (const alglib::ap_error&) {
        return false;
    }
    for (double value : matrix) {
        if (!std::isfinite(value)) return false;
    }
    return true;
}

}  // namespace spiro::calibration
