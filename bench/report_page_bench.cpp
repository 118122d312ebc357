// The report's graph drawers composing one FVC page of five recorded tests (about 3,200 samples each at
// 335 Hz) into a display list, and that page replayed onto a 2480 x 3508 image, the size of a JPEG page.
// Save composes and writes every page of a consultation while the operator waits; goals: composing under
// 20 ms, replaying under 300 ms a page.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdlib>

#include "bench_application.h"
#include "core/settings_codes.h"
#include "core/store_units.h"
#include "platform/jpeg_encoder.h"
#include "report/canvas.h"
#include "report/colours.h"
#include "report/composer.h"
#include "report/curves.h"
#include "report/emf_writer.h"
#include "report/header.h"
#include "report/page_model.h"
#include "report/parameter_table.h"
#include "report/quality_box.h"
#include "report/tilt_chart.h"
#include "ui/report/page_files.h"
#include "ui/report/page_replay.h"

namespace {

// A forced expiration of `fvc` litres after the 480 baseline samples, then an inspiration back.
void record_blow(spiro::core::ses& s, int number, double fvc, double pef, bool post) {
    constexpr int kRate = 335, kBaseline = 480, kOut = 2000, kIn = 700;
    spiro::core::test_record& t = s.test(number);
    const int n = kBaseline + kOut + kIn + 10;
    t.n_samples = n;
    t.ensure_sample_index(n - 1);
    t.post = post ? 1 : 0;
    double litres = 0;
    for (int i = 0; i < n; ++i) {
        double flow = 0;
        if (i >= kBaseline && i < kBaseline + kOut) {
            const double seconds = (i - kBaseline) / double(kRate);
            flow = -pef * std::min(1.0, seconds / 0.08) * std::exp(-seconds * pef / fvc);
        } else if (i >= kBaseline + kOut && i < kBaseline + kOut + kIn) {
            flow = 2.0 * std::sin(M_PI * (i - kBaseline - kOut) / kIn);
        }
        litres -= flow / kRate;
        t.vol_flow[static_cast<std::size_t>(i)] = {spiro::core::units_from_litres(litres),
                                                   spiro::core::units_from_litres_per_second(flow)};
    }
    t.curve_count = 2;
    spiro::core::curve& out = t.curve_at(1);
    out.start_index = kBaseline;
    out.end_index = kBaseline + kOut - 1;
    out.peak = spiro::core::units_from_litres_per_second(-pef);
    out.end_volume = t.vol_flow[static_cast<std::size_t>(out.end_index)].volume;
    out.zero_index = kBaseline + 30;
    spiro::core::curve& in = t.curve_at(2);
    in.start_index = kBaseline + kOut;
    in.end_index = kBaseline + kOut + kIn - 1;
    in.peak = 30;
    in.start_volume = out.end_volume;
    in.end_volume = t.vol_flow[static_cast<std::size_t>(in.end_index)].volume;
    t.best_exp_curve = 1;
    t.best_ins_curve = 2;
}

struct PageInputs {
    spiro::core::ses session;
    spiro::core::sett settings;
    spiro::core::UiTexts texts;
    spiro::predicted::NormBlock norm;
    spiro::predicted::gli_block gli;
    spiro::predicted::InterpretationLines interpretation;
    spiro::report::ReportInput input;

    PageInputs() {
        for (int k = 1; k <= 5; ++k) record_blow(session, k, 3.6 + 0.1 * k, 8 + 0.2 * k, k > 3);
        session.test_count = 5;
        session.best_pre_test = session.best_pre_ins_test = 2;
        session.best_post_test = session.best_post_ins_test = 4;
        session.last_name = "Smith";
        session.exp_coef = {0.05, 2e-4, -1e-7, 1e-10, -2e-14, 0, 0, 0};
        session.ins_coef = {0.045, 1.5e-4, -1e-7, 1e-10, -2e-14, 0, 0, 0};
        settings.spiro_mode = spiro::core::kSpiroModeNormal;
        norm.fvc_pred = 4.5;
        norm.fvc_lln = 3.6;
        norm.pef_pred = 9;
        input.session = &session;
        input.settings = &settings;
        input.texts = &texts;
        input.norm = &norm;
        input.gli = &gli;
        input.interpretation = &interpretation;
    }
};

spiro::report::Document compose(const spiro::report::ReportInput& input) {
    using namespace spiro::report;
    Document document;
    Canvas canvas(document);
    const Rect page = kA4PageBounds;
    draw_page_frames(canvas, page, 0, spiro::core::TestType::fvc);
    draw_table_grid(canvas, page);
    draw_layout(canvas, input, page);
    draw_predicted_curve(canvas, input, page);
    for (int k : {2, 4}) {
        const Colour colour = test_colour(k == 4, 0);
        for (int c : {1, 2}) draw_flow_volume_loop(canvas, input, page, k, c, false, true, colour);
        draw_volume_time_curve(canvas, input, page, k, 1, colour);
        draw_volume_time_drop(canvas, input, page, k, 1, colour);
    }
    for (int k = 1; k <= 5; ++k) {
        for (int c : {1, 2}) {
            draw_flow_volume_loop(canvas, input, page, k, c, true, true, test_colour(k > 3, 0));
            draw_flow_volume_loop(canvas, input, page, k, c, false, false, test_colour(k > 3, 0));
        }
    }
    for (int k : {2, 4}) {
        draw_flow_time_inset(canvas, input, page, k, 1, test_colour(k == 4, 0));
        draw_quality_box(canvas, input, page, k, 1, test_colour(k == 4, 0));
    }
    draw_calibration_box(canvas, input, page);
    draw_parameter_table(canvas, input, page);
    return document;
}

void BM_ReportPageCompose(benchmark::State& state) {
    PageInputs inputs;
    for (auto _ : state) {
        spiro::report::Document document = compose(inputs.input);
        benchmark::DoNotOptimize(document.pages.front().ops.data());
    }
}
BENCHMARK(BM_ReportPageCompose)->Unit(benchmark::kMillisecond);

void BM_ReportPageReplayJpegSize(benchmark::State& state) {
    spiro::bench::application();
    PageInputs inputs;
    const spiro::report::Document document = compose(inputs.input);
    for (auto _ : state) {
        // The whole page's picture and replay (page_image); page_jpeg draws the same pixels band by band
        // into a strip the encoder reads as it goes.
        const QImage image = spiro::report::page_image(document.pages.front());
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ReportPageReplayJpegSize)->Unit(benchmark::kMillisecond);

// The composer's whole FVC report of ten recorded tests (frames, furniture, header, graphs, every test's
// loops and tiles, boxes, GLI block and table) into the display list. Goal: under 10 ms a page.
void BM_ReportComposeFvcTenTests(benchmark::State& state) {
    PageInputs inputs;
    for (int k = 6; k <= 10; ++k) record_blow(inputs.session, k, 3.6 + 0.1 * k, 8 + 0.2 * k, k > 7);
    inputs.session.test_count = 10;
    inputs.session.channel_flag = 0;
    inputs.input.gli_values = true;
    for (auto _ : state) {
        spiro::report::ReportDocument report =
            spiro::report::compose(inputs.input, spiro::report::ReportKind::consultation);
        benchmark::DoNotOptimize(report.document.pages.front().ops.data());
    }
}
BENCHMARK(BM_ReportComposeFvcTenTests)->Unit(benchmark::kMillisecond);

// Page files as Save writes them. Goals: the JPEG page as the export makes it (`page_jpeg`: a fresh strip
// each time, the page replayed into it band by band, and the encode) at most 1.3x the bare encode of the
// same pixels from a picture already in memory (BM_JpegEncodeBare, run beside it, same encoder options);
// the metafile page under 10 ms. Compare the ratio of the two in one run: the machine's load moves both
// alike.
void BM_ReportJpegPage(benchmark::State& state) {
    spiro::bench::application();
    PageInputs inputs;
    const spiro::report::Document document = compose(inputs.input);
    for (auto _ : state) {
        const auto jpeg = spiro::report::page_jpeg(document.pages.front());
        benchmark::DoNotOptimize(jpeg.bytes.data());
    }
}
BENCHMARK(BM_ReportJpegPage)->Unit(benchmark::kMillisecond);

void BM_JpegEncodeBare(benchmark::State& state) {
    spiro::bench::application();
    PageInputs inputs;
    const QImage image = spiro::report::page_image(compose(inputs.input).pages.front());
    for (auto _ : state) {
        const auto jpeg = spiro::platform::encode_jpeg_rows(
            image.width(), image.height(), [&](int y) { return image.constScanLine(y); },
            {spiro::report::kJpegPageQuality, spiro::platform::PixelLayout::bgrx, true,
             spiro::report::kJpegPageDotsPerInch});
        benchmark::DoNotOptimize(jpeg.bytes.data());
    }
}
BENCHMARK(BM_JpegEncodeBare)->Unit(benchmark::kMillisecond);

void BM_ReportEmfPage(benchmark::State& state) {
    PageInputs inputs;
    const spiro::report::Document document = compose(inputs.input);
    for (auto _ : state) {
        const auto emf = spiro::report::page_to_emf(document.pages.front(), spiro::report::kA4PageBounds);
        benchmark::DoNotOptimize(emf.data());
    }
}
BENCHMARK(BM_ReportEmfPage)->Unit(benchmark::kMillisecond);

}  // namespace
