#include "report/composer.h"

#include <algorithm>
#include <array>

#include "core/data_folder.h"
#include "core/regular_file.h"
#include "platform/cp1252.h"
#include "platform/jpeg_decoder.h"
#include "report/canvas.h"
#include "report/colours.h"
#include "report/fvc_page.h"
#include "report/header.h"
#include "report/page_model.h"
#include "report/second_page.h"
#include "report/trend_page.h"
#include "testing/best_tests.h"
#include "testing/predicted_values.h"

namespace spiro::report {

namespace {

// The coloured bands behind the lower part of the first page: pale yellow, pale blue, pale pink.
struct Band {
    std::int32_t top;
    std::int32_t bottom;
    std::uint32_t bgr;
};
constexpr std::array<Band, 3> kBands{
    {{22540, 24100, 0xF0FFFF}, {24100, 26050, 0xFFF0F0}, {26050, 27310, 0xF0F0FF}}};

constexpr Rect kLeftLogoBox{7000, 820, 9700, 1820};
constexpr Rect kRightLogoBox{9700, 600, 13700, 2000};

// The photo box (R-1700, 1750)-(R-100, 3900).
Rect photo_box(const Rect& page) {
    const std::int32_t r = right_edge(page);
    return {r - 1700, 1750, r - 100, 3900};
}

// The portrait's "No Photo" picture as the patient window shows it: 120 x 180 pixels of pale grey in a grey
// frame, the text in black at (20, 40) in a 12-pixel font; fitted into the photo box as a photo is. The
// canvas's pen, brush and font are left as they were.
void draw_no_photo(Canvas& canvas, const ReportInput& input, const Rect& box) {
    constexpr std::int32_t kWidth = 120;
    constexpr std::int32_t kHeight = 180;
    constexpr double kTextLeft = 20, kTextTop = 40, kTextPixels = 12;
    const Rect r = fit_picture(box, kWidth, kHeight, kPhotoFit);
    const double scale = static_cast<double>(r.right - r.left) / kWidth;  // report units a pixel
    const Pen pen = canvas.pen;
    const Brush brush = canvas.brush;
    const Font font = canvas.font;
    const Point position = canvas.position();
    canvas.brush = Brush{Colour{0xF0, 0xF0, 0xF0}, false};
    canvas.fill_rect(r);
    canvas.pen = Pen{Colour{0xA0, 0xA0, 0xA0}, static_cast<std::int32_t>(scale), PenStyle::solid};
    canvas.line(r.left, r.top, r.right, r.top);
    canvas.line_to(r.right, r.bottom);
    canvas.line_to(r.left, r.bottom);
    canvas.line_to(r.left, r.top);
    canvas.brush.hollow = true;
    canvas.font.name = input.report.report_font_name;
    canvas.font.size_pt = std::max(1, static_cast<std::int32_t>(kTextPixels * scale * 72.0 / 2540.0 + 0.5));
    canvas.font.bold = false;
    canvas.font.colour = Colour{0, 0, 0};
    canvas.text_out(r.left + static_cast<std::int32_t>(kTextLeft * scale),
                    r.top + static_cast<std::int32_t>(kTextTop * scale),
                    input.texts != nullptr ? input.texts->txt_no_photo : std::string("No Photo"));
    canvas.move_to(position.x, position.y);
    canvas.pen = pen;
    canvas.brush = brush;
    canvas.font = font;
}

void draw_photo_and_logos(Canvas& canvas, const ReportInput& input, const Rect& page, bool patient) {
    if (patient && input.patient_picture)
        canvas.draw_picture(photo_box(page), input.patient_picture, kPhotoFit);
    if (patient && !input.patient_picture) draw_no_photo(canvas, input, photo_box(page));
    canvas.draw_picture(kLeftLogoBox, input.logo_left, kLogoFit);
    canvas.draw_picture(kRightLogoBox, input.logo_right, kLogoFit);
}

void draw_bands(Canvas& canvas, const Rect& page) {
    const std::int32_t l = left_edge(page);
    const std::int32_t r = right_edge(page);
    for (const Band& band : kBands) {
        canvas.brush = Brush{colour_from_bgr(band.bgr), false};
        canvas.fill_rect({l + 20, band.top, r - 30, band.bottom});
    }
    canvas.brush.hollow = true;
    canvas.pen.width = 15;
}

// The grey path of the consultation file; on the FVC page also the red line (black in monochrome) with the
// device serial and the doctor's name.
void draw_footer(Canvas& canvas, const ReportInput& input, const Rect& page, bool serial_line) {
    const std::int32_t l = left_edge(page);
    canvas.font = report_font(input.report, 6, false, kGray);
    // The path as on disk (UTF-8) becomes a text of the report here, and only here.
    canvas.text_out(l + 100, 27370, platform::path_text(input.current_consultation));
    if (serial_line) {
        const core::sett& settings = *input.settings;
        canvas.font = report_font(input.report, 6, false, ink(kRed, settings.monochrome));
        canvas.text_out(l + 7400, 27570,
                        "Hardware serial: [" + input.session->device_serial + "] [" +
                            settings.doctor_first_name + " " + settings.doctor_last_name + "]");
    }
}

// Starts the output of one composition: a new document, or in a batch a new page of the open one.
void start_output(ReportDocument& target, ReportState& state) {
    if (state.report_from_list != 1) {
        target.document = Document{};
        return;
    }
    if (state.report_built == 1) {
        target.document = Document{};
        state.report_built = 0;
        return;
    }
    if (!target.document.pages.empty()) target.document.pages.emplace_back();
}

}  // namespace

ReportValues compute_report_values(core::ses& session, const core::sett& settings, const core::UiTexts& texts,
                                   const ReportState& state, core::TestType test_type) {
    ReportValues values;
    if (!is_patient_report(state.report_patient_session, session.last_name)) return values;
    testing::predict_consultation(
        {values.norm, session, test_type, testing::adjust_percentages(settings), &values.gli});
    const testing::BestTests best = testing::best_tests_in_force(session);
    if (best.pre < 1 || best.pre > core::kMaxTests) return values;
    values.gli_computed = true;
    const core::test_record& pre = session.test(best.pre);
    predicted::interpretation(values.interpretation, values.norm, session, best.pre, pre.best_exp_curve,
                              pre.best_ins_curve, {settings.interpretation_under18, test_type}, texts);
    if (best.post >= 1 && best.post <= core::kMaxTests) {
        predicted::bronchi(values.interpretation, session, best.pre, pre.best_exp_curve,
                           session.test(best.post).best_exp_curve, best.post, texts);
    }
    move_fifth_line_up(values.interpretation);
    return values;
}

void move_fifth_line_up(predicted::InterpretationLines& lines) {
    if (!lines[3].empty()) return;
    lines[3] = lines[4];
    lines[4].clear();
}

void use_values(ReportInput& input, const ReportValues& values) {
    input.norm = &values.norm;
    input.gli = &values.gli;
    input.interpretation = &values.interpretation;
    input.gli_values = values.gli_computed;
}

void compose_into(ReportDocument& target, const ReportInput& given, ReportKind kind) {
    ReportInput input = given;
    ReportState& state = input.report;
    // Every composition decides its own pages: an earlier two-page report must not give this one its frames.
    state.report_page_two = 0;
    state.print_from_patients = kind == ReportKind::trend ? 1 : 0;
    const Rect page = kA4PageBounds;
    store_page_rect(state, page);

    start_output(target, state);
    Canvas canvas(target.document);
    const core::ses& s = *input.session;
    const bool patient = is_patient_report(state.report_patient_session, s.last_name);

    if (kind == ReportKind::trend) {
        // One page: the frames, the header and, with at least two consultations in the trend table, the
        // trend page.
        draw_page_frames(canvas, page, state.report_page_two, core::TestType::fvc);
        canvas.pen.width = 10;
        draw_layout(canvas, input, page);
        if (input.trend != nullptr && input.trend->trend_count >= 2)
            draw_trend_page(canvas, input, page, input.trend->trend_count);
        target.state = state;
        return;
    }

    const core::TestType test_type = input.test_type;
    draw_page_frames(canvas, page, state.report_page_two, test_type);
    draw_photo_and_logos(canvas, input, page, patient);
    draw_bands(canvas, page);

    if (test_type == core::TestType::fvc) {
        // Every stored test's loops are drawn sample by sample into the comparison graph and its tile: room
        // for them at once spares the list's repeated growth.
        std::size_t samples = 0;
        for (std::int32_t k = 1; k <= std::min(s.test_count, core::kMaxTests); ++k)
            samples += s.test(k).vol_flow.size();
        canvas.page().ops.reserve(canvas.page().ops.size() + 2 * samples + 4000);
        draw_fvc_page(canvas, input, page, [&] { draw_footer(canvas, input, page, true); });
    }

    const bool second_layout = input.settings->second_page == 1 || test_type == core::TestType::svc ||
                               test_type == core::TestType::mvv;
    if (second_layout) {
        state.report_page_two = 1;
        if (test_type == core::TestType::fvc) {
            canvas.new_page();
            draw_page_frames(canvas, page, state.report_page_two, test_type);
            draw_photo_and_logos(canvas, input, page, patient);
        }
        canvas.pen.width = 15;
        draw_layout(canvas, input, page);
        canvas.font.name = state.report_font_name;
        draw_second_page(canvas, input, page, [&] { draw_footer(canvas, input, page, false); });
    }
    target.state = state;
}

ReportDocument compose(const ReportInput& input, ReportKind kind) {
    ReportDocument document;
    ReportInput single = input;
    single.report.report_from_list = 0;
    compose_into(document, single, kind);
    return document;
}

ReportDocument compose_report(core::ses& session, ReportInput input, ReportKind kind) {
    const ReportValues values =
        compute_report_values(session, *input.settings, *input.texts, input.report, input.test_type);
    input.session = &session;
    use_values(input, values);
    return compose(input, kind);
}

std::string bronchodilator_text(std::uint8_t index) {
    static const std::array<const char*, 4> kItems{"none", "inhaled bronchodilator (4 hours)",
                                                   "theophyline preparations (12 hours)",
                                                   "theophyline slow release preparations (24 hours)"};
    return index < kItems.size() ? kItems[index] : "";
}

std::vector<std::string> memo_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            current += c;
        }
    }
    if (!current.empty()) lines.push_back(current);
    return lines;
}

std::shared_ptr<const Picture> read_picture_file(const std::filesystem::path& file) {
    // A regular file only, read without blocking and up to a bound.
    core::RegularFileBytes read = core::read_regular_file(file, kMaxPictureFileBytes + 1);
    if (!read.ok() || read.bytes.empty() || read.bytes.size() > kMaxPictureFileBytes) return nullptr;
    auto picture = std::make_shared<Picture>();
    picture->bytes = std::move(read.bytes);
    return picture;
}

std::shared_ptr<const Picture> photo_of(const std::vector<std::uint8_t>& buffer, std::int32_t length) {
    if (length <= 0) return nullptr;
    const std::size_t n = std::min(buffer.size(), static_cast<std::size_t>(length));
    if (n == 0) return nullptr;
    // A photo whose header claims more pixels than a camera's picture is not drawn: decoding a few forged
    // bytes to that size would take seconds and hundreds of megabytes on every page.
    const std::span<const std::uint8_t> bytes(buffer.data(), n);
    if (const auto size = platform::jpeg_size(bytes);
        size && std::int64_t{size->width} * size->height > platform::kMaxCameraPixels)
        return nullptr;
    auto picture = std::make_shared<Picture>();
    picture->bytes.assign(bytes.begin(), bytes.end());
    return picture;
}

ReportLogos find_report_logos(const std::filesystem::path& data_folder) {
    ReportLogos logos;
    if (const auto file = core::find_installed_file(data_folder, "pictures/report_logo_1.png")) {
        logos.left = read_picture_file(*file);
    }
    if (const auto file = core::find_installed_file(data_folder, "pictures/report_logo_2.png")) {
        logos.right = read_picture_file(*file);
    }
    return logos;
}

}  // namespace spiro::report
