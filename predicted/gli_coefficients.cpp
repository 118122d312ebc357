/*
 * The ten GLI-2012 keys, one per parameter and sex, each pairing fifteen regression coefficients
 * with spline columns from the included lookup table. A key whose L span is empty has an L spline
 * of 0 throughout; only FEV1FVC_Males and FEF75_Females carry an L column. find_gli_key is the
 * single way in: compute_gli_lms looks a key up by name and then reads its coefficients and
 * columns by index and age row, so the coefficient order must match the a0..a6, p0..p5, q0, q1
 * layout the header describes.
 */
#include "predicted/gli_coefficients.h"

namespace spiro::predicted {

namespace {

#include "predicted/gli_2012_table.inc"

// The S term p2 (African American) of FEV1FVC_Females is the published +0.0307.
const GliKey kKeys[] = {
    {"FEV1_Males",
     {-10.342, 2.2196, 0.0574, -0.1589, -0.0351, -0.0881, -0.0708, -2.3268, 0.0798, 0.1096, -0.3973, 0.0327,
      0.0114, 0.8866, 0.085},
     {}, kFEV1_Males_M, kFEV1_Males_S},
    {"FVC_Males",
     {-11.2281, 2.4135, 0.0865, -0.1684, -0.0405, -0.1177, -0.0825, -2.2963, 0.0718, 0.0794, -0.46, 0.0325,
      -0.0503, 0.9481, 0},
     {}, kFVC_Males_M, kFVC_Males_S},
    {"FEV1FVC_Males",
     {0.7403, -0.1595, -0.0366, 0.0079, 0.0055, 0.0283, 0.0106, -2.9595, 0.1156, -0.0381, -0.2227, -0.1414,
      -0.086, 4.7101, -0.6774},
     kFEV1FVC_Males_L, kFEV1FVC_Males_M, kFEV1FVC_Males_S},
    {"FEF2575_Males",
     {-6.9189, 1.6895, -0.1425, -0.1384, -0.0327, -0.0094, -0.0531, -2.1034, 0.2463, 0.1625, -0.1413, -0.1039,
      0.0057, 0.4986, 0},
     {}, kFEF2575_Males_M, kFEF2575_Males_S},
    {"FEF75_Males",
     {-9.1978, 2.1023, -0.3656, -0.2879, 0.1142, 0.1364, -0.0272, -1.5769, 0.1959, 0.1205, -0.2037, -0.1664,
      -0.0381, 0.6289, -0.1342},
     {}, kFEF75_Males_M, kFEF75_Males_S},
    {"FEV1_Females",
     {-9.6987, 2.1211, -0.027, -0.1484, -0.0149, -0.1208, -0.0708, -2.3765, 0.0972, 0.1016, -0.0109, 0.0733,
      0.0114, 1.154, 0},
     {}, kFEV1_Females_M, kFEV1_Females_S},
    {"FVC_Females",
     {-10.403, 2.2633, 0.0234, -0.1555, -0.0262, -0.1516, -0.0833, -2.3549, 0.1017, 0.081, -0.1809, 0.0459,
      -0.0503, 0.8236, 0},
     {}, kFVC_Females_M, kFVC_Females_S},
    {"FEV1FVC_Females",
     {0.5506, -0.1078, -0.0544, 0.0055, 0.0088, 0.0285, 0.0106, -3.2395, 0.185, 0.0307, -0.164, -0.1521,
      -0.086, 7.032, -1.197},
     {}, kFEV1FVC_Females_M, kFEV1FVC_Females_S},
    {"FEF2575_Females",
     {-5.1682, 1.4066, -0.2618, -0.1244, -0.0799, -0.0398, -0.0531, -2.2968, 0.2847, 0.1869, -0.0114, -0.0473,
      0.0057, 1.2172, -0.1781},
     {}, kFEF2575_Females_M, kFEF2575_Females_S},
    {"FEF75_Females",
     {-8.2711, 2.0092, -0.5252, -0.3004, 0.0496, 0.0704, -0.0272, 4.1543, -1.8154, 0.133, -0.1515, -0.0367,
      -0.0381, 0.7088, -0.1462},
     kFEF75_Females_L, kFEF75_Females_M, kFEF75_Females_S},
};

}  // namespace

// A linear search over the ten entries with an exact, case-sensitive comparison of the whole name;
// the pointer refers to a static array and stays valid for the rest of the run.
const GliKey* find_gli_key(std::string_view name) {
    for (const GliKey& key : kKeys) {
        if (key.name == name) return &key;
    }
    return nullptr;
}

}  // namespace spiro::predicted
