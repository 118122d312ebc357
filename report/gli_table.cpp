#include "report/gli_table.h"

#include <array>

#include "report/colours.h"
#include "report/page_model.h"
#include "testing/aligned_number_text.h"

namespace spiro::report {

namespace {

constexpr std::int32_t kTitleDx = 6750;  // all x from R
constexpr std::int32_t kTitleY = 8150;
constexpr std::int32_t kLabelDx = 6700;
constexpr std::int32_t kHeadingY = 8500;
constexpr std::int32_t kRowPitch = 350;

struct Column {
    predicted::GliParameter parameter;
    std::int32_t heading_dx;
    std::int32_t value_dx;
    const char* heading;
};

// FEV1/FVC's heading starts 300 left of its values; FEV1 and FVC start at their values' x.
constexpr std::array<Column, 3> kColumns = {{
    {predicted::kGliFev1Fvc, 5800, 5500, "FEV1/FVC"},
    {predicted::kGliFev1, 4700, 4700, "FEV1"},
    {predicted::kGliFvc, 3900, 3900, "FVC"},
}};

}  // namespace

void display_gold(Canvas& canvas, const ReportInput& input, const Rect& page, bool has_values) {
    const std::int32_t r = right_edge(page);
    const auto& sizes = input.report.report_font_size;

    // The font name stays the one the canvas has.
    canvas.font.size_pt = sizes[8 - 2];
    canvas.font.bold = true;
    canvas.font.colour = kBlack;
    canvas.text_out(r - kTitleDx, kTitleY, "GLI 2012 Regression Equations");

    canvas.font.size_pt = sizes[7 - 2];
    const std::array<const char*, 6> labels = {"Pre", "Post", "Pred", "LLN", "ZSc Pre", "ZSc Post"};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        canvas.text_out(r - kLabelDx, kHeadingY + kRowPitch * static_cast<std::int32_t>(i + 1), labels[i]);
    }
    for (const Column& column : kColumns) canvas.text_out(r - column.heading_dx, kHeadingY, column.heading);

    // The values, where GLI gives them: none for a calibration run, a session without a best pre test or
    // a parameter at an age outside the lookup table.
    canvas.font.bold = false;
    if (!has_values || input.gli == nullptr) return;
    const predicted::gli_block& gli = *input.gli;
    const bool has_post = input.session->best_post_test > 0;
    for (const Column& column : kColumns) {
        const auto p = static_cast<std::size_t>(column.parameter);
        if (!gli.gli_results_valid[p]) continue;
        const std::int32_t x = r - column.value_dx;
        const auto& results = gli.gli_results[p];
        canvas.text_out(x, kHeadingY + kRowPitch * 1, testing::aligned_fixed2(gli.gli_measured_pre[p]));
        if (has_post)
            canvas.text_out(x, kHeadingY + kRowPitch * 2, testing::aligned_fixed2(gli.gli_measured_post[p]));
        canvas.text_out(x, kHeadingY + kRowPitch * 3, testing::aligned_fixed2(results[0]));
        canvas.text_out(x, kHeadingY + kRowPitch * 4, testing::aligned_fixed2(results[1]));
        canvas.text_out(x, kHeadingY + kRowPitch * 5, testing::aligned_fixed2(results[2]));
        if (has_post) canvas.text_out(x, kHeadingY + kRowPitch * 6, testing::aligned_fixed2(results[3]));
    }
}

}  // namespace spiro::report
