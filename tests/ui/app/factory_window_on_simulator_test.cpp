// The factory window, and the settings window's charge-rate group, in the running program with a simulated
// "Cumbra spiro 100": the program starts with service.conf in its data folder, negotiates with the
// spirometer, and the windows' writes go through the device commands into the simulated device, whose
// memory and settings the tests read directly.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "app/device_wiring.h"
#include "app/hid_backend.h"
#include "app/shell.h"
#include "core/data_folder.h"
#include "core/settings_record.h"
#include "device/device_state.h"
#include "device/simulator/memory_image.h"
#include "device/simulator/simulator_setup.h"
#include "device/simulator/sixty_five_byte_spirometer.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "qt_application.h"
#include "support/temp_folder.h"
#include "workstation/workstation.h"

namespace spiro::app {
namespace {

namespace fs = std::filesystem;
namespace sim = device::simulator;
using std::chrono::milliseconds;

class FactoryOnSimulatorTest : public ::testing::Test {
  protected:
    FactoryOnSimulatorTest() {
        test::ensure_qt_application();
        fs::create_directories(data);
        setenv("SPIROMETER_HOME", data.c_str(), 1);
        // The device routines wait in virtual time; while they wait the spirometer answers and the
        // acquisition tick decodes its replies.
        time.add_event_source([this] {
            if (!shell || shell->devices() == nullptr) return;
            shell->devices()->run_simulation();
            shell->devices()->acquisition_tick();
        });
    }
    ~FactoryOnSimulatorTest() override {
        shell.reset();
        unsetenv("SPIROMETER_HOME");
    }

    // Starts the program with `service_text` as service.conf (none when nullptr), plugs the spirometer in,
    // waits for the negotiation and shows the factory window.
    void start(const char* service_text) {
        if (service_text != nullptr) {
            const std::string text = service_text;
            test::write_file_bytes(data / "service.conf", {text.begin(), text.end()});
        }
        shell = std::make_unique<Shell>(ws, messages, time,
                                        ShellOptions{core::default_data_folder(), {}, std::string()}, [] {});
        shell->start();
        shell->devices()->start();  // as after the main window's first paint
        spirometer =
            std::static_pointer_cast<sim::SixtyFiveByteSpirometer>(sim::quiet_spirometer("spiro100"));
        ASSERT_NE(shell->devices()->backend().simulated_bus(), nullptr);
        shell->devices()->backend().simulated_bus()->attach(spirometer);
        shell->devices()->poll_changes();
        ASSERT_TRUE(run_until([&] { return ws.device->link.device_ready == 1; }));
        ASSERT_EQ(ws.device->link.hardware_version, 4);
        messages.clear();
        factory = shell->window("Form7");
        factory->show();
    }

    // The timers run in real time, the spirometer on the virtual clock: each step moves the clock on by
    // 10 ms and lets Qt's timers run a little longer than that.
    template <typename Done>
    bool run_until(Done done) {
        for (milliseconds t{0}; t < milliseconds(6000); t += milliseconds(10)) {
            if (done()) return true;
            time.advance(milliseconds(10));
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 12) {
                QApplication::processEvents(QEventLoop::AllEvents, 5);
                std::this_thread::sleep_for(milliseconds(1));
            }
        }
        return done();
    }

    QLineEdit* line(const char* name) { return factory->findChild<QLineEdit*>(name); }
    QToolButton* button(const char* name) { return factory->findChild<QToolButton*>(name); }
    bool reset_shown() {
        return button("SpeedButton1")->isVisibleTo(factory) && button("SpeedButton1")->isEnabled();
    }
    void enter_access_word(const QString& text) {
        line("JvMaskEdit1")->setText(text);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(line("JvMaskEdit1"), &press);
    }
    int eeprom_writes() {
        const auto commands = spirometer->received_commands();
        return static_cast<int>(std::count(commands.begin(), commands.end(), sim::Command::eeprom_write));
    }
    QString settings_box(const char* name) {
        return shell->window("Form13")->findChild<QLineEdit*>(name)->text();
    }

    // What the EEPROM holds after a full reset that wrote `serial`: addresses 0..254 cleared, then the
    // default sets in layout A, the default calibration climate (760 mmHg, 22 °C, 40 %) and the serial.
    // Address 255 is not part of the reset and keeps `last`.
    static sim::Eeprom after_reset(const sim::SerialBytes& serial, std::uint8_t last) {
        sim::Eeprom expected{};
        sim::store_layout_a(expected, sim::default_calibration_set(), sim::default_calibration_set());
        sim::store_calibration_climate(expected, 760, 22, 40);
        sim::store_serial(expected, serial);
        expected[255] = last;
        return expected;
    }

    test::TempFolder home;
    fs::path data = home.path() / "spirometer";
    workstation::Workstation ws;
    platform::ScriptedMessages messages;
    platform::VirtualTime time;  // local time 5 March 2024
    std::shared_ptr<sim::SixtyFiveByteSpirometer> spirometer;
    std::unique_ptr<Shell> shell;
    QWidget* factory = nullptr;
};

TEST_F(FactoryOnSimulatorTest, SerialsAndTheFullResetLandInTheSpirometer) {
    start("factory_access_word=Word12345\n");
    ASSERT_FALSE(HasFatalFailure());
    const sim::Eeprom factory_made = spirometer->eeprom();
    ASSERT_NE(factory_made[60], 0);  // motion offsets stored as offset + 128: the reset clears them

    // Showing pressed "Serial" once; 255 more presses: the increment runs 1..255, then wraps to 0. The
    // date edits hold today's year - 2000, month and day.
    std::vector<QString> increments{line("Edit9")->text()};
    for (int press = 2; press <= 256; ++press) {
        button("SpeedButton2")->click();
        increments.push_back(line("Edit9")->text());
    }
    std::vector<QString> expected_increments;
    for (int k = 1; k <= 255; ++k) expected_increments.push_back(QString::number(k));
    expected_increments.push_back("0");
    EXPECT_EQ(increments, expected_increments);
    EXPECT_EQ(line("Edit6")->text(), "24");
    EXPECT_EQ(line("Edit7")->text(), "3");
    EXPECT_EQ(line("Edit8")->text(), "5");
    for (const char* high : {"Edit2", "Edit3", "Edit4", "Edit5"}) EXPECT_EQ(line(high)->text(), "0");

    // Nothing reaches the device: the question answered No, a number edit that is not a number (no
    // question then), and the hidden reset button.
    messages.answer_next(platform::Answer::No);
    button("SpeedButton3")->click();
    EXPECT_EQ(messages.pending_answers(), 0);
    line("Edit11")->setText("12a");
    button("SpeedButton3")->click();
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[1].text, "'12a' is not a valid integer value");
    line("Edit11")->setText("00001");
    button("SpeedButton1")->click();
    enter_access_word("Word12345");
    ASSERT_TRUE(reset_shown());
    line("Edit5")->setText("x");
    button("SpeedButton1")->click();
    EXPECT_EQ(messages.shown().back().text, "'x' is not a valid integer value");
    line("Edit5")->setText("0");
    EXPECT_EQ(eeprom_writes(), 0);
    EXPECT_EQ(spirometer->eeprom(), factory_made);
    EXPECT_EQ(messages.unanswered_questions(), 0);

    // The full reset with the regular serial: increment 0, day 5, month 3, year 24, high bytes 0.
    messages.clear();
    button("SpeedButton1")->click();
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(spirometer->eeprom(), after_reset({0, 5, 3, 24, 0, 0, 0, 0}, factory_made[255]));
    EXPECT_EQ(factory->findChild<QLabel*>("StaticText1")->text(), "Data written to hardware.");
    EXPECT_EQ(line("Edit9")->text(), "1");  // the reset pressed "Serial" again
    EXPECT_EQ(settings_box("SerialBox"), "0005-0318-0000-0000");

    // A wrong access word hides the reset button again.
    enter_access_word("Word1234x");
    EXPECT_FALSE(reset_shown());

    // The second format after the confirmed reset: "SO", 2013, 00001 give 53 4F 00 0D 01 00 00 00.
    messages.answer_next(platform::Answer::Yes);
    button("SpeedButton3")->click();
    EXPECT_EQ(messages.pending_answers(), 0);
    EXPECT_EQ(spirometer->eeprom(),
              after_reset({0x53, 0x4F, 0x00, 0x0D, 0x01, 0x00, 0x00, 0x00}, factory_made[255]));
    EXPECT_EQ(factory->findChild<QLabel*>("StaticText1")->text(), "Data written to hardware.");
    // The settings window's hardware page shows the new serial.
    EXPECT_EQ(settings_box("SerialBox"), "534F-000D-0100-0000");
    EXPECT_EQ(settings_box("OemSerialBox"), "SO2013 00001");
    EXPECT_EQ(ws.device->link.status_bar.static_text2, "");  // no failed write
    ASSERT_EQ(messages.shown().size(), 1u);                 // the question, nothing else
    EXPECT_EQ(messages.shown()[0].answer, platform::Answer::Yes);
}

// Without an access word (no service.conf, or the key with an empty value) no entry reveals the full reset,
// and its hidden button writes nothing.
TEST_F(FactoryOnSimulatorTest, WithoutAnAccessWordNoEntryRevealsTheFullReset) {
    for (const char* service_text : {static_cast<const char*>(nullptr), "factory_access_word=\n"}) {
        SCOPED_TRACE(service_text == nullptr ? "no service.conf" : service_text);
        shell.reset();
        fs::remove(data / "service.conf");
        start(service_text);
        ASSERT_FALSE(HasFatalFailure());
        const sim::Eeprom before = spirometer->eeprom();
        for (const char* entry : {"", " ", "Word12345", "pintex"}) {
            enter_access_word(entry);
            EXPECT_FALSE(reset_shown()) << entry;
        }
        button("SpeedButton1")->click();
        EXPECT_EQ(spirometer->eeprom(), before);
        EXPECT_EQ(eeprom_writes(), 0);
    }
}

// The charge-rate group sends the rate at once: report bytes 32 and 33 are 81 81 for High, 80 81 for Medium
// and 80 80 for Low.
TEST_F(FactoryOnSimulatorTest, ChargeRateGroupSendsTheRateAtOnce) {
    start(nullptr);
    ASSERT_FALSE(HasFatalFailure());
    const std::array<std::uint8_t, 2> high{0x81, 0x81};
    EXPECT_EQ(spirometer->charge_rate(), high);  // sent by the negotiation from the settings (High)
    const QList<QRadioButton*> rates =
        shell->window("Form13")->findChild<QGroupBox*>("RadioGroup1")->findChildren<QRadioButton*>();
    ASSERT_EQ(rates.size(), 3);
    const std::pair<int, std::array<std::uint8_t, 2>> cases[] = {{2, {0x80, 0x80}}, {1, {0x80, 0x81}}};
    for (const auto& [index, sent] : cases) {
        rates[index]->click();
        EXPECT_EQ(ws.settings->charge_rate, index);
        EXPECT_EQ(spirometer->charge_rate(), sent) << index;
    }
    EXPECT_TRUE(messages.shown().empty());
}

}  // namespace
}  // namespace spiro::app
