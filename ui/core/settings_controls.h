#pragma once
// The small builders the settings window's pages share: texts between the settings (Windows-1252) and Qt,
// named edits, check boxes that show a field of the form, and radio groups in a titled box.
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings_form.h"
#include "platform/cp1252.h"
#include "predicted/set_catalogue.h"

namespace spiro::core::settings_controls {

inline QString shown(const std::string& text) {
    return QString::fromStdString(platform::cp1252_to_utf8(text));
}

inline std::string stored(const QString& text) {
    return platform::utf8_to_cp1252(text.toStdString());
}

// The reference sets the Display page offers, in the order of `reference_index`.
inline std::span<const std::string_view> reference_names() {
    return predicted::kSelectableSetNames;
}

// A check box of the form and the field of SettingsForm it shows.
struct CheckControl {
    const char* name;
    QString caption;
    bool SettingsForm::*field;
};

inline QCheckBox* check_box(QWidget* page, const CheckControl& c) {
    auto* box = new QCheckBox(c.caption, page);
    box->setObjectName(QString::fromLatin1(c.name));
    return box;
}

inline QLineEdit* named_edit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// A titled box added to `page_layout`; its rows go into the form layout returned.
inline QFormLayout* titled_box(QWidget* page, QBoxLayout* page_layout, const char* name,
                               const QString& title) {
    auto* box = new QGroupBox(title, page);
    box->setObjectName(QString::fromLatin1(name));
    auto* rows = new QFormLayout(box);
    page_layout->addWidget(box);
    return rows;
}

// A titled box of radio buttons, one per item (the button's id is the item's index), added to `layout`.
inline QButtonGroup* radio_group(QWidget* page, QFormLayout* layout, const char* name, const QString& caption,
                                 const std::vector<QString>& items) {
    auto* box = new QGroupBox(caption, page);
    box->setObjectName(QString::fromLatin1(name));
    auto* row = new QHBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], box);
        group->addButton(button, static_cast<int>(i));
        row->addWidget(button);
    }
    layout->addRow(box);
    return group;
}

}  // namespace spiro::core::settings_controls
