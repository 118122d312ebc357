#pragma once
// Form20: the report: preview, printing and page export. Created once at start-up, shown and hidden, kept
// until the program ends. It holds the document last composed; its page files can be written any number of
// times from it.
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "core/ui/window_context.h"
#include "report/display_list.h"
#include "workstation/report_page_names.h"

namespace spiro::report {

class ReportWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ReportWindow(core::WindowContext& context);

    // Composes the report of the consultation held in the store without showing the window (`do_show`):
    // `photo` and `manual_report` are the consultation's own (the patient window's fields for the
    // consultation on screen). Sets `report_built`.
    void do_show(std::shared_ptr<const Picture> photo, const std::string& manual_report);

    const Document& document() const { return document_; }

    // How the pages of the document shown are named: by the consultation file, or the trend's names.
    workstation::PageNaming page_naming() const;

    // Metafile Export and Save to JPEG: every page of the document as page files. Return the first error.
    std::optional<std::string> metafile_export();
    std::optional<std::string> save_to_jpeg();

  private:
    core::WindowContext& context_;
    Document document_;
};

// The report step of Save: composes the report without showing it, then writes its metafile and JPEG pages.
// A failure is shown once, naming the file; the consultation itself is already saved and stays so. Returns
// whether every page file was written (`report_page_saved` becomes 1 then).
bool save_report_pages(ReportWindow& window, core::WindowContext& context,
                       std::shared_ptr<const Picture> photo, const std::string& manual_report);

}  // namespace spiro::report
