#pragma once
// The dense matrix inverse the calibration fit uses (LU factorisation with partial pivoting, in doubles).
#include <vector>

namespace spiro::calibration {

// Inverts the n×n matrix held row by row in `matrix` (n·n values), in place, and gives the reciprocal
// condition number (1-norm) that the inverse routine estimates with it: near 1 for a well-conditioned
// matrix, near the double's precision (about 1e-16) for one that is singular in all but rounding. Returns
// false, with the matrix in an unspecified state, when the matrix is singular or so close to singular that
// the inverse routine gives up, or when it holds a value that is not finite; also when the fit's module,
// which computes the inverse, could not be opened (calibration/matrix_module.h: matrix_module().error).
bool invert_matrix(std::vector<double>& matrix, int n, double& reciprocal_condition);

}  // namespace spiro::calibration
