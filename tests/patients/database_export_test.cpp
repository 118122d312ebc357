// The spreadsheet of the consultation database: the row layout on a hand-made store, then whole exports over
// a folder of consultation files written by the program's own writer, read back with the program's
// spreadsheet reader.
#include "patients/database_export.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "core/consultation_file.h"
#include "core/consultation_fixture.h"
#include "patients/xls_reader.h"
#include "report/report_file_fixture.h"
#include "support/temp_folder.h"
#include "support/xls_cells.h"

namespace spiro::patients {
namespace {

const core::UiTexts kTexts;
using Cells = test::XlsCells;

std::string at(const Cells& cells, int row, int column) {
    const auto found = cells.find({row, column});
    return found == cells.end() ? "(none)" : found->second;
}

// Every cell of the file; a repeated header keeps its last value.
Cells dump(const std::filesystem::path& file) { return test::xls_cells(file); }

// The cells of a row written into memory, read back.
class RowCells {
  public:
    explicit RowCells(const XlsBytes& bytes) {
        XlsBytes whole;
        xls_write_bof(whole);
        whole.insert(whole.end(), bytes.begin(), bytes.end());
        xls_write_eof(whole);
        for (const XlsCell& c : read_xls_sheet(whole).cells) cells_[{c.row, c.column}] = c;
    }
    bool has(int row, int column) const { return cells_.count({row, column}) > 0; }
    std::string text(int row, int column) const {
        const auto found = cells_.find({row, column});
        return found == cells_.end() || found->second.is_number ? "(none)" : found->second.text;
    }
    double number(int row, int column) const {
        const auto found = cells_.find({row, column});
        EXPECT_TRUE(found != cells_.end() && found->second.is_number) << row << "," << column;
        return found == cells_.end() ? -1.0 : found->second.number;
    }

  private:
    std::map<std::pair<int, int>, XlsCell> cells_;
};

core::curve& trial(core::ses& s, int test, bool inspiratory) {
    core::test_record& t = s.test(test);
    const int k = ++t.curve_count;
    (inspiratory ? t.best_ins_curve : t.best_exp_curve) = k;
    return t.curve_at(k);
}

// Three FVC tests: 1 (pre, with an inspiratory trial), 2 (pre, expiratory only), 3 (post).
core::ses fvc_store() {
    core::ses s;
    s.last_name = "Abcdefghijklmnopqrstuvwxyz1234";  // 30 characters
    s.first_name = "Anna";
    s.reference = "African SANS451";
    s.company = "Mill Ltd";
    s.sex = 1;
    s.ethnicity_text = "Asian";
    s.birth_day = 7;
    s.birth_month = 4;
    s.birth_year = 1960;
    s.test_day = 17;
    s.test_month = 5;
    s.test_year = 2024;
    s.age = 64;
    s.height_cm = 0;
    s.weight_kg = 60;
    s.test_count = 3;
    trial(s, 1, false).fvc = 3.456;
    trial(s, 1, true).fivc = 3.8;
    trial(s, 2, false).fvc = 4.0;
    trial(s, 3, false).fvc = 4.204;
    s.test(3).post = 1;
    s.best_pre_test = 1;
    s.best_pre_ins_test = 1;
    s.best_post_test = 3;
    s.best_post_ins_test = 0;
    return s;
}

TEST(DatabaseExport, ValuesAreRoundedToTwoDecimalsHalfUp) {
    const struct {
        double value, sheet;
    } cases[] = {
        {3.456, 3.46}, {3.454, 3.45},   {0, 0},       {1.005, 1.01},  // 1.005 is held as 1.00499999...
        {2.675, 2.68}, {-0.006, -0.01}, {76.5, 76.5}, {0.004, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(export_value(c.value), c.sheet) << c.value;
}

TEST(DatabaseExport, FvcRowPutsEachValueUnderItsHeader) {
    const core::ses s = fvc_store();
    predicted::NormBlock norm;
    norm.fvc_pred = 4.5678;  // 4.57
    norm.fivc_pred = 0;      // no cell
    norm.fev1_pred = 3.1;
    XlsBytes bytes;
    write_consultation_row(bytes, 2, s, core::TestType::fvc, norm, DatabaseRowInputs{&kTexts, true});
    const RowCells cells(bytes);
    const auto text = [&](int row, int column) { return cells.text(row, column); };
    const auto number = [&](int row, int column) { return cells.number(row, column); };
    // Particulars: the last name cut to 23 characters, the reference whole, no height.
    EXPECT_EQ(text(0, 0), "Particulars");
    EXPECT_EQ(text(1, 0), "Last Name");
    EXPECT_EQ(text(2, 0), "Abcdefghijklmnopqrstuvw");
    EXPECT_EQ(text(2, 2), "Female");
    EXPECT_EQ(text(2, 5), "Mill Ltd");
    EXPECT_EQ(text(2, 10), "African SANS451");
    EXPECT_EQ(text(2, 11), "7/4/1960");
    EXPECT_EQ(text(2, 12), "17/5/2024");
    EXPECT_EQ(number(2, 13), 64);
    EXPECT_FALSE(cells.has(2, 14));
    EXPECT_EQ(number(2, 15), 60);
    EXPECT_EQ(text(1, 18), "Best Pre");
    EXPECT_EQ(number(2, 18), 1);
    EXPECT_EQ(number(2, 19), 3);
    // Predicted block 20 + k: FVC, no FIVC (0), FEV1 (k = 2).
    EXPECT_EQ(text(0, 20), "Pred");
    EXPECT_EQ(text(1, 21), "Fivc");
    EXPECT_EQ(number(2, 20), 4.57);
    EXPECT_FALSE(cells.has(2, 21));
    EXPECT_EQ(number(2, 22), 3.1);
    // Per test: FVC of tests 1..3 in 69..71, FIVC (k = 1) of test 1 in 79, none for the tests without an
    // inspiratory trial, nothing for test 4; headers for all ten tests.
    EXPECT_EQ(number(2, 69), 3.46);
    EXPECT_EQ(number(2, 70), 4.0);
    EXPECT_EQ(number(2, 71), 4.2);
    EXPECT_FALSE(cells.has(2, 72));
    EXPECT_EQ(number(2, 79), 3.8);
    EXPECT_FALSE(cells.has(2, 80));
    EXPECT_EQ(text(0, 69), "test 1");
    EXPECT_EQ(text(0, 78), "test 10");
    EXPECT_EQ(text(1, 78), "FVC");
    EXPECT_EQ(text(1, 68 + 10 + 10 * 15), "t ins");  // the last column of the block
    // Best blocks: pre from test 1 (FIVC from its inspiratory test 1), post from test 3 without FIVC.
    EXPECT_EQ(text(0, 36), "Best Pre");
    EXPECT_EQ(number(2, 36), 3.46);
    EXPECT_EQ(number(2, 37), 3.8);
    EXPECT_EQ(text(0, 52), "Best Post");
    EXPECT_EQ(number(2, 52), 4.2);
    EXPECT_FALSE(cells.has(2, 53));

    // During a calibration run the best blocks stay empty; the tests are still written.
    XlsBytes calibrating;
    write_consultation_row(calibrating, 2, s, core::TestType::fvc, norm, DatabaseRowInputs{&kTexts, false});
    const RowCells calibration(calibrating);
    EXPECT_FALSE(calibration.has(2, 36));
    EXPECT_FALSE(calibration.has(2, 52));
    EXPECT_EQ(calibration.number(2, 69), 3.46);
}

TEST(DatabaseExport, SvcAndMvvRowsStandInTheirColumns) {
    core::ses s;
    s.test_count = 2;
    trial(s, 1, false).fvc = 3.333;
    trial(s, 2, false).fvc = 3.5;
    s.test(1).mvv = 120.456;
    s.test(2).mvv = 110;
    s.best_pre_test = 1;
    s.best_post_test = 2;
    predicted::NormBlock norm;
    norm.fvc_pred = 4.0;
    norm.mvv_pred = 130.004;

    XlsBytes svc;
    write_consultation_row(svc, 2, s, core::TestType::svc, norm, DatabaseRowInputs{&kTexts, true});
    RowCells cells(svc);
    EXPECT_EQ(cells.text(0, 20), "Pred");
    EXPECT_EQ(cells.text(1, 20), "SVC");
    EXPECT_EQ(cells.number(2, 20), 4.0);
    EXPECT_EQ(cells.text(0, 36), "Pre");
    EXPECT_EQ(cells.text(1, 36), "SVC");
    EXPECT_EQ(cells.number(2, 36), 3.33);
    EXPECT_EQ(cells.text(0, 52), "Post");
    EXPECT_EQ(cells.number(2, 52), 3.5);
    EXPECT_EQ(cells.text(0, 69), "test 1");
    EXPECT_EQ(cells.text(1, 70), "SVC");
    EXPECT_EQ(cells.number(2, 69), 3.33);
    EXPECT_EQ(cells.number(2, 70), 3.5);
    EXPECT_FALSE(cells.has(2, 71));
    EXPECT_FALSE(cells.has(2, 34));
    EXPECT_FALSE(cells.has(2, 79));  // no FVC blocks

    XlsBytes mvv;
    write_consultation_row(mvv, 2, s, core::TestType::mvv, norm, DatabaseRowInputs{&kTexts, true});
    cells = RowCells(mvv);
    EXPECT_EQ(cells.text(1, 20), "MVV");
    EXPECT_EQ(cells.number(2, 20), 130.0);
    EXPECT_EQ(cells.text(0, 34), "Pre");
    EXPECT_EQ(cells.text(1, 34), "MVV");
    EXPECT_EQ(cells.number(2, 34), 120.46);
    EXPECT_EQ(cells.text(0, 48), "Post");
    EXPECT_EQ(cells.number(2, 48), 110);
    EXPECT_EQ(cells.number(2, 69), 120.46);
    EXPECT_EQ(cells.text(1, 69), "MVV");
    EXPECT_FALSE(cells.has(2, 36));
    EXPECT_FALSE(cells.has(2, 52));
}

// A consultation without tests, written as Save writes it.
void write_plain(const std::filesystem::path& folder, const std::string& name, core::ses s,
                 core::TestType test_type) {
    core::StoreState store;
    store.test_type = test_type;
    const auto error = core::write_consultation_file(folder, folder / name, s, store, test::known_inputs());
    ASSERT_FALSE(error) << *error;
}

void write_bytes(const std::filesystem::path& file, std::size_t size, unsigned char fill) {
    std::ofstream out(file, std::ios::binary);
    out << std::string(size, static_cast<char>(fill));
}

class DatabaseExportFolder : public ::testing::Test {
  protected:
    DatabaseExportFolder() {
        // In name order: the blown FVC consultation with three tests, then the plain one.
        test::save_blown_consultation(folder.path(), folder / "A blown.spi", 3, 4, 0);
        core::ses plain = test::known_session();
        plain.last_name = "Abcdefghijklmnopqrstuvwxyz1234";
        plain.reference = "African SANS451";
        plain.height_cm = 0;
        write_plain(folder.path(), "B plain.SPI", plain, core::TestType::fvc);
        test::save_blown_consultation(folder.path(), folder / "C svc.spi", 2, 3, 1);
        test::save_blown_consultation(folder.path(), folder / "D mvv.spi", 2, 3, 2);
        write_bytes(folder / "E junk.spi", 2000, 0x11);  // another kind of file: format number not 70
        write_bytes(folder / "F short.spi", 50, 0);      // too short to be a consultation file
        write_bytes(folder / "notes.txt", 10, 'x');
        criteria.to = {2030, 1, 1};
        inputs.texts = &kTexts;
    }

    DatabaseExportResult run(const std::string& name) {
        return export_database(folder.path(), folder / name, criteria, ConsultationWalkOptions{}, inputs);
    }

    test::TempFolder folder;
    SearchCriteria criteria;
    DatabaseExportInputs inputs;
};

TEST_F(DatabaseExportFolder, FvcExportWritesOneRowPerConsultationAndNamesTheUnreadableFile) {
    const DatabaseExportResult result = run("fvc.xls");
    ASSERT_FALSE(result.error) << *result.error;
    EXPECT_EQ(result.rows, 2);
    ASSERT_EQ(result.skipped.size(), 1u);  // the short file; the junk file is passed over silently
    EXPECT_NE(result.skipped[0].find("F short.spi"), std::string::npos) << result.skipped[0];

    const Cells cells = dump(folder / "fvc.xls");
    EXPECT_EQ(at(cells, 0, 0), "Particulars");
    EXPECT_EQ(at(cells, 1, 20), "FVC");
    // Row 2: the blown consultation, its three tests' FVC in 69..71 (a larger blow each time) and none in 72.
    EXPECT_EQ(at(cells, 2, 0), "Smith");
    ASSERT_NE(at(cells, 2, 71), "(none)");
    EXPECT_LT(std::stod(at(cells, 2, 69)), std::stod(at(cells, 2, 70)));
    EXPECT_LT(std::stod(at(cells, 2, 70)), std::stod(at(cells, 2, 71)));
    EXPECT_EQ(at(cells, 2, 72), "(none)");
    EXPECT_NE(at(cells, 2, 20), "(none)");  // ERS93 for a woman of 165 cm
    EXPECT_NE(at(cells, 2, 36), "(none)");
    // Row 3: the plain consultation, its name cut, its reference whole, no height and no predicted value.
    EXPECT_EQ(at(cells, 3, 0), "Abcdefghijklmnopqrstuvw");
    EXPECT_EQ(at(cells, 3, 10), "African SANS451");
    EXPECT_EQ(at(cells, 3, 14), "(none)");
    EXPECT_EQ(at(cells, 3, 20), "(none)");
    EXPECT_EQ(at(cells, 3, 69), "(none)");
    EXPECT_EQ(at(cells, 4, 0), "(none)");  // SVC and MVV consultations are not written
}

TEST_F(DatabaseExportFolder, SvcAndMvvExportsTakeOnlyTheirType) {
    criteria.test_type = core::TestType::svc;
    ASSERT_FALSE(run("svc.xls").error);
    Cells cells = dump(folder / "svc.xls");
    EXPECT_EQ(at(cells, 2, 0), "Smith");
    EXPECT_EQ(at(cells, 1, 36), "SVC");
    EXPECT_NE(at(cells, 2, 69), "(none)");
    EXPECT_NE(at(cells, 2, 70), "(none)");
    EXPECT_EQ(at(cells, 2, 79), "(none)");
    EXPECT_EQ(at(cells, 3, 0), "(none)");

    criteria.test_type = core::TestType::mvv;
    ASSERT_FALSE(run("mvv.xls").error);
    cells = dump(folder / "mvv.xls");
    EXPECT_EQ(at(cells, 1, 34), "MVV");
    EXPECT_NE(at(cells, 2, 20), "(none)");  // Lindall's prediction
    EXPECT_NE(at(cells, 2, 69), "(none)");
    EXPECT_EQ(at(cells, 3, 0), "(none)");
}

TEST_F(DatabaseExportFolder, NoPassingConsultationGivesTheBareSheet) {
    criteria.company = "MILL LTD";  // the stored company is "Mill Ltd"
    const DatabaseExportResult result = run("none.xls");
    ASSERT_FALSE(result.error);
    EXPECT_EQ(result.rows, 0);
    // The beginning (12), code-page (6) and end (4) records.
    EXPECT_EQ(std::filesystem::file_size(folder / "none.xls"), 22u);
}

TEST_F(DatabaseExportFolder, AnUnreadableAgeListOrOutputEndsTheExportAndKeepsTheOldFile) {
    write_bytes(folder / "old.xls", 5, 'o');
    criteria.age_from.reset();
    DatabaseExportResult result = run("old.xls");
    EXPECT_EQ(result.error, "'' is not a valid integer value");
    EXPECT_EQ(std::filesystem::file_size(folder / "old.xls"), 5u);

    criteria.age_from = 1;
    result = export_database(folder.path(), folder / "missing folder" / "x.xls", criteria,
                             ConsultationWalkOptions{}, inputs);
    ASSERT_TRUE(result.error);
    EXPECT_NE(result.error->find("x.xls"), std::string::npos) << *result.error;
}

}  // namespace
}  // namespace spiro::patients
