#include "ui/patients/patient_field_handlers.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>

#include "core/age_on.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "core/ui_texts.h"
#include "patients/field_rules.h"
#include "patients/patient_fields.h"
#include "patients/patients_state.h"
#include "patients/practice_import.h"
#include "ui/patients/patient_spin_box.h"
#include "ui/platform/qt_text.h"
#include "workstation/edited_patient.h"
#include "workstation/main_window_flags.h"
#include "workstation/patient_window_actions.h"
#include "workstation/workstation.h"

namespace spiro::patients {

namespace {
bool is_enter(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// Keys that type: characters, Backspace, Delete and Enter (not Shift, arrows or Tab).
bool types(const QKeyEvent& key) {
    return is_enter(key) || key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete ||
           (!key.text().isEmpty() && key.key() != Qt::Key_Tab && key.key() != Qt::Key_Backtab &&
            key.key() != Qt::Key_Escape);
}

// What a click lands on: an editable box's or a date box's own line edit.
QWidget* click_target(QWidget* control) {
    if (auto* box = qobject_cast<QComboBox*>(control); box != nullptr && box->lineEdit() != nullptr)
        return box->lineEdit();
    if (qobject_cast<QDateEdit*>(control) != nullptr) {
        if (auto* edit = control->findChild<QLineEdit*>()) return edit;
    }
    return control;
}
}  // namespace

PatientFieldHandlers::PatientFieldHandlers(core::WindowContext& context, const FieldControls& controls,
                                           QObject* parent)
    : QObject(parent), context_(context), c_(controls) {
    setObjectName(QStringLiteral("PatientFieldHandlers"));
    // Clicks that count as an edit while a patient is selected; sex and ethnicity always count, also for the
    // Patient page.
    for (QWidget* w : std::initializer_list<QWidget*>{
             c_.company, c_.department, c_.industry, c_.occupation, c_.medication, c_.smoking,
             c_.bronchodilator, c_.position, c_.illness, c_.birth_date, c_.sex, c_.ethnicity}) {
        w->installEventFilter(this);
        if (QWidget* target = click_target(w); target != w) target->installEventFilter(this);
    }
    // Typed or chosen text of the work and medication boxes.
    for (QComboBox* box : {c_.company, c_.department, c_.industry, c_.occupation, c_.medication}) {
        connect(box->lineEdit(), &QLineEdit::textEdited, this, [this] { data_edited(); });
        connect(box, &QComboBox::activated, this, [this] { data_edited(); });
    }
    for (QPlainTextEdit* memo : {c_.background, c_.manual_report}) memo->installEventFilter(this);
    connect(c_.background, &QPlainTextEdit::textChanged, this,
            [this] { limit_lines(c_.background, kBackgroundLines); });
    connect(c_.manual_report, &QPlainTextEdit::textChanged, this,
            [this] { limit_lines(c_.manual_report, kManualReportLines); });
    connect(c_.smoking, &QComboBox::activated, this, [this](int index) {
        data_edited_if_selected();
        workstation::smoking_rate_chosen(context_.workstation, index);
        refresh_pack_years();
    });
    connect(c_.reference, &QComboBox::activated, this, [this] { reference_chosen(); });
    connect_spin_boxes();
}

void PatientFieldHandlers::data_edited() {
    workstation::mark_patient_data_unsaved(context_.workstation);
}

void PatientFieldHandlers::data_edited_if_selected() {
    if (context_.workstation.core->store.patient_selected == 1) data_edited();
}

void PatientFieldHandlers::refresh_pack_years() {
    workstation::Workstation& ws = context_.workstation;
    const std::int32_t pack_years =
        workstation::take_pack_years(ws, c_.smoking->currentIndex(), c_.smoking_years->value());
    c_.pack_years_label->setText(platform::shown_text(pack_years_label(ws.texts, pack_years)));
}

void PatientFieldHandlers::connect_spin_boxes() {
    const std::initializer_list<PatientSpinBox*> all = {c_.height,     c_.weight,       c_.smoking_years,
                                                        c_.quit_years, c_.bronch_hours, c_.room_temp,
                                                        c_.humidity,   c_.pressure};
    for (PatientSpinBox* box : all) {
        box->installEventFilter(this);
        box->on_not_a_number([this](const QString& text) {
            context_.messages.error(not_an_integer_message(platform::stored_text(text)));
        });
    }
    // The units the boxes hold are the record's: a unit change in the settings leaves them until the record
    // is filled again.
    const auto unit_type = [this] { return context_.workstation.patients->edited.unit_type; };
    c_.height->on_step([this, unit_type](int stepped) {
        const SpinStep step = height_step(stepped, unit_type());
        c_.height->setValue(step.value);
        c_.height_label->setText(platform::shown_text(step.label));
        data_edited_if_selected();
    });
    c_.weight->on_step([this, unit_type](int stepped) {
        const SpinStep step = weight_step(stepped, unit_type());
        c_.weight->setValue(step.value);
        c_.weight_label->setText(platform::shown_text(step.label));
        data_edited_if_selected();
    });
    // A value typed into the height or weight box (or set by any other means) relabels the box at once, as
    // an arrow does; only the arrows apply the limits.
    connect(c_.height, &QSpinBox::valueChanged, this, [this, unit_type](int value) {
        c_.height_label->setText(platform::shown_text(height_unit_label(value, unit_type())));
    });
    connect(c_.weight, &QSpinBox::valueChanged, this, [this, unit_type](int value) {
        c_.weight_label->setText(platform::shown_text(weight_unit_label(value, unit_type())));
    });
    c_.bronch_hours->on_step([this](int stepped) {
        c_.bronch_hours->setValue(bronch_hours_step(stepped));
        data_edited_if_selected();
    });
    for (PatientSpinBox* box : {c_.smoking_years, c_.quit_years}) {
        box->on_step([this, box](int stepped) {
            box->setValue(stepped);
            data_edited_if_selected();
            refresh_pack_years();
        });
        connect(box, &QSpinBox::valueChanged, this, [this] { refresh_pack_years(); });
    }
}

bool PatientFieldHandlers::eventFilter(QObject* watched, QEvent* event) {
    workstation::Workstation& ws = context_.workstation;
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == c_.sex || watched == c_.ethnicity) {
            workstation::mark_patient_page_unsaved(ws);
            data_edited();
        } else if (qobject_cast<PatientSpinBox*>(watched) == nullptr && watched != c_.background &&
                   watched != c_.manual_report) {
            data_edited_if_selected();
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (auto* spin = qobject_cast<PatientSpinBox*>(watched)) {
        // Enter moves on to the next control and goes no further.
        const bool enter = is_enter(key);
        if (enter) {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(spin, &tab);
        }
        data_edited_if_selected();
        return enter;
    }
    if (watched == c_.background && types(key)) {
        workstation::mark_patient_page_unsaved(ws);
        data_edited();
        if (ws.patients->patient_entry_active == 0)
            context_.messages.information(ws.texts->txt_no_patient_has_been_selected);
        typing_ = c_.background;
    } else if (watched == c_.manual_report) {
        data_edited();
        typing_ = c_.manual_report;
    } else if (watched == c_.medication->lineEdit()) {
        data_edited();
    }
    // The key goes on into its control; what it types there is checked against the memo's line limit.
    if (typing_) QTimer::singleShot(0, this, [this] { typing_ = nullptr; });
    return false;
}

void PatientFieldHandlers::limit_lines(QPlainTextEdit* memo, int max_lines) {
    // Only what the user types is cut: a stored memo that is shown keeps every line it has.
    if (typing_ != memo) return;
    const std::optional<std::string> fitted =
        without_extra_lines(memo->toPlainText().toStdString(), max_lines);
    if (!fitted) return;
    memo->setPlainText(QString::fromStdString(*fitted));
    memo->moveCursor(QTextCursor::End);
}

void PatientFieldHandlers::reference_chosen() {
    data_edited();
    const workstation::Workstation& ws = context_.workstation;
    if (age_outside_set_range(platform::stored_text(c_.reference->currentText()), age_in_window()))
        context_.messages.warning(ws.texts->txt_age_outside_predicted_equation_range);
}

std::int32_t PatientFieldHandlers::age_in_window() const {
    // The birth date as the window holds it now (typed, not yet saved), on the consultation's day: the
    // stored test date of a selected patient's consultation, today for a patient being entered.
    const core::ses& s = context_.workstation.session;
    const QDate birth = c_.birth_date->date();
    if (context_.workstation.core->store.patient_selected == 1 && s.test_year > 0)
        return core::age_on(birth.year(), birth.month(), birth.day(), s.test_year, s.test_month, s.test_day);
    const platform::LocalDateTime now = context_.time.local_now();
    return core::age_on(birth.year(), birth.month(), birth.day(), now.year, now.month, now.day);
}

}  // namespace spiro::patients
