#pragma once
// Form16: patients and consultations: selection, data, trends and export. Created once at start-up, shown and
// hidden, kept until the program ends.
#include <QWidget>
#include <string>

#include "core/ui/window_context.h"

namespace spiro::patients {

class PatientWindow : public QWidget {
    Q_OBJECT
  public:
    explicit PatientWindow(core::WindowContext& context);

    // The command-line import: refill the pick lists from the list files and set the page captions, then
    // import the practice system's file (path as given). Until the patient records are built these do
    // nothing.
    void prepare_for_import();
    void add_import(const std::string& path);

  private:
    core::WindowContext& context_;
};

}  // namespace spiro::patients
