// The photo the report prints: the consultation's picture only where the patient window's portrait shows
// one. A stored picture name of fewer than three characters, or bytes that are no picture, print the
// No-Photo picture instead; batch printing follows the same rule for each consultation it prints.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/core_state.h"
#include "core/settings_record.h"
#include "platform/jpeg_encoder.h"
#include "report/composer.h"
#include "report/display_list_queries.h"
#include "report/report_file_fixture.h"
#include "support/temp_folder.h"
#include "workstation/batch_report.h"
#include "workstation/session_report.h"
#include "workstation/workstation.h"

namespace spiro::workstation {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> small_jpeg() {
    platform::RgbPicture picture{8, 12, std::vector<std::uint8_t>(8 * 12 * 3, 0x80)};
    const platform::JpegBytes encoded = platform::encode_jpeg(picture, 70);
    EXPECT_TRUE(encoded.ok()) << encoded.error;
    return encoded.bytes;
}

TEST(ReportPhoto, OnlyAPictureThePortraitShowsIsPrinted) {
    const std::vector<std::uint8_t> jpeg = small_jpeg();
    std::vector<std::uint8_t> area(20'000, 0);  // the consultation file's picture area
    std::copy(jpeg.begin(), jpeg.end(), area.begin());
    const auto length = static_cast<std::int32_t>(jpeg.size());
    const std::vector<std::uint8_t> junk(100, 0x11);
    struct Case {
        const char* name;
        const std::vector<std::uint8_t>* picture;
        std::int32_t length;
        bool printed;
    } cases[] = {
        {"", &area, length, false},                // no name: "No Photo", whatever the area holds
        {"ab", &area, length, false},              // two characters: still "No Photo"
        {"abc", &area, length, true},              // three characters name a picture
        {"orvo_small.jpg", &area, length, true},   // the name a chosen picture is stored under
        {"orvo_small.jpg", &area, 0, false},       // nothing stored
        {"orvo_small.jpg", &junk, 100, false},     // bytes that are no picture: the portrait shows none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.length));
        const auto photo = report_photo(c.name, *c.picture, c.length);
        ASSERT_EQ(photo != nullptr, c.printed);
        if (photo) {
            EXPECT_EQ(photo->bytes, jpeg);  // the used bytes only
        }
    }
}

// Batch printing: two consultations, one whose picture is stored under the name "x" (fewer than three
// characters) and one under a picture's name; each report prints what that patient's portrait shows.
TEST(ReportPhoto, BatchPrintingPrintsEachConsultationsPortrait) {
    test::TempFolder folder;
    const fs::path tests = folder / "tests";
    fs::create_directories(tests);
    auto ws = std::make_unique<Workstation>();
    ws->settings->tests_folder = tests.string();
    ws->core->data_folder = folder.path();
    const std::vector<std::uint8_t> jpeg = small_jpeg();
    const auto with_picture = [&](const std::string& name) {
        return [&jpeg, name](core::ConsultationWriteInputs& in) {
            in.patient_picture = jpeg;
            in.patient_picture_length = static_cast<std::int32_t>(jpeg.size());
            in.photo_file_name = name;
        };
    };
    test::save_blown_consultation(tests, tests / "Adams.spi", 1, 2, 0, "Adams", "Report of Adams",
                                  with_picture("x"));
    test::save_blown_consultation(tests, tests / "Brown.spi", 1, 2, 0, "Brown", "Report of Brown",
                                  with_picture("orvo_small.jpg"));
    patients::SearchCriteria criteria;
    criteria.override_all = true;
    const BatchResult batch = compose_batch(*ws, criteria);
    ASSERT_FALSE(batch.error) << *batch.error;
    ASSERT_EQ(batch.reports, 2);
    const int R = 21000 - 1200;  // the A4 page's right edge less the right margin
    const report::Rect photo_box{R - 1700, 1750, R - 100, 3900};
    int no_photo_pages = 0, photo_pages = 0;
    for (const report::Page& page : batch.document.document.pages) {
        std::string owner;
        for (const report::TextOp& t : test::texts_of(page)) {
            if (t.text == "Report of Adams" || t.text == "Report of Brown") owner = t.text;
        }
        const auto pictures = test::ops_of<report::PictureOp>(page);
        const bool photo = std::any_of(pictures.begin(), pictures.end(), [&](const report::PictureOp& p) {
            return p.rect == photo_box && p.picture->bytes == jpeg;
        });
        const auto texts = test::texts_of(page);
        const bool no_photo = std::any_of(texts.begin(), texts.end(),
                                          [](const report::TextOp& t) { return t.text == "No Photo"; });
        if (owner == "Report of Adams") {
            EXPECT_TRUE(no_photo);
            EXPECT_FALSE(photo);
            ++no_photo_pages;
        } else if (owner == "Report of Brown") {
            EXPECT_TRUE(photo);
            EXPECT_FALSE(no_photo);
            ++photo_pages;
        }
    }
    EXPECT_EQ(no_photo_pages, 1);
    EXPECT_EQ(photo_pages, 1);
}

}  // namespace
}  // namespace spiro::workstation
