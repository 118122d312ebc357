// The patient window's Export page, offscreen: its controls under their names with their first values, the
// criteria they give, Today, and Export to Excel with the program's own overwrite question.
#include "ui/patients/export_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <fstream>
#include <memory>

#include "core/core_state.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "support/temp_folder.h"
#include "support/window_test.h"
#include "ui/patients/patient_window.h"
#include "workstation/workstation.h"

namespace spiro::patients {
namespace {

class ExportPageTest : public test::WindowTest {
  protected:
    ExportPageTest() : WindowTest({2024, 5, 17, 9, 5, 3, 0}) {
        ws->settings->tests_folder = (folder / "tests").string();
        ws->core->data_folder = folder.path();
        std::filesystem::create_directories(folder / "tests");
    }

    test::TempFolder folder;
    PatientWindow window{context};

    template <class T>
    T* control(const char* name) {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

TEST_F(ExportPageTest, ControlsStartWithThePagesValuesAndGiveTheCriteria) {
    for (const char* name : {"ComboBox3", "ComboBox8", "ComboBox9", "ComboBox10", "ComboBox13"})
        EXPECT_TRUE(control<QComboBox>(name)->isEditable()) << name;
    for (const char* name : {"SpeedButton11", "SpeedButton24", "SpeedButton26", "SpeedButton27"})
        control<QToolButton>(name);
    control<QGroupBox>("RadioGroup1");
    window.show();  // showing sets the lists and the To date
    EXPECT_EQ(control<QComboBox>("ComboBox14")->currentText(), "Both");
    EXPECT_EQ(control<QComboBox>("ComboBox15")->currentText(), "All");
    EXPECT_EQ(control<QComboBox>("ComboBox15")->count(), 7);
    EXPECT_EQ(control<QComboBox>("ComboBox16")->currentText(), "2");
    EXPECT_EQ(control<QComboBox>("ComboBox17")->currentText(), "109");
    EXPECT_EQ(control<QComboBox>("ComboBox17")->itemText(109), "110");
    EXPECT_EQ(control<QDateEdit>("JvDateTimePicker2")->date(), QDate(2005, 2, 22));
    EXPECT_EQ(control<QDateEdit>("JvDateTimePicker3")->date(), QDate(2024, 5, 17));
    EXPECT_FALSE(control<QCheckBox>("CheckBox17")->isChecked());

    control<QComboBox>("ComboBox3")->setEditText(QStringLiteral("Mill Ltd"));
    control<QComboBox>("ComboBox14")->setCurrentIndex(1);
    control<QComboBox>("ComboBox15")->setCurrentIndex(3);
    control<QComboBox>("ComboBox16")->setCurrentIndex(17);  // 18
    control<QCheckBox>("CheckBox17")->setChecked(true);
    control<QRadioButton>("RadioGroup1_2")->setChecked(true);
    SearchCriteria c = window.export_page().criteria();
    EXPECT_EQ(c.company, "Mill Ltd");
    EXPECT_EQ(c.department, "");
    EXPECT_EQ(c.gender, 1);
    EXPECT_EQ(c.ethnicity, 3);
    EXPECT_EQ(c.age_from, 18);
    EXPECT_EQ(c.age_to, 109);
    EXPECT_EQ(c.from, (CalendarDay{2005, 2, 22}));
    EXPECT_EQ(c.to, (CalendarDay{2024, 5, 17}));
    EXPECT_TRUE(c.override_all);
    EXPECT_EQ(c.test_type, core::TestType::mvv);

    // Today sets both dates; an age list without a selection cannot be read.
    time.advance(std::chrono::hours(24));
    control<QToolButton>("SpeedButton27")->click();
    control<QComboBox>("ComboBox17")->setCurrentIndex(-1);
    c = window.export_page().criteria();
    EXPECT_EQ(c.from, (CalendarDay{2024, 5, 18}));
    EXPECT_EQ(c.to, (CalendarDay{2024, 5, 18}));
    EXPECT_EQ(c.age_to, std::nullopt);
}

TEST_F(ExportPageTest, AnExistingFileIsReplacedOnlyAfterYes) {
    const auto file = folder / "all.xls";
    std::ofstream(file) << "old";
    messages.answer_next(platform::Answer::No);
    EXPECT_FALSE(window.export_page().export_to(file));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "File: " + file.string() + " exists. Do you wish to overwrite?");
    EXPECT_EQ(std::filesystem::file_size(file), 3u);

    messages.answer_next(platform::Answer::Yes);
    EXPECT_TRUE(window.export_page().export_to(file));
    // An empty folder: the bare sheet, its beginning (12), code-page (6) and end (4) records.
    EXPECT_EQ(std::filesystem::file_size(file), 22u);
}

TEST_F(ExportPageTest, FilesLeftOutAreNamedInOneMessageAtTheEnd) {
    std::ofstream(folder / "tests" / "Short.spi") << std::string(50, 'x');
    EXPECT_TRUE(window.export_page().export_to(folder / "new.xls"));
    ASSERT_EQ(messages.shown().size(), 1u);
    const std::string& text = messages.shown()[0].text;
    EXPECT_EQ(text.rfind(ws->texts->txt_files_left_out + "\n", 0), 0u) << text;
    EXPECT_NE(text.find("Short.spi"), std::string::npos) << text;
    EXPECT_EQ(std::filesystem::file_size(folder / "new.xls"), 22u);  // the bare sheet
}

// Export to Excel asks for the file in a save dialog opened in the reports folder (made at the first export,
// not with the window), then writes the sheet where the clinician chose.
TEST_F(ExportPageTest, ExportToExcelAsksForTheFileInTheReportsFolderAndWritesItThere) {
    ws->settings->reports_folder = folder.path().string();
    EXPECT_EQ(window.findChild<QFileDialog*>("SaveDialog2"), nullptr);
    QString shown_folder;
    QTimer::singleShot(0, &window, [&] {
        auto* dialog = window.findChild<QFileDialog*>("SaveDialog2");
        if (!dialog) return;
        shown_folder = dialog->directory().absolutePath();
        dialog->selectFile(QString::fromStdString((folder / "chosen.xls").string()));
        static_cast<QDialog*>(dialog)->accept();  // the dialog's Save, which checks the name
    });
    control<QToolButton>("SpeedButton11")->click();
    EXPECT_EQ(shown_folder, QDir(QString::fromStdString(folder.path().string())).absolutePath());
    ASSERT_TRUE(std::filesystem::exists(folder / "chosen.xls"));
    EXPECT_EQ(std::filesystem::file_size(folder / "chosen.xls"), 22u);  // the bare sheet, as above
}

}  // namespace
}  // namespace spiro::patients
