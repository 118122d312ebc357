// The integration window offscreen: its captions from the text table (and from a language file through its
// button), and its refusal to load the settings over unsaved tests.
#include "ui/patients/integration_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <fstream>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/ui_texts.h"
#include "support/temp_folder.h"
#include "support/window_test.h"
#include "workstation/workstation.h"

namespace spiro::patients {
namespace {

class IntegrationWindowTest : public test::WindowTest {
  protected:
    IntegrationWindowTest() { ws->core->data_folder = folder.path(); }
    void write_language_file(const std::string& text) {
        std::ofstream(folder / "language.txt", std::ios::binary) << text;
    }
    QLabel* label(int n) { return window.findChild<QLabel*>(QStringLiteral("Label%1").arg(n)); }

    test::TempFolder folder;
    IntegrationWindow window{context};
};

// The English key of each row's caption, in the order of the flags.
const char* const kRowKeys[] = {"Last Name", "First Name", "Patient ID", "Telephone", "Gender", "Ethnic",
                                "Date of Birth", "Reference", "Patient Background", "Height", "Weight",
                                "Smoking", "Illness", "Company", "Department", "Industry", "Occupation",
                                "Medication"};

TEST_F(IntegrationWindowTest, EveryRowCaptionComesFromTheTextTableAndTheLanguageButtonTranslatesThem) {
    for (int n = 1; n <= 18; ++n) EXPECT_EQ(label(n)->text(), kRowKeys[n - 1]) << n;
    std::string file;
    for (const char* key : kRowKeys) file += std::string("\"") + key + "\" \"<" + key + ">\"\r\n";
    file += "\"Patient Record\" \"<Patient Record>\"\r\n";
    write_language_file(file);
    window.findChild<QPushButton*>("Button1")->click();
    for (int n = 1; n <= 18; ++n)
        EXPECT_EQ(label(n)->text(), QString("<%1>").arg(kRowKeys[n - 1])) << n;
    EXPECT_EQ(window.findChild<QGroupBox*>("GroupBox1")->title(), "<Patient Record>");
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(IntegrationWindowTest, WithoutLanguageTxtTheButtonChangesNothingAndSaysNothing) {
    window.load_test_language();
    // A loaded file, even an empty one, would turn "Select_all" into its key "Select all".
    EXPECT_EQ(ws->texts->txt_select_all, "Select_all");
    EXPECT_EQ(label(10)->text(), "Height");
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(IntegrationWindowTest, MenuRefusesWhileRecordedTestsAreUnsavedAndOpensOtherwise) {
    ws->core->store.work_mode = core::WorkMode::testing;
    ws->session->test_count = 1;
    window.open_from_menu();
    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "Unable to change settings while test in progress.");
    ws->session->test_count = 0;
    window.open_from_menu();
    EXPECT_TRUE(window.isVisible());
    window.hide();
    ws->core->store.work_mode = core::WorkMode::recall;  // a recalled consultation is stored already
    ws->session->test_count = 3;
    window.open_from_menu();
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace spiro::patients
