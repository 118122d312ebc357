#include "report/emf_writer.h"

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <tuple>

#include "display_list_queries.h"
#include "emf_reader.h"
#include "platform/cp1252.h"
#include "platform/jpeg_encoder.h"
#include "report/composer.h"
#include "report/page_model.h"
#include "report_fixture.h"
#include "testing/analysis_fixture.h"

namespace spiro::report {
namespace {

// The first 24 bytes of a PNG file of 40 x 20 pixels: signature, IHDR length and type, width, height.
std::shared_ptr<Picture> png_header_40x20() {
    auto p = std::make_shared<Picture>();
    p->bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13,
                'I',  'H', 'D', 'R', 0,    0,    0,    40,   0, 0, 0, 20};
    return p;
}

std::shared_ptr<Picture> jpeg_2x2() {
    const std::uint8_t rgb[6] = {255, 0, 0, 0, 0, 255};
    auto p = std::make_shared<Picture>();
    p->bytes =
        platform::encode_jpeg_rows(2, 2, [&](int) { return rgb; }, {80, platform::PixelLayout::rgb, true})
            .bytes;
    return p;
}

class EmfWriterTest : public ::testing::Test, protected test::ReportFixture {
  protected:
    EmfWriterTest() {
        session.last_name = "M\xFCller";  // u with diaeresis in Windows-1252
        for (int k : {2, 4}) {
            testing::fixture::record(session, k, 60, [](int i) {
                return core::vol_flow_point{double(i), -10.0};
            });
            session.test(k).curve_at(1).start_index = 5;
            session.test(k).curve_at(1).end_index = 50;
            session.test(k).curve_at(1).peak = -10;
        }
        input.current_consultation = "/data/M\xC3\xBCller.spi";  // the path as on disk (UTF-8)
        input.patient_picture = jpeg_2x2();
        input.logo_left = png_header_40x20();
        input.logo_right = std::make_shared<Picture>(Picture{{1, 2, 3}});  // no format the writer can embed
    }
};

std::u16string utf16(const std::string& cp1252) {
    return QString::fromStdString(platform::cp1252_to_utf8(cp1252)).toStdU16String();
}

TEST_F(EmfWriterTest, RoundTripKeepsEveryTextWithItsPositionAndEveryDrawingAsVectorRecords) {
    const Page page = compose(input, ReportKind::consultation).document.pages.front();
    const test::EmfFile emf = test::read_emf(page_to_emf(page, kA4PageBounds));
    ASSERT_TRUE(emf.valid) << emf.problem;
    EXPECT_EQ(std::vector<std::int32_t>(emf.frame, emf.frame + 4),
              (std::vector<std::int32_t>{0, 0, 21000, 29700}));
    EXPECT_EQ(emf.header_records, emf.types.size());

    std::vector<std::tuple<int, int, std::u16string>> expected, written;
    for (const TextOp& t : test::texts_of(page)) expected.emplace_back(t.at.x, t.at.y, utf16(t.text));
    for (const test::EmfText& t : emf.texts) written.emplace_back(t.x, t.y, t.text);
    EXPECT_EQ(written, expected);
    const auto has = [&](const std::u16string& text) {
        return std::any_of(written.begin(), written.end(),
                           [&](const auto& w) { return std::get<2>(w) == text; });
    };
    EXPECT_TRUE(has(u"Flow vs Volume"));         // a section title
    EXPECT_TRUE(has(u"/data/M\u00fcller.spi"));  // the footer, with its u umlaut

    // One line-to per line, one rectangle per filled rectangle, the ellipses and rounded rectangles as such.
    const auto fills = test::ops_of<FillRectOp>(page);
    EXPECT_EQ(emf.count(emr::kLineTo), static_cast<int>(test::ops_of<LineOp>(page).size()));
    EXPECT_EQ(emf.count(emr::kRectangle),
              std::count_if(fills.begin(), fills.end(), [](const FillRectOp& f) { return !f.brush.hollow; }));
    EXPECT_EQ(emf.count(emr::kEllipse), static_cast<int>(test::ops_of<EllipseOp>(page).size()));
    EXPECT_EQ(emf.count(emr::kRoundRect), static_cast<int>(test::ops_of<RoundRectOp>(page).size()));
    // The photo (JPEG) and the left logo (PNG) embedded as they are; the right logo's bytes are no picture.
    EXPECT_EQ(emf.bitmap_compressions, (std::vector<std::uint32_t>{4, 5}));
    EXPECT_GT(emf.count(emr::kLineTo), 100);
}

TEST(EmfWriter, EmptyPageIsAValidFileOfHeaderAndEnd) {
    const std::vector<std::uint8_t> bytes = page_to_emf(Page{}, kA4PageBounds);
    const test::EmfFile emf = test::read_emf(bytes);
    ASSERT_TRUE(emf.valid) << emf.problem;
    EXPECT_EQ(emf.header_bytes, bytes.size());
    EXPECT_TRUE(emf.texts.empty());
    EXPECT_EQ(emf.count(emr::kLineTo), 0);
}

}  // namespace
}  // namespace spiro::report
