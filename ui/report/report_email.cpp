/*
 * Passes the report window's Send Email on to send_email_pages. It first reads the service
 * configuration from the data folder: if that read fails, the error is shown and a refused outcome
 * is returned. Otherwise it builds an EmailPagesRequest from the caller's address, page count and
 * callbacks, and the configured mail program.
 */
#include "ui/report/report_email.h"

#include "core/core_state.h"
#include "core/service_settings.h"
#include "workstation/workstation.h"

namespace spiro::report {

EmailPagesOutcome send_report_email(
    core::WindowContext& context, const QString& to_address, int page_count,
    std::function<std::filesystem::path(int page)> page_file,
    std::function<std::optional<std::string>(int page, const std::filesystem::path& file)> write_page) {
    workstation::Workstation& ws = context.workstation;
    const core::ServiceConfigRead service = core::read_service_config(ws.core->data_folder);
    if (service.error) {
        // Without its settings the mail program is unknown: nothing is written or sent.
        context.messages.error(*service.error);
        // Only the refused flag is set; every other field of the outcome keeps its default.
        EmailPagesOutcome refused;
        refused.refused = true;
        return refused;
    }
    EmailPagesRequest request;
    request.to_address = to_address.toStdString();
    request.page_count = page_count;
    request.page_file = std::move(page_file);
    request.write_page = std::move(write_page);
    request.mail_program = service.config.mail_program;
    return send_email_pages(request, ws.settings, context.messages);
}

}  // namespace spiro::report
