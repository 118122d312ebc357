/*
 * Builds each pick list's row (an editable box with its add and remove buttons) and keeps the
 * pick-list files of the data folder in step with the boxes. PickListControls reads each file into
 * the work box, the search box and, for the company list, the patient list's company filter,
 * remembering per list whether the file loaded. Add and remove change the work box's entries and
 * write them back to the file. A list whose file has not loaded is read again first, so that the
 * rewrite never drops entries the file holds.
 */
#include "ui/patients/pick_list_controls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

#include "core/core_state.h"
#include "core/ui_texts.h"
#include "patients/patients_state.h"
#include "ui/platform/qt_text.h"
#include "workstation/edited_patient.h"
#include "workstation/workstation.h"

namespace spiro::patients {

namespace {
// A list's enum value indexes kButtons, state_ and the box arrays, so it must stay below their
// sizes (five for kButtons).
std::size_t at(PickList list) {
    return static_cast<std::size_t>(list);
}

// The add and remove buttons of each list.
struct ButtonNames {
    const char* add;
    const char* remove;
};
// pick_list_row gives the buttons these object names and the constructor finds them by the same
// names. A list whose buttons are not found gets no add or remove handler.
constexpr std::array<ButtonNames, 5> kButtons = {{{"SpeedButton9", "SpeedButton12"},
                                                  {"SpeedButton13", "SpeedButton14"},
                                                  {"SpeedButton15", "SpeedButton16"},
                                                  {"SpeedButton17", "SpeedButton18"},
                                                  {"SpeedButton19", "SpeedButton20"}}};
}  // namespace

// The buttons become children of the box's parent, which is where the constructor looks for them.
// A row must therefore be built before PickListControls is constructed.
QBoxLayout* pick_list_row(QComboBox* box, PickList list) {
    auto* row = new QHBoxLayout;
    row->addWidget(box, 1);
    // Their hints ("Add Field", "Delete Filed") come from the text table when the window is shown.
    const auto make = [box, row](const char* name, const QString& text) {
        auto* button = new QToolButton(box->parentWidget());
        button->setObjectName(QString::fromLatin1(name));
        button->setText(text);
        row->addWidget(button);
    };
    make(kButtons[at(list)].add, QStringLiteral("+"));
    make(kButtons[at(list)].remove, QStringLiteral("-"));
    return row;
}

PickListControls::PickListControls(core::WindowContext& context, const PickListBoxes& boxes, QObject* parent)
    : QObject(parent), context_(context), boxes_(boxes) {
    setObjectName(QStringLiteral("PickListControls"));
    for (PickList list : kPickLists) {
        QWidget* owner = boxes_.work[at(list)]->parentWidget();
        if (auto* add = owner->findChild<QToolButton*>(QString::fromLatin1(kButtons[at(list)].add)))
            connect(add, &QToolButton::clicked, this, [this, list] { this->add(list); });
        if (auto* remove = owner->findChild<QToolButton*>(QString::fromLatin1(kButtons[at(list)].remove)))
            connect(remove, &QToolButton::clicked, this, [this, list] { this->remove(list); });
    }
    // The company box's drop-down closing adds its text like the add button.
    boxes_.work[at(PickList::company)]->view()->installEventFilter(this);
}

// Three outcomes. A read file is loaded, and sorted when its list is sorted. A missing file also
// counts as loaded but gives no entries, so a later add creates it. A failed read marks the list
// unreadable, shows the error and gives no entries. Callers tell missing from failed by state_.
std::optional<std::vector<std::string>> PickListControls::read(PickList list) {
    PickListRead read = read_pick_list(context_.workstation.core->data_folder, list);
    switch (read.status) {
        case PickListRead::Status::read:
            state_[at(list)] = FileState::loaded;
            if (pick_list_sorted(list)) sort_pick_list(read.entries);
            return std::move(read.entries);
        case PickListRead::Status::missing:
            state_[at(list)] = FileState::loaded;
            return std::nullopt;
        case PickListRead::Status::failed:
            break;
    }
    state_[at(list)] = FileState::unreadable;
    context_.messages.error(read.error);
    return std::nullopt;
}

// The box's text survives the refill: the index becomes the exact, case-sensitive match (-1 if
// none) and the edit text is put back. Signals are blocked, so refilling fires no change handlers.
void PickListControls::fill(QComboBox* box, const std::vector<std::string>& entries) {
    const QSignalBlocker block(box);
    const QString text = box->currentText();
    box->clear();
    for (const std::string& entry : entries) box->addItem(platform::shown_text(entry));
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    box->setEditText(text);
}

// Entry 0 is the "all" text and means no filter; the companies follow. The selection is left to
// the caller.
void PickListControls::fill_filter(const std::vector<std::string>& companies) {
    QComboBox* filter = boxes_.company_filter;
    const QSignalBlocker block(filter);
    filter->clear();
    filter->addItem(platform::shown_text(context_.workstation.texts->txt_all));
    for (const std::string& company : companies) filter->addItem(platform::shown_text(company));
}

// Every list is read again, so a file changed outside the program is picked up at each load.
void PickListControls::load() {
    for (PickList list : kPickLists) {
        const std::optional<std::vector<std::string>> entries = read(list);
        // A missing medication list leaves the medication boxes as they are; the other boxes start empty.
        if (!entries && list == PickList::medication) continue;
        // The four sorted lists show in alphabetical order everywhere, as their files are after a rewrite.
        fill(boxes_.work[at(list)], entries.value_or(std::vector<std::string>{}));
        fill(boxes_.search[at(list)], entries.value_or(std::vector<std::string>{}));
        if (list == PickList::company) fill_filter(entries.value_or(std::vector<std::string>{}));
    }
    // The filter returns to "all", and the workstation is told directly because the blocked signal
    // reaches no handler.
    const QSignalBlocker block(boxes_.company_filter);
    boxes_.company_filter->setCurrentIndex(0);
    workstation::company_filter_shown(context_.workstation, context_.workstation.texts->txt_all);
}

// The chosen company is kept when the file still lists it. Example: "Acme" chosen and no longer in
// the file gives index -1, so the filter falls back to entry 0 and filter_reset_ runs. A missing
// file leaves the filter as it is.
void PickListControls::load_company_filter() {
    QComboBox* filter = boxes_.company_filter;
    const QString chosen = filter->currentText();
    PickListRead read = read_pick_list(context_.workstation.core->data_folder, PickList::company);
    if (read.status == PickListRead::Status::failed) {
        context_.messages.error(read.error);
        return;
    }
    if (read.status == PickListRead::Status::missing) return;
    sort_pick_list(read.entries);
    fill_filter(read.entries);
    const int index = filter->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive);
    {
        const QSignalBlocker block(filter);
        filter->setCurrentIndex(index < 0 ? 0 : index);
    }
    workstation::company_filter_shown(context_.workstation, platform::stored_text(filter->currentText()));
    // The chosen company is gone: the patient list is no longer filtered by it.
    if (index < 0 && filter_reset_) filter_reset_();
}

// Taken from the work box only, so the file is rewritten with what that box shows.
std::vector<std::string> PickListControls::entries(PickList list) const {
    const QComboBox* box = boxes_.work[at(list)];
    std::vector<std::string> items;
    for (int i = 0; i < box->count(); ++i) items.push_back(platform::stored_text(box->itemText(i)));
    return items;
}

void PickListControls::rewrite(PickList list) {
    if (auto error = write_pick_list(context_.workstation.core->data_folder, list, entries(list)))
        context_.messages.error(*error);
}

// Example: the file was unreadable at load and "X" is typed. The file is read again; if it still
// fails, nothing is written. Otherwise the box is filled from the file, "X" is restored and added.
// The file is rewritten even when add_to_pick_list changed nothing.
void PickListControls::add(PickList list) {
    QComboBox* box = boxes_.work[at(list)];
    if (state_[at(list)] != FileState::loaded) {
        // Never loaded in this run, or unreadable when it was: the file's entries come first, so that the
        // rewrite keeps them; a file that still cannot be read is not rewritten.
        const QString typed = box->currentText();
        const std::optional<std::vector<std::string>> read_now = read(list);
        if (state_[at(list)] != FileState::loaded) return;
        fill(box, read_now.value_or(std::vector<std::string>{}));
        box->setEditText(typed);
    }
    std::vector<std::string> items = entries(list);
    if (add_to_pick_list(items, platform::stored_text(box->currentText()), pick_list_sorted(list)))
        fill(box, items);
    rewrite(list);
}

void PickListControls::remove(PickList list) {
    QComboBox* box = boxes_.work[at(list)];
    if (state_[at(list)] != FileState::loaded) {
        const std::optional<std::vector<std::string>> read_now = read(list);
        if (state_[at(list)] != FileState::loaded) return;
        fill(box, read_now.value_or(std::vector<std::string>{}));
    }
    // The selected entry is the one the box shows; typed text selects none.
    const int index = box->currentIndex();
    // Example: the box shows entry 2 "Smith" with text "Smith", so 2 is removed. If the text was
    // edited to "Smit", -1 is passed and no entry matches.
    const int selected = index >= 0 && box->itemText(index) == box->currentText() ? index : -1;
    std::vector<std::string> items = entries(list);
    if (remove_from_pick_list(items, selected)) {
        fill(box, items);
        // The removed entry's text leaves the edit line too.
        box->setEditText(QString());
    }
    rewrite(list);
}

// The company drop-down hides when it closes, whether an entry was picked or it was dismissed.
// Either way the box's text is added.
bool PickListControls::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && watched == boxes_.work[at(PickList::company)]->view())
        add(PickList::company);
    return QObject::eventFilter(watched, event);
}

}  // namespace spiro::patients
