#pragma once
// The values window's table (`TForm10.show_numbers`) as plain texts: for every parameter the predicted
// value, the best pre test and its percentage of predicted, the best post test and its percentage, the
// change from pre to post, and each stored test. The window only shows it; the spreadsheet export reads it.
//
// Building the table refreshes the predicted-normal block of the consultation (as every reader of the block
// expects after the window was shown). Texts are Windows-1252.
#include <array>
#include <cstdint>
#include <string>

#include "core/consultation_store.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "predicted/gli_block.h"
#include "predicted/norm_block.h"

namespace spiro::testing {

inline constexpr int kValuesColumns = 17;  // 0 titles, 1 Pred, 2 Pre, 3 %, 4 Post, 5 %, 6 change, 7..16 tests
inline constexpr int kValuesRows = 19;     // 0 headings, 1..17 parameters, 18 empty
inline constexpr int kFirstTestColumn = 7;

// Label1's fixed caption: the mark of a value below its lower limit of normal.
inline constexpr const char* kBelowLlnLegend = " *  < LLN";

struct ValuesTable {
    std::array<std::array<std::string, kValuesColumns>, kValuesRows> cells;  // cells[row][column]
    std::string ranking;                                                     // Label2: "best pre = 2,1,3"
    std::string calibration_note;                                            // Label3

    const std::string& at(int row, int column) const {
        return cells.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
    }
};

// What the table is built from besides the store and the block.
struct ValuesContext {
    core::WorkMode work_mode = core::WorkMode::recall;
    core::TestType test_type = core::TestType::fvc;
    std::uint8_t session_calibration_shown = 0;
    // The store holds a calibration run's syringe strokes: no patient, so nothing is predicted for them.
    std::uint8_t calibration_replay = 0;
};

// The table from the predicted values the block holds now. `predicted_shown` fills the Pred column (the
// values were prepared for this consultation).
ValuesTable values_table(const core::ses& session, const predicted::NormBlock& norm, std::int32_t spiro_mode,
                         const ValuesContext& context, bool predicted_shown, const core::UiTexts& texts);

// Builds the table (`TForm10.show_numbers`). The predicted values are prepared again (and adjusted by the
// settings' percentages) when the patient is taller than 60 cm and the work mode is 0, 1, 2 or 4; at 60 cm or
// less, and for a calibration run's strokes, they are cleared, so no cell shows another consultation's
// predictions and no syringe stroke gets a percentage of predicted.
ValuesTable show_numbers(core::ses& session, predicted::NormBlock& norm, predicted::gli_block& gli,
                         const core::sett& settings, const ValuesContext& context,
                         const core::UiTexts& texts);

}  // namespace spiro::testing
