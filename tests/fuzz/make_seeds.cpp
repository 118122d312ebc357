// Writes the first inputs of every fuzz target, made by the project's own writers, into
// SEED_FOLDER/<target>/: the fuzzers start from real files and change them from there.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "calibration/advert_record.h"
#include "calibration/calibration_file.h"
#include "calibration/calvals_file.h"
#include "calibration/coefficient_set.h"
#include "core/byte_image.h"
#include "core/consultation_file.h"
#include "core/index_record.h"
#include "core/settings_file.h"
#include "device/report_builder.h"
#include "device/simulator/kept_memory.h"
#include "patients/pick_lists.h"
#include "patients/xls_writer.h"
#include "platform/jpeg_encoder.h"
#include "testing/loc_file.h"

namespace {

namespace fs = std::filesystem;

// Makes folder/target first, since an ofstream cannot open a file in a folder that does not exist;
// binary mode lets CR LF and high bytes reach disk unchanged.
void write(const fs::path& folder, const std::string& target, const std::string& name,
           const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(folder / target);
    std::ofstream(folder / target / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Each char becomes one byte as it is, so Windows-1252 letters in the literals stay single bytes
// and are not turned into UTF-8.
std::vector<std::uint8_t> bytes_of(const std::string& text) {
    return {text.begin(), text.end()};
}

// A consultation of two short tests, one pre and one post, with motion channels.
std::vector<std::uint8_t> consultation() {
    auto s = std::make_unique<spiro::core::ses>();
    s->sample_rate = 335;
    s->last_name = "Smith";
    s->first_name = "Anna";
    s->sex = 1;
    s->height_cm = 165;
    s->weight_kg = 60;
    s->channel_flag = 60;
    s->pressure = 760;
    s->room_temp = 22;
    s->flow_temp = 32;
    // Both five-coefficient arrays come from the default calibration, the same set the calibration
    // file seed below is built from.
    const auto set = spiro::calibration::default_calibration;
    for (int k = 0; k < 5; ++k) {
        s->exp_coef[static_cast<std::size_t>(k)] = set.exp[static_cast<std::size_t>(k)];
        s->ins_coef[static_cast<std::size_t>(k)] = set.ins[static_cast<std::size_t>(k)];
    }
    // Tests are numbered from 1 and test 2 is marked post; each holds 400 samples at 512, raised
    // to 712 for i from 101 to 299, which is 199 samples.
    for (int t = 1; t <= 2; ++t) {
        spiro::core::test_record& test = s->test(t);
        test.n_samples = 400;
        test.post = t == 2 ? 1 : 0;
        test.samples.resize(400);
        for (int i = 0; i < 400; ++i)
            test.samples[static_cast<std::size_t>(i)] = 512 + (i > 100 && i < 300 ? 200 : 0);
        test.n_channel = 100;
        test.accel1.assign(100, 127);
        test.accel2.assign(100, 127);
        test.accel3.assign(100, 127);
        test.time_text = "10:15:00 AM";
    }
    // Two tests are filled, so the count is 2 and the next free test number is 3.
    s->test_count = 2;
    s->next_test = 3;
    // The derived fields and the image builder take the same default inputs.
    const spiro::core::ConsultationWriteInputs inputs;
    return spiro::core::build_consultation_image(*s, spiro::core::TestType::fvc,
                                                 spiro::core::derive_written_fields(*s, inputs), inputs)
        .bytes();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const fs::path folder = argv[1];

    const auto spi = consultation();
    write(folder, "consultation", "two_tests.spi", spi);
    write(folder, "consultation_round_trip", "two_tests.spi", spi);

    // Default settings and companions, an empty environment and the name "default", as the
    // settings fuzz target loads and saves them.
    spiro::core::sett settings;
    const spiro::core::SettingsCompanions companions;
    write(folder, "settings", "settings.spi",
          spiro::core::build_settings_image(settings, companions, {}, "default").bytes());

    spiro::core::ByteImage cal(spiro::calibration::kCalibrationFileSize);
    spiro::calibration::put_coefficients(cal, spiro::calibration::default_calibration);
    write(folder, "coefficient_file", "calibration.cal", cal.bytes());

    spiro::calibration::StrokeFeatureTable table;
    // Strokes and features count from 1; feature k of stroke s is (60 + 30s)^k / 335 * 100, so
    // stroke 1, feature 1 gives 90 / 335 * 100 ≈ 26.87, and the residual of stroke s is 0.1 s.
    for (int s = 1; s <= spiro::calibration::kCalibrationStrokes; ++s) {
        for (int k = 1; k <= spiro::calibration::kMaxFeatures; ++k)
            table.feature(k, s) = std::pow(60.0 + 30 * s, k) / 335 * 100;
        table.residual(s) = 0.1 * s;
    }
    // The same table goes in for both arguments; the two seeds differ only in the layout argument,
    // 0 here and kExtendedLayout below.
    write(folder, "calvals", "five.txt", bytes_of(spiro::calibration::calvals_text(table, table, 0)));
    write(folder, "calvals", "eight.txt",
          bytes_of(spiro::calibration::calvals_text(table, table, spiro::calibration::kExtendedLayout)));

    // The literal is split after \xDF because an 'e' right after it would be read as part of the
    // hex escape; lines end in CR LF and each holds two quoted texts.
    write(folder, "language_file", "German.txt",
          bytes_of("\"Close\" \"Schlie\xDF"
                   "en\"\r\n\"Print\" \"Drucken\"\r\n"));

    // Reports: a status report, then a reply, each after its length byte.
    std::vector<std::uint8_t> replies;
    for (const auto& report : {spiro::device::sixty_five_byte_report({500, 501, 502, 503}, 0xC8),
                               spiro::device::nine_byte_report({500, 520, 540, 560})}) {
        replies.push_back(64);
        replies.insert(replies.end(), report.begin(), report.end());
    }
    write(folder, "device_replies", "status_and_reply", replies);

    std::vector<std::uint8_t> reports{1};
    // Reports 81 to 139, 59 of them, carry 700 on all four values and the rest 512, so a raised
    // block lies between flat stretches.
    for (int r = 0; r < 200; ++r) {
        const int c = r > 80 && r < 140 ? 700 : 512;
        const auto report = spiro::device::sixty_five_byte_report({c, c, c, c});
        reports.insert(reports.end(), report.begin(), report.end());
    }
    write(folder, "acquisition_reports", "blow", reports);

    // Eleven quoted key and value pairs, each line ending in CR LF: name, gender, birth year,
    // month and day, height, weight, smoking, reference and operator.
    write(folder, "practice_import", "import.txt",
          bytes_of("\"Last Name\",\"Smith\"\r\n\"First Name\",\"Anna\"\r\n\"Gender\",\"F\"\r\n"
                   "\"Birth Year\",\"1970\"\r\n\"Birth Month\",\"3\"\r\n\"Birth Day\",\"14\"\r\n"
                   "\"Height\",\"165\"\r\n\"Weight\",\"60\"\r\n\"Smoking Per Day\",\"5\"\r\n"
                   "\"Reference\",\"ECCS\"\r\n\"Operator\",\"J. Brown\"\r\n"));

    // Two index records of the consultation above, under two names.
    {
        auto s = std::make_unique<spiro::core::ses>();
        s->last_name = "Smith";
        s->first_name = "Anna";
        s->test_day = 14;
        s->test_month = 3;
        s->test_year = 2024;
        std::vector<std::uint8_t> index;
        for (const char* name : {"Smith_Anna_1.spi", "Smith_Anna_2.spi"}) {
            // Each record gets its own buffer of the fixed record size, filled from the same
            // session with only the file name changed, and the records are laid end to end.
            spiro::core::ByteImage record(spiro::core::index_layout::kRecordSize);
            spiro::core::prepare_index_buffer(record, *s, name);
            index.insert(index.end(), record.bytes().begin(), record.bytes().end());
        }
        write(folder, "consultation_index", "index.idx", index);
    }

    spiro::patients::XlsBytes sheet;
    spiro::patients::xls_write_sheet_start(sheet);
    spiro::patients::xls_write_label(sheet, "FVC", 0, 0);
    spiro::patients::xls_write_number(sheet, 1, 0, 4.25);
    spiro::patients::xls_write_eof(sheet);
    write(folder, "xls_sheet", "values.xls", sheet);

    // A small strip of two frames, packed as the shipped one is.
    {
        constexpr int kWidth = 40, kHeight = 24;
        std::vector<std::uint8_t> rgb(kWidth * kHeight * 3);
        // i * 5 is cut to 8 bits, so the values wrap; the row callback returns the start of row y,
        // y * 40 * 3 bytes into the buffer.
        for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 5);
        const auto jpeg = spiro::platform::encode_jpeg_rows(
            kWidth, kHeight, [&](int y) { return rgb.data() + static_cast<std::size_t>(y) * kWidth * 3; },
            spiro::platform::JpegOptions{80});
        write(folder, "candle_strip", "candles.loc", spiro::testing::pack_loc_file(jpeg.bytes));
    }

    {
        spiro::calibration::AdvertPicture picture;
        picture.bytes = {0x42, 0x4D, 1, 2, 3};
        picture.name = "logo.bmp";
        picture.width = 2;
        picture.height = 1;
        const auto record =
            spiro::calibration::build_advert_record(picture, {"Company", "Product", "www.example.org"});
        // The fields lie in the first 1,600 bytes and the picture at 200,000: the head is the seed.
        write(folder, "advert_record", "head",
              std::vector<std::uint8_t>(record.begin(), record.begin() + 1600));
    }

    {
        // A spirometer's EEPROM page and a flash page, as a calibration and an owner text leave them.
        std::vector<spiro::device::simulator::KeptPage> pages(2);
        pages[0].memory = "eeprom";
        // Page 0 holds 0, 1, 2 and so on, cut to 8 bits so the count wraps after 255; page 1 is
        // flash page 3 with every byte 0xFF.
        for (std::size_t i = 0; i < pages[0].bytes.size(); ++i)
            pages[0].bytes[i] = static_cast<std::uint8_t>(i);
        pages[1].memory = "flash";
        pages[1].page = 3;
        pages[1].bytes.fill(0xFF);
        write(folder, "simulator_memory", "simulated spiro100 memory.txt",
              spiro::device::simulator::encode_kept_memory(pages));
    }

    // The text mixes a comment line, a line with spaces around the key and '=' that ends in CR LF,
    // and plain key=value lines ending in LF, so each form is in the seed.
    write(folder, "service_settings", "service.conf",
          bytes_of("# service values\nfactory_access_word=Word12345\n mail_program = /usr/sbin/sendmail\r\n"
                   "news_page=file:///srv/news.html\n"));

    // A small JPEG and a small 24-bit bitmap, each a colour gradient.
    spiro::platform::RgbPicture picture{16, 12, std::vector<std::uint8_t>(16 * 12 * 3)};
    // i * 7 is cut to 8 bits, giving a repeating gradient over the 16 x 12 x 3 = 576 bytes.
    for (std::size_t i = 0; i < picture.rgb.size(); ++i) picture.rgb[i] = static_cast<std::uint8_t>(i * 7);
    write(folder, "patient_photo", "gradient.jpg", spiro::platform::encode_jpeg(picture, 70).bytes);
    std::vector<std::uint8_t> bmp(54, 0);
    const auto put32 = [&bmp](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    // The file size is the 54-byte header plus 4 rows of 4 pixels at 3 bytes, 54 + 48 = 102; each
    // row is 12 bytes, already a multiple of 4, so no padding is needed.
    put32(2, 54 + 4 * 3 * 4);
    // Pixel data starts right after the 54-byte header, and 40 is the size of the info header that
    // follows the 14-byte file header.
    put32(10, 54);
    put32(14, 40);
    put32(18, 4);
    put32(22, 4);
    bmp[26] = 1;
    bmp[28] = 24;
    for (int i = 0; i < 4 * 4 * 3; ++i) bmp.push_back(static_cast<std::uint8_t>(i * 5));
    write(folder, "patient_photo", "gradient.bmp", bmp);
    // The same pictures with headers that claim far more pixels than their data holds: 8192 x 8192 (more than
    // a camera's picture) and the largest sizes the formats can state.
    const auto jpeg = spiro::platform::encode_jpeg(picture, 70).bytes;
    // 7072 x 7072 is 50,013,184 pixels, just over fifty million; 65535 is the largest value the
    // two-byte size fields can hold.
    for (const auto& [width, height, name] : {std::tuple{8192u, 8192u, "claims_8192.jpg"},
                                              std::tuple{65535u, 65535u, "claims_65535.jpg"},
                                              std::tuple{7072u, 7072u, "claims_just_over_50mp.jpg"}}) {
        std::vector<std::uint8_t> forged = jpeg;
        // The start-of-frame segment: FF C0, length (2), precision (1), height (2), width (2).
        for (std::size_t i = 0; i + 8 < forged.size(); ++i) {
            if (forged[i] == 0xFF && forged[i + 1] == 0xC0) {
                // The loop stops before i + 8 would pass the end, so these writes stay inside the
                // buffer; only the first FF C0 found is changed, each size stored high byte first.
                forged[i + 5] = static_cast<std::uint8_t>(height >> 8);
                forged[i + 6] = static_cast<std::uint8_t>(height);
                forged[i + 7] = static_cast<std::uint8_t>(width >> 8);
                forged[i + 8] = static_cast<std::uint8_t>(width);
                break;
            }
        }
        write(folder, "patient_photo", name, forged);
    }
    // Only width and height change: the size field and the 48 pixel bytes stay, so the header
    // claims 8192 x 8192 pixels over data for 4 x 4.
    std::vector<std::uint8_t> big_bmp = bmp;
    for (std::size_t i = 0; i < 4; ++i) {  // width at 18 and height at 22, little-endian
        big_bmp[18 + i] = static_cast<std::uint8_t>(8192u >> (8 * i));
        big_bmp[22 + i] = static_cast<std::uint8_t>(8192u >> (8 * i));
    }
    write(folder, "patient_photo", "claims_8192.bmp", big_bmp);

    // Besides plain ASCII names the list holds an empty entry and a name with a byte above 0x7F.
    write(folder, "pick_list", "Company.lst",
          spiro::patients::join_pick_list({"Acme", "Beta Ltd", "M\xFChle", "", "zeta"}));
    return 0;
}
