// The program's message boxes belong to the window that raised them: a box raised by the diagnostics or
// the patient window (both stay on top of the others) is that window's, so a window manager that honours
// stacking keeps it in front of it, not under it with the main window. The shell is started as `main`
// starts it, with real message boxes whose default owner is the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <memory>

#include "app/shell.h"
#include "core/data_folder.h"
#include "platform/virtual_time.h"
#include "qt_application.h"
#include "support/temp_folder.h"
#include "ui/platform/message_boxes.h"
#include "ui/testing/main_window.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

// What the box on the screen showed, and to which window it belonged.
struct SeenBox {
    QString text;
    QWidget* parent = nullptr;
    QWindow* transient_parent = nullptr;
};

class MessageBoxOwner : public ::testing::Test {
  protected:
    MessageBoxOwner() {
        test::ensure_qt_application();
        setenv("SPIROMETER_HOME", (home.path() / "spirometer").c_str(), 1);
        shell = std::make_unique<Shell>(ws, messages, time,
                                        ShellOptions{core::default_data_folder(), {}, std::nullopt}, [] {});
        shell->start();
        messages.set_parent(&shell->main_window());
        shell->main_window().show();
        shell->complete_start();
    }
    ~MessageBoxOwner() override {
        shell.reset();
        unsetenv("SPIROMETER_HOME");
    }

    // `window` shown and made the active window, as a click into it makes it.
    void activate(QWidget* window) {
        window->show();
        window->raise();
        window->activateWindow();
        for (int i = 0; i < 50 && QApplication::activeWindow() != window; ++i) QApplication::processEvents();
        // The offscreen platform hands activation on only once; a click into the window would.
        if (QApplication::activeWindow() != window) QApplication::setActiveWindow(window);
        ASSERT_EQ(QApplication::activeWindow(), window);
    }

    // Runs `raise`, reading and closing the box it opens.
    SeenBox box_raised_by(const std::function<void()>& raise) {
        SeenBox seen;
        QTimer::singleShot(0, [&seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            seen.text = box->text();
            seen.parent = box->parentWidget();
            seen.transient_parent = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
            box->done(QMessageBox::Ok);
        });
        raise();
        return seen;
    }

    test::TempFolder home;
    workstation::Workstation ws;
    platform::MessageBoxes messages;
    platform::VirtualTime time;
    std::unique_ptr<Shell> shell;
};

TEST_F(MessageBoxOwner, BoxesBelongToTheWindowThatRaisedThem) {
    // The diagnostics window's Save Settings with a decay cutoff that is no number.
    QWidget* diagnostics = shell->window("Form19");
    activate(diagnostics);
    diagnostics->findChild<QLineEdit*>("Edit5")->setText("abc");
    const SeenBox conversion =
        box_raised_by([&] { diagnostics->findChild<QPushButton*>("SaveSettingsButton")->click(); });
    EXPECT_EQ(conversion.text, "'abc' is not a valid floating point value");
    EXPECT_EQ(conversion.parent, diagnostics);
    EXPECT_EQ(conversion.transient_parent, diagnostics->windowHandle());

    // The patient window's portrait clicked with no patient chosen (the photo's own boxes).
    QWidget* patients = shell->window("Form16");
    activate(patients);
    QLabel* portrait = patients->findChild<QLabel*>("Image2");
    const SeenBox photo = box_raised_by([&] {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), portrait->mapToGlobal(QPointF(5, 5)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(portrait, &release);
    });
    EXPECT_FALSE(photo.text.isEmpty());
    EXPECT_EQ(photo.parent, patients);
    EXPECT_EQ(photo.transient_parent, patients->windowHandle());

    // The nearest case that stays as it was: raised while the main window is the active one, a box is the
    // main window's.
    patients->hide();
    diagnostics->hide();
    activate(&shell->main_window());
    const SeenBox main = box_raised_by([&] { messages.information("main"); });
    EXPECT_EQ(main.parent, &shell->main_window());
}

}  // namespace
}  // namespace spiro::app
