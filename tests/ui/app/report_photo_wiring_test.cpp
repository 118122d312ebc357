// The report window in the running program prints the photo the patient window's portrait shows: the
// recalled consultation's picture, or the No-Photo picture where its stored name is shorter than three
// characters.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/workflow_wiring.h"
#include "core/consultation_reader.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "platform/jpeg_encoder.h"
#include "started_shell.h"
#include "ui/patients/patient_window.h"
#include "ui/report/report_window.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

// Fixture for the photo on the printed report: each test puts a small JPEG into a recalled
// consultation's read result and passes it to the patient window. It then presses Print and
// searches the first report page for the picture or the "No Photo" text.
class ReportPhotoWiringTest : public StartedShellTest {
  protected:
    // The report of a recalled consultation whose stored picture carries the name `photo_name`.
    const report::Page& print_with_photo(const std::string& photo_name) {
        // The stored picture is a 20,000-byte zeroed buffer with the JPEG at its start, so the
        // encoded JPEG must not be longer than 20,000 bytes or the copy runs past the buffer.
        core::ConsultationReadResult read;
        read.patient_picture.assign(20'000, 0);
        std::copy(jpeg.begin(), jpeg.end(), read.patient_picture.begin());
        // Only the first jpeg.size() bytes count as the picture, which is why prints_picture can
        // require the printed bytes to equal jpeg exactly rather than the whole buffer.
        read.patient_picture_length = static_cast<std::int32_t>(jpeg.size());
        read.photo_file_name = photo_name;
        // Form16 is looked up by name and cast without a check, so the lookup must return the
        // patient window.
        auto* patient = static_cast<patients::PatientWindow*>(shell->window("Form16"));
        patient->show_recalled(read);
        // Recall mode, a selected patient and a consultation path make Print show the report; in
        // testing mode Print only warns "Save first then print.", as the print wiring test checks.
        ws.core->store.work_mode = core::WorkMode::recall;
        ws.core->store.patient_selected = 1;
        ws.core->store.consultation_path = "recalled.spi";
        ws.session->last_name = "Smith";
        shell->workflow()->press("SpeedButton22");
        report = dynamic_cast<report::ReportWindow*>(shell->window("Form20"));
        EXPECT_TRUE(report->isVisible());
        // The page is returned by reference into the report window's document, not copied.
        return report->document().pages.front();
    }
    // Both the position (top at 1750) and the exact bytes must match, so a picture drawn elsewhere
    // or with other bytes does not count.
    bool prints_picture(const report::Page& page) const {
        return std::any_of(page.ops.begin(), page.ops.end(), [&](const report::DrawOp& op) {
            const auto* p = std::get_if<report::PictureOp>(&op);
            return p != nullptr && p->rect.top == 1750 && p->picture->bytes == jpeg;
        });
    }
    static bool prints_no_photo(const report::Page& page) {
        return std::any_of(page.ops.begin(), page.ops.end(), [](const report::DrawOp& op) {
            const auto* t = std::get_if<report::TextOp>(&op);
            return t != nullptr && t->text == "No Photo";
        });
    }

    // An 8 x 12 image of three bytes per pixel, all 0x40, encoded at quality 70; every test prints
    // this same picture.
    std::vector<std::uint8_t> jpeg =
        platform::encode_jpeg({8, 12, std::vector<std::uint8_t>(8 * 12 * 3, 0x40)}, 70).bytes;
    report::ReportWindow* report = nullptr;
};

// "ab" has two characters, one short of the three the header requires, so "No Photo" prints even
// though picture bytes are present.
TEST_F(ReportPhotoWiringTest, AStoredPictureNameOfTwoCharactersPrintsNoPhoto) {
    // An empty jpeg would copy nothing and let the "no picture" expectation pass without testing
    // anything.
    ASSERT_FALSE(jpeg.empty());
    const report::Page& page = print_with_photo("ab");
    EXPECT_TRUE(prints_no_photo(page));
    EXPECT_FALSE(prints_picture(page));
}

// "orvo_small.jpg" has 14 characters, so the stored picture is printed and "No Photo" is not.
TEST_F(ReportPhotoWiringTest, AStoredPictureIsPrinted) {
    const report::Page& page = print_with_photo("orvo_small.jpg");
    EXPECT_TRUE(prints_picture(page));
    EXPECT_FALSE(prints_no_photo(page));
}

}  // namespace
}  // namespace spiro::app
