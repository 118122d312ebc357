// An error that escapes a window handler (an index guard, a failed allocation) is shown in the error box
// and ends that handler only: the program's event loop goes on and its windows keep working.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <new>
#include <stdexcept>

#include "app/program_application.h"
#include "app/workflow_wiring.h"
#include "core/ui_texts.h"
#include "new_patient_for_testing.h"
#include "started_shell.h"
#include "ui/testing/main_window.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

// The guarded pointer that Qt's mouse delivery held on the failing button keeps its count when the error
// unwinds past it, so the button's small count block outlives the button. It was made before the failing
// click, which the scoped disabler below cannot cover: the leak check leaves such blocks out for this
// program. A leaked guarded pointer of our own would still show through the object that holds it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n";
}
#endif

namespace spiro::app {
namespace {

// Qt's own event delivery is compiled without exception cleanup, so an exception unwinding through it leaves
// what its frames held (the mouse event's point, a guarded pointer): a few hundred bytes, once per escaped
// error, which the program accepts for going on. The leak check leaves out what those deliveries allocate.
struct QtUnwindAllocationsIgnored {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler disabler;
#endif
};

class HandlerError : public StartedShellTest {
  protected:
    QToolButton* button(const char* name) {
        return shell->main_window().toolbar_panel().button(QString::fromLatin1(name));
    }
    // A press and release of the left button in the middle of `widget`, as the window system delivers them.
    static void click(QWidget* widget) {
        const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(widget, &event);
        }
    }
};

TEST_F(HandlerError, AnErrorLeavingAHandlerIsShownAndTheProgramGoesOn) {
    save_new_patient_for_testing(ws, messages, time);  // Start enabled; no spirometer attached
    shell->workflow()->show_toolbar();
    messages.clear();
    QToolButton* start = button("SpeedButton3");
    ASSERT_TRUE(start->isEnabled());

    // A click whose handler fails with an index guard's error, then a timer whose handler runs out of memory.
    const auto failing = QObject::connect(start, &QToolButton::clicked, start,
                                          [] { throw std::out_of_range("curve 21 of test 1"); });
    {
        [[maybe_unused]] const QtUnwindAllocationsIgnored ignored;
        click(start);
        QObject::disconnect(failing);
        QTimer::singleShot(0, &shell->main_window(), [] { throw std::bad_alloc(); });
        QApplication::processEvents();
    }

    ASSERT_EQ(messages.shown().size(), 3u);
    // The toolbar's own Start ran before the failing handler: no spirometer, its warning.
    EXPECT_EQ(messages.shown()[0].text, ws.texts->txt_make_sure_spirometer_plugged_in + ".");
    EXPECT_EQ(messages.shown()[1].kind, platform::MessageKind::Error);
    EXPECT_EQ(messages.shown()[1].text, handler_error_text("curve 21 of test 1"));
    EXPECT_EQ(messages.shown()[2].kind, platform::MessageKind::Error);
    EXPECT_EQ(messages.shown()[2].text, handler_error_text("not enough memory"));
    messages.clear();

    // The program goes on: the next click is handled as ever, and the timers still run.
    click(start);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, ws.texts->txt_make_sure_spirometer_plugged_in + ".");
    bool ran = false;
    QTimer::singleShot(0, &shell->main_window(), [&ran] { ran = true; });
    QApplication::processEvents();
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace spiro::app
