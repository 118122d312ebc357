#include "report/quality_box.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/number_text.h"
#include "device/flow_conversion.h"
#include "report/colours.h"
#include "report/graph_geometry.h"
#include "report/page_model.h"
#include "report/text_fit.h"
#include "report/trial_access.h"
#include "testing/aligned_number_text.h"
#include "testing/repeatability.h"
#include "testing/spiro_mode.h"

namespace spiro::report {

namespace {

constexpr std::int32_t kQualityThinPen = 10;
constexpr double kDegreesPerRadian = 57.295;
constexpr double kSlopeLength = 200;   // samples along the back-extrapolation line
constexpr double kQualityTimeScale = 2.95;    // volume-time graph, per sample
constexpr double kVolumeScale = 16.5;  // volume-time graph, per 1/30 L
constexpr double kLevelScale = 500;    // volume-time graph, per litre
constexpr std::int32_t kQualityVolumeTimeY = 21300;
constexpr double kFullSecondWindow = 330;  // an end window of more samples covers a whole second

constexpr std::int32_t kCalibrationAxisY = 16000;
constexpr double kCalibrationFlowScale = 50;  // per L/s
constexpr std::int32_t kCountScale = 5;       // per raw count
constexpr int kLastCount = 500;
constexpr double kFlowLimit = 20;  // L/s: a curve stops after its first point above

// A coefficient rounded to six significant digits, in the general format ("-4.82442E-5").
std::string coefficient_text(double value) {
    if (!std::isfinite(value)) return core::format_general(value);
    char rounded[32];
    std::snprintf(rounded, sizeof rounded, "%.6g", value);
    return core::format_general(std::strtod(rounded, nullptr));
}

}  // namespace

void draw_quality_box(Canvas& canvas, const ReportInput& input, const Rect& page, std::int32_t test,
                      std::int32_t curve, Colour colour) {
    const core::curve* c = trial_of(*input.session, test, curve);
    if (!c) return;
    const core::ses& s = *input.session;
    const core::UiTexts& t = *input.texts;
    const ReportState& state = input.report;
    const std::int32_t l = left_edge(page);

    canvas.pen.colour = colour;
    canvas.pen.width = kQualityThinPen;
    const double theta = c->slope_angle / kDegreesPerRadian;
    const double sx = kQualityTimeScale * c->slope_x;
    const double sy = kVolumeScale * c->slope_y;
    const double ex = kQualityTimeScale * (c->slope_x + kSlopeLength * std::cos(theta));
    const double ey = kVolumeScale * (c->slope_y + kSlopeLength * std::sin(theta));

    canvas.font = report_font(state, 8, true, kBlack);
    canvas.text_out(l + 2500, 18500, "[80ms " + t.txt_slope + "]");
    canvas.text_out(l + 4500, 18500, t.txt_pre);
    canvas.text_out(l + 5500, 18500, t.txt_post);
    canvas.text_out(l + 6500, 18500, t.txt_optimal);
    canvas.text_out(l + 100, 17500, t.txt_extrap_slope);

    canvas.font = report_font(state, 8, false, kBlack);
    struct Row {
        std::int32_t y;
        std::string label;
        const char* optimal;
        double value;
    };
    const std::array<Row, 6> rows = {{
        {18850, t.txt_fet100_pct, ">6.00", c->fet},
        {19200, t.txt_total + t.txt_t_s, nullptr, c->exp_time},
        {19550, t.txt_extrap + t.txt_v_pct, "<5.00", c->bev_percent},
        {19900, t.txt_extrap + t.txt_v_l, "<0.15", c->bev},
        {20250, t.txt_peak + t.txt_t_s, "<0.12", c->time_to_peak},
        {20600, c->end_window > kFullSecondWindow ? "End" : "End (<1)", "<0.025", c->end_volume_change},
    }};
    const std::int32_t value_x = test_of(s, test)->post == 1 ? l + 5400 : l + 4100;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const Row& row = rows[k];
        canvas.text_out(l + 2500, row.y, row.label);
        if (row.optimal) canvas.text_out(l + 6450, row.y, row.optimal);
        canvas.text_out(
            value_x, row.y,
            k + 1 < rows.size() ? testing::aligned_fixed2(row.value) : testing::aligned_fixed4(row.value));
    }

    // The spread of the two best values of each series; a series of fewer than two tests has none.
    const auto two_best = [&](std::int32_t y, const std::string& phase, const std::string& parameter,
                              double max, double second) {
        canvas.text_out(l + 10100, y, phase + " " + parameter + " (2 " + t.txt_best + ")");
        if (const std::optional<double> difference = testing::repeatability_difference(max, second))
            canvas.text_out(l + 12300, y, ": " + testing::aligned_fixed2(*difference));
    };
    const std::int32_t mode = input.settings->spiro_mode;
    if (mode == testing::kSpiroModeNormal) {
        two_best(4600, t.txt_pre, t.txt_fvc, s.rep_fvc_pre_max, s.rep_fvc_pre_second);
        two_best(4950, t.txt_pre, t.txt_fev1, s.rep_fev1_pre_max, s.rep_fev1_pre_second);
        two_best(5300, t.txt_post, t.txt_fvc, s.rep_fvc_post_max, s.rep_fvc_post_second);
        two_best(5650, t.txt_post, t.txt_fev1, s.rep_fev1_post_max, s.rep_fev1_post_second);
    } else if (mode == testing::kSpiroModePcp) {
        two_best(4600, t.txt_pre, t.txt_fev1, s.rep_fev1_pre_max, s.rep_fev1_pre_second);
        two_best(4950, t.txt_post, t.txt_fev1, s.rep_fev1_post_max, s.rep_fev1_post_second);
    }

    // The extrapolated volume's level and the back-extrapolation line in the volume-time graph.
    canvas.font.colour = kBlack;
    canvas.pen.colour = colour;
    const std::int32_t level = kQualityVolumeTimeY - round_half_up(kLevelScale * c->bev);
    canvas.move_to(l, level);
    canvas.line_to(l + 1500, level);
    canvas.move_to(l + round_half_up(sx), kQualityVolumeTimeY - round_half_up(sy));
    canvas.line_to(l + round_half_up(ex), kQualityVolumeTimeY - round_half_up(ey));
}

namespace {

// The calibration box's curves, kept segment by segment, and its grey texts: each text stands at its own
// place, in its column, and where a curve passes through its line (1.25 em high) that line, 25 wider on
// every side, is cleared to white first, so that the curve runs under the text instead of through it. The
// bands are all filled before any text is written, so that no band covers a text of a row beside it.
constexpr std::int32_t kCalibrationRowPitch = 150;
constexpr std::int32_t kBandMargin = 25;

class CalibrationRoom {
  public:
    // The canvas's line to `to`, its box kept.
    void line_to(Canvas& canvas, Point to) {
        curve_.push_back(
            {std::min(at_.x, to.x), std::min(at_.y, to.y), std::max(at_.x, to.x), std::max(at_.y, to.y)});
        canvas.line_to(to.x, to.y);
        at_ = to;
    }
    void move_to(Canvas& canvas, Point to) {
        canvas.move_to(to.x, to.y);
        at_ = to;
    }

    // A text to write at `at` by write_texts.
    void add_text(Point at, std::string text) { texts_.push_back({at, std::move(text)}); }

    // The white bands under the texts that a curve passes, then the texts, in the canvas's font.
    void write_texts(Canvas& canvas) const {
        const double pt = canvas.font.size_pt;
        const Brush brush = canvas.brush;
        canvas.brush = Brush{kWhite, false};
        for (const auto& [at, text] : texts_) {
            const Rect band = band_of(at, text, pt);
            if (std::any_of(curve_.begin(), curve_.end(), [&](const Rect& c) { return overlap(band, c); }))
                canvas.fill_rect(band);
        }
        canvas.brush = brush;
        for (const auto& [at, text] : texts_) canvas.text_out(at.x, at.y, text);
    }

  private:
    // The text's line (its estimated width, 1.25 em high) and the margin round it.
    static Rect band_of(Point at, const std::string& text, double pt) {
        const auto width = static_cast<std::int32_t>(std::ceil(estimated_text_width(text, pt)));
        const auto height = static_cast<std::int32_t>(std::ceil(em_units(pt) * 1.25));
        return {at.x - kBandMargin, at.y - kBandMargin, at.x + width + kBandMargin,
                at.y + height + kBandMargin};
    }
    static bool overlap(const Rect& a, const Rect& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    }

    Point at_{};
    std::vector<Rect> curve_;
    std::vector<std::pair<Point, std::string>> texts_;
};

}  // namespace

void draw_calibration_box(Canvas& canvas, const ReportInput& input, const Rect& page) {
    const core::ses& s = *input.session;
    const core::UiTexts& t = *input.texts;
    const std::int32_t r = right_edge(page);
    CalibrationRoom room;

    canvas.move_to(r - 3000, kCalibrationAxisY);
    canvas.line_to(r - 400, kCalibrationAxisY);

    // Expiratory curve, upward, while its points stay above the axis and at most 20 L/s.
    double e = device::flow_polynomial(s.exp_coef, 1);
    room.move_to(canvas, {r - 2995, kCalibrationAxisY - trunc_toward_zero(kCalibrationFlowScale * e)});
    for (int x = 1; x <= kLastCount; ++x) {
        if (!(e <= kFlowLimit && trunc_toward_zero(kCalibrationFlowScale * e) > 0)) break;
        e = device::flow_polynomial(s.exp_coef, x);
        room.line_to(canvas, {r - 3000 + kCountScale * x,
                              kCalibrationAxisY - trunc_toward_zero(kCalibrationFlowScale * e)});
    }
    // Inspiratory curve, downward, while at most 20 L/s.
    double i = device::flow_polynomial(s.ins_coef, 1);
    room.move_to(canvas, {r - 2995, kCalibrationAxisY + trunc_toward_zero(kCalibrationFlowScale * i)});
    for (int x = 1; x <= kLastCount; ++x) {
        if (!(i <= kFlowLimit)) break;
        i = device::flow_polynomial(s.ins_coef, x);
        room.line_to(canvas, {r - 3000 + kCountScale * x,
                              kCalibrationAxisY + trunc_toward_zero(kCalibrationFlowScale * i)});
    }

    canvas.font = report_font(input.report, 5, true, kBlack);
    canvas.text_out(r - 2900, 14900, t.txt_calibration + " " + t.txt_polynomial);
    canvas.text_out(r - 1300, 15800, t.txt_expiratory);
    canvas.text_out(r - 1300, 16000, t.txt_inspiratory);
    canvas.text_out(r - 2950, 15500, t.txt_f);
    canvas.text_out(r - 300, 15800, "p");

    // The coefficients in one column at the left of the box, where both curves start, and the conditions
    // at its right. Six significant digits: at 5 points a coefficient of 15 digits ran into the labels and
    // the conditions beside it, and its last digits tell a reader nothing.
    canvas.font = report_font(input.report, 5, false, kGray);
    for (int k = 0; k < 5; ++k) {
        const auto index = static_cast<std::size_t>(k);
        room.add_text({r - 2800, 15100 + kCalibrationRowPitch * k}, coefficient_text(s.exp_coef[index]));
        room.add_text({r - 2800, 16100 + kCalibrationRowPitch * k}, coefficient_text(s.ins_coef[index]));
    }
    room.add_text({r - 1100, 16400}, "P " + std::to_string(s.cal_pressure) + " mmHG");
    room.add_text({r - 1100, 16550}, "T " + std::to_string(s.cal_temp) + " C");
    room.add_text({r - 1100, 16700}, "H " + std::to_string(s.cal_humidity) + " %");
    room.write_texts(canvas);
    canvas.font.colour = kBlack;
}

}  // namespace spiro::report
