#pragma once
// Form10: the table of trial values ("Values"), a stay-on-top window rebuilt from the test store each time it
// is shown, with its export to a spreadsheet. Created once at start-up, shown and hidden, kept until the
// program ends.
#include <QFileDialog>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <QWidget>
#include <filesystem>

#include "testing/values_table.h"
#include "ui/core/window_context.h"

namespace spiro::testing {

class ValuesWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ValuesWindow(core::WindowContext& context);

    // The toolbar's Values button: age and body-mass index, the first column widened, then the window shown
    // (and its table rebuilt when it was shown already).
    void values_button();
    // Rebuilds the table from the store; the patient and calibration windows call it after a load.
    void show_numbers();
    // Writes the spreadsheet to `file`, asking first when the file exists. Returns true when written.
    bool export_to(const std::filesystem::path& file);

    const ValuesTable& table() const { return table_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void excel_clicked();

    core::WindowContext& context_;
    ValuesTable table_;
    QTableWidget* grid_ = nullptr;        // StringGrid1
    QToolButton* excel_ = nullptr;        // SpeedButton1
    QFileDialog* save_dialog_ = nullptr;  // SaveDialog1
    QLabel* legend_ = nullptr;            // Label1
    QLabel* ranking_ = nullptr;           // Label2
    QLabel* calibration_ = nullptr;       // Label3
};

}  // namespace spiro::testing
