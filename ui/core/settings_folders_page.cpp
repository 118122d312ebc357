// The settings window's Folders page: the tests, calibrations and reports folders, the database backup and
// the database repair.
#include <QFileDialog>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/backup_message.h"
#include "core/core_state.h"
#include "core/database_backup.h"
#include "core/settings_record.h"
#include "ui/core/settings_controls.h"
#include "ui/core/settings_window.h"
#include "workstation/workstation.h"

namespace spiro::core {

using namespace settings_controls;

namespace {

// The folder chosen from `start` (UTF-8 paths): the replaced dialog's answer where one is set (tests answer
// it), else the folder dialog's; nothing when cancelled.
std::optional<std::string> pick_folder(QWidget* parent, const SettingsWindow::FolderDialog& dialog,
                                       const std::string& start) {
    // A replaced dialog answers on its own, and whatever it returns, a path or nothing, is passed
    // straight through without the file dialog opening.
    if (dialog) return dialog(start);
    const QString folder =
        QFileDialog::getExistingDirectory(parent, QString(), QString::fromStdString(start));
    // The file dialog gives an empty string when cancelled; that becomes nothing, so the caller
    // keeps its edit or skips the backup.
    if (folder.isEmpty()) return std::nullopt;
    // toStdString gives UTF-8, the same form the replaced dialog answers in.
    return folder.toStdString();
}

}  // namespace

// Builds the Folders tab as one titled box: three read-only folder rows with browse buttons, then
// the backup and repair buttons. The three edits are kept in members so fill_controls can fill
// them and form_from_controls can read them back; nothing here sets their text.
QWidget* SettingsWindow::build_folders_page() {
    const UiTexts& t = context_.workstation.texts;
    auto* folders = new QWidget;
    auto* page = new QVBoxLayout(folders);
    QFormLayout* fl = titled_box(folders, page, "GroupBoxDatabase", shown(t.txt_database));
    // The edit is read-only, so a folder changes only through its browse button; the pair returned
    // lets the caller wire the button and keep the edit.
    const auto folder_row = [&](const std::string& label, const char* edit_name, const char* button_name) {
        auto* e = named_edit(folders, edit_name);
        e->setReadOnly(true);
        auto* browse_button = new QToolButton(folders);
        browse_button->setObjectName(QString::fromLatin1(button_name));
        browse_button->setText(QStringLiteral("..."));
        browse_button->setToolTip(shown(t.txt_browse_folders));
        auto* row = new QHBoxLayout;
        row->addWidget(e);
        row->addWidget(browse_button);
        fl->addRow(shown(label), row);
        return std::pair{e, browse_button};
    };
    auto [tests_edit, tests_button] = folder_row(t.txt_tests, "Edit24", "SpeedButton16");
    auto [cal_edit, cal_button] = folder_row(t.txt_calibrations, "Edit28", "SpeedButton30");
    auto [reports_edit, reports_button] = folder_row(t.txt_reports, "Edit29", "SpeedButton31");
    tests_folder_ = tests_edit;
    calibrations_folder_ = cal_edit;
    reports_folder_ = reports_edit;
    // The warning comes before the dialog, and restart_warning also stores and saves the settings,
    // so what is saved then is the folder text as it stood before this browse.
    connect(tests_button, &QToolButton::clicked, this, [this] {
        restart_warning();  // the tests folder needs a restart
        browse(tests_folder_);
    });
    // These two folders give no warning; a new choice sits in the edit until the settings are next
    // stored, for example on close.
    connect(cal_button, &QToolButton::clicked, this, [this] { browse(calibrations_folder_); });
    connect(reports_button, &QToolButton::clicked, this, [this] { browse(reports_folder_); });
    auto* backup = new QToolButton(folders);
    backup->setObjectName(QStringLiteral("SpeedButton21"));
    backup->setText(shown(t.txt_backup_database));
    backup->setToolTip(shown(t.txt_backup_the_database));
    connect(backup, &QToolButton::clicked, this, [this] {
        // The dialog starts in the application folder, which the settings hold in CP-1252 and is
        // turned into UTF-8 here.
        const std::string start = platform::cp1252_to_utf8(context_.workstation.settings->app_folder);
        // Cancelling the dialog means no backup at all.
        if (const auto chosen = pick_folder(this, folder_dialog_, start)) backup_into(*chosen);
    });
    auto* fix = new QToolButton(folders);
    fix->setObjectName(QStringLiteral("SpeedButton24"));
    fix->setText(shown(t.txt_database_fix));
    fix->setToolTip(shown(t.txt_check_database_integrity));
    connect(fix, &QToolButton::clicked, this, [this] {
        // The repair is wholly the hook's; with no hook set the button does nothing.
        if (hooks_.database_fix) hooks_.database_fix();
    });
    fl->addRow(backup);
    fl->addRow(fix);
    // The stretch keeps the box at the top of the tab.
    page->addStretch(1);
    return folders;
}

void SettingsWindow::browse(QLineEdit* edit) {
    // The dialog opens at the folder the edit shows now.
    const std::string start = edit->text().toStdString();
    // Only the edit changes; the settings record takes the folder when the form is next stored.
    if (const auto chosen = pick_folder(this, folder_dialog_, start))
        edit->setText(QString::fromStdString(*chosen));
}

void SettingsWindow::backup_into(const std::string& folder) {
    // The sources come from the stored settings record, not from the page's edits, so a folder
    // browsed but not yet stored is not the one backed up.
    const sett& s = context_.workstation.settings;
    BackupSources sources;
    sources.tests_folder = platform::cp1252_to_utf8(s.tests_folder);
    sources.reports_folder = platform::cp1252_to_utf8(s.reports_folder);
    sources.calibrations_folder = platform::cp1252_to_utf8(s.calibrations_folder);
    sources.data_folder = context_.workstation.core->data_folder;
    // backup_database is given a callback that processes pending events, so the window can keep
    // handling events while the copy runs.
    const BackupResult result =
        backup_database(std::filesystem::path(folder), sources, [this] { context_.time.process_events(); });
    const std::string text = backup_end_message(result);
    // An empty message means nothing to report; any other text is shown as a warning.
    if (text.empty()) return;
    context_.messages.warning(text);
}

}  // namespace spiro::core
