// Real message boxes, offscreen, each closed by a key pressed on it: the window the user was typing in has
// the keyboard again, in the control that had it, so a message about a field lets the user correct it.
#include "ui/platform/message_boxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "support/window_test.h"

namespace spiro::platform {
namespace {

class MessageBoxesTest : public ::testing::Test, protected test::WindowTestApplication {
  protected:
    MessageBoxesTest() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(first);
        layout->addWidget(typed_in);
        window.show();
        window.activateWindow();
        typed_in->setFocus();
        QApplication::processEvents();
    }
    // Presses `key` on the box once it is up.
    static void answer_with(Qt::Key key) {
        QTimer::singleShot(0, [key] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(box, &press);
        });
    }

    QWidget window;
    QLineEdit* first = new QLineEdit(&window);
    QLineEdit* typed_in = new QLineEdit(&window);
    MessageBoxes boxes;
};

TEST_F(MessageBoxesTest, TheWindowTheUserWasInHasTheKeyboardAgain) {
    ASSERT_EQ(QApplication::focusWidget(), typed_in);
    struct Case {
        Buttons buttons;
        Qt::Key key;
        Answer answer;
    };
    const Case cases[] = {{Buttons::Ok, Qt::Key_Return, Answer::Ok},
                          {Buttons::YesNo, Qt::Key_Escape, Answer::No},
                          {Buttons::OkCancel, Qt::Key_Escape, Answer::Cancel}};
    for (const Case& c : cases) {
        answer_with(c.key);
        EXPECT_EQ(boxes.show(MessageKind::Error, "'2x' is not a valid integer value", c.buttons), c.answer);
        QApplication::processEvents();  // the window system's answer to the activation
        EXPECT_EQ(QApplication::activeWindow(), &window);
        EXPECT_EQ(QApplication::focusWidget(), typed_in);
    }
}

}  // namespace
}  // namespace spiro::platform
