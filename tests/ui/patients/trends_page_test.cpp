// The Trends page: the trend picture probed pixel by pixel (columns, values at their heights, markers, the
// bare grid), and the page in the patient window from a tests folder: collecting on the page change, the
// check boxes, Clear, and Print composing the trend report with its own page files.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <cstdlib>
#include <memory>
#include <tuple>
#include <variant>

#include "core/core_state.h"
#include "core/settings_record.h"
#include "patients/patients_state.h"
#include "patients/trend_graphs.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "report/display_list.h"
#include "support/temp_folder.h"
#include "support/window_test.h"
#include "ui/patients/patient_window.h"
#include "ui/patients/trend_picture.h"
#include "ui/patients/trends_page.h"
#include "ui/report/report_window.h"
#include "workstation/trend_fixture.h"
#include "workstation/workstation.h"

namespace spiro::patients {
namespace {

namespace e = core::trend_element;
constexpr std::uint32_t kWhite = 0xFFFFFF, kGray = 0x808080, kBlue = 0x0000FF, kMaroon = 0x800000,
                        kYellow = 0xFFFF00, kSilver = 0xC0C0C0;
constexpr int kH = kTrendPictureHeight;

std::uint32_t pixel(const TrendPicture& picture, int x, int y) {
    return picture.image().pixel(x, y) & 0xFFFFFF;
}

core::trend table_of(std::initializer_list<std::initializer_list<std::pair<int, double>>> columns) {
    core::trend t;
    for (const auto& values : columns) {
        core::TrendRow row{};
        for (const auto& [element, value] : values) row[static_cast<std::size_t>(element)] = value;
        t.trend_values.push_back(row);
        t.trend_dates.push_back("");  // no date labels over the probed rows
    }
    t.trend_count = static_cast<std::int32_t>(t.trend_values.size());
    return t;
}

class TrendPictureTest : public ::testing::Test, protected test::WindowTestApplication {
  protected:
    TrendPicture picture;
};

TEST_F(TrendPictureTest, GridColumnsAreSpreadInFloatingPoint) {
    core::trend t = table_of({{}, {}, {}, {}, {}, {}, {}});
    picture.clear(t);
    // Column 5 of 7: trunc(597 / 7 * 5) = trunc(426.43) = 426, its line at 10 + 426 (whole-number division
    // would give 85 * 5 = 425).
    EXPECT_EQ(pixel(picture, 436, 5), kGray);
    EXPECT_EQ(pixel(picture, 435, 5), kWhite);
    EXPECT_EQ(pixel(picture, 10, kH - 1), kGray);  // column 0, down to the bottom edge
    // Two columns stand at 10 and 10 + trunc(597 / 2) = 308.
    core::trend two = table_of({{}, {}});
    picture.clear(two);
    EXPECT_EQ(pixel(picture, 308, 5), kGray);
    EXPECT_EQ(pixel(picture, 307, 5), kWhite);
}

TEST_F(TrendPictureTest, ValuesAreDrawnAtTheirHeightAboveTheBaselineWithTheSelectedMarkerYellow) {
    // FVC 4.56 L at 10 pixels per litre: trunc(45.6 + 0.5) = 46 above the baseline, y = 362 - 30 - 46 = 286.
    // FEV1/FVC 80 % at 0.8 pixels per percent: trunc(64 + 0.5) = 64, y = 362 - 30 - 64 = 268.
    core::trend t = table_of({{{e::fvc, 4.56}, {e::fev1_fvc, 80}}, {{e::fvc, 4.56}, {e::fev1_fvc, 80}}});
    t.trend_selected = 1;
    picture.draw(t, {true, false, false, true});
    EXPECT_EQ(t.trend_graph_shown[0], 1);
    EXPECT_EQ(t.trend_graph_shown[3], 1);
    EXPECT_EQ(t.trend_graph_shown[1], 0);
    // Midway between the columns (10 and 308) the lines are flat at their heights.
    EXPECT_EQ(pixel(picture, 160, 286), kBlue);
    EXPECT_NE(pixel(picture, 160, 285), kBlue);
    EXPECT_NE(pixel(picture, 160, 287), kBlue);
    EXPECT_EQ(pixel(picture, 160, 268), kMaroon);
    EXPECT_NE(pixel(picture, 160, 267), kMaroon);
    EXPECT_NE(pixel(picture, 160, 269), kMaroon);
    // Markers: filled circles centred on the line points, outlined in the graph's colour.
    EXPECT_EQ(pixel(picture, 10, 286), kSilver);
    EXPECT_EQ(pixel(picture, 308, 286), kYellow);
    EXPECT_EQ(pixel(picture, 308, 268), kYellow);
    EXPECT_EQ(pixel(picture, 308 - 4, 286), kBlue);
}

TEST(TrendGraphGeometry, ValueHeightsRoundHalfUpFromTheValuesAsComputed) {
    // trunc(scale * v + 0.5): 4.55 L gives 45.5 + 0.5 = 46, 4.549 L gives 45.49 + 0.5 = 45.99, so 45.
    struct Case {
        double value, scale;
        int height;
    };
    for (const Case& c : {Case{4.55, 10, 46}, Case{4.549, 10, 45}, Case{4.56, 10, 46}, Case{80, 0.8, 64},
                          Case{79.37, 0.8, 63}, Case{79.38, 0.8, 64}, Case{0, 10, 0}, Case{-1.0, 10, -9}}) {
        EXPECT_EQ(trend_value_height(c.value, c.scale), c.height) << c.value;
    }
    // 79.37 * 0.8 = 63.496 and 79.38 * 0.8 = 63.504: the two sides of 63.5.
}

TEST_F(TrendPictureTest, OneConsultationDrawsNoGridAndNoGraphWhateverIsChecked) {
    core::trend t = table_of({{{e::fvc, 4.0}}});
    t.trend_graph_shown.fill(1);
    std::array<bool, core::kTrendGraphs> all{};
    all.fill(true);
    picture.draw(t, all);
    for (std::uint8_t flag : t.trend_graph_shown) EXPECT_EQ(flag, 0);
    for (int y = 0; y < kH; y += 3)
        for (int x = 0; x < kTrendPictureWidth; x += 3)
            ASSERT_EQ(pixel(picture, x, y), kWhite) << x << "," << y;
}

// Dark (black text) pixels in x1..x2-1, y1..y2-1: the lines and markers are coloured, the labels black.
int dark_pixels(const TrendPicture& picture, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) {
            const QColor c = picture.image().pixelColor(x, y);
            n += c.red() < 110 && c.green() < 110 && c.blue() < 110 ? 1 : 0;
        }
    }
    return n;
}

// The grid carries the value baseline and the dates under the columns even when no graph is checked.
TEST_F(TrendPictureTest, TheBareGridShowsTheBaselineAndTheDates) {
    core::trend t = table_of({{{e::fvc, 4.0}}, {{e::fvc, 4.2}}});
    t.trend_dates = {"10 Jan 2024", "12 Jun 2024"};
    picture.draw(t, {});
    for (int x : {100, 200, 400, 600}) EXPECT_EQ(pixel(picture, x, kH - 30), kGray) << x;
    // The dates start at x 12 and 12 + trunc(597 / 2) = 310, 10 pixels above the bottom edge.
    EXPECT_GT(dark_pixels(picture, 12, kH - 10, 70, kH), 20);
    EXPECT_GT(dark_pixels(picture, 310, kH - 10, 370, kH), 20);
}

// The value scale right of the columns: a tick and a figure every 5 units (50 pixels at 10 pixels a unit)
// from the baseline up, and with the FEV1/FVC graph its percent figures every 50 % (40 pixels at 0.8 a
// percent) at the right edge.
TEST_F(TrendPictureTest, TheScaleStandsRightOfTheColumnsInUnitsAndWithFev1PercentInPercent) {
    core::trend t = table_of({{{e::fev1_fvc, 80}}, {{e::fev1_fvc, 82}}});
    picture.draw(t, {});
    for (int k = 0; k < kTrendUnitFigures; ++k) {
        const int y = kH - 30 - 50 * k;  // 332, 282, ... 32
        EXPECT_EQ(pixel(picture, kTrendScaleAxisX + 3, y), kGray) << k;
        // The figure beside the tick, centred on its height: "0", "5", "10", ... "30".
        EXPECT_GT(dark_pixels(picture, kTrendUnitFigureX, y - 5, kTrendUnitFigureX + 12, y + 5), 3) << k;
    }
    // No percent figures yet (below the captions).
    EXPECT_EQ(dark_pixels(picture, 682, 30, kTrendPictureWidth, kH - 40), 0);
    std::array<bool, core::kTrendGraphs> fev1_percent{};
    fev1_percent[3] = true;
    picture.draw(t, fev1_percent);
    for (int k = 0; k < kTrendPercentFigures; ++k) {
        const int y = kH - 30 - 40 * k;  // 0 %, 50 %, ... 350 %
        EXPECT_GT(dark_pixels(picture, 682, y - 5, kTrendPictureWidth, y + 5), 3) << k;
    }
}

// Two graphs whose values stand at the same height (FVC 4.00 L and FIVC 3.96 L, both 40 pixels above the
// baseline at 10 pixels per litre): the second value label goes up clear of the first instead of over it.
TEST_F(TrendPictureTest, ValueLabelsAtTheSameHeightDoNotCoverEachOther) {
    core::trend t = table_of({{{e::fvc, 4.0}, {e::fivc, 3.96}}, {{e::fvc, 4.0}, {e::fivc, 3.96}}});
    std::array<bool, core::kTrendGraphs> fvc_and_fivc{};
    fvc_and_fivc[0] = fvc_and_fivc[1] = true;
    picture.draw(t, fvc_and_fivc);
    // The FVC label's box starts at y 362 - 25 - 40 = 297; the FIVC label now stands wholly above it.
    const int first_top = kH - 25 - 40;
    EXPECT_GT(dark_pixels(picture, 12, first_top, 60, first_top + 8), 10);
    EXPECT_GT(dark_pixels(picture, 12, first_top - 14, 60, first_top - 1), 10);
}

// The page in the patient window, from a tests folder holding three consultations of one patient.
class TrendsPageTest : public ::testing::Test {
  protected:
    int argc_ = 1;
    char name_[20] = "test_patients_ui";
    char* argv_[2] = {name_, nullptr};
    QApplication app_{argc_, argv_};
    test::TempFolder folder;
    test::TempFolder reports;
    std::unique_ptr<workstation::Workstation> ws = std::make_unique<workstation::Workstation>();
    platform::ScriptedMessages messages;
    platform::VirtualTime time;
    core::WindowContext context{*ws, messages, time};
    PatientWindow window{context};
    report::ReportWindow report_window{context};
    int prints = 0;
    // Three consultations, oldest first; their files have the canonical names the database keeps.
    static constexpr test::TrendConsultation kConsultations[] = {
        {2, 99, 0, 3, 1, 2020, 3.0}, {2, 99, 0, 9, 6, 2021, 3.5}, {2, 99, 0, 15, 3, 2022, 4.0}};
    std::vector<std::filesystem::path> files;
    // The base of the newest consultation's page files: its file name without ".spi".
    std::string newest_base() const {
        const std::string name = files.back().filename().string();
        return name.substr(0, name.size() - 4);
    }

    void SetUp() override {
        ws->settings->tests_folder = folder.path().string();
        ws->settings->reports_folder = reports.path().string();
        ws->core->data_folder = folder.path();
        for (const test::TrendConsultation& c : kConsultations)
            files.push_back(test::write_trend_consultation(folder.path(), "", c));
        MainWindowLink link;
        link.press_print = [this] {
            ++prints;
            report::print_button(report_window);
        };
        window.set_main_window_link(link);
        report_window.set_print_dialog([](QPrinter&, int, int) { return std::nullopt; });  // cancelled
    }
    template <class T>
    T* control(const char* name) {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The window shown, the patient selected (its newest consultation recalled), the Trends page opened.
    void open_trends() {
        window.show();
        auto* patients = control<QListWidget>("ListBox1");
        ASSERT_EQ(patients->count(), 1);
        patients->setCurrentRow(0);
        emit patients->itemClicked(patients->item(0));
        control<QTabWidget>("PageControl1")->setCurrentIndex(2);
    }
    const TrendPicture& picture() { return control<TrendsPage>("Trends")->picture(); }
};

TEST_F(TrendsPageTest, CheckedGraphsAreDrawnAndClearLeavesTheBareGridWithEveryBoxUnchecked) {
    open_trends();
    ASSERT_EQ(ws->patients->trends_built, 1);
    ASSERT_EQ(ws->patients->trend.trend_count, 3);
    EXPECT_EQ(ws->patients->trend.trend_selected, 2);  // the newest consultation is the selected one
    for (const char* box : {"CheckBox1", "CheckBox3", "CheckBox13"}) control<QCheckBox>(box)->click();
    const auto& shown = ws->patients->trend.trend_graph_shown;
    EXPECT_EQ(shown[0], 1);
    EXPECT_EQ(shown[2], 1);
    EXPECT_EQ(shown[12], 1);
    EXPECT_EQ(shown[1], 0);
    // The FVC line starts at column 0: x = 10, at the height of the first consultation's FVC.
    const double fvc = ws->patients->trend.trend_values[0][e::fvc];
    EXPECT_EQ(pixel(picture(), 10, kH - 30 - trend_value_height(fvc, 10)), kSilver);
    if (const char* file = std::getenv("TRENDS_PAGE_PICTURE"))
        window.grab().save(QString::fromLocal8Bit(file));

    control<QAbstractButton>("SpeedButton10")->click();  // Clear
    for (int k = 1; k <= core::kTrendGraphs; ++k)
        EXPECT_FALSE(
            control<QCheckBox>(QStringLiteral("CheckBox%1").arg(k).toLatin1().constData())->isChecked());
    for (std::uint8_t flag : shown) EXPECT_EQ(flag, 0);
    // The bare grid: the columns at 10, 10 + 199 and 10 + 398 and white elsewhere up to the value scale.
    for (int x = 0; x < kTrendScaleAxisX; ++x) {
        const bool grid = x == 10 || x == 209 || x == 408;
        ASSERT_EQ(pixel(picture(), x, kH - 30 - trend_value_height(fvc, 10)), grid ? kGray : kWhite) << x;
    }
}

// The picture fits the fixed-size patient window whole: every widget it lies in holds all of it, so the
// dates along its bottom edge and the scale along its right edge are seen.
TEST_F(TrendsPageTest, ThePictureLiesWhollyInsideThePage) {
    open_trends();
    auto* image = control<QLabel>("Image1");
    ASSERT_EQ(image->size(), QSize(kTrendPictureWidth, kTrendPictureHeight));
    const QRect picture_in_window(image->mapTo(&window, QPoint(0, 0)), image->size());
    for (QWidget* w = image->parentWidget(); w != nullptr; w = w->parentWidget()) {
        const QRect holder(w == &window ? QPoint(0, 0) : w->mapTo(&window, QPoint(0, 0)), w->size());
        EXPECT_TRUE(holder.contains(picture_in_window))
            << w->objectName().toStdString() << " holds " << holder.x() << "," << holder.y() << " "
            << holder.width() << "x" << holder.height() << ", the picture " << picture_in_window.x() << ","
            << picture_in_window.y();
        if (w == &window) break;
    }
}

TEST_F(TrendsPageTest, PrintComposesTheTrendReportAndItsPageFilesKeepTheConsultationsOwn) {
    open_trends();
    control<QCheckBox>("CheckBox1")->click();
    // The newest consultation's own pages, written by its Save.
    const std::vector<unsigned char> own{'o', 'w', 'n'};
    const std::string base = newest_base();
    test::write_file_bytes(reports / (base + "Test1.emf"), own);
    test::write_file_bytes(reports / (base + "1.jpg"), own);
    ws->settings->auto_metafile = 1;

    control<QAbstractButton>("SpeedButton21")->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(prints, 1);
    EXPECT_EQ(ws->core->store.work_mode, core::WorkMode::recall);
    ASSERT_TRUE(report_window.isVisible());
    ASSERT_EQ(report_window.document().pages.size(), 1u);
    int circles = 0;
    for (const auto& op : report_window.document().pages[0].ops)
        circles += std::holds_alternative<report::EllipseOp>(op);
    EXPECT_EQ(circles, 3);  // the FVC series over three consultations

    report_window.print();  // the dialog is cancelled; with auto_metafile 1 the metafile pages are written
    EXPECT_TRUE(std::filesystem::exists(reports / (base + "Trend1.emf")));
    EXPECT_EQ(test::read_file_bytes(reports / (base + "Test1.emf")), own);
    EXPECT_FALSE(report_window.save_to_jpeg().has_value());
    EXPECT_TRUE(std::filesystem::exists(reports / (base + "Trend1.jpg")));
    EXPECT_EQ(test::read_file_bytes(reports / (base + "1.jpg")), own);
}

// A consultation made on 5 Mar 2024 and re-dated by a post test recorded on 15 Dec 2026, and one of 1 Jun
// 2024: the consultation list holds them in the order they were made, but the Trends page labels the first
// with its test date, so both the page and the printed trend page draw it last, after 1 Jun 2024. Five
// consultations on the printed page stand at x = R - trunc(17300 - 15000 b / 5) = 2500 + 3000 b.
TEST_F(TrendsPageTest, TheTrendsPageAndItsPrintRunByTheDatesTheyShow) {
    test::TrendConsultation redated{2, 99, 0, 15, 12, 2026, 3.0};
    redated.made_day = 5;
    redated.made_month = 3;
    redated.made_year = 2024;
    files.push_back(test::write_trend_consultation(folder.path(), "", redated));
    files.push_back(test::write_trend_consultation(folder.path(), "", {2, 99, 0, 1, 6, 2024, 4.5}));
    open_trends();
    const core::trend& trend = ws->patients->trend;
    ASSERT_EQ(trend.trend_count, 5);
    EXPECT_EQ(trend.trend_dates, (std::vector<std::string>{" 3 Jan 2020", " 9 Jun 2021", "15 Mar 2022",
                                                           " 1 Jun 2024", "15 Dec 2026"}));
    EXPECT_EQ(trend.trend_selected, 3);  // the newest made, 1 Jun 2024, is the one recalled
    control<QCheckBox>("CheckBox1")->click();
    if (const char* file = std::getenv("TRENDS_PAGE_PICTURE"))
        window.grab().save(QString::fromLocal8Bit(file));

    control<QAbstractButton>("SpeedButton21")->click();  // Print
    ASSERT_TRUE(report_window.isVisible());
    ASSERT_EQ(report_window.document().pages.size(), 1u);
    const report::Page& page = report_window.document().pages[0];
    const std::vector<std::tuple<int, std::string, std::string>> columns = {{2500, "3 Jan", "2020"},
                                                                            {5500, "9 Jun", "2021"},
                                                                            {8500, "15 Mar", "2022"},
                                                                            {11500, "1 Jun", "2024"},
                                                                            {14500, "15 Dec", "2026"}};
    for (const auto& [x, day, year] : columns) {
        int found = 0;
        for (const auto& op : page.ops) {
            const auto* text = std::get_if<report::TextOp>(&op);
            if (text == nullptr || text->at.x != x) continue;
            if (text->at.y != 10500 && text->at.y != 10800) continue;
            EXPECT_EQ(text->text, text->at.y == 10500 ? day : year) << x;
            ++found;
        }
        EXPECT_EQ(found, 2) << x;
    }
}

TEST_F(TrendsPageTest, AConsultationThatCannotBeReadShowsItsMessageAndTheNextPageChangeCollectsAgain) {
    window.show();
    auto* patients = control<QListWidget>("ListBox1");
    patients->setCurrentRow(0);
    emit patients->itemClicked(patients->item(0));
    // The middle consultation is damaged after the list was built.
    const std::vector<unsigned char> middle = test::read_file_bytes(files[1]);
    test::write_file_bytes(files[1], std::vector<unsigned char>(middle.begin(), middle.begin() + 300));
    const std::size_t shown_before = messages.shown().size();
    control<QTabWidget>("PageControl1")->setCurrentIndex(2);
    ASSERT_EQ(messages.shown().size(), shown_before + 1);
    EXPECT_NE(messages.shown().back().text.find(files[1].filename().string()), std::string::npos)
        << messages.shown().back().text;
    EXPECT_EQ(ws->patients->trends_built, 0);

    test::write_file_bytes(files[1], middle);
    control<QTabWidget>("PageControl1")->setCurrentIndex(1);
    EXPECT_EQ(ws->patients->trends_built, 1);
    EXPECT_EQ(ws->patients->trend.trend_count, 3);
}

}  // namespace
}  // namespace spiro::patients
