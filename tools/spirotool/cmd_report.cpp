// spirotool report --consultation FILE [--settings FILE] [--dump] [--png DIR] [--export DIR]
// Reads a consultation as the program recalls it, composes its report and prints the display list of each
// page, one operation per line ("page N", then "line", "fill", "ellipse", "roundrect", "text" or "picture"
// with its coordinates in hundredths of a millimetre, colours, pen, font and text), and/or writes each page
// as DIR/pageN.png (1240 x 1754 pixels, 150 dots per inch). The settings are those of the given settings
// file, or the first-start values without one. --export writes the page files as Save does (metafile and
// JPEG pages named after the consultation file) into DIR, which stands for the reports folder.
#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/atomic_file.h"
#include "core/consultation_store.h"
#include "core/core_state.h"
#include "core/settings_record.h"
#include "help.h"
#include "options.h"
#include "core/data_folder.h"
#include "core/settings_file.h"
#include "platform/cp1252.h"
#include "report/composer.h"
#include "report/page_model.h"
#include "ui/report/page_files.h"
#include "ui/report/page_replay.h"
#include "workstation/consultation_recall.h"
#include "workstation/session_report.h"
#include "workstation/workstation.h"

namespace {

using namespace spiro::report;

constexpr const char* kReportUsage =
    "usage: spirotool report --consultation FILE [--settings FILE] [--dump] [--png DIR] [--export DIR]\n";

// Formats a colour as "#rrggbb" with two lower-case hex digits per component, so red 255, green
// 128, blue 0 prints "#ff8000". The 8-byte buffer holds the hash, six digits and the terminating
// NUL.
std::string hex(const Colour& c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
    return text;
}

// Prints the four edges as "left top right bottom", separated by single blanks, in the display
// list's own units.
std::string rect(const Rect& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom);
}

// A black pen of width 2 with the clear style prints "pen=#000000/2/clear". Any other style prints
// no suffix.
std::string pen(const Pen& p) {
    return "pen=" + hex(p.colour) + "/" + std::to_string(p.width) +
           (p.style == PenStyle::clear ? "/clear" : "");
}

// A hollow brush prints the word "hollow" in place of its colour, because a hollow brush paints
// nothing.
std::string brush(const Brush& b) {
    return "brush=" + (b.hollow ? std::string("hollow") : hex(b.colour));
}

// One line per operation; texts printed as UTF-8, control characters as blanks so a text never starts a
// line of its own.
void dump_page(const Page& page, std::size_t number, std::ostream& out) {
    // The caller passes the page number counting from 1, as the PNG file names do.
    out << "page " << number << '\n';
    for (const DrawOp& op : page.ops) {
        // Each kind of operation in the variant produces exactly one output line, with its fields
        // in the order given in the tool's header comment.
        if (const auto* o = std::get_if<LineOp>(&op)) {
            out << "line " << o->from.x << ' ' << o->from.y << ' ' << o->to.x << ' ' << o->to.y << ' '
                << pen(o->pen) << '\n';
        } else if (const auto* o = std::get_if<FillRectOp>(&op)) {
            out << "fill " << rect(o->rect) << ' ' << brush(o->brush) << '\n';
        } else if (const auto* o = std::get_if<EllipseOp>(&op)) {
            out << "ellipse " << rect(o->rect) << ' ' << pen(o->pen) << ' ' << brush(o->brush) << '\n';
        } else if (const auto* o = std::get_if<RoundRectOp>(&op)) {
            out << "roundrect " << rect(o->rect) << ' ' << o->radius_x << ' ' << o->radius_y << ' '
                << pen(o->pen) << ' ' << brush(o->brush) << '\n';
        } else if (const auto* o = std::get_if<TextOp>(&op)) {
            // The text is converted from Windows-1252 before blanking. The cast to unsigned char
            // keeps bytes of 0x80 and above from comparing as negative, so multi-byte UTF-8
            // sequences pass through untouched.
            std::string text = spiro::platform::cp1252_to_utf8(o->text);
            for (char& c : text) {
                if (static_cast<unsigned char>(c) < 0x20) c = ' ';
            }
            out << "text " << o->at.x << ' ' << o->at.y << " font=" << o->font.name << '/' << o->font.size_pt
                << (o->font.bold ? "/bold" : "") << " colour=" << hex(o->font.colour) << " text=" << text
                << '\n';
        } else if (const auto* o = std::get_if<PictureOp>(&op)) {
            // A picture operation without picture data prints bytes=0. Each fit flag is printed
            // only when it is set.
            out << "picture " << rect(o->rect) << " bytes=" << (o->picture ? o->picture->bytes.size() : 0)
                << (o->fit.proportional ? " proportional" : "") << (o->fit.shrink_only ? " shrink-only" : "")
                << (o->fit.centred ? " centred" : "") << '\n';
        }
    }
}

// The replay needs a GUI application (fonts); without a display it runs on the offscreen platform.
bool ensure_gui_application() {
    // An application that already exists is only usable if it is a QGuiApplication. A plain
    // QCoreApplication cannot load fonts, so the caller reports failure.
    if (QCoreApplication::instance())
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    // The final 0 leaves any platform already set in the environment in place. Offscreen is only
    // the fallback.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // These are static because QGuiApplication keeps references to argc and argv, so both must
    // outlive it. The application is built on the first call and lives until the program exits.
    static int argc = 1;
    static char name[] = "spirotool";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return true;
}

bool write_pngs(const Document& document, const std::filesystem::path& folder, std::ostream& err) {
    if (!ensure_gui_application()) {
        err << "spirotool report: pages cannot be drawn without a GUI application\n";
        return false;
    }
    std::error_code ec;
    // Errors are ignored here. A folder that cannot be created shows up as a failed write of the
    // first page.
    std::filesystem::create_directories(folder, ec);
    for (std::size_t p = 0; p < document.pages.size(); ++p) {
        // 1240 x 1754 pixels is A4 at 150 dots per inch: 210 mm / 25.4 × 150 ≈ 1240 and 297 mm /
        // 25.4 × 150 ≈ 1754.
        QImage image(1240, 1754, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            // The replay maps the A4 page bounds onto the whole image, so the page fills every
            // pixel.
            replay_page(document.pages[p], kA4PageBounds, painter,
                        QRectF(0, 0, image.width(), image.height()));
        }
        const std::filesystem::path file = folder / ("page" + std::to_string(p + 1) + ".png");
        // A page shows the patient's report: a new page file is made for its owner only (0600), as the
        // program's own page files are, and replaced whole.
        QByteArray png;
        // The PNG is encoded into memory first so that the file can be written in one atomic step.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) {
            err << "spirotool report: cannot encode " << file.string() << '\n';
            return false;
        }
        const std::vector<std::uint8_t> bytes(png.begin(), png.end());
        // The returned error text is in Windows-1252, hence the conversion before printing.
        if (const auto error = spiro::core::write_file_atomically(file, bytes)) {
            err << "spirotool report: " << spiro::platform::cp1252_to_utf8(*error) << '\n';
            return false;
        }
    }
    return true;
}

}  // namespace

extern const char spirotool_report_summary[] =
    "the report pages of a consultation: display list, PNG pictures or Save's page files";

// Returns 0 on success, 1 when reading, composing or writing fails, and bad_command_line's status
// for a faulty command line.
int spirotool_report(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (spirotool::asks_for_help(args)) {
        out << kReportUsage;
        return 0;
    }
    // --dump is given false, so it takes no value. Only its presence is checked below.
    static constexpr spirotool::OptionSpec kOptions[] = {
        {"--consultation"}, {"--settings"}, {"--png"}, {"--export"}, {"--dump", false}};
    const spirotool::ParsedArguments parsed = spirotool::parse_arguments(args, kOptions);
    if (parsed.error) return spirotool::bad_command_line(err, "report", *parsed.error, kReportUsage);
    // Repeating an option keeps its last value.
    const std::string consultation = spirotool::last_value(parsed, "--consultation").value_or("");
    const std::string settings_file = spirotool::last_value(parsed, "--settings").value_or("");
    const std::string png_folder = spirotool::last_value(parsed, "--png").value_or("");
    const std::string export_folder = spirotool::last_value(parsed, "--export").value_or("");
    const bool dump = spirotool::last_value(parsed, "--dump").has_value();
    if (consultation.empty())
        return spirotool::bad_command_line(err, "report", "--consultation is required", kReportUsage);
    // At least one output must be chosen; otherwise the report would be composed for nothing.
    if (!dump && png_folder.empty() && export_folder.empty())
        return spirotool::bad_command_line(err, "report", "one of --png, --export and --dump is required",
                                           kReportUsage);

    auto ws = std::make_unique<spiro::workstation::Workstation>();
    ws->core->data_folder = spiro::core::default_data_folder();
    spiro::core::ByteImage settings_image;
    // Without --settings the image stays empty, and reading an empty image yields the first-start
    // values.
    if (!settings_file.empty()) {
        spiro::core::SettingsFileBytes file = spiro::core::read_settings_file(settings_file);
        if (file.status != spiro::core::SettingsFileBytes::Status::read) {
            err << "spirotool report: "
                << (file.error.empty() ? "cannot read " + settings_file
                                       : spiro::platform::cp1252_to_utf8(file.error))
                << '\n';
            return 1;
        }
        settings_image = std::move(file.image);
    }
    spiro::core::SettingsCompanions companions;
    spiro::core::read_settings_image(settings_image, ws->settings, companions,
                                     spiro::core::SettingsEnvironment{});
    spiro::core::check_adjust_percentages(ws->settings);
    // The consultation is loaded into the workstation whose settings were just read, so the report
    // is composed with those settings.
    const spiro::core::ConsultationReadResult result =
        spiro::workstation::load_consultation(consultation, *ws);
    if (!result.ok()) {
        err << "spirotool report: " << spiro::platform::cp1252_to_utf8(result.message) << '\n';
        return 1;
    }
    // The store receives the consultation's name and test type before composing, because the
    // report is composed from the workstation's state.
    ws->core->store.current_consultation = consultation;
    ws->core->store.test_type = result.test_type;
    // The photo is built from the recalled picture bytes and their length. A missing manual report
    // becomes an empty text.
    const ReportDocument report = spiro::workstation::compose_session_report(
        *ws,
        spiro::workstation::report_photo(result.photo_file_name, result.patient_picture,
                                         result.patient_picture_length),
        result.manual_report.value_or(""));

    // Outputs run in a fixed order: dump, then PNG, then export. A PNG failure returns before the
    // export, after the dump has already been printed.
    if (dump) {
        for (std::size_t p = 0; p < report.document.pages.size(); ++p)
            dump_page(report.document.pages[p], p + 1, out);
    }
    if (!png_folder.empty() && !write_pngs(report.document, png_folder, err)) return 1;
    if (!export_folder.empty()) {
        // The page files are drawn by the same replay, so they need the GUI application too.
        if (!ensure_gui_application()) {
            err << "spirotool report: pages cannot be drawn without a GUI application\n";
            return 1;
        }
        std::error_code ec;
        std::filesystem::create_directories(export_folder, ec);
        // The page files are named from the consultation file's base, with the report and patient
        // identifiers, inside the given folder.
        spiro::workstation::PageNaming naming;
        naming.reports_folder = export_folder;
        naming.base = spiro::workstation::consultation_page_base(consultation);
        naming.report_id = ws->settings->report_id;
        naming.patient_id = ws->session->patient_id;
        // The JPEG pages are written only after the metafile pages succeed, so only the first
        // error is reported.
        std::optional<std::string> error = page_emf_export(report.document, naming);
        if (!error) error = page_jpeg_export(report.document, naming);
        if (error) {
            err << "spirotool report: " << spiro::platform::cp1252_to_utf8(*error) << '\n';
            return 1;
        }
    }
    return 0;
}
