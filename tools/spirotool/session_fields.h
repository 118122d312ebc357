/*
 * Pairs record names with pointers to members of ses, so a caller can loop over a table and read
 * each field of a ses object through `.*`. One table holds the 32-bit test fields and the other
 * the double repeatability fields. A loop over either table visits the entries in the order the
 * arrays list them.
 */
#pragma once
// The store's best-test and repeatability fields under their record names, for the subcommands that print a
// consultation's ranking as name=value lines.
#include <cstdint>

#include "core/consultation_store.h"

namespace spirotool {

// A record name paired with a pointer to one 32-bit integer member of ses.
struct TestField {
    const char* name;
    std::int32_t spiro::core::ses::*field;
};

// A record name paired with a pointer to one double member of ses.
struct RepeatabilityField {
    const char* name;
    double spiro::core::ses::*field;
};

// The seven best-test groups of the store, each in its order post, pre, post inspiratory, pre inspiratory.
inline constexpr TestField kBestTestFields[] = {
    {"best_post_test", &spiro::core::ses::best_post_test},
    {"best_pre_test", &spiro::core::ses::best_pre_test},
    {"best_post_ins_test", &spiro::core::ses::best_post_ins_test},
    {"best_pre_ins_test", &spiro::core::ses::best_pre_ins_test},
    {"second_post_test", &spiro::core::ses::second_post_test},
    {"second_pre_test", &spiro::core::ses::second_pre_test},
    {"second_post_ins_test", &spiro::core::ses::second_post_ins_test},
    {"second_pre_ins_test", &spiro::core::ses::second_pre_ins_test},
    {"third_post_test", &spiro::core::ses::third_post_test},
    {"third_pre_test", &spiro::core::ses::third_pre_test},
    {"third_post_ins_test", &spiro::core::ses::third_post_ins_test},
    {"third_pre_ins_test", &spiro::core::ses::third_pre_ins_test},
    {"rank1_post_test", &spiro::core::ses::rank1_post_test},
    {"rank1_pre_test", &spiro::core::ses::rank1_pre_test},
    {"rank1_post_ins_test", &spiro::core::ses::rank1_post_ins_test},
    {"rank1_pre_ins_test", &spiro::core::ses::rank1_pre_ins_test},
    {"rank2_post_test", &spiro::core::ses::rank2_post_test},
    {"rank2_pre_test", &spiro::core::ses::rank2_pre_test},
    {"rank2_post_ins_test", &spiro::core::ses::rank2_post_ins_test},
    {"rank2_pre_ins_test", &spiro::core::ses::rank2_pre_ins_test},
    {"rank3_post_test", &spiro::core::ses::rank3_post_test},
    {"rank3_pre_test", &spiro::core::ses::rank3_pre_test},
    {"rank3_post_ins_test", &spiro::core::ses::rank3_post_ins_test},
    {"rank3_pre_ins_test", &spiro::core::ses::rank3_pre_ins_test},
    {"chosen_post_test", &spiro::core::ses::chosen_post_test},
    {"chosen_pre_test", &spiro::core::ses::chosen_pre_test},
    {"chosen_post_ins_test", &spiro::core::ses::chosen_post_ins_test},
    {"chosen_pre_ins_test", &spiro::core::ses::chosen_pre_ins_test},
};

// Four measures (fvc, fev1, pef and fev6), each with a pre and a post pair of max and second, give
// 16 entries.
inline constexpr RepeatabilityField kRepeatabilityFields[] = {
    {"rep_fvc_pre_max", &spiro::core::ses::rep_fvc_pre_max},
    {"rep_fvc_pre_second", &spiro::core::ses::rep_fvc_pre_second},
    {"rep_fvc_post_max", &spiro::core::ses::rep_fvc_post_max},
    {"rep_fvc_post_second", &spiro::core::ses::rep_fvc_post_second},
    {"rep_fev1_pre_max", &spiro::core::ses::rep_fev1_pre_max},
    {"rep_fev1_pre_second", &spiro::core::ses::rep_fev1_pre_second},
    {"rep_fev1_post_max", &spiro::core::ses::rep_fev1_post_max},
    {"rep_fev1_post_second", &spiro::core::ses::rep_fev1_post_second},
    {"rep_pef_pre_max", &spiro::core::ses::rep_pef_pre_max},
    {"rep_pef_pre_second", &spiro::core::ses::rep_pef_pre_second},
    {"rep_pef_post_max", &spiro::core::ses::rep_pef_post_max},
    {"rep_pef_post_second", &spiro::core::ses::rep_pef_post_second},
    {"rep_fev6_pre_max", &spiro::core::ses::rep_fev6_pre_max},
    {"rep_fev6_pre_second", &spiro::core::ses::rep_fev6_pre_second},
    {"rep_fev6_post_max", &spiro::core::ses::rep_fev6_post_max},
    {"rep_fev6_post_second", &spiro::core::ses::rep_fev6_post_second},
};

}  // namespace spirotool
