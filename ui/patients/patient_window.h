#pragma once
// Form16: patients and consultations: selection, data, trends and export. Created once at start-up, shown and
// hidden, kept until the program ends.
//
// The "Patient" and "Consultations" pages (patient_page.h, consultation_page.h) show the patient being
// edited, which the Workstation holds (`PatientsState::edited`, patients/patient_record.h), under their
// controls' names: show_fields fills the controls from it, and every change of a control writes the controls'
// values back into it (workstation/edited_patient.h). The window keeps no patient data of its own, so the
// toolbar's Save, `spirotool session` and the saves here all take the patient from the record. What the
// window's lists and buttons do is in workstation/patient_window_actions.h and workstation/new_patient.h;
// this file and patient_window_handlers.cpp connect them to the pages.
#include <QWidget>
#include <functional>
#include <string>
#include <utility>

#include "patients/field_rules.h"
#include "patients/patient_fields.h"
#include "ui/core/window_context.h"
#include "workstation/consultation_save.h"
#include "workstation/patient_recall.h"
#include "workstation/patient_saving.h"
#include "workstation/patient_window_actions.h"

class QLabel;
class QListWidget;
class QTabWidget;

namespace spiro::patients {

class ConsultationPage;
class ExportPage;
class PatientFieldHandlers;
class PatientPage;
class PickListControls;
class TrendsPage;

// What the patient window does to the main window and the windows beside it; the shell connects it
// (Shell::connect_patient_window), and its test checks that the running program gives every member. A
// window test may give only the members it watches.
struct MainWindowLink {
    std::function<void(const std::string&)> set_caption;
    std::function<void()> toolbar_changed;           // the toolbar state changed: show it
    std::function<void()> press_pre_post;            // the main window's Pre/Post button (Allow Post)
    std::function<void()> enable_manual_report;      // the interpretation window's manual report editable
    std::function<void()> clear_displays;            // the main window's tests and graphs cleared
    std::function<void()> remove_predicted_outline;  // the main graph's predicted overlay outline

    std::function<void()> close_report;         // the report window closes
    std::function<void()> refresh_values;       // the values window shows the store again
    std::function<void()> redraw_composite;     // the volume-time composite window, while shown
    std::function<void()> show_recalled_tests;  // the main graph shows a consultation just read
    std::function<void()> show_mode;            // the main graph's mode header for the work mode now
    std::function<void()> press_print;          // the main window's Print button (the Trends page's Print)
};

class PatientWindow : public QWidget {
    Q_OBJECT
  public:
    explicit PatientWindow(core::WindowContext& context);
    ~PatientWindow() override;

    void set_main_window_link(MainWindowLink link) { main_ = std::move(link); }
    const MainWindowLink& main_window_link() const { return main_; }
    // What the window's saves and actions take: the Workstation, the messages and the window's hooks.
    workstation::SaveContext save_context();
    // The main window's Patient button and "Patient Data" menu item: the question of the work mode, the pick
    // lists and page captions, then the window shown.
    void open_from_main();
    // The pick-list files of the data folder into the work, health and search boxes and the company filter.
    void load_pick_lists();
    // Company.lst into the company filter of the patient list (the Settings button in work mode `testing`).
    void load_company_filter();
    // The command-line import: refill the pick lists from the list files and set the page captions, then
    // import the practice system's file (path
    // as given): a new patient is saved with a first consultation, a stored one gets a new consultation.
    // A file that cannot be read, a bad integer or an impossible birth date shows its message and saves
    // nothing; the window keeps what the steps before it filled.
    void prepare_for_import();
    void add_import(const std::string& path);

    // A height or weight the toolbar Save refused: an open window is raised with the Consultations page shown
    // and the cursor in the box. A closed window stays closed: its lists and buttons could replace the tests
    // that wait for the Save, which the Patient button asks about first.
    void point_at_refused_measure(BodyMeasure measure);

    // The tests folder changed in Settings: an open window (also a minimised one) starts again as New Patient
    // leaves it, on the Patient page, with the new folder's list, so that none of its buttons writes the
    // patient of the folder before into the new one. A hidden window starts so at its next showing.
    void tests_folder_changed();

    // `show_patient`: the store's patient and consultation into the record and the controls.
    void show_patient();
    // What a recall hands the window (memo texts, picture, the file's header bytes), then show_patient.
    void show_recalled(const core::ConsultationReadResult& read);
    // The hooks the consultation database's recall calls on this window.
    workstation::RecallHooks recall_hooks();
    // The view the window's actions are given: this window's own part and the main window's link.
    workstation::PatientWindowView view();

    // The controls' values over the record, as the logic sees them.
    PatientFields fields_from_controls() const;
    // The patient and consultation lists from the state, without firing their click handlers.
    void show_lists();

    // The Export page: search criteria, export and batch print.
    ExportPage& export_page() { return *export_page_; }

    // The manual report (`jvmemo1`), which the interpretation window keeps in step with its own: the
    // record's, and a text taken into the record and shown in the memo.
    std::string manual_report_text() const;
    void set_manual_report_text(const std::string& text);
    // The record's manual report into the memo.
    void show_manual_report();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // patient_window.cpp: the pages, the window's show and close, texts, lists and page changes.
    void connect_patient_page();
    void connect_consultation_page();
    // The record into the controls, which then count as what the store holds (mark_patient_shown).
    void show_fields();
    // The record into the controls, and the controls' values (as the controls hold them) back into it.
    void refresh_controls();
    // Every control of the two pages writes its change into the record (take_controls).
    void watch_controls();
    // The controls' values into the record, unless the controls are being set from it.
    void take_controls();
    const PatientFields& record() const;
    void show_path(const std::filesystem::path& file);
    void set_texts();
    void set_page_captions();
    void apply_limited_mode();
    void page_changed(int index);
    // A height or weight a save refused: the Consultations page shown (without the leave question, which
    // could take the patient again over what was typed) and the cursor in the box.
    void focus_measure(BodyMeasure measure);
    // The trend table's part of a page change, and the Trends page's Print.
    void trends_page_changed(int index);
    void print_trends();
    void close_with(bool (*ask)(workstation::SaveContext&, const workstation::PatientWindowView&));
    // Before a leave that asks the unsaved-data question (workstation::settle_unchanged).
    void settle_unchanged();

    // patient_window_handlers.cpp: what the two pages' lists and buttons do.
    // The first key typed in Last Name while no patient is being entered starts a new patient.
    void start_new_patient();
    void new_patient_clicked();
    void patient_clicked(int row);
    void consultation_clicked(int row);
    // The row of `list` highlighted now (-1 none); of two, the one that is not `selected`.
    static int highlighted_row(const QListWidget& list, int selected);
    void company_filter_changed();
    // Save/Edit Patient on either page: the controls into the fields, `save`, then the fields shown again.
    void save_with(bool (*save)(workstation::SaveContext&));
    // Save/Edit Patient's import branch for a patient already stored at list entry `entry`.
    void import_into_stored_patient(int entry);

    core::WindowContext& context_;
    MainWindowLink main_;
    // The controls are being set from the record: their change signals write nothing back.
    bool syncing_ = false;

    QTabWidget* pages_ = nullptr;
    PatientPage* patient_page_ = nullptr;
    ConsultationPage* consultation_page_ = nullptr;
    TrendsPage* trends_page_ = nullptr;
    ExportPage* export_page_ = nullptr;
    QLabel* status_line_ = nullptr;  // StatusBar1
    int shown_page_ = 0;
    // A list entry chosen by moving the highlight (keys, an assistive technology, the mouse's press) or by a
    // click, chosen once: the choice of a highlight runs after the event that moved it, or at the click that
    // ends the same press when that comes first; that click then chooses nothing more.
    class ListChoice {
      public:
        void pressed() { chosen_ = -1; }
        void highlighted(int row) { pending_ = row; }
        template <class Choose>
        void run_pending(Choose choose) {
            if (pending_ < 0) return;
            chosen_ = std::exchange(pending_, -1);
            choose(chosen_);
        }
        template <class Choose>
        void clicked(int row, Choose choose) {
            if (std::exchange(pending_, -1) == row) {
                chosen_ = -1;
                choose(row);
                return;
            }
            if (std::exchange(chosen_, -1) == row) return;
            choose(row);
        }

      private:
        int pending_ = -1;  // highlighted, not yet chosen
        int chosen_ = -1;   // chosen by the highlight of the press under way
    };
    ListChoice patient_choice_;
    ListChoice consultation_choice_;
    bool reverting_page_ = false;
    PickListControls* pick_lists_ = nullptr;
    PatientFieldHandlers* field_handlers_ = nullptr;
};

}  // namespace spiro::patients
