#pragma once
// The trend table: per consultation of the selected patient that holds a best pre-bronchodilator FVC test,
// the values of that test, in the order of the test dates its columns are labelled with (oldest first). The
// patient window collects it (patients/trend_table.h) and draws it; the trend report prints it. It grows with
// the patient's consultations.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace spiro::core {

inline constexpr int kTrendElements = 23;  // elements of a row; 16 of them are used
inline constexpr int kTrendGraphs = 16;    // parameters that can be drawn

// The used elements of a row, by parameter (the best expiratory trial E and best inspiratory trial I of the
// consultation's best pre test).
namespace trend_element {
inline constexpr int fvc = 1;        // L, E
inline constexpr int fivc = 2;       // L, I
inline constexpr int fev1 = 3;       // L, E
inline constexpr int fev3 = 4;       // L, E
inline constexpr int fif50 = 5;      // L/s, I
inline constexpr int fev6 = 6;       // L, E
inline constexpr int fev1_fvc = 8;   // %, E
inline constexpr int fef25 = 10;     // L/s, E
inline constexpr int fef50 = 11;     // L/s, E
inline constexpr int fef75 = 12;     // L/s, E
inline constexpr int pef = 13;       // L/s, E
inline constexpr int pif = 14;       // L/s, I
inline constexpr int fef2575 = 15;   // L/s, E
inline constexpr int fef7585 = 16;   // L/s, E
inline constexpr int exp_time = 19;  // s, E
inline constexpr int ins_time = 20;  // s, I
}  // namespace trend_element

using TrendRow = std::array<double, kTrendElements>;

struct trend {
    // Columns in use. The columns run by the consultations' test dates, oldest first, consultations of one
    // day in the consultation list's order: a consultation re-dated by a later test (its list place is that
    // of the day it was made) stands at the date it is labelled with.
    std::int32_t trend_count = 0;
    std::vector<TrendRow> trend_values;         // per column
    std::vector<std::int32_t> trend_positions;  // per column: its consultation's position in the list
    std::vector<std::string> trend_dates;       // per column: the consultation list's date text
    std::vector<std::string> trend_day_labels;  // per column: "5 Mar"
    std::vector<std::int32_t> trend_years;      // per column: the test year
    // Per position of the patient's consultation list (not per column): its number of stored tests, and
    // whether it entered the table at the last collection.
    std::vector<std::int32_t> trend_test_counts;
    std::vector<std::uint8_t> trend_entered;
    std::int32_t trend_selected = -1;  // column of the selected consultation; -1 when it is not in the table
    // 1 for each graph drawn now, in the order of the graph table; the trend report draws the same set.
    std::array<std::uint8_t, kTrendGraphs> trend_graph_shown{};
};

}  // namespace spiro::core
