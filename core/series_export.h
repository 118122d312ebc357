#pragma once
// The test-data export `testdata.txt`: for every stored test its volume series (litres) and flow series
// (litres per second, expiration positive), each relative to the test's first entry, for use in other
// programs. Numbers are in the general format with "." as separator.
#include <filesystem>
#include <optional>
#include <string>

#include "core/consultation_store.h"

namespace spiro::core {

inline constexpr const char* kTestDataFileName = "testdata.txt";

// The file's text, CR LF line ends. Per test n = 1 .. test_count:
//   "Volume vs Time #n", one line per entry k = 0 .. n_samples - 13 of (volume[k] - volume[0]) / 30, " ",
//   "Flow vs Time #n", one line per entry of -(flow[k] - flow[0]) / 15, " ".
// The last 12 samples are left out. Entries missing from the series are not invented: a test's lines stop
// at the end of its vol_flow series.
std::string test_data_text(const ses& session);

// Replaces `folder`/testdata.txt with the text above. Returns an error text, or nothing on success;
// on failure an earlier file stays as it was.
std::optional<std::string> export_test_data(const ses& session, const std::filesystem::path& folder);

}  // namespace spiro::core
