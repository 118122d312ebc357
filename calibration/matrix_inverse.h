#pragma once
// The dense matrix inverse the calibration fit uses (LU factorisation with partial pivoting, in doubles).
#include <vector>

namespace spiro::calibration {

// Inverts the n×n matrix held row by row in `matrix` (n·n values), in place. Returns false, with the matrix
// in an unspecified state, when the matrix is singular or so close to singular that the inverse routine
// gives up, or when it holds a value that is not finite.
bool invert_matrix(std::vector<double>& matrix, int n);

}  // namespace spiro::calibration
