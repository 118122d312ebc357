/*
 * Checks the report window's page files. A composed consultation page saved as JPEG is decoded
 * back through libjpeg to check its size, density, quantisation tables and the colours of its
 * bands. Multi-page documents are exported as EMF and JPEG, one file per page, named from the
 * current consultation's file with a Test or Trend suffix. The Save step writes every page, or
 * shows one message naming the file it could not write. The fixture sets the consultation and the
 * reports folder that the window's page naming reads, and `decode` and `near` let the checks
 * tolerate the colour shifts JPEG compression brings.
 */
#include "ui/report/page_files.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <csetjmp>
#include <fstream>
#include <memory>

extern "C" {
#include <jpeglib.h>
}

#include "core/atomic_file.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "report/canvas.h"
#include "report/composer.h"
#include "report/emf_reader.h"
#include "report/page_model.h"
#include "report/report_state.h"
#include "support/temp_folder.h"
#include "support/window_test.h"
#include "ui/report/report_window.h"
#include "workstation/workstation.h"

namespace spiro::report {
namespace {

// What a JPEG file holds, read back through libjpeg: size, components, the first two entries of the
// luminance and chrominance quantisation tables, and the RGB pixels.
struct DecodedJpeg {
    int width = 0, height = 0, components = 0;
    int luma0 = 0, luma1 = 0, chroma0 = 0;
    int density_unit = 0, x_density = 0, y_density = 0;  // JFIF header
    std::vector<std::uint8_t> rgb;
    // Rows are packed at width × 3 bytes, so pixel (1145, 2716) of a 2480-wide page starts at byte
    // (2716 × 2480 + 1145) × 3.
    std::array<int, 3> at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

DecodedJpeg decode(const std::filesystem::path& file) {
    const auto bytes = core::read_whole_file(file).value();
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    // libjpeg's standard error handler ends the process on a fatal error, so a corrupt file stops
    // the run instead of returning a partial result.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), bytes.size());
    jpeg_read_header(&info, TRUE);
    DecodedJpeg d;
    // The tables are set once the header is read, before decompression starts; slot 0 holds the
    // luminance table and slot 1 the chrominance one, as the encoder wrote them.
    d.luma0 = info.quant_tbl_ptrs[0]->quantval[0];
    d.luma1 = info.quant_tbl_ptrs[0]->quantval[1];
    d.chroma0 = info.quant_tbl_ptrs[1]->quantval[0];
    d.components = info.num_components;
    d.density_unit = info.density_unit;
    d.x_density = info.X_density;
    d.y_density = info.Y_density;
    // Asking for RGB output makes libjpeg convert from the file's colour space, so `rgb` always
    // holds three bytes per pixel.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    d.width = static_cast<int>(info.output_width);
    d.height = static_cast<int>(info.output_height);
    d.rgb.resize(static_cast<std::size_t>(d.width) * d.height * 3);
    // Each pass decodes one scanline straight into its row of `rgb`, and `output_scanline`
    // advances by the rows read, which ends the loop.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = d.rgb.data() + static_cast<std::size_t>(info.output_scanline) * d.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return d;
}

// A tolerance of 8 per channel absorbs JPEG rounding, so that pale colours such as 240 still
// match.
bool near(std::array<int, 3> pixel, std::array<int, 3> colour, int tolerance = 8) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(pixel[i] - colour[i]) > tolerance) return false;
    }
    return true;
}

class PageFilesTest : public test::WindowTest {
  protected:
    // A consultation file named "Smith Anna.spi" gives the page files the base "Smith Anna", and
    // they are written into the temporary folder.
    PageFilesTest() {
        ws->session->last_name = "Smith";
        ws->session->patient_id = "A12";
        ws->core->store.current_consultation = (folder / "Smith Anna.spi").string();
        ws->settings->reports_folder = folder.path().string();
    }

    // A document of `pages` pages, each with its number as a text (and the bands' first rectangle).
    static Document numbered(int pages) {
        Document d;
        Canvas canvas(d);
        for (int p = 1; p <= pages; ++p) {
            // The first text goes on the canvas's starting page, so a new page is opened only from
            // the second page on.
            if (p > 1) canvas.new_page();
            canvas.text_out(1000, 1000, "page " + std::to_string(p));
        }
        return d;
    }

    test::TempFolder folder;
};

TEST_F(PageFilesTest, JpegPageIsA4At300DpiQuality80WithTheBandsWhereThePageModelPutsThem) {
    core::ses empty;
    empty.last_name = "Smith";
    core::sett settings;
    core::UiTexts texts;
    ReportInput input;
    input.session = &empty;
    input.settings = &settings;
    input.texts = &texts;
    const ReportValues values;
    use_values(input, values);
    const Document document = compose(input, ReportKind::consultation).document;
    const auto file = folder / "page.jpg";

    // Pages are numbered from 1. This document has one page, so both 0 and 2 are refused and leave
    // no file behind.
    for (const int page : {0, 2}) {
        EXPECT_FALSE(save_preview_page_as_jpeg(document, page, file).has_value());
        EXPECT_FALSE(std::filesystem::exists(file)) << page;
    }
    ASSERT_FALSE(save_preview_page_as_jpeg(document, 1, file).has_value());
    const DecodedJpeg jpeg = decode(file);
    // 2480 × 3508 pixels is A4, 210 × 297 mm, at 300 dots per inch.
    EXPECT_EQ(jpeg.width, 2480);
    EXPECT_EQ(jpeg.height, 3508);
    EXPECT_EQ(jpeg.components, 3);
    // JFIF density unit 1 is dots per inch: 2480 pixels / 300 dpi = 8.27 in = 210 mm wide.
    EXPECT_EQ(jpeg.density_unit, 1);
    EXPECT_EQ(jpeg.x_density, 300);
    EXPECT_EQ(jpeg.y_density, 300);
    // Quality 80 scales the standard tables by 200 - 2 x 80 = 40 %: (16 x 40 + 50) / 100 = 6,
    // (11 x 40 + 50) / 100 = 4, chrominance (17 x 40 + 50) / 100 = 7.
    EXPECT_EQ(jpeg.luma0, 6);
    EXPECT_EQ(jpeg.luma1, 4);
    EXPECT_EQ(jpeg.chroma0, 7);
    // White margin; the pale yellow band at (9700, 23000) and the pale blue one at (9700, 25000): x 9700 of
    // 21000 is pixel 1145, y 23000 and 25000 of 29700 are pixels 2716 and 2952.
    EXPECT_TRUE(near(jpeg.at(20, 20), {255, 255, 255}));
    EXPECT_TRUE(near(jpeg.at(1145, 2716), {255, 255, 240}));
    EXPECT_TRUE(near(jpeg.at(1145, 2952), {240, 240, 255}));
}

TEST_F(PageFilesTest, ExportsNameEveryPageAndReplaceOlderFiles) {
    const Document three = numbered(3);
    // An older file already under the first EMF name shows that the export replaces it: its text
    // must read "page 1" afterwards.
    ASSERT_FALSE(core::write_file_atomically(folder / "Smith AnnaTest1.emf", {'o', 'l', 'd'}).has_value());
    report::ReportWindow window(context);
    const workstation::PageNaming naming = window.page_naming();
    ASSERT_FALSE(page_emf_export(three, naming).has_value());
    ASSERT_FALSE(page_jpeg_export(three, naming).has_value());
    for (int p = 1; p <= 3; ++p) {
        const auto emf = test::read_emf(
            core::read_whole_file(folder / ("Smith AnnaTest" + std::to_string(p) + ".emf")).value());
        ASSERT_TRUE(emf.valid) << p << ": " << emf.problem;
        ASSERT_EQ(emf.texts.size(), 1u);
        EXPECT_EQ(emf.texts[0].text, u"page " + std::u16string(1, char16_t(u'0' + p)));
        EXPECT_EQ(decode(folder / ("Smith Anna" + std::to_string(p) + ".jpg")).width, 2480);
    }

    // A trend document writes only its Trend names.
    ws->report->print_from_patients = 1;
    // A fresh folder, so that a Test-named file found there could only have come from this trend
    // export.
    const test::TempFolder trend_folder;
    ws->settings->reports_folder = trend_folder.path().string();
    ASSERT_FALSE(page_emf_export(three, window.page_naming()).has_value());
    // The JPEG export here takes a one-page document, so only Trend1.jpg is expected.
    ASSERT_FALSE(page_jpeg_export(numbered(1), window.page_naming()).has_value());
    EXPECT_TRUE(std::filesystem::exists(trend_folder / "Smith AnnaTrend3.emf"));
    EXPECT_TRUE(std::filesystem::exists(trend_folder / "Smith AnnaTrend1.jpg"));
    EXPECT_FALSE(std::filesystem::exists(trend_folder / "Smith AnnaTest1.emf"));
    EXPECT_FALSE(std::filesystem::exists(trend_folder / "Smith Anna1.jpg"));
}

TEST_F(PageFilesTest, ReportStepOfSaveWritesEveryPageOrShowsOneMessage) {
    ws->session->test_count = 0;
    // With these settings the composed report has two pages, which the check below confirms before
    // counting four files.
    ws->settings->second_page = 1;
    report::ReportWindow window(context);
    ASSERT_TRUE(save_report_pages(window, context, nullptr, "Normal"));
    EXPECT_EQ(window.document().pages.size(), 2u);
    for (const std::string name :
         {"Smith AnnaTest1.emf", "Smith AnnaTest2.emf", "Smith Anna1.jpg", "Smith Anna2.jpg"}) {
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    }
    EXPECT_EQ(ws->report->report_built, 1);
    EXPECT_TRUE(messages.shown().empty());

    // A reports folder that cannot take files (a regular file stands there): one error naming the file.
    std::ofstream(folder / "blocked") << "x";
    // A regular file standing as the reports folder makes the write fail, so Save returns false
    // and shows exactly one message, naming Smith AnnaTest1.emf.
    ws->settings->reports_folder = (folder / "blocked").string();
    EXPECT_FALSE(save_report_pages(window, context, nullptr, "Normal"));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_NE(messages.shown()[0].text.find("Smith AnnaTest1.emf"), std::string::npos)
        << messages.shown()[0].text;
}

}  // namespace
}  // namespace spiro::report
