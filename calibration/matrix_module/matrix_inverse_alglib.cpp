// The calibration fit's matrix module (calibration/matrix_module.h): the inverse by ALGLIB, the program's
// only use of it. Built as libspiro_matrix.so; it shows only its entry.
#include <ap.h>
#include <linalg.h>

#include "calibration/matrix_module.h"

extern "C" __attribute__((visibility("default"))) int spiro_invert_matrix_v1(double* values, int n,
                                                                             double* reciprocal_condition) {
    try {
        alglib::real_2d_array a;
        a.setcontent(n, n, values);
        alglib::ae_int_t info = 0;
        alglib::matinvreport report;
        alglib::rmatrixinverse(a, info, report);
        if (info != 1) return 0;  // -3: singular, or too close to singular to invert
        *reciprocal_condition = report.r1;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) values[i * n + j] = a[i][j];
        }
        return 1;
    } catch (const alglib::ap_error&) {
        return 0;
    }
}
