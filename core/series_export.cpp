/*
 * Turns a session's stored tests into the test-data export text and writes it out. test_data_text
 * visits tests 1 to test_count, and each test gives a volume block and a flow block of equal
 * length. export_test_data passes the whole text as bytes to write_file_atomically, under
 * kTestDataFileName in the given folder.
 */
#include "core/series_export.h"

#include <algorithm>
#include <vector>

#include "core/atomic_file.h"
#include "core/number_text.h"
#include "core/store_units.h"

namespace spiro::core {

namespace {

// The series leave out the last 12 samples of a test.
constexpr std::int64_t kTrailingSamplesLeftOut = 12;

void append_line(std::string& text, const std::string& line) {
    text += line;
    text += "\r\n";
}

std::int64_t exported_entries(const test_record& test) {
    // Example: n_samples 100 with 50 vol_flow entries gives 88, which is clamped to 50. n_samples
    // 5 gives -7, which is clamped to 0, so both blocks hold only their headings and vol_flow[0]
    // is never read.
    const std::int64_t wanted = static_cast<std::int64_t>(test.n_samples) - kTrailingSamplesLeftOut;
    return std::clamp<std::int64_t>(wanted, 0, static_cast<std::int64_t>(test.vol_flow.size()));
}

}  // namespace

std::string test_data_text(const ses& session) {
    std::string text;
    // A negative test_count gives no tests, and one above kMaxTests is cut down to it.
    const int tests = std::clamp(session.test_count, 0, static_cast<int>(kMaxTests));
    for (int n = 1; n <= tests; ++n) {
        const test_record& test = session.test(n);
        const std::int64_t entries = exported_entries(test);
        const std::string number = std::to_string(n);

        append_line(text, "Volume vs Time #" + number);
        for (std::int64_t k = 0; k < entries; ++k) {
            append_line(text,
                        format_general(litres_from_units(test.vol_flow[k].volume - test.vol_flow[0].volume)));
        }
        append_line(text, " ");
        append_line(text, "Flow vs Time #" + number);
        for (std::int64_t k = 0; k < entries; ++k) {
            append_line(text, format_general(litres_per_second_from_units(
                                  -(test.vol_flow[k].flow - test.vol_flow[0].flow))));
        }
        append_line(text, " ");
    }
    return text;
}

std::optional<std::string> export_test_data(const ses& session, const std::filesystem::path& folder) {
    const std::string text = test_data_text(session);
    return write_file_atomically(folder / kTestDataFileName,
                                 std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace spiro::core
