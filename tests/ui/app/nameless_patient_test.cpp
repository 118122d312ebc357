// Save/Edit Patient refuses a patient whose last and first names are both empty (blanks count as empty: the
// names are saved trimmed): a Warning says why, nothing is written and nobody becomes the patient that the
// next test is recorded for. One name of the two is enough.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTabWidget>
#include <chrono>
#include <cstddef>
#include <string>

#include "core/consultation_reader.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "patient_window_shell.h"
#include "ui/patients/patient_window.h"
#include "workstation/patient_saving.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

class NamelessPatientTest : public PatientWindowShellTest {
  protected:
    void save_patient_button(QWidget& window) {
        control<QTabWidget>(window, "PageControl1")->setCurrentIndex(0);
        messages.clear();
        control<QAbstractButton>(window, "SpeedButton8")->click();
    }
    // One Warning saying why; no consultation file, nobody selected, no consultation current.
    void expect_refused() {
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].kind, platform::MessageKind::Warning);
        EXPECT_EQ(messages.shown()[0].text, workstation::kNamelessPatientText);
        EXPECT_TRUE(consultations().empty());
        EXPECT_EQ(ws.core->store.patient_selected, 0);
        EXPECT_TRUE(ws.core->store.current_consultation.empty()) << ws.core->store.current_consultation;
    }
};

// The window as a fresh start opens it (nobody selected, empty boxes): Save/Edit Patient at once.
TEST_F(NamelessPatientTest, SaveEditPatientOnTheEmptyWindowSavesNothingAndSaysWhy) {
    patients::PatientWindow& window = open_patient_window(AfterOpening::clear_messages);
    ASSERT_TRUE(control<QLineEdit>(window, "Edit6")->text().isEmpty());
    ASSERT_TRUE(control<QLineEdit>(window, "Edit3")->text().isEmpty());
    save_patient_button(window);
    expect_refused();
    // Pressed again, the same: nothing is ever written for nobody.
    save_patient_button(window);
    expect_refused();
}

// New Patient with the names as typed: both empty or blank is refused, either name alone is saved.
TEST_F(NamelessPatientTest, EitherNameAloneIsEnough) {
    struct Case {
        const char* last;
        const char* first;
        bool saved;
    };
    const Case cases[] = {
        {"", "", false},
        {"   ", " ", false},
        {"Solo", "", true},
        {"", "Mona", true},
    };
    patients::PatientWindow& window = open_patient_window(AfterOpening::clear_messages);
    std::size_t files = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.last + "', '" + c.first + "'");
        time.advance(std::chrono::seconds(5));
        messages.clear();
        control<QAbstractButton>(window, "SpeedButton6")->click();  // New Patient
        control<QLineEdit>(window, "Edit6")->setText(QString::fromLatin1(c.last));
        control<QLineEdit>(window, "Edit3")->setText(QString::fromLatin1(c.first));
        save_patient_button(window);
        if (!c.saved) {
            expect_refused();
            continue;
        }
        EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text;
        ASSERT_EQ(consultations().size(), ++files);
        EXPECT_EQ(ws.core->store.patient_selected, 1);
        core::ses s;
        core::StoreState store;
        ASSERT_TRUE(core::read_consultation_file(ws.core->store.current_consultation, s, store, {}).ok());
        EXPECT_EQ(s.last_name, c.last);
        EXPECT_EQ(s.first_name, c.first);
    }
}

}  // namespace
}  // namespace spiro::app
