/*
 * Shows the edited patient's picture in a fixed-size label and lets a click on it choose a new
 * one. PatientPhoto either paints an empty framed portrait or decodes the record's stored bytes
 * through stored_photo, and it catches mouse releases on the label with an event filter. A click
 * is refused with a message unless patient entry is active. Otherwise the page is marked unsaved
 * and the chooser (a file dialog unless replaced) gives a path, which reduce_photo_file turns into
 * JPEG bytes for take_chosen_picture. The portrait is then redrawn from the record and the chosen
 * callback runs. reported_ limits warnings to one per failing stored picture.
 */
#include "ui/patients/patient_photo.h"

#include <QEvent>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "core/ui_texts.h"
#include "patients/patient_photo.h"
#include "patients/patients_state.h"
#include "ui/platform/qt_text.h"
#include "workstation/edited_patient.h"
#include "workstation/workstation.h"

namespace spiro::patients {

namespace {
// The dialog belongs to the window that holds the portrait when it opens, so it opens in front of it.
PhotoChooser file_dialog(const QLabel& portrait) {
    // The lambda keeps a reference to the label, so that label must live as long as this chooser
    // does.
    return [&portrait]() -> std::optional<std::filesystem::path> {
        const QString file = QFileDialog::getOpenFileName(
            portrait.window(), QString(), QString(),
            QStringLiteral("Pictures (*.jpg *.jpeg *.bmp *.JPG *.JPEG *.BMP);;"
                           "JPEG Image File (*.jpg *.JPG);;JPEG Image File (*.jpeg *.JPEG);;"
                           "Bitmaps (*.bmp *.BMP);;All files (*)"));
        // An empty name is what the dialog returns on cancel, so it becomes "nothing chosen".
        if (file.isEmpty()) return std::nullopt;
        return std::filesystem::path(file.toStdString());
    };
}
}  // namespace

PatientPhoto::PatientPhoto(core::WindowContext& context, QLabel& portrait, QObject* parent)
    : QObject(parent), context_(context), portrait_(portrait) {
    setObjectName(QStringLiteral("PatientPhoto"));
    // Set here so a click works at once; set_chooser may replace it afterwards.
    chooser_ = file_dialog(portrait_);
    // The empty pixmap and the scaled picture are both made at this size, so each fills the label
    // exactly.
    portrait_.setFixedSize(kShownWidth, kShownHeight);
    portrait_.installEventFilter(this);
    // Until show_stored is called the portrait is empty.
    show_empty();
}

void PatientPhoto::show_empty() {
    // The empty portrait: a pale frame with the "No Photo" text at (20, 40).
    QPixmap empty(kShownWidth, kShownHeight);
    empty.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter painter(&empty);
    painter.setPen(QColor(0xA0, 0xA0, 0xA0));
    painter.drawRect(0, 0, kShownWidth - 1, kShownHeight - 1);
    painter.setPen(Qt::black);
    painter.drawText(QRect(20, 40, kShownWidth - 20, kShownHeight - 40), Qt::AlignLeft | Qt::AlignTop,
                     platform::shown_text(context_.workstation.texts->txt_no_photo));
    painter.end();
    portrait_.setPixmap(empty);
    // show_stored sets this back to false whenever a decoded picture is shown.
    portrait_.setProperty("no_photo", true);
}

const PatientFields& PatientPhoto::record() const {
    return context_.workstation.patients->edited;
}

void PatientPhoto::show_stored() {
    const PatientFields& fields = record();
    const ShownPhoto photo = stored_photo(fields);
    if (!photo.picture) {
        show_empty();
        // With no error only the empty portrait shows, and no message is given.
        if (!photo.error.empty()) {
            // The recorded length is clamped to 0..buffer size before slicing, e.g. a length of -5
            // gives 0 bytes and 900 with a 600-byte buffer gives 600.
            const std::size_t length =
                std::min<std::size_t>(static_cast<std::size_t>(std::max(0, fields.patient_picture_length)),
                                      fields.patient_picture.size());
            std::vector<std::uint8_t> bytes(
                fields.patient_picture.begin(),
                fields.patient_picture.begin() + static_cast<std::ptrdiff_t>(length));
            // The same failing bytes shown again (another refresh) warn only once; different bytes
            // warn anew.
            if (bytes != reported_) {
                reported_ = std::move(bytes);
                context_.messages.warning(photo.error);
            }
        }
        return;
    }
    const platform::RgbPicture& picture = *photo.picture;
    // The row stride is width × 3 for RGB888. The QImage reads picture.rgb in place, and photo
    // stays alive until the scaled copy is made.
    const QImage image(picture.rgb.data(), picture.width, picture.height, picture.width * 3,
                       QImage::Format_RGB888);
    // Stretched to the box, as it was chosen.
    portrait_.setPixmap(QPixmap::fromImage(
        image.scaled(kShownWidth, kShownHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    portrait_.setProperty("no_photo", false);
}

void PatientPhoto::clicked() {
    workstation::Workstation& ws = context_.workstation;
    // Only when patient_entry_active is exactly 1 may a picture be chosen.
    if (ws.patients->patient_entry_active != 1) {
        context_.messages.information(ws.texts->txt_no_patient_has_been_selected);
        return;
    }
    // Marked unsaved before the dialog opens, so a cancelled dialog still leaves the page marked.
    workstation::mark_patient_page_unsaved(ws);
    choose();
}

void PatientPhoto::choose() {
    // A cancelled dialog changes nothing.
    const std::optional<std::filesystem::path> file = chooser_ ? chooser_() : std::nullopt;
    if (!file) return;
    const ReducedPhoto reduced = reduce_photo_file(*file);
    if (!reduced.error.empty()) {
        context_.messages.error(reduced.error);
        return;
    }
    if (reduced.too_big) {
        context_.messages.warning(kPhotoTooBigText);
        return;
    }
    workstation::take_chosen_picture(context_.workstation, reduced.jpeg);
    // Cleared so that a failure of the newly stored bytes is reported even if it matches an
    // earlier one.
    reported_.clear();
    // Redrawn from the record, so the portrait shows what was actually stored, not the file as
    // chosen.
    show_stored();
    if (chosen_) chosen_();
}

bool PatientPhoto::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &portrait_ && event->type() == QEvent::MouseButtonRelease) {
        clicked();
        // The release is consumed here; other events and other objects go to the base filter.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace spiro::patients
