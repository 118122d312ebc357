#include "report/about_notice.h"

#include <gtest/gtest.h>

namespace spiro::report {
namespace {

TEST(AboutNotice, ShownOnlyWhenNeitherTheLastNorThePresentSpirometerIsSupported) {
    struct Case {
        const char* last;
        bool present;
        const char* present_name;
        bool notice;
    };
    const Case cases[] = {
        {"", false, "", true},                       // never had a spirometer, none attached
        {"Orvo Spirometer", false, "", false},       // one from an earlier run
        {"", true, "Cumbra spiro 100", false},       // attached now (not in the old list)
        {"", true, "Orvo Radio Spirometer", false},  // attached now (not in the old list)
        {"", true, "Brevix Spirometer Ver5", false},
        {"Fluvane spirometer", false, "", false},
        {"Bre Vix Spirometer", false, "", false},
        {"", true, "cumbra spiro 100", true},  // letter case differs: not supported
        {"orvo spirometer", false, "", true},
        {"Orvo Spirometer ", false, "", true},  // whole names only
        {"", false, "Cumbra spiro 100", true},  // a name without a present device
        {"Unknown meter", true, "Unknown meter", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(about_notice_needed(c.last, c.present, c.present_name), c.notice)
            << "last '" << c.last << "' present " << c.present << " '" << c.present_name << "'";
    }
}

}  // namespace
}  // namespace spiro::report
