// The patient list as the keys and an assistive technology drive it: the entry an arrow key, Home, End, the
// page keys or a typed letter highlights, or an assistive technology's select action picks, is selected as a
// click selects it. The patient highlighted is the patient whose boxes, caption, path line and consultations
// the window shows, and Add Consultation writes for that patient; with nobody selected, an arrow key onto an
// entry selects it. A mouse click still asks a question once.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "patient_window_shell.h"
#include "patients/consultation_name.h"
#include "patients/patients_state.h"
#include "recorded_consultation.h"
#include "started_shell.h"
#include "user_input.h"
#include "ui/patients/patient_window.h"
#include "ui/testing/main_window.h"
#include "ui/testing/toolbar_panel.h"
#include "workstation/patient_recall.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::Answer;

class PatientListKeys : public StartedShellTest {
  protected:
    PatientListKeys() {
        tests = workstation::database_folder(ws).tests_folder;
        fs::create_directories(tests);
        // Listed by name: 0 "Newer, Nell", 1 "Three, Tess", 2 "Young, Yves".
        seed("Newer", "Nell", {2023, 1, 1});
        seed("Three", "Tess", {2022, 1, 1});
        seed("Young", "Yves", {2021, 1, 1});
    }

    void seed(const std::string& last, const std::string& first, std::array<int, 3> day) {
        auto s = recorded_consultation();
        s->last_name = last;
        s->first_name = first;
        s->patient_key = patients::patient_key(*s);
        write_consultation_at(tests, *s, day);
    }

    QListWidget* list() { return in_patient_window<QListWidget>("ListBox1"); }

    void open_window() {
        messages.clear();
        emit shell->main_window().toolbar_panel().pressed(QStringLiteral("SpeedButton11"));
        ASSERT_TRUE(patient_window()->isVisible());
        in_patient_window<QTabWidget>("PageControl1")->setCurrentIndex(0);
    }

    void click_entry(int row) {
        const QRect rect = list()->visualItemRect(list()->item(row));
        mouse_click(list()->viewport(), rect.center());
    }

    std::size_t files_of(const std::string& last) const {
        std::size_t n = 0;
        for (const fs::path& file : consultation_files_in(tests))
            if (file.filename().string().rfind(last + ", ", 0) == 0) ++n;
        return n;
    }

    // Everything the window shows is the patient listed at `row`, `last, first`, and only that entry is
    // highlighted.
    void expect_shown(int row, const std::string& last, const std::string& first) {
        EXPECT_EQ(list()->currentRow(), row);
        ASSERT_EQ(list()->selectedItems().size(), 1);
        EXPECT_EQ(list()->row(list()->selectedItems()[0]), row);
        EXPECT_EQ(ws.patients->patient_list_index, row);
        EXPECT_EQ(ws.patients->patient_index, row);
        EXPECT_EQ(ws.core->store.patient_selected, 1);
        EXPECT_EQ(in_patient_window<QLineEdit>("Edit6")->text().toStdString(), last);
        EXPECT_EQ(in_patient_window<QLineEdit>("Edit3")->text().toStdString(), first);
        EXPECT_NE(patient_window()->windowTitle().toStdString().find("[" + last + ", " + first + "]"), std::string::npos)
            << patient_window()->windowTitle().toStdString();
        const std::string path = in_patient_window<QLabel>("StatusBar1")->text().toStdString();
        EXPECT_NE(fs::path(path).filename().string().rfind(last + ", " + first + ", ", 0), std::string::npos)
            << path;
        ASSERT_EQ(ws.patients->session_files.size(), 1u);
        EXPECT_EQ(ws.patients->session_files[0].filename().string().rfind(last + ", ", 0), 0u);
        EXPECT_EQ(in_patient_window<QListWidget>("ListBox2")->count(), 1);
    }

    // Add Consultation on the Consultations page: a consultation of the patient shown, none of another.
    void expect_add_consultation_writes_for(const std::string& last) {
        const std::size_t before = files_of(last);
        const std::size_t all = consultation_files_in(tests).size();
        time.advance(60s);
        in_patient_window<QTabWidget>("PageControl1")->setCurrentIndex(1);
        in_patient_window<QAbstractButton>("SpeedButton1")->click();
        for (const auto& shown : messages.shown()) EXPECT_NE(shown.text, "No patients have been selected.");
        EXPECT_EQ(files_of(last), before + 1);
        EXPECT_EQ(consultation_files_in(tests).size(), all + 1);
    }

    fs::path tests;
};

// Click "Newer, Nell", then a key: the entry the key highlights is the patient selected ("Three, Tess" was
// highlighted while the window went on showing Nell, and Add Consultation wrote for Nell).
TEST_F(PatientListKeys, TheEntryAKeyHighlightsIsSelected) {
    struct Case {
        const char* what;
        int from;
        Qt::Key key;
        const char* typed;
        int to;
        const char* last;
        const char* first;
    };
    const Case cases[] = {
        {"Down", 0, Qt::Key_Down, nullptr, 1, "Three", "Tess"},
        {"Up", 1, Qt::Key_Up, nullptr, 0, "Newer", "Nell"},
        {"End", 0, Qt::Key_End, nullptr, 2, "Young", "Yves"},
        {"Home", 2, Qt::Key_Home, nullptr, 0, "Newer", "Nell"},
        {"PgDn", 0, Qt::Key_PageDown, nullptr, 2, "Young", "Yves"},
        {"PgUp", 2, Qt::Key_PageUp, nullptr, 0, "Newer", "Nell"},
        {"typed T", 0, Qt::Key_T, "t", 1, "Three", "Tess"},
    };
    open_window();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        click_entry(c.from);
        ASSERT_EQ(ws.patients->patient_list_index, c.from);
        key_click(list(), c.key, c.typed ? QString::fromLatin1(c.typed) : QString());
        expect_shown(c.to, c.last, c.first);
    }
    // Nothing was asked: no data was typed and no test recorded.
    for (const auto& shown : messages.shown()) EXPECT_EQ(shown.text.find("Do you wish"), std::string::npos);
    // The last case left Tess highlighted: Add Consultation writes her consultation.
    expect_add_consultation_writes_for("Three");
    EXPECT_EQ(files_of("Newer"), 1u);
}

// With nobody selected (the first opening), Down highlights the first entry and selects it: Add Consultation
// writes for her and does not answer "No patients have been selected.".
TEST_F(PatientListKeys, WithNobodySelectedAnArrowKeySelectsTheEntry) {
    open_window();
    ASSERT_EQ(ws.patients->patient_list_index, -1);
    ASSERT_EQ(list()->selectedItems().size(), 0);
    list()->setFocus();
    key_click(list(), Qt::Key_Down);
    expect_shown(0, "Newer", "Nell");
    expect_add_consultation_writes_for("Newer");
}

// An assistive technology's select action on an entry selects that patient as a click does.
TEST_F(PatientListKeys, AnAssistiveTechnologysSelectActionSelectsThePatient) {
    open_window();
    click_entry(0);
    QAccessibleInterface* listed = QAccessible::queryAccessibleInterface(list());
    ASSERT_NE(listed, nullptr);
    QAccessibleInterface* entry = listed->child(2);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->text(QAccessible::Name).toStdString(), "Young, Yves");
    ASSERT_NE(entry->actionInterface(), nullptr);
    entry->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QApplication::sendPostedEvents();  // the event loop goes on
    expect_shown(2, "Young", "Yves");
    expect_add_consultation_writes_for("Young");
}

// A mouse click onto another entry with the patient's data typed and not saved asks "Patient data has not
// been saved. Do you wish to continue?" once (the press that highlights and the click are one choice): No
// leaves Nell highlighted and shown.
TEST_F(PatientListKeys, AMouseClickAsksTheUnsavedDataQuestionOnce) {
    open_window();
    click_entry(0);
    QLineEdit* first = in_patient_window<QLineEdit>("Edit3");
    first->setFocus();
    key_click(first, Qt::Key_A, QStringLiteral("a"));
    messages.clear();
    messages.answer_next(Answer::No);
    click_entry(1);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "Patient data has not been saved. Do you wish to continue?");
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_EQ(ws.patients->patient_list_index, 0);
    EXPECT_EQ(in_patient_window<QLineEdit>("Edit6")->text().toStdString(), "Newer");
}

}  // namespace
}  // namespace spiro::app
