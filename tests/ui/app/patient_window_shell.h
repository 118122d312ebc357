#pragma once
// The running program for the tests of the patient window's saves and the toolbar's Save of recorded tests:
// a patient saved through the workstation's actions, the window opened with the toolbar's Patient button,
// boxes typed into key by key, the window closed, tests recorded and saved; and the consultation files of a
// tests folder read back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QString>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "core/consultation_reader.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "patients/patient_fields.h"
#include "patients/patients_state.h"
#include "platform/messages.h"
#include "recorded_consultation.h"
#include "started_shell.h"
#include "testing/testing_state.h"
#include "ui/patients/patient_window.h"
#include "workstation/edited_patient.h"
#include "workstation/new_patient.h"
#include "workstation/patient_saving.h"
#include "workstation/patient_window_actions.h"
#include "workstation/workstation.h"

namespace spiro::app {

// The consultation files (*.spi) of `tests_folder` in name order; none when the folder does not exist.
inline std::vector<std::filesystem::path> consultation_files_in(const std::filesystem::path& tests_folder) {
    std::vector<std::filesystem::path> files;
    if (!std::filesystem::exists(tests_folder)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(tests_folder))
        if (entry.path().extension() == ".spi") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The consultation stored in `file`; a file that cannot be read fails the test.
inline core::ses read_stored_consultation(const std::filesystem::path& file) {
    core::ses s;
    core::StoreState store;
    const core::ConsultationReadResult read = core::read_consultation_file(file, s, store, {});
    EXPECT_TRUE(read.ok()) << read.message;
    return s;
}

// Two tests recorded and accepted, as the workflow leaves them: Save enabled, the tests not saved.
inline void accept_recorded_tests(workstation::Workstation& ws) {
    take_recorded_tests(*ws.session);
    ws.testing->toolbar.save_enabled = 1;
    ws.testing->tests_saved = false;
}

// The patient window's height box and the two unit systems, as the save tests name them.
inline constexpr const char* kHeightBox = "JvSpinEdit1";
inline constexpr std::int32_t kCm = patients::kMetric;
inline constexpr std::int32_t kIn = patients::kImperial;

class PatientWindowShellTest : public StartedShellTest {
  protected:
    // A new patient entered through the workstation's actions in the settings' units, with the fields
    // `type` fills in over the new patient's defaults, saved, and the window closed: her one consultation,
    // kept in `first_consultation`, is ready for testing.
    void save_new_patient(const std::function<void(patients::PatientFields&)>& type) {
        workstation::SaveContext c{ws, messages, time, {}, nullptr, nullptr, nullptr, nullptr, nullptr};
        const workstation::PatientWindowView no_window;
        workstation::patient_window_opened(ws);
        ASSERT_TRUE(workstation::new_patient(c, no_window));
        patients::PatientFields typed = ws.patients->edited;
        type(typed);
        workstation::take_typed_patient(ws, typed);
        ASSERT_TRUE(workstation::save_button(c));
        ASSERT_TRUE(workstation::close_window(c, no_window));
        ASSERT_EQ(ws.core->store.work_mode, core::WorkMode::testing);
        ASSERT_EQ(consultations().size(), 1u);
        first_consultation = consultations()[0];
        messages.clear();
    }

    // What is left of the messages once the patient window is open: with recorded tests not yet saved, the
    // question the Patient button asked first.
    enum class AfterOpening { keep_messages, clear_messages };

    // The toolbar's Patient button; with recorded tests not yet saved it asks first and Yes goes on.
    patients::PatientWindow& open_patient_window(AfterOpening after = AfterOpening::keep_messages) {
        if (ws.session->test_count > 0) messages.answer_next(platform::Answer::Yes);
        shell->workflow()->press(core::ToolbarButton::patient);
        auto* window = shell->window<patients::PatientWindow>();
        EXPECT_TRUE(window != nullptr && window->isVisible());
        if (after == AfterOpening::clear_messages) messages.clear();
        return *window;
    }

    template <class Control>
    static Control* control(QWidget& window, const char* name) {
        auto* found = window.findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    static void show_consultations_page(QWidget& window) {
        control<QTabWidget>(window, "PageControl1")
            ->setCurrentWidget(control<QWidget>(window, "Consultations"));
    }

    // `text` typed over a box's text on the Consultations page, key by key; the box then shows it.
    static void type_into(QWidget& window, const char* box_name, const QString& text) {
        QSpinBox* box = type_keys(window, box_name, text);
        ASSERT_EQ(box->text(), text);
    }

    // `text` typed over a box's text on the Consultations page, key by key; then the cursor leaves the box,
    // as a click on another window's button takes it. (A spin box drops blanks around a number as they are
    // typed.)
    static void type_into_and_leave(QWidget& window, const char* box_name, const QString& text) {
        type_keys(window, box_name, text)->clearFocus();
    }

    // Whether closing the window must have asked "Patient data has not been saved. Do you wish to
    // continue?".
    enum class UnsavedQuestion { asked, not_checked };

    // The window closed, unsaved data left with Yes to the question.
    void close_continuing(QWidget& window, UnsavedQuestion question = UnsavedQuestion::asked) {
        messages.clear();
        messages.answer_next(platform::Answer::Yes);
        window.close();
        ASSERT_FALSE(window.isVisible());
        if (question == UnsavedQuestion::asked) {
            ASSERT_EQ(messages.shown().size(), 1u);
            EXPECT_EQ(messages.shown()[0].text, "Patient data has not been saved. Do you wish to continue?");
        }
        messages.clear();
    }

    void record_tests() { accept_recorded_tests(ws); }

    // The toolbar's Save.
    void press_save() {
        messages.clear();
        shell->workflow()->press(core::ToolbarButton::save);
    }

    std::vector<std::filesystem::path> consultations() const {
        return consultation_files_in(home.path() / "spirometer" / "tests");
    }
    static core::ses stored(const std::filesystem::path& file) { return read_stored_consultation(file); }

    std::filesystem::path first_consultation;

  private:
    static QSpinBox* type_keys(QWidget& window, const char* box_name, const QString& text) {
        show_consultations_page(window);
        QSpinBox* box = control<QSpinBox>(window, box_name);
        box->setFocus();
        box->findChild<QLineEdit*>()->selectAll();
        for (const QChar ch : text) {
            const auto key = static_cast<Qt::Key>(ch.toUpper().unicode());
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(box, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(box, &release);
        }
        return box;
    }
};

}  // namespace spiro::app
