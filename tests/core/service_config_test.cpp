#include "core/service_config.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace spiro::core {
namespace {

TEST(ServiceConfig, MissingFileGivesTheDefaults) {
    test::TempFolder folder;
    const ServiceConfigRead read = read_service_config(folder.path());
    EXPECT_FALSE(read.error);
    EXPECT_EQ(read.config.mail_program, "");
    EXPECT_EQ(read.config.news_page, "");
}

TEST(ServiceConfig, KeysAreReadFromKeyValueLines) {
    test::TempFolder folder;
    // CR LF and LF lines, a comment, blanks around key and value, an unknown key, a line without "=", a
    // Windows-1252 "ü" (FC) in a path, and a value holding "=".
    const std::string text =
        "# service settings\r\n"
        "access_code=1234\r\n"
        "  mail_program = /opt/m\xfcller/sendmail \r\n"
        "no equals sign\n"
        "news_page=file:///srv/news.html?a=b";
    test::write_file_bytes(folder / "service.conf", {text.begin(), text.end()});
    const ServiceConfigRead read = read_service_config(folder.path());
    EXPECT_FALSE(read.error);
    EXPECT_EQ(read.config.mail_program, "/opt/m\xc3\xbcller/sendmail");
    EXPECT_EQ(read.config.news_page, "file:///srv/news.html?a=b");
}

}  // namespace
}  // namespace spiro::core
