#pragma once
// Where each part of a report page lies, named in one place: the boxes the frames of a new page draw, the
// FVC page's graph area (grid, axes, trial tiles) and its two boxes under the graphs, the parameter table's
// grid and columns, and the second-page layout's graphs and table. Units are hundredths of a millimetre, y
// from the top of the page growing downward. A name ending in `Dx` is an x counted from the page's L edge
// (left + 700), one ending in `FromR` an x counted back from its R edge (right - 1200); a text's position
// is the top left corner of its cell. Where one place is measured from another, it is written so.
#include <array>
#include <cstddef>
#include <cstdint>

namespace spiro::report {

// The page's regions, as the frames of a new page draw them (y from the page's top).
inline constexpr std::int32_t kHeaderBoxTop = 900;
inline constexpr std::int32_t kHeaderBoxBottom = 3950;
inline constexpr std::int32_t kGraphBoxTop = 4100;
inline constexpr std::int32_t kGraphBoxBottom = 17000;              // the FVC page
inline constexpr std::int32_t kSecondLayoutGraphBoxBottom = 20000;  // the SVC and MVV pages
inline constexpr std::int32_t kSecondPageGraphBoxBottom = 20050;
inline constexpr std::int32_t kLowerBoxTop = 17300;  // the FVC page's two boxes under the graph
inline constexpr std::int32_t kLowerBoxBottom = 21700;
inline constexpr std::int32_t kLowerLeftBoxWidth = 8000;
inline constexpr std::int32_t kLowerRightBoxLeft = 8100;  // from L
inline constexpr std::int32_t kTableBoxTop = 21900;
inline constexpr std::int32_t kSecondLayoutTableBoxTop = 20400;
// The table boxes reach down to this far above the page's bottom.
inline constexpr std::int32_t kTableBoxMarginBottom = 1800;

// The first row line of the tables; row k stands at this + k × the row pitch (`report_row_height`).
inline constexpr std::int32_t kTableFirstRowY = 22200;

// The pen of the pages' grids, axes and table lines.
inline constexpr std::int32_t kGridPenWidth = 15;

// A figure is written this far left of its grid line, so that a one-digit figure stands centred under it,
// and this far above the line it labels, so that it stands level with it.
inline constexpr std::int32_t kFigureCentring = 70;
inline constexpr std::int32_t kFigureRaise = 150;

namespace fvc_layout {

// The graph area's grid, shared by the flow-volume graph (left of the flow axis) and the comparison graph
// (right of it, up to the trial tiles): lines a litre apart across, half a litre per second apart up and
// down from the zero-flow axis.
inline constexpr std::int32_t kGridTop = kGraphBoxTop + 10;
inline constexpr std::int32_t kGridBottom = kGraphBoxBottom - 20;
inline constexpr std::int32_t kGridPitchX = 1000;
inline constexpr std::int32_t kGridPitchY = 500;
inline constexpr std::int32_t kGridColumns = 15;              // vertical lines 1 to 15, the 8th the flow axis
inline constexpr std::int32_t kZeroFlowY = 11000;             // the zero-flow axis of both graphs
inline constexpr std::int32_t kFlowLinesAbove = 13;           // expiratory flow up to 13 L/s
inline constexpr std::int32_t kFlowLinesBelow = 11;           // inspiratory flow down to 11 L/s
inline constexpr std::int32_t kFlowAxisDx = 8 * kGridPitchX;  // the flow axis; the comparison's zero volume
inline constexpr std::int32_t kGraphAreaRightFromR = 3000;    // the grid ends where the tiles begin
inline constexpr std::int32_t kVolumeFigures = 7;             // volume figures 1 to 7 under each graph
// Marks on the grid's lines: at the page's left edge, across the flow axis, and the comparison graph's
// volume marks across its zero-flow axis.
inline constexpr std::int32_t kEdgeMarkLength = 40;
inline constexpr std::int32_t kAxisMarkHalf = 20;

// Figures and units of the graph area.
inline constexpr std::int32_t kFlowFigureDx = kFlowAxisDx - 240;           // one-digit flows
inline constexpr std::int32_t kFlowFigureTwoDigitsDx = kFlowAxisDx - 420;  // flows of 10 and more
inline constexpr std::int32_t kUnitDx = kGridPitchX / 2;                   // "L" and "t" under the graphs
// "L/s" and the comparison graph's "L" are placed from the page's left edge itself, not from L.
inline constexpr std::int32_t kFlowUnitX = 7600;
inline constexpr std::int32_t kFlowUnitY = 4700;
inline constexpr std::int32_t kComparisonUnitX = 9100;
// The seconds of the volume-time drop that runs down the flow-volume graph: a second every 1000.
inline constexpr std::int32_t kDropSecondsDx = 50;
inline constexpr std::int32_t kDropSecondsY = 4350;
inline constexpr std::int32_t kDropSecondsPitch = 1000;
inline constexpr std::int32_t kDropSeconds = 6;

// The graphs' titles.
inline constexpr std::int32_t kGraphTitleY = 4200;
inline constexpr std::int32_t kFlowVolumeTitleDx = 2000;
inline constexpr std::int32_t kComparisonTitleDx = kFlowAxisDx + 2000;

// The trial tiles: two columns of five tiles right of the graph area, tests 1 to 5 in the left one. A
// tile's row starts at the row line above it (the first at the grid's top); its zero-flow line runs from
// the column's left edge across half a row down.
inline constexpr std::int32_t kTileColumns = 2;
inline constexpr std::int32_t kTileRows = 5;
inline constexpr std::array<std::int32_t, kTileColumns> kTileColumnFromR{kGraphAreaRightFromR, 1500};
inline constexpr std::int32_t kTileWidth = 1000;
inline constexpr std::int32_t kTileRowPitch = 2170;
inline constexpr std::int32_t kFirstTileRowLineY = 6170;
inline constexpr std::int32_t kTileRowsBottom = kFirstTileRowLineY + (kTileRows - 1) * kTileRowPitch;
inline constexpr std::int32_t kFirstTileZeroY = kFirstTileRowLineY - kTileRowPitch / 2;
// The top of tile row `row` (0..4).
constexpr std::int32_t tile_row_top(std::int32_t row) {
    return row == 0 ? kGridTop : kFirstTileRowLineY + (row - 1) * kTileRowPitch;
}
// The zero-flow line of tile row `row` (0..4).
constexpr std::int32_t tile_zero_y(std::int32_t row) {
    return kFirstTileZeroY + row * kTileRowPitch;
}
// The column (0 left, 1 right) and row (0..4) of test k's tile (1..10).
struct TilePlace {
    std::size_t column = 0;
    std::int32_t row = 0;
};
constexpr TilePlace tile_place(std::int32_t test) {
    return test <= kTileRows ? TilePlace{0, test - 1} : TilePlace{1, test - 1 - kTileRows};
}
// Texts of a tile, from its column's left edge: the test number at the row's top (a two-digit number
// further left), the Pre/Post caption at the row's top (the right column's first one higher), the time
// text above the row's lower line.
inline constexpr std::int32_t kTileNumberDx = 1300;
inline constexpr std::int32_t kTileTwoDigitNumberDx = kTileNumberDx - 170;
inline constexpr std::int32_t kTileCaptionDx = 700;
inline constexpr std::int32_t kFirstRightCaptionRaise = 110;
inline constexpr std::int32_t kTileTimeDx = 100;
inline constexpr std::int32_t kTileTimeAboveRowLine = 320;

// The volume-time graph in the box under the flow-volume graph: a second (1000) across, half a litre
// (500) up from its time axis, eight half litres up to the box's top.
inline constexpr std::int32_t kVolumeTimeLines = 8;
inline constexpr std::int32_t kVolumeTimeZeroY = kLowerBoxTop + kVolumeTimeLines * kGridPitchY;
inline constexpr std::int32_t kVolumeTimeSeconds = 7;
inline constexpr std::int32_t kVolumeTimeLineEndDx = kLowerLeftBoxWidth - 20;
inline constexpr std::int32_t kVolumeTimeMarkLength = 20;
inline constexpr std::int32_t kVolumeTimeFigureDx = kFlowAxisDx - 270;
inline constexpr std::int32_t kVolumeTimeTitleDx = 3000;
inline constexpr std::int32_t kVolumeTimeTitleY = kLowerBoxTop + 200;
inline constexpr std::int32_t kVolumeTimeUnitDx = 7200;
inline constexpr std::int32_t kVolumeTimeUnitY = kLowerBoxTop + 400;

// The flow-time inset (box (L + 1000, 14500)-(L + 7050, 16500), zero flow at 15500, 5 L/s every 500) and
// the tilt chart (box (L + 9000, 14500)-(L + 15050, 16500), traces at 15000 and 16000, 90 degrees every
// 300): two boxes of one size side by side, each with its title 1100 in from its left edge on its top
// line; their scale figures stand 300 left of their box, their time figures along the box's bottom every
// 1000 (10 s).
inline constexpr std::int32_t kInsetTop = 14500;
inline constexpr std::int32_t kInsetBottom = 16500;
inline constexpr std::int32_t kTimeBoxWidth = 6050;
inline constexpr std::int32_t kTimeBoxTitleDx = 1100;
inline constexpr std::int32_t kInsetZeroY = 15500;
inline constexpr std::int32_t kInsetDx = 1000;
inline constexpr std::int32_t kInsetTitleDx = kInsetDx + kTimeBoxTitleDx;
inline constexpr std::int32_t kInsetFlowStep = 500;
inline constexpr std::int32_t kScaleFigureLeft = 300;
inline constexpr std::int32_t kTimeFigureLeft = 100;
inline constexpr std::int32_t kTimeFigurePitch = 1000;
inline constexpr std::int32_t kTimeFigures = 6;
inline constexpr std::int32_t kTiltDx = 9000;
inline constexpr std::int32_t kTiltTitleDx = kTiltDx + kTimeBoxTitleDx;
inline constexpr std::array<std::int32_t, 2> kTiltTraceY{15000, 16000};
inline constexpr std::int32_t kTiltFigureTop = 400;  // " 90" this far above its trace
inline constexpr std::int32_t kTiltFigureStep = 300;
inline constexpr std::int32_t kTiltLegendDx = 13700;
inline constexpr std::int32_t kTiltLegendAbove = 250;  // "Forward", "Left" above their trace
inline constexpr std::int32_t kTiltLegendBelow = 100;  // "Back", "Right" below it

// The box right of the volume-time graph: the manual report on top, the interpretation under the line
// between them. Its texts start 100 in from the box's left edge.
inline constexpr std::int32_t kBoxTextDx = kLowerRightBoxLeft + 100;
inline constexpr std::int32_t kManualReportTitleY = kLowerBoxTop + 100;
inline constexpr std::int32_t kManualReportFirstLineY = kLowerBoxTop + 400;
inline constexpr std::int32_t kManualReportLinePitch = 320;
inline constexpr std::int32_t kManualReportLines = 5;
inline constexpr std::int32_t kMedicationDx = 13000;
inline constexpr std::int32_t kSignatureDx = 14200;
inline constexpr std::int32_t kDateY = 18760;
inline constexpr std::int32_t kSignY = 18980;
inline constexpr std::int32_t kInterpretationLineY = 19425;  // the line between the two boxes
inline constexpr std::int32_t kInterpretationTitleY = kInterpretationLineY + 75;
inline constexpr std::int32_t kLowerLimitNoteDx = 11700;
inline constexpr std::int32_t kLowerLimitNoteY = kInterpretationLineY + 50;
inline constexpr std::int32_t kInterpretationRightFromR = 100;
inline constexpr std::int32_t kInterpretationBottom = kLowerBoxBottom - 20;

}  // namespace fvc_layout

// The FVC page's parameter table: a heading line above the first row line, the row labels left of the
// predicted column, then the columns of the values.
namespace table_layout {

inline constexpr std::int32_t kHeadingY = kTableFirstRowY - 320;
inline constexpr std::int32_t kSubHeadingY = kTableFirstRowY;
inline constexpr std::int32_t kFirstRowLineY = kTableFirstRowY + 320;
inline constexpr std::int32_t kGridBottom = 27320;
inline constexpr std::int32_t kLabelLineDx = 1460;  // the line right of the row labels
inline constexpr std::int32_t kReferenceDx = 100;   // the equation set's name over the row labels
// Column lines from the table box's top: after the predicted values, the pre and post values with their
// percentages, the change, the bars or the three best tests, the limits and the adjustments.
inline constexpr std::array<std::int32_t, 6> kColumnLineDx{2500, 4500, 6500, 8500, 14500, 18300};

// x of each column's values, from L.
inline constexpr std::int32_t kPredDx = 1500;
inline constexpr std::int32_t kPreDx = 2500;
inline constexpr std::int32_t kPrePercentDx = 3500;
inline constexpr std::int32_t kPostDx = 4500;
inline constexpr std::int32_t kPostPercentDx = 5500;
inline constexpr std::int32_t kChangeDx = 6500;
inline constexpr std::int32_t kAbsDx = 7500;
inline constexpr std::int32_t kLowerDx = 14500;
inline constexpr std::int32_t kUpperDx = 17300;
inline constexpr std::int32_t kAdjustDx = 18150;
// A heading stands 100 right of its column's values (the predicted heading 200 right of the labels').
inline constexpr std::int32_t kHeadingIndent = 100;
inline constexpr std::int32_t kPredHeadingDx = 200;
inline constexpr std::int32_t kChangeHeadingDx = 7000;
inline constexpr std::int32_t kChangePercentDx = 7100;
inline constexpr std::int32_t kAbsHeadingDx = 7700;
inline constexpr std::int32_t kPrePercentSignDx = 4100;
inline constexpr std::int32_t kPostPercentSignDx = 6100;
inline constexpr std::int32_t kNormalRangeHeadingDx = 10000;
inline constexpr std::int32_t kLimitsHeadingDx = 15000;
inline constexpr std::int32_t kLowerHeadingDx = 14900;
inline constexpr std::int32_t kUpperHeadingDx = 17500;
inline constexpr std::int32_t kAdjustHeadingDx = 18400;
// The three best pre and post tests, in columns 1000 apart: test k's number over x 8000 + 1000 k, its
// values at 7500 + 1000 k; their two headings over the pre and the post columns.
inline constexpr std::int32_t kBestPreHeadingDx = 9000;
inline constexpr std::int32_t kBestPostHeadingDx = 12000;
inline constexpr std::int32_t kRankedColumnPitch = 1000;
inline constexpr std::int32_t kRankedNumberDx = 8000;
inline constexpr std::int32_t kRankedValueDx = 7500;
// The FEV6 mode's note, bottom right.
inline constexpr std::int32_t kNoteDx = 17000;
inline constexpr std::int32_t kNoteY = 27000;

}  // namespace table_layout

// The second-page layout: two time graphs over the page's width, the best tests' volume traces above
// the axis at 12000 and their cumulative expired volume above the axis at 20000, with a grid 600 across and
// 500 up; under them the table of every test, fifteen rows (three in FEV6 mode) for an FVC report, one row
// lower down for an SVC or MVV report.
namespace second_layout {

inline constexpr std::int32_t kUpperAxisY = 12000;
inline constexpr std::int32_t kLowerAxisY = 20000;
inline constexpr std::int32_t kGridPitchX = 600;
inline constexpr std::int32_t kGridPitchY = 500;
inline constexpr std::int32_t kGridLines = 31;  // either way, up from the lower axis and across from L
inline constexpr std::int32_t kGridTop = kGraphBoxTop + 20;
inline constexpr std::int32_t kMarkLength = 100;  // volume marks at both edges, time marks on both axes
// Volume figures a litre (1000) apart up each axis: litres above the upper one, 20 L steps above the lower.
inline constexpr std::int32_t kFigureDx = 100;
inline constexpr std::int32_t kVolumeFigures = 7;
inline constexpr std::int32_t kVolumePitch = 1000;
inline constexpr std::int32_t kCumulativeFigureStep = 20;
// Time: a mark every 10 s, 300 a second (an MVV trace's 60 s); the figures of an FVC or SVC trace every
// 3000 (2 s above, 10 s below), each centred under its place, the first one at the left edge.
inline constexpr std::int32_t kSecondWidth = 300;
inline constexpr std::int32_t kSeconds = 60;
inline constexpr std::int32_t kTimeMarkStep = 10;
inline constexpr std::int32_t kTimeFigureBelow = 100;
inline constexpr std::int32_t kTimeFigureCentring = 150;
inline constexpr std::int32_t kFirstTimeFigureDx = 50;
inline constexpr std::int32_t kTimeFigurePitch = 3000;
inline constexpr std::int32_t kTimeFigures = 6;
inline constexpr std::int32_t kSecondsUnitDx = 18600;
// Titles: each graph's centred over it, its unit at its top left, beside its highest volume figure ("7",
// "140"), which stands in the same column: the unit's line stands 500 above that figure in the upper graph
// and 500 below it in the lower one, clear of the figure's line (397 high at 9 points) by about a millimetre.
inline constexpr std::int32_t kTitleDx = 7400;
inline constexpr std::int32_t kUpperTitleY = kGraphBoxTop + 50;
inline constexpr std::int32_t kLowerTitleY = kUpperAxisY + 650;
inline constexpr std::int32_t kUnitDx = 100;
inline constexpr std::int32_t kUnitFromFigure = 500;
inline constexpr std::int32_t kUpperUnitY =
    kUpperAxisY - kFigureRaise - kVolumePitch * kVolumeFigures - kUnitFromFigure;  // 4350
inline constexpr std::int32_t kLowerUnitY =
    kLowerAxisY - kFigureRaise - kVolumePitch * kVolumeFigures + kUnitFromFigure;  // 13350

// The table: a column per test from 1000 right of the predicted values, the adjustments last.
inline constexpr std::int32_t kRowPitch = 320;
inline constexpr std::int32_t kLabelDx = 100;
inline constexpr std::int32_t kLabelLineDx = 1480;
inline constexpr std::int32_t kPredDx = 1500;
inline constexpr std::int32_t kTestPitch = 1000;
inline constexpr std::int32_t kFirstColumnLineDx = kPredDx + kTestPitch;
inline constexpr std::int32_t kLastColumnLineDx = 16500;
inline constexpr std::int32_t kTestNumberDx = kFirstColumnLineDx + 300;  // test 1's number over its column
inline constexpr std::int32_t kAdjustDx = 17000;
inline constexpr std::int32_t kAdjustHeadingDx = 16600;
inline constexpr std::int32_t kPredHeadingDx = 200;
// The x of test k's values (1..10), from L.
constexpr std::int32_t test_column_dx(std::int32_t k) {
    return kPredDx + kTestPitch * k;
}

// Where the table of either report lies: its lines across, the top of its label line and of its column
// lines, its bottom, the headings' line and the predicted heading above it.
struct TableFrame {
    std::int32_t label_line_top = 0;
    std::int32_t column_top = 0;
    std::int32_t bottom = 0;
    std::array<std::int32_t, 5> lines_across{};
    std::int32_t heading_y = 0;
    std::int32_t pred_heading_y = 0;
};
inline constexpr TableFrame kFvcTable{
    kTableBoxTop,    22150,
    27300,           {22150, 22500, 22500 + 6 * kRowPitch, 22500 + 11 * kRowPitch, 22500 + 15 * kRowPitch},
    kTableFirstRowY, 21850};
inline constexpr TableFrame kSingleRowTable{
    24550, 23850, 27000, {23850, 24200, 24550, 22550 + 11 * kRowPitch, 22550 + 14 * kRowPitch}, 24200, 23850};
// The SVC or MVV row.
inline constexpr std::int32_t kSingleRowY = 24520;

// The signature fields, "Sign" under "Date": beside the FVC table, or under the SVC and MVV text boxes.
inline constexpr std::int32_t kSignatureLinePitch = 500;
inline constexpr std::int32_t kFvcSignatureDx = 14200;
inline constexpr std::array<std::int32_t, 2> kFvcSignatureY{20800, 20800 + kSignatureLinePitch};
inline constexpr std::int32_t kSingleRowSignatureDx = 15300;
inline constexpr std::array<std::int32_t, 2> kSingleRowSignatureY{23000, 23000 + kSignatureLinePitch};
// The FEV6 mode's note: the FVC table lies in the table box of the FVC page, and the note where the
// parameter table has it.
inline constexpr std::int32_t kNoteDx = table_layout::kNoteDx;
inline constexpr std::int32_t kNoteY = table_layout::kNoteY;

// The SVC and MVV text boxes under the graphs: medication and the interpretation title on the left, the
// manual report on the right.
inline constexpr std::int32_t kLeftBoxTextDx = 200;
inline constexpr std::int32_t kManualReportDx = 10100;
inline constexpr std::int32_t kBoxTitleY = 20500;
inline constexpr std::int32_t kBoxFirstLineY = 20850;
inline constexpr std::int32_t kManualReportLines = 5;

}  // namespace second_layout

}  // namespace spiro::report
