#pragma once
// Collecting the trend table of the selected patient (core/trend_record.h) from the patient's consultation
// files, and re-deriving its columns after another consultation was selected.
//
// Collecting reads every consultation into a scratch record with its own reprocessing state, so the
// consultation loaded in the main window stays as it was. A consultation enters the table when it holds at
// least one test, a best pre-bronchodilator test and is an FVC consultation.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/consultation_reader.h"
#include "core/consultation_store.h"
#include "core/trend_record.h"
#include "patients/consultation_name.h"
#include "testing/consultation_reprocessing.h"

namespace spiro::patients {

// How the consultation files are read and rebuilt, and the month abbreviations of the day labels.
struct TrendReadOptions {
    core::ConsultationReadOptions read;
    testing::ReprocessingOptions reprocessing;
    MonthTexts months{};
};

struct TrendCollection {
    std::string error;  // the message of a file that could not be read; empty when every file was read
    bool ok() const { return error.empty(); }
};

// Rebuilds the whole table from `files` (the patient's consultations, oldest first) with their list texts
// `dates`; `selected` is the position of the selected consultation (-1 none). The columns run by the test
// date their labels show (the list text and the day label both give it), equal dates in list order, so a
// consultation re-dated by a later test is drawn where its label says. A file that cannot be read stops
// the collection with its message and leaves the table empty, so no partial trend is shown or printed. The
// drawn-graph flags are kept.
TrendCollection collect_trends(core::trend& table, const std::vector<std::filesystem::path>& files,
                               const std::vector<std::string>& dates, int selected,
                               const TrendReadOptions& options);

// Whether a consultation just read enters the table: tests, a best pre test and the FVC test type.
bool enters_trend(const core::ses& session, core::TestType test_type);

// The row of a consultation's best pre test: its best expiratory and best inspiratory trial's values; a test
// without a best inspiratory (expiratory) trial gives 0 for those elements.
core::TrendRow trend_row(const core::ses& session);

// "5 Mar": the day without a leading zero, a blank and the month's abbreviation; a month outside 1..12 gives
// the day alone.
std::string trend_day_label(int day, int month, const MonthTexts& months);

// Re-derives the count, the date texts and the selected column from the consultation list, without reading
// any file: the columns of the last collection, in their order, each from its consultation's position.
void recount_trends(core::trend& table, const std::vector<std::string>& dates, int selected);

}  // namespace spiro::patients
