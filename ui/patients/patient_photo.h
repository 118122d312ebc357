#pragma once
// The portrait box of the patient window (Image2): shows the consultation's stored picture, or the empty
// portrait with "No Photo", and a click on it chooses a new picture for the patient being entered or
// selected (patients/patient_photo.h reduces it).
#include <QObject>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "patients/patient_fields.h"
#include "ui/core/window_context.h"

class QLabel;

namespace spiro::patients {

// The picture dialog: the chosen file, or nothing when it was cancelled.
using PhotoChooser = std::function<std::optional<std::filesystem::path>()>;

class PatientPhoto : public QObject {
    Q_OBJECT
  public:
    // The portrait shows at this size (the picture's own proportions, 2:3).
    static constexpr int kShownWidth = 120;
    static constexpr int kShownHeight = 180;

    // The portrait of the patient being edited (`PatientsState::edited`): it shows the record's picture, and
    // a chosen picture goes into the record's picture buffer and chosen-picture copy.
    PatientPhoto(core::WindowContext& context, QLabel& portrait, QObject* parent);

    // Tests replace the picture dialog.
    void set_chooser(PhotoChooser chooser) { chooser_ = std::move(chooser); }
    // Called after a picture was taken (the window marks its Patient page unsaved there too).
    void on_chosen(std::function<void()> chosen) { chosen_ = std::move(chosen); }

    // Shows the fields' stored picture. A stored picture that does not decode shows the empty portrait and
    // a message, once for those bytes.
    void show_stored();
    // The click on the portrait (`Image2Click`).
    void clicked();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void choose();
    void show_empty();
    const PatientFields& record() const;

    core::WindowContext& context_;
    QLabel& portrait_;
    PhotoChooser chooser_;
    std::function<void()> chosen_;
    std::vector<std::uint8_t> reported_;  // the stored bytes whose failure was last reported
};

}  // namespace spiro::patients
