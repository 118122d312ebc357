// spirotool consultation show FILE
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "core/consultation_file.h"
#include "core/consultation_fixture.h"
#include "support/temp_folder.h"

int spirotool_consultation(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

namespace spiro::core {
namespace {

bool has_line(const std::string& output, const std::string& line) {
    return ("\n" + output).find("\n" + line + "\n") != std::string::npos;
}

TEST(ConsultationCommand, ShowPrintsTheHeaderAndEachTestsSampleCountAndRate) {
    test::TempFolder folder;
    ses s = test::known_session();
    s.last_name = "M\xFCller";         // u with diaeresis in Windows-1252
    s.illness = "line one\nline two";  // a control character must not start a line of its own
    s.channel_flag = 60;
    test::add_test(s, 10, 1, true);
    test::add_test(s, 7, 1, true);
    s.test(1).time_text = "09:05:01 AM";
    s.test(2).post = 1;
    StoreState store;
    const auto file = folder / "show.spi";
    ASSERT_FALSE(write_consultation_file(folder.path(), file, s, store, test::known_inputs()).has_value());

    std::ostringstream out, err;
    ASSERT_EQ(spirotool_consultation({"show", file.string()}, out, err), 0) << err.str();
    const std::string o = out.str();
    for (const std::string& line : {
             "file=" + file.string(),
             std::string("file_size=30104"),
             std::string("format_number=70"),
             std::string("sample_rate=335"),
             std::string("last_name=M\xC3\xBCller"),
             std::string("illness=line one\\x0Aline two"),
             std::string("reference=ERS93"),
             std::string("sex_text=Female"),
             std::string("consult_month=12"),
             std::string("exp_coef1=0.011"),
             std::string("background=Mild asthma since 2010"),
             std::string("channel_flag=60"),
             std::string("channels_offset=30068"),
             std::string("test_count=2"),
             std::string("test.1.n_samples=10"),
             std::string("test.1.sample_rate=335"),
             std::string("test.1.n_channel=2"),
             std::string("test.1.time_text=09:05:01 AM"),
             std::string("test.2.n_samples=7"),
             std::string("test.2.sample_rate=335"),
             std::string("test.2.post=1"),
         }) {
        EXPECT_TRUE(has_line(o, line)) << line << "\n" << o;
    }
    EXPECT_EQ(o.find("test.3."), std::string::npos);
}

// A test blowing out one litre: 100 counts above the baseline for one second (335 samples) with 0.01 L/s per
// count gives 1 L/s; the moving average keeps the sum of the counts, so the volume is 1 L. The segment starts
// at the first sample with flow (5 counts on average, 0.05 L/s), whose volume is already counted: FVC is
// (335 − 0.05) / 335 L. With the patient's 760 mmHg and 32 °C the BTPS factor is 724 × 310 / (713 × 305).
TEST(ConsultationCommand, ShowPrintsTheReprocessedBestSegments) {
    test::TempFolder folder;
    ses s = test::known_session();
    s.chosen_post_test = s.chosen_pre_test = s.chosen_post_ins_test = s.chosen_pre_ins_test = 0;
    s.exp_coef = {0.01, 0, 0, 0, 0, 0, 0, 0};
    s.ins_coef = {0.01, 0, 0, 0, 0, 0, 0, 0};
    test::add_test(s, 3000, 0);
    std::vector<std::int32_t>& samples = s.test(1).samples;
    std::fill(samples.begin(), samples.end(), 512);
    std::fill(samples.begin() + 800, samples.begin() + 800 + 335, 612);
    StoreState store;
    const auto file = folder / "litre.spi";
    ASSERT_FALSE(write_consultation_file(folder.path(), file, s, store, test::known_inputs()).has_value());

    std::ostringstream out, err;
    ASSERT_EQ(spirotool_consultation({"show", file.string()}, out, err), 0) << err.str();
    const std::string o = out.str();
    const double factor = 724.0 * 310 / (713.0 * 305);
    auto value = [&](const std::string& name) {
        const auto at = ("\n" + o).find("\n" + name + "=");
        EXPECT_NE(at, std::string::npos) << name << "\n" << o;
        return at == std::string::npos ? 0.0 : std::stod(o.substr(at + name.size() + 1));
    };
    EXPECT_TRUE(has_line(o, "test.1.baseline=512")) << o;
    EXPECT_TRUE(has_line(o, "test.1.exp.curve=1")) << o;
    EXPECT_NEAR(value("test.1.exp.fvc"), factor * (335 - 0.05) / 335, 1e-9);
    EXPECT_NEAR(value("test.1.exp.pef"), factor, 1e-9);
    EXPECT_TRUE(has_line(o, "test.1.ins.curve=0")) << o;
    EXPECT_TRUE(has_line(o, "best_pre_test=1")) << o;
    EXPECT_TRUE(has_line(o, "best_post_test=0")) << o;
}

// A calibration run file (written with its calibration block) is read as View Calibrations reads it:
// syringe strokes take no BTPS factor, and the run's stored calibration converts them. The same litre as
// above (0.01 L/s per count over 335 samples, FVC (335 - 0.05) / 335 L) reads so in a run file, and with the
// factor 724 x 310 / (713 x 305) in a patient's consultation. A run file whose stored calibration is twice
// as steep (0.02 L/s per count) reads twice the volume.
TEST(ConsultationCommand, ShowReadsACalibrationRunAsViewCalibrationsDoes) {
    struct Case {
        const char* name;
        bool run_file;
        double stored_c1;  // the run's stored calibration, c1
        double fvc;
    };
    const double litre = (335 - 0.05) / 335;
    const Case cases[] = {
        {"patient", false, 0, 724.0 * 310 / (713.0 * 305) * litre},
        {"run", true, 0.01, litre},
        {"run, steeper stored calibration", true, 0.02, 2 * litre},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        ses s = test::known_session();
        s.chosen_post_test = s.chosen_pre_test = s.chosen_post_ins_test = s.chosen_pre_ins_test = 0;
        s.exp_coef = {0.01, 0, 0, 0, 0, 0, 0, 0};
        s.ins_coef = {0.01, 0, 0, 0, 0, 0, 0, 0};
        test::add_test(s, 3000, 0);
        std::vector<std::int32_t>& samples = s.test(1).samples;
        std::fill(samples.begin(), samples.end(), 512);
        std::fill(samples.begin() + 800, samples.begin() + 800 + 335, 612);
        ConsultationWriteInputs inputs = test::known_inputs();
        if (c.run_file) {
            inputs.save_calibration_block = 1;
            inputs.cal_session_exp = {c.stored_c1, 0, 0, 0, 0, 0, 0, 0};
            inputs.cal_session_insp = {c.stored_c1, 0, 0, 0, 0, 0, 0, 0};
        }
        StoreState store;
        const auto file = folder / "run.raw";
        ASSERT_FALSE(write_consultation_file(folder.path(), file, s, store, inputs).has_value());

        std::ostringstream out, err;
        ASSERT_EQ(spirotool_consultation({"show", file.string()}, out, err), 0) << err.str();
        const std::string o = out.str();
        EXPECT_TRUE(has_line(o, c.run_file ? "calibration_run=1" : "calibration_run=0")) << o;
        const auto at = ("\n" + o).find("\ntest.1.exp.fvc=");
        ASSERT_NE(at, std::string::npos) << o;
        EXPECT_NEAR(std::stod(o.substr(at + std::string("test.1.exp.fvc=").size())), c.fvc, 1e-9);
    }
}

// A file name with a line break or an escape character prints as one escaped line, as every other field
// does, so that no name can forge a line of the output.
TEST(ConsultationCommand, ShowEscapesControlCharactersInTheFileName) {
    test::TempFolder folder;
    ses s = test::known_session();
    StoreState store;
    const auto file = folder / "evil\nbest_pre_test=9\x1B.spi";
    ASSERT_FALSE(write_consultation_file(folder.path(), file, s, store, test::known_inputs()).has_value());
    std::ostringstream out, err;
    ASSERT_EQ(spirotool_consultation({"show", file.string()}, out, err), 0) << err.str();
    EXPECT_TRUE(has_line(out.str(), "file=" + folder.path().string() + "/evil\\x0Abest_pre_test=9\\x1B.spi"))
        << out.str();
    EXPECT_FALSE(has_line(out.str(), "best_pre_test=9")) << out.str();
}

TEST(ConsultationCommand, RefusesAFileThatIsNotAConsultationAndWrongUse) {
    test::TempFolder folder;
    test::write_file_bytes(folder / "settings.spi", std::vector<unsigned char>(5000, 0));
    std::ostringstream out, err;
    EXPECT_EQ(spirotool_consultation({"show", (folder / "settings.spi").string()}, out, err), 1);
    EXPECT_NE(err.str().find("is not a consultation file"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(spirotool_consultation({"show"}, out, err), 2);
    EXPECT_EQ(spirotool_consultation({"list", "x"}, out, err), 2);
}

}  // namespace
}  // namespace spiro::core
