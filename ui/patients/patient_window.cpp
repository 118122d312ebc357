/*
 * Hosts the four tab pages (Patient, Consultations, Trends, Export) and a status line, and
 * mediates between their controls and the workstation's edited patient record. Every edit on the
 * Patient and Consultations pages runs take_controls, which builds a PatientFields from the record
 * plus both pages and hands it to take_typed_patient; syncing_ suppresses this while the window
 * itself writes the record into controls. Actions that may be refused (closing, changing page)
 * first settle the typed values, then build a SaveContext and a PatientWindowView of hooks and let
 * a workstation function decide. reverting_page_ and shown_page_ let a refused page change go back
 * without handling the change twice.
 */
#include "ui/patients/patient_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/core_state.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "patients/field_rules.h"
#include "patients/patient_list.h"
#include "testing/testing_state.h"
#include "ui/patients/consultation_page.h"
#include "ui/patients/export_page.h"
#include "ui/patients/patient_controls.h"
#include "ui/patients/patient_field_handlers.h"
#include "ui/patients/patient_page.h"
#include "ui/patients/pick_list_controls.h"
#include "ui/patients/trends_page.h"
#include "ui/platform/qt_text.h"
#include "workstation/calibration_mode.h"
#include "workstation/edited_patient.h"
#include "workstation/new_patient.h"
#include "workstation/trend_actions.h"
#include "workstation/workstation.h"

namespace spiro::patients {

PatientWindow::PatientWindow(core::WindowContext& context) : QWidget(nullptr, Qt::Window), context_(context) {
    setWindowTitle(QStringLiteral("Patient Data"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setFixedSize(729, 573);
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    // Object names matter: pages are told apart by "Patient", "Consultations" and "Trends" in
    // trends_page_changed and showEvent, and set_texts finds buttons by name.
    pages_->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(pages_);
    patient_page_ = new PatientPage(context_, pages_);
    consultation_page_ = new ConsultationPage(context_, pages_);
    patient_page_->setObjectName(QStringLiteral("Patient"));
    consultation_page_->setObjectName(QStringLiteral("Consultations"));
    pages_->addTab(patient_page_, QStringLiteral("Patient"));
    pages_->addTab(consultation_page_, QStringLiteral("Consultations"));
    trends_page_ = new TrendsPage(context_, pages_);
    auto* export_tab = new QWidget(pages_);
    trends_page_->setObjectName(QStringLiteral("Trends"));
    export_tab->setObjectName(QStringLiteral("TabSheet3"));
    pages_->addTab(trends_page_, QStringLiteral("Trends"));
    // Tab order is fixed at Patient 0, Consultations 1, Trends 2, Export 3; set_page_captions,
    // set_texts and the import branch of showEvent index tabs by these numbers.
    pages_->addTab(export_tab, QStringLiteral("Export"));
    connect_patient_page();
    connect_consultation_page();

    // The Trends page holds its own controls; the Export page's search boxes, which the pick lists fill,
    // come from the Export page.
    connect(trends_page_->print_button(), &QToolButton::clicked, this, &PatientWindow::print_trends);
    auto* export_layout = new QVBoxLayout(export_tab);
    export_page_ = new ExportPage(context_, export_tab);
    export_layout->addWidget(export_page_);
    auto* export_close = tool_button("SpeedButton26", QStringLiteral("Close"), export_tab);
    export_layout->addStretch();
    export_layout->addWidget(export_close);
    // Both close buttons ask other_page_close first and close the window only if it agrees.
    for (QToolButton* b : {trends_page_->close_button(), export_close})
        connect(b, &QToolButton::clicked, this, [this] { close_with(&workstation::other_page_close); });

    status_line_ = new QLabel(this);
    status_line_->setObjectName(QStringLiteral("StatusBar1"));
    status_line_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    layout->addWidget(status_line_);
    // repaint draws the path at once, without waiting for control to return to the event loop.
    export_page_->set_status([this](const std::filesystem::path& file) {
        show_path(file);
        status_line_->repaint();
    });
    connect(pages_, &QTabWidget::currentChanged, this, &PatientWindow::page_changed);
    pick_lists_ = new PickListControls(
        context_,
        PickListBoxes{consultation_page_->work_boxes(),
                      {export_page_->company(), export_page_->department(), export_page_->industry(),
                       export_page_->occupation(), export_page_->medication()},
                      patient_page_->company_filter()},
        this);
    // When the pick lists reset the company filter, the list is filtered again as if the user had
    // changed it.
    pick_lists_->on_filter_reset([this] { company_filter_changed(); });
    // Both pages fill the same FieldControls before the handlers are built from it.
    FieldControls controls;
    patient_page_->field_controls(controls);
    consultation_page_->field_controls(controls);
    field_handlers_ = new PatientFieldHandlers(context_, controls, this);
    // findChildren sees only the controls that exist now, so watching must come after every page
    // is built.
    watch_controls();
    set_texts();
    show_fields();
    workstation::patient_window_created(context_.workstation);
}

void PatientWindow::prepare_for_import() {
    load_pick_lists();
    set_page_captions();
}

void PatientWindow::load_pick_lists() {
    pick_lists_->load();
}

void PatientWindow::load_company_filter() {
    pick_lists_->load_company_filter();
}

void PatientWindow::set_page_captions() {
    const core::UiTexts& texts = context_.workstation.texts;
    pages_->setTabText(0, platform::shown_text(texts.txt_patient));
    pages_->setTabText(1, platform::shown_text(texts.txt_consultation));
    pages_->setTabText(2, platform::shown_text(texts.txt_trends));
}

void PatientWindow::open_from_main() {
    workstation::Workstation& ws = context_.workstation;
    // When the button may not open the window, it stays as it was.
    if (!workstation::patient_button_may_open(ws, context_.messages, ws.testing->tests_saved)) return;
    // Going on without finishing a calibration run leaves it: no stroke is pressed for the patient.
    if (workstation::leave_calibration(ws) && main_.show_mode) main_.show_mode();
    load_pick_lists();
    set_page_captions();
    show();
    raise();
    workstation::patient_window_opened(ws);
}

void PatientWindow::show_patient() {
    workstation::show_store_patient(context_.workstation);
    show_fields();
}

void PatientWindow::show_recalled(const core::ConsultationReadResult& read) {
    workstation::show_recalled_patient(context_.workstation, read);
    show_fields();
}

workstation::RecallHooks PatientWindow::recall_hooks() {
    workstation::RecallHooks hooks;
    hooks.show_patient = [this](const core::ConsultationReadResult& read) { show_recalled(read); };
    hooks.show_path = [this](const std::filesystem::path& file) { show_path(file); };
    hooks.show_tests = main_.show_recalled_tests;
    hooks.show_mode = main_.show_mode;
    return hooks;
}

const PatientFields& PatientWindow::record() const {
    return context_.workstation.patients->edited;
}

void PatientWindow::show_fields() {
    refresh_controls();
    workstation::mark_patient_shown(context_.workstation);
}

void PatientWindow::refresh_controls() {
    {
        // The rollback restores syncing_'s earlier value at the end of the block, so nested
        // syncing stays on.
        const QScopedValueRollback syncing(syncing_, true);
        const PatientFields& f = record();
        // An empty caption in the record falls back to the generic window title.
        setWindowTitle(platform::shown_text(f.caption.empty() ? context_.workstation.texts->txt_patient_data
                                                              : f.caption));
        patient_page_->show_fields(f);
        consultation_page_->show_fields(f);
    }
    // What a control cannot hold as given (a value outside its range, an index past its items) is what it
    // shows and what a save takes.
    take_controls();
}

// Closing the window as it is destroyed hides its controls, and a number box that holds text it could not read
// puts that text back as it hides: no handler of this window, which is gone by then, may take that change.
PatientWindow::~PatientWindow() {
    // Removes every connection from a child to a slot or lambda whose context is this window;
    // connections to other receivers stay.
    for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
}

void PatientWindow::watch_controls() {
    // One handler serves every control: any single change rebuilds the whole field set from both
    // pages.
    const auto changed = [this] { take_controls(); };
    for (QWidget* page : std::initializer_list<QWidget*>{patient_page_, consultation_page_}) {
        for (auto* edit : page->findChildren<QLineEdit*>())
            connect(edit, &QLineEdit::textChanged, this, changed);
        for (auto* box : page->findChildren<QComboBox*>()) {
            if (box == patient_page_->company_filter()) continue;  // a filter of the list, no patient field
            connect(box, &QComboBox::currentTextChanged, this, changed);
            // Both signals are watched, so a change to the text alone or to the index alone is
            // taken.
            connect(box, &QComboBox::currentIndexChanged, this, changed);
        }
        for (auto* box : page->findChildren<QSpinBox*>())
            connect(box, &QSpinBox::valueChanged, this, changed);
        for (auto* date : page->findChildren<QDateEdit*>())
            connect(date, &QDateEdit::dateChanged, this, changed);
        for (auto* memo : page->findChildren<QPlainTextEdit*>())
            connect(memo, &QPlainTextEdit::textChanged, this, changed);
    }
}

void PatientWindow::take_controls() {
    // Changes that the window causes while writing controls are not read back into the record.
    if (syncing_) return;
    workstation::take_typed_patient(context_.workstation, fields_from_controls());
}

PatientFields PatientWindow::fields_from_controls() const {
    // Starting from the record keeps the values of fields that neither page owns.
    PatientFields f = record();
    patient_page_->take_fields(f);
    consultation_page_->take_fields(f);
    return f;
}

void PatientWindow::settle_unchanged() {
    // The controls are taken first, so the workstation compares the values as currently typed.
    take_controls();
    workstation::settle_unchanged(context_.workstation);
}

workstation::SaveContext PatientWindow::save_context() {
    // The callbacks let workstation actions reach back into the window: reset the weather, import
    // into a stored patient by entry number, and bring a refused body measure into view.
    return workstation::SaveContext{context_.workstation,
                                    context_.messages,
                                    context_.time,
                                    recall_hooks(),
                                    main_.remove_predicted_outline,
                                    [this] { consultation_page_->reset_weather(); },
                                    [this](int entry) { import_into_stored_patient(entry); },
                                    nullptr,
                                    [this](BodyMeasure measure) { focus_measure(measure); }};
}

workstation::PatientWindowView PatientWindow::view() {
    workstation::PatientWindowView v;
    v.clear_main_displays = main_.clear_displays;
    v.close_report = main_.close_report;
    v.refresh_values = main_.refresh_values;
    v.redraw_composite = main_.redraw_composite;
    v.set_main_caption = main_.set_caption;
    v.press_pre_post = main_.press_pre_post;
    v.enable_manual_report = main_.enable_manual_report;
    v.show_mode = main_.show_mode;
    v.set_window_caption = [this](const std::string& caption) {
        setWindowTitle(platform::shown_text(caption));
    };
    // The hooks below set controls to what the action put into the record: they write nothing back, so
    // that a control set first cannot take another's old value into the record.
    v.show_weather = [this](const workstation::WeatherSource& w) {
        // Written under syncing_, so the weather controls do not feed a partial state back into
        // the record.
        const QScopedValueRollback syncing(syncing_, true);
        consultation_page_->show_weather(w);
    };
    v.weather_reset = [this] { consultation_page_->reset_weather(); };
    v.show_lists = [this] { show_lists(); };
    v.show_fields = [this] { show_fields(); };
    v.show_picture_and_background = [this] {
        const QScopedValueRollback syncing(syncing_, true);
        patient_page_->show_no_picture();
    };
    // The page's answer tells the action whether the filter was set to something other than "All"
    // before.
    v.reset_company_filter = [this] { return patient_page_->reset_company_filter(); };
    v.set_save_patient_hint = [this](const std::string& hint) {
        patient_page_->save_button()->setToolTip(platform::shown_text(hint));
    };
    v.clear_memos = [this] {
        const QScopedValueRollback syncing(syncing_, true);
        consultation_page_->illness()->clear();
        consultation_page_->manual_report()->clear();
    };
    return v;
}

void PatientWindow::show_lists() {
    const PatientsState& state = context_.workstation.patients;
    patient_page_->show_list(state);
    consultation_page_->show_list(state);
}

void PatientWindow::show_path(const std::filesystem::path& file) {
    status_line_->setText(QString::fromStdString(file.string()));
}

void PatientWindow::set_texts() {
    const core::UiTexts& t = context_.workstation.texts;
    patient_page_->set_texts(t);
    consultation_page_->set_texts(t);
    // Buttons not found by name are skipped, as findChild then returns null.
    const std::pair<const char*, const std::string*> hints[] = {
        {"SpeedButton9", &t.txt_add_field},       {"SpeedButton13", &t.txt_add_field},
        {"SpeedButton15", &t.txt_add_field},      {"SpeedButton17", &t.txt_add_field},
        {"SpeedButton19", &t.txt_add_field},      {"SpeedButton12", &t.txt_delete_field},
        {"SpeedButton14", &t.txt_delete_field},   {"SpeedButton16", &t.txt_delete_field},
        {"SpeedButton18", &t.txt_delete_field},   {"SpeedButton20", &t.txt_delete_field},
        {"SpeedButton6", &t.txt_new_patient},     {"SpeedButton8", &t.txt_save_patient},
        {"SpeedButton2", &t.txt_delete},          {"SpeedButton3", &t.txt_delete},
        {"SpeedButton5", &t.txt_close},           {"SpeedButton7", &t.txt_close},
        {"SpeedButton1", &t.txt_add_consultation}};
    for (const auto& [name, text] : hints) {
        if (auto* b = findChild<QToolButton*>(QString::fromLatin1(name)))
            b->setToolTip(platform::shown_text(*text));
    }
    trends_page_->set_texts();
    // SpeedButton8 gets txt_save_patient as its tooltip above but txt_save_edit_patient as its
    // caption here.
    const std::pair<const char*, const std::string*> buttons[] = {{"SpeedButton6", &t.txt_new_patient},
                                                                  {"SpeedButton8", &t.txt_save_edit_patient},
                                                                  {"SpeedButton2", &t.txt_delete},
                                                                  {"SpeedButton3", &t.txt_delete},
                                                                  {"SpeedButton5", &t.txt_close},
                                                                  {"SpeedButton7", &t.txt_close},
                                                                  {"SpeedButton25", &t.txt_close},
                                                                  {"SpeedButton10", &t.txt_clear},
                                                                  {"SpeedButton21", &t.txt_print},
                                                                  {"SpeedButton26", &t.txt_close},
                                                                  {"SpeedButton1", &t.txt_add_consultation},
                                                                  {"SpeedButton4", &t.txt_save_edit},
                                                                  {"SpeedButton22", &t.txt_allow_post}};
    for (const auto& [name, text] : buttons) {
        if (auto* b = findChild<QToolButton*>(QString::fromLatin1(name)))
            b->setText(platform::shown_text(*text));
    }
    // Tab 3's caption is set here; tabs 0 to 2 get theirs in set_page_captions.
    pages_->setTabText(3, platform::shown_text(t.txt_export));
}

void PatientWindow::apply_limited_mode() {
    // Only a limited_mode of exactly 1 makes the groups read-only; any other value leaves them
    // editable.
    const bool editable = context_.workstation.core->limited_mode != 1;
    patient_page_->set_editable(editable);
    consultation_page_->set_editable(editable);
}

void PatientWindow::showEvent(QShowEvent* event) {
    // A window restored from its minimised state is shown again by the window system (a spontaneous show):
    // it holds what it held, also what was typed, so the opening's rule is not run again.
    if (event->spontaneous()) {
        QWidget::showEvent(event);
        return;
    }
    workstation::Workstation& ws = context_.workstation;
    set_texts();
    workstation::SaveContext c = save_context();
    // A window that starts as New Patient leaves it names no consultation at its foot.
    if (ws.patients->window_starts_new == 1) status_line_->clear();
    // Prepared before show_fields, so the controls show what the preparation put into the record.
    workstation::prepare_window_show(c, view());
    show_fields();
    // The lists are rebuilt without touching the test store.
    workstation::rebuild_patient_list(c);
    show_lists();
    if (ws.core->command_line.param_command == "import") {
        // The blocker keeps page_changed from running on this switch, so shown_page_ is set by
        // hand, and a later refused change returns here.
        const QSignalBlocker block(pages_);
        pages_->setCurrentIndex(1);
        shown_page_ = 1;
    }
    apply_limited_mode();
    export_page_->window_shown();
    // Opened again on the Trends or Consultations page after a save: the list and the trend are built again
    // there as a change to that page builds them, not left as they were before the save.
    const int page = pages_->currentIndex();
    // A missing widget gives an empty name, which matches neither page and skips the rebuild.
    const QString page_name = pages_->widget(page) ? pages_->widget(page)->objectName() : QString();
    if (page_name == QLatin1String("Trends") || page_name == QLatin1String("Consultations"))
        trends_page_changed(page);
    QWidget::showEvent(event);
}

void PatientWindow::tests_folder_changed() {
    // While hidden nothing changes here; the next showEvent prepares the window instead.
    if (!isVisible()) return;  // its next showing starts as New Patient leaves it
    workstation::SaveContext c = save_context();
    workstation::reset_for_tests_folder(c, view());
    show_fields();
    status_line_->clear();  // the path of a consultation of the folder before
    const int index = pages_->indexOf(patient_page_);
    {
        // With reverting_page_ on, page_changed returns at once; shown_page_ and the trend switch
        // follow by hand.
        const QScopedValueRollback quiet(reverting_page_, true);
        pages_->setCurrentIndex(index);
    }
    shown_page_ = index;
    trends_page_changed(index);
    trends_page_->clear_image();
    show_lists();
    if (main_.toolbar_changed) main_.toolbar_changed();
}

void PatientWindow::closeEvent(QCloseEvent* event) {
    // Typed values are settled before the workstation decides whether closing may go on.
    settle_unchanged();
    workstation::SaveContext c = save_context();
    if (!workstation::close_window(c, view())) {
        // An ignored event keeps the window open with everything it holds.
        event->ignore();
        return;
    }
    if (main_.toolbar_changed) main_.toolbar_changed();
    event->accept();
}

void PatientWindow::close_with(bool (*ask)(workstation::SaveContext&,
                                           const workstation::PatientWindowView&)) {
    settle_unchanged();
    workstation::SaveContext c = save_context();
    if (!ask(c, view())) return;
    // close() runs closeEvent, which settles the controls and asks close_window in turn.
    close();
}

void PatientWindow::page_changed(int index) {
    // Switches the window makes itself, including its own reverts, are not judged again.
    if (reverting_page_) return;
    settle_unchanged();
    workstation::SaveContext c = save_context();
    if (!workstation::page_may_change(c, view())) {
        // Setting the old index emits currentChanged once more; the flag makes that call return at
        // once.
        reverting_page_ = true;
        pages_->setCurrentIndex(shown_page_);
        reverting_page_ = false;
        return;
    }
    shown_page_ = index;
    trends_page_changed(index);
}

void PatientWindow::focus_measure(BodyMeasure measure) {
    const int index = pages_->indexOf(consultation_page_);
    // When the Consultations page is already shown nothing is switched, and only the focus moves.
    if (pages_->currentIndex() != index) {
        const QScopedValueRollback quiet(reverting_page_, true);
        pages_->setCurrentIndex(index);
        shown_page_ = index;
        trends_page_changed(index);
    }
    consultation_page_->focus_measure(measure);
}

void PatientWindow::point_at_refused_measure(BodyMeasure measure) {
    // A hidden window is left hidden, and nothing is focused.
    if (!isVisible()) return;
    raise();
    activateWindow();
    focus_measure(measure);
}

void PatientWindow::trends_page_changed(int index) {
    const QWidget* page = pages_->widget(index);
    const QString name = page ? page->objectName() : QString();
    // Pages without a matching name, such as the Export tab, count as other.
    workstation::TrendPage kind = workstation::TrendPage::other;
    if (name == QLatin1String("Patient")) kind = workstation::TrendPage::patient;
    if (name == QLatin1String("Consultations")) kind = workstation::TrendPage::consultations;
    if (name == QLatin1String("Trends")) kind = workstation::TrendPage::trends;
    const workstation::TrendPageSwitch done = workstation::trend_page_switch(context_.workstation, kind);
    // The Patient page always shows the lists again; other pages do so only when the switch
    // rebuilt the list.
    if (kind == workstation::TrendPage::patient || done.list_rebuilt) show_lists();
    if (!done.error.empty()) context_.messages.error(done.error);
    if (done.collected) trends_page_->clear_image();
    // The trend is drawn after every switch, also after an error has been shown.
    trends_page_->draw_trends();
}

void PatientWindow::print_trends() {
    workstation::Workstation& ws = context_.workstation;
    workstation::prepare_trend_print(ws);
    close();
    // closeEvent may refuse, so whether the window actually closed is read from its visibility.
    const bool closed = !isVisible();
    workstation::trend_print_closed(ws, closed);
    // Printing on the main window is pressed only after the window really closed and the hook is
    // set.
    if (closed && main_.press_print) main_.press_print();
}

std::string PatientWindow::manual_report_text() const {
    return record().manual_report;
}

void PatientWindow::set_manual_report_text(const std::string& text) {
    // The record takes the text first, and the memo is then shown from it under syncing_, so it
    // does not feed back.
    workstation::take_manual_report(context_.workstation, text);
    show_manual_report();
}

void PatientWindow::show_manual_report() {
    const QScopedValueRollback syncing(syncing_, true);
    consultation_page_->manual_report()->setPlainText(platform::shown_text(record().manual_report));
}

}  // namespace spiro::patients
