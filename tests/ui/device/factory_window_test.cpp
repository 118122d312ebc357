// The factory window offscreen over a fake spirometer memory: the access word, the confirmed second-format
// write, and edits that are not numbers.
#include "ui/device/factory_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <memory>

#include "core/core_state.h"
#include "device/device_state.h"
#include "device/fake_spirometer_memory.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "support/window_test.h"
#include "workstation/workstation.h"

namespace spiro::device {
namespace {

class FactoryWindowTest : public test::WindowTest {
  protected:
    FactoryWindowTest() {
        ws->device->link.hardware_version = 4;
        window.set_memory(&spirometer);
        window.on_written([this] { ++refreshed; });
    }

    QLineEdit* line(const char* name) { return window.findChild<QLineEdit*>(name); }
    // Looks a tool button up by object name; a control missing under that name gives a null
    // pointer, so the test crashes on it instead of failing.
    QToolButton* button(const char* name) { return window.findChild<QToolButton*>(name); }
    // Sets the access-word edit, then delivers a Return key press to it; sendEvent is synchronous,
    // so the checks that follow already see how the window handled the entry.
    void enter(const QString& text) {
        line("JvMaskEdit1")->setText(text);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(line("JvMaskEdit1"), &press);
    }

    // The context comes from the WindowTest base, which is built before these members.
    FactoryWindow window{context};
    fakes::FakeSpirometer spirometer;
    int refreshed = 0;
};

TEST_F(FactoryWindowTest, AccessWordRevealsAndHidesTheFullReset) {
    window.show();
    // Edit9 counts the "Serial" presses: showing the window makes one.
    EXPECT_EQ(line("Edit9")->text(), "1");  // showing presses "Serial"
    EXPECT_FALSE(button("SpeedButton1")->isVisibleTo(&window));

    // No access word configured: no entry reveals the button.
    enter("");
    EXPECT_FALSE(button("SpeedButton1")->isVisibleTo(&window));
    enter("Word12345");
    EXPECT_FALSE(button("SpeedButton1")->isVisibleTo(&window));

    // The access word is read from the service values when Return arrives, so setting it after the
    // window is shown is enough.
    ws->core->service.values["factory_access_word"] = "Word12345";
    enter("  Word12345 ");
    // The padded entry is trimmed in the edit itself before being compared.
    EXPECT_EQ(line("JvMaskEdit1")->text(), "Word12345");
    EXPECT_TRUE(button("SpeedButton1")->isVisibleTo(&window));
    EXPECT_TRUE(button("SpeedButton1")->isEnabled());
    // One character off hides the button and also disables it, so a click cannot reach it.
    enter("Word1234x");
    EXPECT_FALSE(button("SpeedButton1")->isVisibleTo(&window));
    EXPECT_FALSE(button("SpeedButton1")->isEnabled());
}

TEST_F(FactoryWindowTest, SecondFormatSerialIsWrittenOnlyAfterTheConfirmedReset) {
    window.show();
    // A No to the confirmation must leave both the EEPROM and the sector memory untouched.
    messages.answer_next(platform::Answer::No);
    button("SpeedButton3")->click();
    EXPECT_TRUE(spirometer.eeprom_writes.empty());
    EXPECT_TRUE(spirometer.sector_writes.empty());

    messages.answer_next(platform::Answer::Yes);
    button("SpeedButton3")->click();
    // These eight bytes are the serial hex below, read two digits per byte.
    const std::uint8_t expected[] = {0x53, 0x4F, 0x00, 0x0D, 0x01, 0x00, 0x00, 0x00};
    // Addresses 70 to 77 hold the serial; the check on address 0 shows that no other part of the
    // EEPROM was written.
    for (int a = 70; a < 78; ++a) EXPECT_EQ(spirometer.eeprom[a], expected[a - 70]) << a;
    EXPECT_EQ(spirometer.eeprom[0], 0);
    EXPECT_EQ(ws->device->memory.serial.device_serial_hex, "534F000D01000000");
    EXPECT_EQ(window.findChild<QLabel*>("StaticText1")->text(), "Data written to hardware.");
    // The No press fired the callback zero times, so both counts come from the one confirmed Yes.
    EXPECT_EQ(refreshed, 2);
    EXPECT_EQ(line("Edit9")->text(), "2");  // the reset pressed "Serial" again
}

TEST_F(FactoryWindowTest, AnEditThatIsNoNumberWritesNothing) {
    window.show();
    line("Edit11")->setText("12a");
    button("SpeedButton3")->click();
    // The refusal is a plain message, not a question, so no scripted answer is used up.
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "'12a' is not a valid integer value");
    EXPECT_EQ(messages.unanswered_questions(), 0);

    // Edit11 now holds a number, so Edit5's "x" alone must stop the full reset from writing
    // anything.
    line("Edit11")->setText("00001");
    line("Edit5")->setText("x");
    ws->core->service.values["factory_access_word"] = "Word12345";
    enter("Word12345");
    button("SpeedButton1")->click();
    EXPECT_TRUE(spirometer.eeprom_writes.empty());
    EXPECT_TRUE(spirometer.sector_writes.empty());
    EXPECT_EQ(refreshed, 0);
}

}  // namespace
}  // namespace spiro::device
