#pragma once
// Form7: the factory tool ("Orvo Control"): composes a serial number, writes it into the spirometer's
// EEPROM, and runs the full reset (EEPROM cleared, default calibration written), whose button shows only
// after the configured access word was entered. Created once at start-up, shown and hidden, kept until the
// program ends.
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <functional>

#include "device/calibration_memory.h"
#include "device/factory_tool.h"
#include "ui/core/window_context.h"

namespace spiro::device {

class FactoryWindow : public QWidget {
    Q_OBJECT
  public:
    explicit FactoryWindow(core::WindowContext& context);

    // The spirometer memory the writes go to; nothing is written while none is set.
    void set_memory(CalibrationMemory* memory) { memory_ = memory; }
    // Runs after each write (the settings window refreshes its hardware page).
    void on_written(std::function<void()> handler) { written_ = std::move(handler); }
    bool has_written_handler() const { return static_cast<bool>(written_); }

    void serial_clicked();        // SpeedButton2
    void full_reset_clicked();    // SpeedButton1
    void write_second_clicked();  // SpeedButton3
    void access_word_entered();   // Enter in JvMaskEdit1

    std::int32_t control_clicks() const { return control_clicks_; }

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    SerialEdits edits() const;
    void show_edits(const SerialEdits& edits);
    // Checks every edit the write needs; names the first bad text in an error message.
    bool edits_valid(bool second_format);
    void run_full_reset(const SerialBytes& regular);
    void status(const std::string& text);

    core::WindowContext& context_;
    CalibrationMemory* memory_ = nullptr;
    std::function<void()> written_;
    std::int32_t control_clicks_ = 0;
    QLineEdit* access_word_ = nullptr;     // JvMaskEdit1
    QToolButton* reset_ = nullptr;         // SpeedButton1
    QToolButton* serial_ = nullptr;        // SpeedButton2
    QToolButton* write_second_ = nullptr;  // SpeedButton3
    std::array<QLineEdit*, 8> regular_{};  // Edit2 .. Edit9
    QLineEdit* type_ = nullptr;            // Edit1
    QLineEdit* year_ = nullptr;            // Edit10
    QLineEdit* number_ = nullptr;          // Edit11
    QLabel* status_ = nullptr;             // StaticText1
};

}  // namespace spiro::device
