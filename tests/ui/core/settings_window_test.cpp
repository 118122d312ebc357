// The settings window offscreen over a settings.spi in a temporary data folder.
#include "ui/core/settings_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <sys/stat.h>

#include <memory>

#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_form.h"
#include "core/settings_record.h"
#include "core/settings_test_support.h"
#include "core/ui_texts.h"
#include "device/device_state.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "support/file_faults.h"
#include "support/temp_folder.h"
#include "support/window_test.h"
#include "workstation/settings_loading.h"
#include "workstation/workstation.h"

namespace spiro::core {
namespace {

using settings_test::kDoctorAt;

class SettingsWindowTest : public ::testing::Test, protected test::WindowTestApplication {
  protected:
    SettingsWindowTest() {
        ws->core->data_folder = folder.path();
        ws->settings->app_folder = folder.path().string();
        check_adjust_percentages(ws->settings);
        ws->settings->reference = "ERS93";
        ws->settings->pressure = 760;
        ws->settings->room_temp = 22;
        ws->settings->flow_temp = 37;
        ws->settings->humidity = 50;
        ws->settings->doctor = "Dr Who";
        ws->settings->spiro_mode = 101;
        ws->settings->unit_type = 100;
        ws->settings->recalculate = 101;
        ws->settings->tests_folder = (folder.path() / "tests").string();
        ws->settings->reports_folder = (folder.path() / "reports").string();
        ws->settings->calibrations_folder = (folder.path() / "calibrations").string();
        save();
        SettingsWindow::Hooks hooks;
        hooks.show_factory_window = [this] { ++factory_shown; };
        hooks.load_company_filter = [this] { ++company_filter_loads; };
        window.set_hooks(hooks);
        window.set_folder_dialog([this](const std::string&) { return chosen_folder; });
    }

    void save() { ASSERT_FALSE(workstation::save_settings(*ws, {})); }
    std::vector<unsigned char> file() { return test::read_file_bytes(folder / "settings.spi"); }
    std::string file_text(const settings_test::LaidOutText& t) {
        const auto bytes = file();
        const std::size_t n = bytes[t.length_at];
        return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(t.text_at),
                           bytes.begin() + static_cast<std::ptrdiff_t>(t.text_at + n));
    }
    QLineEdit* edit(const char* name) { return window.findChild<QLineEdit*>(name); }
    QLabel* label(const char* name) { return window.findChild<QLabel*>(name); }
    void press(QWidget* widget) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(widget, &e);
    }
    void double_click(QWidget* widget) {
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &e);
    }
    void release_mouse(QWidget* widget) {
        QMouseEvent e(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(widget, &e);
    }
    void release_key(QWidget* widget) {
        QKeyEvent e(QEvent::KeyRelease, Qt::Key_0, Qt::NoModifier);
        QApplication::sendEvent(widget, &e);
    }
    static void key(QWidget* target, QEvent::Type type, Qt::Key k, const QString& text = {}) {
        QKeyEvent e(type, k, Qt::NoModifier, text);
        QApplication::sendEvent(target, &e);
    }
    // Each character pressed and released, as typed on the keyboard.
    static void type_text(QWidget* target, const QString& text) {
        for (const QChar ch : text) {
            const auto k = static_cast<Qt::Key>(ch.toUpper().unicode());
            key(target, QEvent::KeyPress, k, QString(ch));
            key(target, QEvent::KeyRelease, k, QString(ch));
        }
    }

    test::TempFolder folder;
    std::unique_ptr<workstation::Workstation> ws = std::make_unique<workstation::Workstation>();
    platform::ScriptedMessages messages;
    platform::VirtualTime time;
    WindowContext context{*ws, messages, time};
    SettingsWindow window{context};
    int factory_shown = 0;
    int company_filter_loads = 0;
    std::optional<std::string> chosen_folder;
};

TEST_F(SettingsWindowTest, ShowingReloadsTheFileAndFillsTheControls) {
    ws->settings->doctor = "changed in memory only";
    window.show();
    EXPECT_EQ(edit("Edit6")->text(), "Dr Who");
    EXPECT_EQ(edit("Edit7")->text(), "100");
    EXPECT_EQ(edit("JvSpinEdit1")->text(), "760");
    EXPECT_EQ(label("Conversion1")->text(), "( 1012 mbar)");  // 760 x 1.3328 = 1012.928
    EXPECT_EQ(label("Conversion2")->text(), "( 72 F)");       // 22 x 9 / 5 + 32.5 = 72.1
    EXPECT_EQ(label("Conversion3")->text(), "( 99 F)");       // 37 x 9 / 5 + 32.5 = 99.1
    EXPECT_EQ(window.findChild<QComboBox*>("ComboBox1")->currentText(), "ERS93");
    EXPECT_EQ(window.findChild<QCheckBox*>("CheckBox17")->isChecked(), true);
    EXPECT_EQ(edit("DateBox")->text(), "");
    bool no_spirometer = false;
    for (QGroupBox* box : window.findChildren<QGroupBox*>())
        no_spirometer |= box->title() == "No Spirometer attached";
    EXPECT_TRUE(no_spirometer);
    EXPECT_TRUE(messages.shown().empty());
}

// A little-endian int32 into a file image.
void put_int32(std::vector<unsigned char>& bytes, std::size_t at, std::int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.at(at + static_cast<std::size_t>(i)) = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}

TEST_F(SettingsWindowTest, ClosingStoresTheControlsAndWritesTheFile) {
    // A first show and close settles the texts that saving fills in (an empty date becomes "Default").
    window.show();
    window.close();
    window.show();
    // Only the bytes of the changed fields differ: the doctor's length (50) and text (100), fvc_adjust2
    // (340), adjust_fvc (410) and recalculate (3156).
    std::vector<unsigned char> expected = file();
    put_int32(expected, kDoctorAt.length_at, 8);
    for (std::size_t i = 0; i < 8; ++i)
        expected[kDoctorAt.text_at + i] = static_cast<unsigned char>("Dr Jones"[i]);
    put_int32(expected, 340, 10);
    put_int32(expected, settings_test::adjust_at(0), 5);
    expected[3156] = 100;
    edit("Edit6")->setText("Dr Jones");
    edit("Edit7")->setText("5");
    window.findChild<QCheckBox*>("CheckBox17")->setChecked(false);
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(file_text(kDoctorAt), "Dr Jones");
    EXPECT_EQ(ws->settings->adjust_fvc, 5);
    EXPECT_EQ(ws->settings->fvc_adjust2, 10);
    EXPECT_EQ(ws->settings->recalculate, 100);
    EXPECT_EQ(settings_test::first_difference(file(), expected), "");
}

// Saving keeps an empty text as one blank in the file; the edits never show it as an invisible first
// character, and a practice address is stored without blanks around it, so Send Email takes it.
TEST_F(SettingsWindowTest, TextEditsStartWithoutAnInvisibleBlankAndTheAddressIsStoredTrimmed) {
    ASSERT_EQ(ws->settings->email, " ");  // what the save of the fixture left for the empty texts
    window.show();
    for (const char* name : {"Edit31", "Edit32", "JvEdit3", "JvEdit4", "Edit3"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(edit(name)->text(), "");
    }
    // Typed at the end of what the edit shows, as a clinician does; pasted with blanks around it.
    edit("JvEdit4")->end(false);
    edit("JvEdit4")->insert(QStringLiteral("clinic@example.org"));
    EXPECT_EQ(edit("JvEdit4")->text(), "clinic@example.org");
    edit("JvEdit4")->setText(QStringLiteral("  clinic@example.org "));
    window.close();
    EXPECT_EQ(ws->settings->email, "clinic@example.org");
    EXPECT_EQ(file_text(settings_test::kEmailAt), "clinic@example.org");
}

// The restart warning of "Fit to screen" stores the controls at once, but the doctor's names and e-mail
// only at the close; the window stays open.
TEST_F(SettingsWindowTest, RestartWarningStoresTheControlsAndKeepsTheWindowOpen) {
    ws->settings->doctor_first_name = "Ann";
    save();
    window.show();
    window.findChild<QCheckBox*>("CheckBox17")->setChecked(false);
    edit("Edit6")->setText("Dr Jones");
    edit("Edit31")->setText("Bea");
    QCheckBox* fit = window.findChild<QCheckBox*>("CheckBox3");
    release_mouse(fit);
    fit->setChecked(!fit->isChecked());  // what the click does after its release
    QApplication::processEvents();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "The software needs to be restarted for this change to take effect.");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(file()[3156], 100);
    EXPECT_EQ(file_text(kDoctorAt), "Dr Jones");
    EXPECT_EQ(file_text(settings_test::kDoctorFirstNameAt), "Ann");
    window.close();
    EXPECT_EQ(file_text(settings_test::kDoctorFirstNameAt), "Bea");
}

// The device box names the bound spirometer.
TEST_F(SettingsWindowTest, DeviceBoxNamesTheSpirometer) {
    ws->device->link.device_present = 1;
    ws->device->link.device_name_text = "Cumbra spiro 100";
    window.show();
    bool named = false;
    for (QGroupBox* box : window.findChildren<QGroupBox*>()) named |= box->title() == "Cumbra spiro 100";
    EXPECT_TRUE(named);
}

// The backup from the Folders page: silent when all was copied or already there; files that could not be
// copied are listed in one message at the end.
TEST_F(SettingsWindowTest, BackupListsOnlyTheFilesThatCouldNotBeCopied) {
    const std::filesystem::path tests = folder.path() / "tests";
    std::filesystem::create_directories(tests);
    for (const char* name : {"Doe_John_1.spi", "Roe_Ann_1.spi"}) test::write_file_bytes(tests / name, {'x'});
    window.show();
    chosen_folder = (folder.path() / "backup").string();
    std::filesystem::create_directories(*chosen_folder);
    QToolButton* backup = window.findChild<QToolButton*>("SpeedButton21");
    backup->click();
    backup->click();  // everything is there already
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "backup" / "tests" / "Roe_Ann_1.spi"));

    std::filesystem::permissions(tests / "Roe_Ann_1.spi", std::filesystem::perms::none);
    chosen_folder = (folder.path() / "second").string();
    std::filesystem::create_directories(*chosen_folder);
    {
        const test::WithoutFileModeOverride as_any_user;  // the mode binds the superuser too
        ASSERT_TRUE(as_any_user.active());
        backup->click();
    }
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text.rfind("These files could not be copied:", 0), 0u);
    EXPECT_NE(messages.shown()[0].text.find("Roe_Ann_1.spi"), std::string::npos);
    EXPECT_EQ(messages.shown()[0].text.find("Doe_John_1.spi"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "second" / "tests" / "Doe_John_1.spi"));
}

// Copies written into a folder that could not be flushed afterwards are named with their folder, as written.
TEST_F(SettingsWindowTest, BackupNamesTheFoldersThatCouldNotBeFlushed) {
    const std::filesystem::path tests = folder.path() / "tests";
    std::filesystem::create_directories(tests);
    test::write_file_bytes(tests / "Doe_John_1.spi", {'x'});
    window.show();
    const std::filesystem::path chosen = folder.path() / "backup";
    chosen_folder = chosen.string();
    std::filesystem::create_directories(chosen / "tests");
    std::filesystem::permissions(chosen / "tests",
                                 std::filesystem::perms::owner_write | std::filesystem::perms::owner_exec);
    {
        const test::WithoutFileModeOverride as_any_user;  // the mode binds the superuser too
        ASSERT_TRUE(as_any_user.active());
        window.findChild<QToolButton*>("SpeedButton21")->click();
    }
    std::filesystem::permissions(chosen / "tests", std::filesystem::perms::owner_all);
    ASSERT_EQ(messages.shown().size(), 1u);
    const std::string& text = messages.shown()[0].text;
    EXPECT_EQ(text.rfind("The copies in these folders were written, but the folders could not be flushed", 0),
              0u)
        << text;
    EXPECT_NE(text.find("tests: "), std::string::npos) << text;
    EXPECT_TRUE(std::filesystem::exists(chosen / "tests" / "Doe_John_1.spi"));
}

// A settings.spi that start-up could not read (mode 000) is replaced by what the window stores, both when it
// closes and when a restart warning stores the controls: the new file is the program's own (0600) and holds
// what was typed, so the next start reads it.
TEST_F(SettingsWindowTest, TheWindowsSaveReplacesASettingsFileStartUpCouldNotRead) {
    struct Case {
        const char* how;
        const char* edit;  // what is typed into, and where the file keeps it
        settings_test::LaidOutText at;
        bool closes;
    };
    const Case cases[] = {{"closing the window", "Edit31", settings_test::kDoctorFirstNameAt, true},
                          {"a restart warning", "Edit6", kDoctorAt, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        save();
        ASSERT_EQ(::chmod((folder / "settings.spi").c_str(), 0), 0);
        messages.clear();
        {
            const test::WithoutFileModeOverride as_any_user;  // the mode binds the superuser too
            ASSERT_TRUE(as_any_user.active());
            ASSERT_TRUE(workstation::load_settings_at_start_up(*ws, {}).has_value());
            ASSERT_EQ(ws->core->settings_file_kept, 1);
            window.show();  // reloading the file fails again: the window shows what start-up went on with
            edit(c.edit)->setText("Zoe");
            if (c.closes) {
                window.close();
            } else {
                QCheckBox* fit = window.findChild<QCheckBox*>("CheckBox3");
                release_mouse(fit);
                fit->setChecked(!fit->isChecked());  // what the click does after its release
                QApplication::processEvents();
            }
        }
        EXPECT_EQ(window.isVisible(), !c.closes);
        struct stat written {};
        ASSERT_EQ(::stat((folder / "settings.spi").c_str(), &written), 0);
        EXPECT_EQ(written.st_mode & 07777, 0600u);
        EXPECT_EQ(ws->core->settings_file_kept, 0);
        EXPECT_EQ(file_text(c.at), "Zoe");
        // The read error at the showing (and the restart warning), nothing about the save.
        ASSERT_FALSE(messages.shown().empty());
        EXPECT_NE(messages.shown()[0].text.find("settings.spi"), std::string::npos)
            << messages.shown()[0].text;
        EXPECT_EQ(messages.shown().size(), c.closes ? 1u : 2u);
        window.close();
    }
}

// A save written whose folder could not be flushed afterwards is saved: its message says so, and the window
// closes at the first close, as after any save.
TEST_F(SettingsWindowTest, ASaveWrittenButNotFlushedClosesTheWindow) {
    window.show();
    edit("Edit6")->setText("Dr Jones");
    // A data folder that may be written and searched but not opened for reading cannot be flushed.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0300), 0);
    {
        const test::WithoutFileModeOverride as_any_user;  // the mode binds the superuser too
        ASSERT_TRUE(as_any_user.active());
        window.close();
    }
    ASSERT_EQ(::chmod(folder.path().c_str(), 0700), 0);
    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].kind, platform::MessageKind::Warning);
    EXPECT_NE(messages.shown()[0].text.find("settings.spi was written"), std::string::npos)
        << messages.shown()[0].text;
    EXPECT_EQ(file_text(kDoctorAt), "Dr Jones");
}

// A backup into a folder with older copies says how many of the copies it kept differ from their files now,
// names the first five and says to back up into a new folder; a copy equal to its file is not counted. A
// backup into a new folder takes the files as they are.
TEST_F(SettingsWindowTest, BackupSaysHowManyKeptCopiesDifferFromTheirFiles) {
    const std::filesystem::path tests = folder.path() / "tests";
    std::filesystem::create_directories(tests);
    const auto write = [&](const char* name, const std::string& text) {
        test::write_file_bytes(tests / name, std::vector<unsigned char>(text.begin(), text.end()));
    };
    for (const char* name : {"A.spi", "B.spi", "C.spi", "D.spi", "E.spi", "F.spi", "G.spi"})
        write(name, "1 test");
    window.show();
    QToolButton* backup = window.findChild<QToolButton*>("SpeedButton21");
    const std::filesystem::path first = folder.path() / "first";
    std::filesystem::create_directories(first);
    chosen_folder = first.string();
    backup->click();
    ASSERT_TRUE(messages.shown().empty()) << messages.shown()[0].text;

    // Six consultations gained tests since; B's copy is as long as its file, with another byte.
    for (const char* name : {"A.spi", "C.spi", "D.spi", "E.spi", "F.spi"}) write(name, "3 tests");
    write("B.spi", "2 test");
    backup->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(
        messages.shown()[0].text,
        "6 copies already in the backup folder were kept as they were, but differ from their files now:\n"
        "tests/A.spi\ntests/B.spi\ntests/C.spi\ntests/D.spi\ntests/E.spi\nand 1 more.\n"
        "The backup never replaces a copy. To back up these files as they are now, back up into a new "
        "folder.");
    EXPECT_EQ(test::read_file_bytes(first / "tests" / "A.spi"),
              (std::vector<unsigned char>{'1', ' ', 't', 'e', 's', 't'}));

    const std::filesystem::path second = folder.path() / "second";
    std::filesystem::create_directories(second);
    chosen_folder = second.string();
    messages.clear();
    backup->click();
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(test::read_file_bytes(second / "tests" / "A.spi").size(), 7u);  // "3 tests"

    write("G.spi", "2 tests");
    backup->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(
        messages.shown()[0].text,
        "1 copy already in the backup folder was kept as it was, but differs from its file now:\n"
        "tests/G.spi\n"
        "The backup never replaces a copy. To back up this file as it is now, back up into a new folder.");
}

TEST_F(SettingsWindowTest, AnEmptyAdjustEditKeepsTheWindowOpenAndChangesNothing) {
    window.show();
    const auto before = file();
    edit("Edit6")->setText("Dr Jones");
    edit("Edit12")->setText("");
    window.close();
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "'' is not a valid integer value");
    EXPECT_EQ(file(), before);
    EXPECT_EQ(ws->settings->doctor, "Dr Who");
}

TEST_F(SettingsWindowTest, UnlistedLanguageAndReferenceSurviveAnOpenAndClose) {
    ws->settings->language = 3;
    ws->settings->reference = "Schoenberg";
    save();
    window.show();
    EXPECT_EQ(window.findChild<QComboBox*>("ComboBox2")->currentIndex(), -1);
    window.close();
    EXPECT_EQ(ws->settings->language, 3);
    EXPECT_EQ(ws->settings->reference, "Schoenberg");
}

TEST_F(SettingsWindowTest, SpinEditsConvertLiveAndRefuseNonIntegers) {
    window.show();
    window.findChild<QToolButton*>("JvSpinEdit1Up")->click();
    EXPECT_EQ(edit("JvSpinEdit1")->text(), "761");
    EXPECT_EQ(ws->settings->pressure, 761);
    EXPECT_EQ(label("Conversion1")->text(), "( 1014 mbar )");  // 761 x 1.3328 = 1014.26
    window.findChild<QToolButton*>("JvSpinEdit1Down")->click();
    EXPECT_EQ(label("Conversion1")->text(), "( 1012 mbar )");  // 760 x 1.3328 = 1012.928

    edit("JvSpinEdit2")->setText("-5");
    release_key(edit("JvSpinEdit2"));
    EXPECT_EQ(ws->settings->room_temp, -5);
    EXPECT_EQ(label("Conversion2")->text(), "( 23 F)");  // -9 + 32.5 = 23.5

    edit("JvSpinEdit2")->setText("");
    release_key(edit("JvSpinEdit2"));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "'' is not a valid integer value");
    EXPECT_EQ(ws->settings->room_temp, -5);
}

// Letters typed into a live spin edit: the conversion message comes once for the edit that made the text,
// not again for a key release that changes nothing (the Enter that closed the message reaches the field),
// and the field keeps the last whole number it took; the next edit is checked afresh.
TEST_F(SettingsWindowTest, LettersInASpinEditAreReportedOncePerEdit) {
    struct Case {
        const char* spin;
        std::int32_t sett::*field;
    };
    const Case cases[] = {{"JvSpinEdit1", &sett::pressure},
                          {"JvSpinEdit2", &sett::room_temp},
                          {"JvSpinEdit3", &sett::flow_temp}};
    window.show();
    for (const Case& c : cases) {
        messages.clear();
        QLineEdit* spin = edit(c.spin);
        spin->selectAll();
        type_text(spin, "2x");
        key(spin, QEvent::KeyRelease, Qt::Key_Return);  // the Enter that closed the message
        key(spin, QEvent::KeyPress, Qt::Key_Shift);
        key(spin, QEvent::KeyRelease, Qt::Key_Shift);
        key(spin, QEvent::KeyRelease, Qt::Key_Return);
        ASSERT_EQ(messages.shown().size(), 1u) << c.spin;
        EXPECT_EQ(messages.shown()[0].text, "'2x' is not a valid integer value");
        EXPECT_EQ(spin->text(), "2x");
        EXPECT_EQ((*ws->settings).*c.field, 2) << c.spin;  // taken at the release of "2"

        key(spin, QEvent::KeyPress, Qt::Key_Backspace);
        key(spin, QEvent::KeyRelease, Qt::Key_Backspace);
        EXPECT_EQ(messages.shown().size(), 1u) << c.spin;  // "2" again: a whole number
        type_text(spin, "y");
        ASSERT_EQ(messages.shown().size(), 2u) << c.spin;
        EXPECT_EQ(messages.shown()[1].text, "'2y' is not a valid integer value");
        spin->setText("20");  // leaves the field whole for the store of the next case
        key(spin, QEvent::KeyRelease, Qt::Key_0);
    }
}

TEST_F(SettingsWindowTest, EachRadioGroupAndTheLanguageListActAtOnceOnTheirOwnField) {
    window.show();
    core::sett& s = ws->settings;
    s.unit_type = s.spiro_mode = s.interpretation = s.interpretation_under18 = 7;
    s.charge_rate = s.language = 7;
    const auto click = [this](const char* group, int index) {
        window.findChild<QGroupBox*>(group)->findChildren<QRadioButton*>().at(index)->click();
    };
    click("RadioGroup2", 1);  // Imperial: 100 + 1
    EXPECT_EQ(s.unit_type, 101);
    click("RadioGroup5", 0);  // the FEV6 test mode: 100 + 0
    EXPECT_EQ(s.spiro_mode, 100);
    click("RadioGroup3", 1);  // interpretation off
    EXPECT_EQ(s.interpretation, 1);
    click("RadioGroup4", 0);  // under 18 on
    EXPECT_EQ(s.interpretation_under18, 0);
    click("RadioGroup1", 2);  // charge rate low
    EXPECT_EQ(s.charge_rate, 2);
    EXPECT_EQ(s.language, 7);

    emit window.findChild<QComboBox*>("ComboBox2")->activated(1);
    EXPECT_EQ(s.language, 1);
    ASSERT_EQ(messages.shown().size(), 1u);  // the restart warning
}

TEST_F(SettingsWindowTest, WeatherStationReadingsTurnTheSpinEditsBlueWhileHidden) {
    ws->device->link.weather_station_present = 1;
    ws->device->climate.weather_temp_c = 19;
    ws->device->climate.weather_humidity = 61;
    ws->device->climate.weather_pressure_mmhg = 748;
    ASSERT_FALSE(window.isVisible());
    EXPECT_TRUE(window.ambient_timer().isActive());  // Timer1 runs from creation, shown or not
    EXPECT_EQ(window.ambient_timer().interval(), 500);
    window.ambient_tick();
    EXPECT_EQ(ws->settings->room_temp, 19);
    EXPECT_EQ(ws->settings->humidity, 61);
    EXPECT_EQ(ws->settings->pressure, 748);
    EXPECT_EQ(edit("JvSpinEdit1")->text(), "748");
    EXPECT_TRUE(edit("JvSpinEdit1")->styleSheet().contains("blue"));
    EXPECT_TRUE(edit("JvSpinEdit4")->styleSheet().contains("blue"));
    EXPECT_FALSE(edit("JvSpinEdit3")->styleSheet().contains("blue"));
    // New readings are followed at the next tick.
    ws->device->climate.weather_pressure_mmhg = 752;
    window.ambient_tick();
    EXPECT_EQ(ws->settings->pressure, 752);
    EXPECT_EQ(edit("JvSpinEdit1")->text(), "752");

    window.findChild<QCheckBox*>("CheckBox16")->setChecked(false);
    ws->device->climate.weather_temp_c = 25;
    window.ambient_tick();
    EXPECT_EQ(ws->settings->room_temp, 19);
    EXPECT_TRUE(edit("JvSpinEdit1")->styleSheet().contains("black"));
}

// With a weather station attached, what is typed into an ambient box stays and reaches the settings at once
// while "Read Weather Station" is unticked; a text that is no whole number stays as typed for the person to
// correct. Ticked, the boxes follow the station.
TEST_F(SettingsWindowTest, ATypedAmbientValueStaysUntickedAndTheStationRulesTicked) {
    struct Case {
        const char* spin;
        std::int32_t sett::*field;
        std::int32_t station;  // what the station reads
    };
    const Case cases[] = {{"JvSpinEdit4", &sett::humidity, 61},
                          {"JvSpinEdit1", &sett::pressure, 748},
                          {"JvSpinEdit2", &sett::room_temp, 19}};
    ws->device->link.weather_station_present = 1;
    ws->device->climate.weather_humidity = 61;
    ws->device->climate.weather_pressure_mmhg = 748;
    ws->device->climate.weather_temp_c = 19;
    window.show();
    QCheckBox* read_weather = window.findChild<QCheckBox*>("CheckBox16");
    read_weather->setChecked(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spin);
        messages.clear();
        QLineEdit* spin = edit(c.spin);
        spin->selectAll();
        type_text(spin, "55");
        spin->setCursorPosition(1);  // the person goes back into the text
        window.ambient_tick();
        EXPECT_EQ(spin->text(), "55");
        EXPECT_EQ(spin->cursorPosition(), 1);
        EXPECT_EQ((*ws->settings).*c.field, 55);
        EXPECT_TRUE(messages.shown().empty());

        // Emptied to type afresh: the message once, the settings keep 55 and the tick leaves the box alone.
        spin->selectAll();
        key(spin, QEvent::KeyPress, Qt::Key_Backspace);
        key(spin, QEvent::KeyRelease, Qt::Key_Backspace);
        window.ambient_tick();
        EXPECT_EQ(spin->text(), "");
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, "'' is not a valid integer value");
        EXPECT_EQ((*ws->settings).*c.field, 55);
        type_text(spin, "57");
        window.ambient_tick();
        EXPECT_EQ(spin->text(), "57");
        EXPECT_EQ((*ws->settings).*c.field, 57);
    }
    // Ticked, the station's readings replace what was typed, in the boxes and the settings.
    read_weather->setChecked(true);
    type_text(edit("JvSpinEdit4"), "3");  // "573"
    window.ambient_tick();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spin);
        EXPECT_EQ(edit(c.spin)->text(), QString::number(c.station));
        EXPECT_EQ((*ws->settings).*c.field, c.station);
    }
}

// A read pressure reaches the settings only inside 300..1500 mmHg (what the patient window's box holds);
// outside it the settings' pressure stands, while temperature and humidity are still followed.
TEST_F(SettingsWindowTest, AReadPressureOutsideWhatThePatientWindowHoldsLeavesTheSettingsPressure) {
    ws->device->link.weather_station_present = 1;
    ws->device->climate.weather_temp_c = 19;
    ws->device->climate.weather_humidity = 61;
    for (const auto& [read, expected] : {std::pair{1600, 760}, std::pair{1501, 760}, std::pair{1500, 1500},
                                         std::pair{299, 1500}, std::pair{300, 300}}) {
        ws->device->climate.weather_pressure_mmhg = read;
        window.ambient_tick();
        EXPECT_EQ(ws->settings->pressure, expected) << read;
        EXPECT_EQ(edit("JvSpinEdit1")->text(), QString::number(expected)) << read;
    }
    EXPECT_EQ(ws->settings->room_temp, 19);
    EXPECT_EQ(ws->settings->humidity, 61);
}

TEST_F(SettingsWindowTest, GestureOpensTheFactoryWindow) {
    window.show();
    for (int i = 0; i < 3; ++i) press(edit("SerialBox"));
    press(label("FirmwareLabel"));
    EXPECT_EQ(factory_shown, 0);
    press(edit("DateBox"));
    EXPECT_EQ(factory_shown, 1);

    // Three quick clicks on the serial box (the second arrives as a double click) count three.
    press(edit("SerialBytesBox"));  // both counters back to 0
    press(edit("SerialBox"));
    double_click(edit("SerialBox"));
    press(edit("SerialBox"));
    press(label("FirmwareLabel"));
    press(edit("DateBox"));
    EXPECT_EQ(factory_shown, 2);
}

TEST_F(SettingsWindowTest, SettingsButtonRefusesDuringATestAndBackupCancelCreatesNothing) {
    ws->core->store.work_mode = core::WorkMode::testing;
    ws->session->test_count = 1;
    window.settings_button();
    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "Unable to change settings while test in progress.");
    EXPECT_EQ(company_filter_loads, 0);

    ws->session->test_count = 0;
    ws->settings->site_tag = " ward 3";
    window.settings_button();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Settings ward 3");
    EXPECT_EQ(company_filter_loads, 1);  // Company.lst into the patient window's company filter

    const auto before = std::distance(std::filesystem::directory_iterator(folder.path()), {});
    window.findChild<QToolButton*>("SpeedButton21")->click();  // the folder dialog is cancelled
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), before);
}

TEST_F(SettingsWindowTest, CalibrationPageControlsReachTheirHandlers) {
    int tips = 0;
    workstation::CalibrationPageHooks hooks;
    hooks.show_tips = [&tips] { ++tips; };
    window.calibration_page().set_hooks(hooks);
    window.show();
    for (const char* name :
         {"SpeedButton1", "SpeedButton34", "SpeedButton2", "SpeedButton3", "SpeedButton19"})
        EXPECT_NE(window.findChild<QToolButton*>(name), nullptr) << name;
    window.findChild<QToolButton*>("SpeedButton5")->click();
    EXPECT_EQ(tips, 1);
    // Two presses on the tips picture do nothing; the third asks. The corner shape without a spirometer
    // does nothing.
    QLabel* picture = label("Image1");
    press(picture);
    press(picture);
    press(label("Shape1"));
    EXPECT_TRUE(messages.shown().empty());
    press(picture);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "Restore default settings and calibration?");
    // The coefficient group stays hidden; the page fills it and Memo2 when it is shown.
    ws->device->normal_ecoef[0] = 0.5;
    window.findChild<QTabWidget*>()->setCurrentWidget(window.findChild<QWidget*>("TabSheet9"));
    EXPECT_FALSE(window.findChild<QGroupBox*>("CoefficientGroup")->isVisible());
    EXPECT_EQ(label("Coefficient1_1")->text(), "0.5000000000");
    EXPECT_EQ(label("Coefficient1_3")->text(), "----");
    EXPECT_EQ(window.findChild<QPlainTextEdit*>("Memo2")->toPlainText().split('\n').size(), 8);
    // Shown again (another page, then this one), the memo still holds the eight coefficients, not 16.
    window.findChild<QTabWidget*>()->setCurrentIndex(0);
    window.findChild<QTabWidget*>()->setCurrentWidget(window.findChild<QWidget*>("TabSheet9"));
    EXPECT_EQ(window.findChild<QPlainTextEdit*>("Memo2")->toPlainText().split('\n').size(), 8);
}

// The boxes of the pages and the Calibration page's buttons are captioned from the text table, so a language
// file reaches them; the Quality Control box holds the "Display" switch under its own caption.
TEST_F(SettingsWindowTest, BoxesAndButtonsTakeTheirCaptionsFromTheTextTable) {
    struct Caption {
        const char* box;
        std::string UiTexts::*text;
        const char* english;
    };
    const Caption boxes[] = {
        {"GroupBoxEnvironmental", &UiTexts::txt_environmental, "Environmental"},
        {"GroupBoxOnScreen", &UiTexts::txt_display_on_screen, "Display on screen"},
        {"GroupBoxPrint", &UiTexts::txt_print, "Print"},
        {"GroupBoxQuality", &UiTexts::txt_quality_control, "Quality Control"},
        {"GroupBoxIncentive", &UiTexts::txt_incentive, "incentive"},
        {"GroupBoxOperator", &UiTexts::txt_operator, "Operator"},
        {"GroupBoxGridColour", &UiTexts::txt_print_grid_color, "Print grid color"},
        {"GroupBoxDoctor", &UiTexts::txt_doctor, "Doctor"},
        {"GroupBoxContacts", &UiTexts::txt_contacts, "Contacts"},
        {"GroupBoxAdjust", &UiTexts::txt_predicted_adjust_percentage,
         "Predicted Adjust percentage (100% = unaltered, <100% = Reduced)"},
        {"GroupBoxDatabase", &UiTexts::txt_database, "Database"},
        {"GroupBoxCalibration", &UiTexts::txt_calibration, "Calibration"},
        {"GroupBoxAdvice", &UiTexts::txt_calibration_advice, "Calibration advice"},
    };
    for (const Caption& c : boxes) {
        auto* box = window.findChild<QGroupBox*>(c.box);
        ASSERT_NE(box, nullptr) << c.box;
        EXPECT_EQ(box->title().toStdString(), c.english) << c.box;
    }
    auto* quality_switch = window.findChild<QCheckBox*>("CheckBox15");
    EXPECT_EQ(quality_switch->text(), "Display");
    EXPECT_EQ(quality_switch->parentWidget(), window.findChild<QGroupBox*>("GroupBoxQuality"));
    EXPECT_EQ(window.findChild<QCheckBox*>("CheckBox7")->parentWidget(),
              window.findChild<QGroupBox*>("GroupBoxIncentive"));
    EXPECT_EQ(label("Unit2")->text(), "Celcius");
    const struct {
        const char* button;
        const char* caption;
        const char* hint;
    } buttons[] = {
        {"SpeedButton3", "Default", "Set calibration to default"},
        {"SpeedButton1", "Calibrate", "Perform calibration"},
        {"SpeedButton34", "Quick calibration check", ""},
        {"SpeedButton2", "Orvo", "View calibration curves"},
        {"SpeedButton19", "View Calibrations", "View Calibrations"},
    };
    for (const auto& b : buttons) {
        auto* button = window.findChild<QToolButton*>(b.button);
        ASSERT_NE(button, nullptr) << b.button;
        EXPECT_EQ(button->text().toStdString(), b.caption);
        EXPECT_EQ(button->toolTip().toStdString(), b.hint);
    }

    // A window built over translated texts shows the translations.
    for (const Caption& c : boxes) (*ws->texts).*c.text = std::string("de ") + c.english;
    ws->texts->txt_celcius = "Grad Celsius";
    ws->texts->txt_orvo = "Erweitert";
    SettingsWindow translated{context};
    for (const Caption& c : boxes) {
        EXPECT_EQ(translated.findChild<QGroupBox*>(c.box)->title().toStdString(),
                  std::string("de ") + c.english);
    }
    EXPECT_EQ(translated.findChild<QLabel*>("Unit3")->text(), "Grad Celsius");
    EXPECT_EQ(translated.findChild<QToolButton*>("SpeedButton2")->text(), "Erweitert");
}

// The calibration dates' month names are the settings window's full month texts: May is `txt_may2`, not the
// reports' abbreviation `txt_may`.
TEST_F(SettingsWindowTest, ACalibrationDateInMayTakesTheFullMonthText) {
    ws->texts->txt_may = "Mai.";
    ws->texts->txt_may2 = "Mai";
    const TranslatedDate date = translate_calibration_date("May 04, 2026, 10:11:12 AM", ws->texts);
    EXPECT_EQ(date.translated, "Mai 04, 2026, 10:11:12 AM");
}

}  // namespace
}  // namespace spiro::core
