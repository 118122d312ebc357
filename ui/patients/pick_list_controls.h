#pragma once
// The pick lists in the patient window: the work and medication boxes of the Consultations page with their
// add and remove buttons, the search boxes of the Export page and the patient list's company filter.
// Loading fills the boxes from the list files; add and remove change a box and rewrite its file whole.
#include <QObject>
#include <array>
#include <functional>

#include "patients/pick_lists.h"
#include "ui/core/window_context.h"

class QBoxLayout;
class QComboBox;
class QToolButton;

namespace spiro::patients {

struct PickListBoxes {
    // The Consultations page's boxes, by PickList: ComboBox7, ComboBox5, ComboBox6, ComboBox11, ComboBox12.
    std::array<QComboBox*, 5> work{};
    // The Export page's search boxes, by PickList: ComboBox3, ComboBox8, ComboBox9, ComboBox10, ComboBox13.
    std::array<QComboBox*, 5> search{};
    QComboBox* company_filter = nullptr;  // ComboBox19
};

// A work box in a row with its add and remove buttons (SpeedButton9/12, 13/14, 15/16, 17/18, 19/20).
QBoxLayout* pick_list_row(QComboBox* box, PickList list);

class PickListControls : public QObject {
    Q_OBJECT
  public:
    // The buttons are found beside their boxes (pick_list_row made them).
    PickListControls(core::WindowContext& context, const PickListBoxes& boxes, QObject* parent);

    // Every list file into its boxes and the company filter ("All" first and selected); a box whose file
    // does not exist is left empty. A file that cannot be read is reported and not rewritten by an add or
    // remove until it has been read.
    void load();
    // Company.lst into the company filter only, "All" kept first; the filter keeps its choice when the list
    // still holds it, and otherwise goes back to "All" and says so through `on_filter_reset`.
    void load_company_filter();
    void on_filter_reset(std::function<void()> reset) { filter_reset_ = std::move(reset); }

    // The add and remove buttons (the company box's drop-down closing adds as well).
    void add(PickList list);
    void remove(PickList list);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    enum class FileState { not_loaded, loaded, unreadable };
    std::optional<std::vector<std::string>> read(PickList list);  // reports a failure
    void fill(QComboBox* box, const std::vector<std::string>& entries);
    void fill_filter(const std::vector<std::string>& companies);
    std::vector<std::string> entries(PickList list) const;
    void rewrite(PickList list);

    core::WindowContext& context_;
    PickListBoxes boxes_;
    std::array<FileState, 5> state_{};
    std::function<void()> filter_reset_;
};

}  // namespace spiro::patients
