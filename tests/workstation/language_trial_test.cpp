// The integration window's "Test language.txt" without the window: the data folder's language.txt (and no
// other language file) into the program's texts; a missing file changes nothing, an unreadable one is named.
#include "workstation/language_trial.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "core/core_state.h"
#include "core/ui_texts.h"
#include "support/file_faults.h"
#include "support/temp_folder.h"
#include "workstation/workstation.h"

namespace spiro::workstation {
namespace {

class TestLanguage : public ::testing::Test {
  protected:
    test::TempFolder folder;
    Workstation ws;

    void SetUp() override { ws.core->data_folder = folder.path(); }
    void write(const char* name, const char* text) {
        std::ofstream(folder.path() / name, std::ios::binary) << text;
    }
};

TEST_F(TestLanguage, TheDataFoldersLanguageTxtGivesTheTexts) {
    write("languagefile.txt", "\"Close\" \"Schliessen\"\r\n");  // the settings' language: not this button's
    write("language.txt", "\"Close\" \"Fermer\"\r\n");
    EXPECT_EQ(load_test_language(ws), std::nullopt);
    EXPECT_EQ(ws.texts->txt_close, "Fermer");
}

TEST_F(TestLanguage, AMissingFileChangesNothingAndAnUnreadableOneIsNamed) {
    ws.texts->txt_close = "Sluiten";
    EXPECT_EQ(load_test_language(ws), std::nullopt);
    EXPECT_EQ(ws.texts->txt_close, "Sluiten");

    write("language.txt", "\"Close\" \"Fermer\"\r\n");
    ::chmod((folder.path() / "language.txt").c_str(), 0);
    const test::WithoutFileModeOverride as_any_user;  // the mode binds the superuser too
    ASSERT_TRUE(as_any_user.active());
    EXPECT_EQ(load_test_language(ws), "File access denied");
    EXPECT_EQ(ws.texts->txt_close, "Sluiten");
}

}  // namespace
}  // namespace spiro::workstation
