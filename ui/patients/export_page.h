#pragma once
// The patient window's Export page: the search criteria, "Export to Excel" (the spreadsheet of every
// consultation the criteria select) and "Print" (the batch report of the same consultations). The controls
// keep their names (`ComboBox3` ... `RadioGroup1`, `SpeedButton11`, `SpeedButton24`, `SpeedButton27`); the
// page's Close button belongs to the window.
#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>

#include "patients/search_criteria.h"
#include "ui/core/window_context.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFileDialog;
class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;

namespace spiro::patients {

class ExportPage : public QWidget {
    Q_OBJECT
  public:
    ExportPage(core::WindowContext& context, QWidget* parent);

    // The window was shown: captions and list items from the text table, Gender on "Both", Ethnicity on
    // "All", the To date today.
    void window_shown();

    // The criteria as the controls hold them now.
    SearchCriteria criteria() const;

    // Where the export shows the path of each file it reads (the window's status line).
    void set_status(std::function<void(const std::filesystem::path&)> status) { status_ = std::move(status); }
    void show_status(const std::filesystem::path& file) const {
        if (status_) status_(file);
    }
    // What "Print" does: start the batch report (the shell connects the report window).
    void set_print(std::function<void()> print) { print_ = std::move(print); }
    bool has_print() const { return static_cast<bool>(print_); }

    // "Export to Excel": the save dialog in the reports folder, then export_to.
    void export_clicked();
    // The overwrite question for an existing file, then the export. Returns whether the file was written.
    bool export_to(const std::filesystem::path& file);

    // The five text criteria, which the window fills from the pick lists.
    QComboBox* company() const { return company_; }
    QComboBox* department() const { return department_; }
    QComboBox* industry() const { return industry_; }
    QComboBox* occupation() const { return occupation_; }
    QComboBox* medication() const { return medication_; }

  private:
    void set_texts();
    void today();

    core::WindowContext& context_;
    QGroupBox* criteria_group_ = nullptr;
    QComboBox *company_ = nullptr, *department_ = nullptr, *industry_ = nullptr, *occupation_ = nullptr,
              *medication_ = nullptr, *gender_ = nullptr, *ethnicity_ = nullptr, *age_from_ = nullptr,
              *age_to_ = nullptr;
    QDateEdit *from_ = nullptr, *to_ = nullptr;
    QCheckBox* override_ = nullptr;
    QGroupBox* test_type_ = nullptr;
    QRadioButton* types_[3] = {};
    QLabel *company_label_ = nullptr, *department_label_ = nullptr, *industry_label_ = nullptr,
           *occupation_label_ = nullptr, *medication_label_ = nullptr, *gender_label_ = nullptr,
           *ethnicity_label_ = nullptr, *age_label_ = nullptr, *age_to_label_ = nullptr,
           *from_label_ = nullptr, *to_label_ = nullptr;
    QToolButton *export_ = nullptr, *print_button_ = nullptr, *today_ = nullptr;
    QFileDialog& save_dialog();
    QFileDialog* save_dialog_ = nullptr;
    std::function<void(const std::filesystem::path&)> status_;
    std::function<void()> print_;
};

}  // namespace spiro::patients
