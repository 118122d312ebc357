// The diagnostics window: the access code, the first show, the sample counter, the extrapolation button,
// Save Settings, the advertising page, the workbench page and the fit steps, driven through its controls.
#include "ui/calibration/diagnostics_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <fstream>

#include "calibration/calibration_state.h"
#include "calibration/calvals_file.h"
#include "calibration/synthetic_strokes.h"
#include "calibration/working_set.h"
#include "core/core_state.h"
#include "core/settings_file.h"
#include "core/settings_record.h"
#include "device/device_state.h"
#include "support/temp_folder.h"
#include "support/window_test.h"
#include "testing/testing_state.h"
#include "workstation/workstation.h"

namespace spiro::calibration {
namespace {

class DiagnosticsWindowTest : public test::WindowTest {
  protected:
    // Points the core's data folder at the test's temporary folder, so Save Settings and Save
    // Advert write there and the tests can check for kSettingsFileName, edata.dat and ddata.dat
    // without touching any other folder.
    DiagnosticsWindowTest() { ws->core->data_folder = folder.path(); }

    // Finds a control by object name, as a QPushButton unless another type is given; a missing
    // control records a failure naming it, and the null result is still returned to the caller.
    template <typename T = QPushButton>
    T* child(const char* name) {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char* name) { child(name)->click(); }
    // Uses isHidden rather than isVisible: isVisible stays false while the window itself was never
    // shown, but isHidden reports the group's own flag. That makes the access-code tests
    // meaningful without calling show().
    bool shown(const char* group) { return !child<QGroupBox>(group)->isHidden(); }
    // service.conf as start-up read it.
    void set_service(const std::string& key, const std::string& value) {
        ws->core->service.values[key] = value;
    }

    test::TempFolder folder;
    std::unique_ptr<DiagnosticsWindow> window = std::make_unique<DiagnosticsWindow>(context);
};

TEST_F(DiagnosticsWindowTest, AccessCodeRevealsTheGroups) {
    // One submission of the access code: the text typed, whether the small button or Enter submits
    // it, and which groups should then be shown.
    struct Case {
        const char* typed;
        bool small_button;
        bool advert;
        bool decay_and_extrapolation;
    };
    const Case cases[] = {
        {"Pintex", true, false, false},   // one capital letter
        {"pintex ", true, false, false},  // a trailing blank
        {"pinte", false, false, false},
        {"pintex", false, true, false},  // Enter: the advertising groups only
        {"pintex", true, true, true},    // the small button: all four
    };
    for (const Case& c : cases) {
        // A fresh window for each case, so groups revealed by an earlier case do not carry over;
        // the "pinte" case shows every group starts hidden.
        window = std::make_unique<DiagnosticsWindow>(context);
        QLineEdit* edit = child<QLineEdit>("AccessCodeEdit");
        edit->setText(c.typed);
        if (c.small_button) {
            click("AccessCodeButton");
        } else {
            // Emitting returnPressed directly stands for pressing Enter in the edit, without
            // building a key event.
            emit edit->returnPressed();
        }
        EXPECT_EQ(shown("AdvertGroup"), c.advert) << c.typed;
        EXPECT_EQ(shown("AdvertSecondGroup"), c.advert) << c.typed;
        EXPECT_EQ(shown("DecayGroup"), c.decay_and_extrapolation) << c.typed;
        EXPECT_EQ(shown("ExtrapolationGroup"), c.decay_and_extrapolation) << c.typed;
        // A wrong code leaves the text; the right one empties the edit.
        EXPECT_EQ(edit->text().isEmpty(), c.advert) << c.typed;
    }
}

TEST_F(DiagnosticsWindowTest, AccessCodeFromTheServiceSettings) {
    // A configured code replaces the built-in one: "pintex" no longer opens anything, and only the
    // configured text reveals the decay group.
    set_service("diagnostics_access_code", "Open Sesame");
    child<QLineEdit>("AccessCodeEdit")->setText("pintex");
    click("AccessCodeButton");
    EXPECT_FALSE(shown("DecayGroup"));
    child<QLineEdit>("AccessCodeEdit")->setText("Open Sesame");
    click("AccessCodeButton");
    EXPECT_TRUE(shown("DecayGroup"));
}

TEST_F(DiagnosticsWindowTest, FirstShowOpensThePagesAndFillsTheSettings) {
    auto* pages = child<QTabWidget>("PageControl1");
    // Before the first show, page 1 is hidden. The decay settings are changed after construction,
    // so the edits must be filled on the first show, not when the window is built.
    ASSERT_EQ(pages->count(), 10);
    EXPECT_FALSE(pages->isTabVisible(1));
    EXPECT_FALSE(window->diagnostics_shown());
    ws->settings->decay_cutoff_flow = 0.03;
    ws->settings->decay_cutoff_time = 1.5;
    window->show();
    EXPECT_TRUE(window->diagnostics_shown());
    for (int page = 1; page <= 8; ++page) EXPECT_TRUE(pages->isTabVisible(page)) << page;
    EXPECT_EQ(window->size(), QSize(1900, 800));
    EXPECT_EQ(child<QLineEdit>("Edit5")->text(), "0.03");
    EXPECT_EQ(child<QLineEdit>("Edit6")->text(), "1.5");
    EXPECT_EQ(child("ExtrapolationButton")->text(), "Extrapolation New");
    EXPECT_EQ(window->windowTitle(), "Diagnostics");
}

TEST_F(DiagnosticsWindowTest, SampleCounterShowsTheLastSecondAndStartsAgain) {
    auto* red = child<QLabel>("SecondCountLabel");
    // Each tick shows the samples counted since the last tick and resets the counter to zero. A
    // tick with nothing counted shows 0.
    window->sample_timer_tick();
    EXPECT_EQ(red->text(), "0");
    ws->device->acquisition.samples_counted = 12;  // three reports of four samples
    window->sample_timer_tick();
    EXPECT_EQ(red->text(), "12");
    EXPECT_EQ(ws->device->acquisition.samples_counted, 0);
    window->sample_timer_tick();  // no reports in this second
    EXPECT_EQ(red->text(), "0");
}

TEST_F(DiagnosticsWindowTest, ExtrapolationButtonCyclesBackToItsCaption) {
    window->show();
    QPushButton* b = child("ExtrapolationButton");
    // Captured after show(), when the caption is "Extrapolation New". Three clicks cycle New,
    // Original, OFF and back to New, and the testing state's mode follows the caption.
    const QString start = b->text();
    b->click();
    EXPECT_EQ(b->text(), "Extrapolation Original");
    EXPECT_EQ(ws->testing->extrapolation_mode, testing::ExtrapolationMode::kOriginal);
    b->click();
    EXPECT_EQ(b->text(), "Extrapolation OFF");
    b->click();
    EXPECT_EQ(b->text(), start);
    EXPECT_EQ(ws->testing->extrapolation_mode, testing::ExtrapolationMode::kNew);
}

TEST_F(DiagnosticsWindowTest, SaveSettingsRefusesADecayEditThatIsNotANumber) {
    // A decay edit that does not parse shows one message, leaves the setting at its default of
    // 0.025 and writes no settings file. The valid value that follows is stored and written with
    // no further message.
    child<QLineEdit>("Edit5")->setText("x");
    click("SaveSettingsButton");
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "'x' is not a valid floating point value");
    EXPECT_EQ(ws->settings->decay_cutoff_flow, 0.025);
    EXPECT_FALSE(std::filesystem::exists(folder / core::kSettingsFileName));

    child<QLineEdit>("Edit5")->setText("0.02");
    click("SaveSettingsButton");
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(ws->settings->decay_cutoff_flow, 0.02);
    EXPECT_TRUE(std::filesystem::exists(folder / core::kSettingsFileName));
}

TEST_F(DiagnosticsWindowTest, AdvertisingPictureAndSave) {
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString png = QString::fromStdString((folder / "logo.png").string());
    ASSERT_TRUE(picture.save(png));
    // choose_picture_file takes the path directly, so no file dialog is involved; the 20 x 10
    // picture becomes the advert picture.
    window->choose_picture_file(png);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(window->advert_picture().width, 20);
    EXPECT_EQ(window->advert_picture().height, 10);

    // Not a picture: the decoder's message, the picture kept.
    std::ofstream(folder / "notes.png") << "not a picture";
    window->choose_picture_file(QString::fromStdString((folder / "notes.png").string()));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(window->advert_picture().width, 20);

    // No passphrase: refused, nothing written.
    click("SaveAdvertButton");
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[1].text, kAdvertNoPassphrase);
    EXPECT_FALSE(std::filesystem::exists(folder / "edata.dat"));

    // With a passphrase configured, the record is written to edata.dat and read back with the same
    // passphrase. The product, never typed, reads back as "Spirometer", and no ddata.dat is
    // written.
    set_service("advert_passphrase", "reseller");
    child<QLineEdit>("CompanyEdit")->setText("Clinic Supplies");
    click("SaveAdvertButton");
    EXPECT_EQ(messages.shown().size(), 2u);
    const AdvertRecordRead read = read_advert_file(folder / "edata.dat", "reseller");
    ASSERT_FALSE(read.error) << *read.error;
    EXPECT_EQ(read.texts.company, "Clinic Supplies");
    EXPECT_EQ(read.texts.product, "Spirometer");
    EXPECT_EQ(read.picture.width, 20);
    EXPECT_FALSE(std::filesystem::exists(folder / "ddata.dat"));
}

TEST_F(DiagnosticsWindowTest, WorkbenchPasteFitAndTheCellThatIsNotANumber) {
    // Setup lays out the workbench grid with header row 0: X1 in column 1 through Y in column 6.
    click("SetupButton");
    auto* grid = child<QTableWidget>("StringGrid2");
    EXPECT_EQ(grid->item(0, 1)->text(), "X1");
    EXPECT_EQ(grid->item(0, 6)->text(), " Y ");
    // Ten rows of X1 = r, X2 = r² and Y = 2 X1 + 3 X2, pasted from row 1, column 1.
    QString text;
    for (int r = 1; r <= 10; ++r) {
        // Tab-separated cells with CRLF row ends, and X3 to X5 left at zero. For r = 10 the row is
        // 10, 100, 0, 0, 0, 320.
        text += QString("%1\t%2\t0\t0\t0\t%3\r\n").arg(r).arg(r * r).arg(2 * r + 3 * r * r);
    }
    QApplication::clipboard()->setText(text);
    grid->setCurrentCell(1, 1);
    // Pastes from the current cell (1, 1), so data row r lands in grid row r, columns 1 to 6.
    click("SpeedButton25");
    EXPECT_EQ(grid->item(10, 6)->text(), "320");  // 2 x 10 + 3 x 100
    child<QLineEdit>("FormulaEdit")->setText("b0+b1*x1+b2*x2");
    // The formula has three coefficients and fits the data exactly, so the term count is 3 and the
    // correlation shows as 1.
    click("SpeedButton23");
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_TRUE(child<QPlainTextEdit>("ResultMemo")->toPlainText().startsWith("Y`="));
    EXPECT_EQ(child<QLabel>("TermCountLabel")->text(), "3");
    EXPECT_EQ(child<QLabel>("CorrelationLabel")->text(), "1");

    // An unparsable X1 in row 7 stops the fit. The message names sample 7, and the grid's current
    // cell moves to the bad cell, (7, 2).
    grid->item(7, 2)->setText("seven");
    click("SpeedButton23");
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "not a number in sample 7");
    EXPECT_EQ(grid->currentRow(), 7);
    EXPECT_EQ(grid->currentColumn(), 2);
}

TEST_F(DiagnosticsWindowTest, Calc1ShowsFirstThenCorrectsTheExpiratorySetAndRedrawsTheViewer) {
    // Stroke features for five 3-litre strokes under the known expiratory coefficients are written
    // to calvals.txt for both directions. The working expiratory coefficients start 10% high, and
    // icoefa is set to 0.25 so the test can check that the inspiratory set stays unchanged.
    const StrokeFeatureTable exp = synthetic::features_reading_3_litres(synthetic::kKnownExp, 5);
    std::ofstream(folder / "calvals.txt", std::ios::binary) << calvals_text(exp, exp, 0);
    for (int k = 1; k <= 5; ++k) {
        working_coefficient(ws->calibration, Direction::expiratory, k) = 1.1 * synthetic::kKnownExp[k - 1];
    }
    ws->calibration->icoefa = 0.25;
    int redraws = 0;
    window->set_hooks({.show_curve_viewer = [&redraws] { ++redraws; }, .show_memo_window = {}});
    window->show();
    // The first click of SpeedButton35 only fills KtKGrid, leaving ecoefa at its 1.1 start. The
    // second click applies the correction, bringing ecoefa within 1e-4 of the known value relative
    // to its size, and the viewer hook runs twice over these steps.
    click("SpeedButton34");
    click("SpeedButton35");
    EXPECT_EQ(ws->calibration->ecoefa, 1.1 * synthetic::kKnownExp[0]);
    EXPECT_FALSE(child<QTableWidget>("KtKGrid")->item(0, 0)->text().isEmpty());
    click("SpeedButton35");
    EXPECT_NEAR(ws->calibration->ecoefa, synthetic::kKnownExp[0], 1e-4 * synthetic::kKnownExp[0]);
    EXPECT_EQ(ws->calibration->icoefa, 0.25);
    EXPECT_EQ(redraws, 2);
}

TEST_F(DiagnosticsWindowTest, MemoKeepsTheNewestThousandLines) {
    for (int i = 0; i < 1005; ++i) window->add_line("line " + std::to_string(i));
    auto* memo = child<QPlainTextEdit>("Memo1");
    EXPECT_EQ(memo->blockCount(), 1000);
    EXPECT_TRUE(memo->toPlainText().startsWith("line 5\n"));
}

}  // namespace
}  // namespace spiro::calibration
