#pragma once
// "Send Email" of the report window: the typed address, the document's pages and their JPEG writer are the
// window's; the practice address, the doctor's name and the mail program come from the settings and
// `service.conf` of the data folder. See report/report_mail.h for what is checked and reported.
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "report/report_mail.h"
#include "ui/core/window_context.h"

namespace spiro::report {

EmailPagesOutcome send_report_email(
    core::WindowContext& context, const QString& to_address, int page_count,
    std::function<std::filesystem::path(int page)> page_file,
    std::function<std::optional<std::string>(int page, const std::filesystem::path& file)> write_page);

}  // namespace spiro::report
