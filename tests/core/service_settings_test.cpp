// service.conf: parsing, the program and address settings taken from it, writing privately and whole, and
// refusing what cannot be written back.
#include "core/service_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/file_faults.h"
#include "support/temp_folder.h"

namespace spiro::core {
namespace {

TEST(ServiceSettings, ParsesKeyValueLines) {
    const ServiceSettings s = parse_service_settings(
        "# service values\r\nfactory_access_word=Abc=12 3\r\n\nno equals sign\n=no "
        "key\nmail_program=/usr/sbin/sendmail");
    EXPECT_EQ(s.get(kFactoryAccessWordKey), "Abc=12 3");
    EXPECT_EQ(s.get("mail_program"), "/usr/sbin/sendmail");
    EXPECT_EQ(s.values.size(), 2u);
    EXPECT_FALSE(s.get("absent"));
}

TEST(ServiceSettings, MissingFileGivesTheDefaults) {
    test::TempFolder folder;
    const ServiceConfigRead read = read_service_config(folder.path());
    EXPECT_FALSE(read.error);
    EXPECT_EQ(read.config.mail_program, "");
    EXPECT_EQ(read.config.news_page, "");
}

TEST(ServiceSettings, ProgramsAndAddressesAreTrimmedSecretsKeptAsWritten) {
    test::TempFolder folder;
    // CR LF and LF lines, a comment, blanks around key and value, an unknown key, a line without "=", a
    // Windows-1252 "ü" (FC) in a path, and a value holding "=".
    const std::string text =
        "# service settings\r\n"
        "access_code=1234\r\n"
        "  mail_program = /opt/m\xfcller/sendmail \r\n"
        "no equals sign\n"
        "  # an indented comment=x\n"
        " factory_access_word =  Word 1 \n"
        "news_page=file:///srv/news.html?a=b";
    test::write_file_bytes(folder / "service.conf", {text.begin(), text.end()});
    const ServiceConfigRead read = read_service_config(folder.path());
    EXPECT_FALSE(read.error);
    EXPECT_EQ(read.config.mail_program, "/opt/m\xc3\xbcller/sendmail");
    EXPECT_EQ(read.config.news_page, "file:///srv/news.html?a=b");

    // The same file as start-up reads it: the key without its blanks, the value exactly as written.
    const ServiceSettingsLoad load = read_service_settings(folder / "service.conf");
    EXPECT_FALSE(load.error);
    EXPECT_EQ(load.settings.get(kFactoryAccessWordKey), "  Word 1 ");
    EXPECT_EQ(load.settings.get("mail_program"), " /opt/m\xfcller/sendmail ");
    EXPECT_EQ(load.settings.values.size(), 4u);
}

TEST(ServiceSettings, SomethingElseInTheFilesPlaceIsAClearErrorAtOnce) {
    for (const test::NotAFile kind : test::kNotAFile) {
        SCOPED_TRACE(test::describe(kind));
        test::TempFolder folder;
        test::put_not_a_file(folder / "service.conf", kind);
        const ServiceSettingsLoad load = read_service_settings(folder / "service.conf");
        ASSERT_TRUE(load.error);
        EXPECT_NE(load.error->find("service.conf: "), std::string::npos) << *load.error;
        EXPECT_TRUE(load.settings.values.empty());
        const ServiceConfigRead read = read_service_config(folder.path());
        EXPECT_TRUE(read.error);
        EXPECT_EQ(read.config.mail_program, "");
    }
}

TEST(ServiceSettings, WritesPrivatelyAndReadsBack) {
    test::TempFolder folder;
    const auto file = folder / "service.conf";
    EXPECT_FALSE(read_service_settings(file).error);  // missing: no values, no message
    EXPECT_TRUE(read_service_settings(file).settings.values.empty());

    ServiceSettings s;
    s.values["factory_access_word"] = "K\xE4se12345";  // Windows-1252 ä
    s.values["b"] = "";
    ASSERT_FALSE(write_service_settings(file, s));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(read_service_settings(file).settings.values, s.values);

    // A value with a line break would turn into a second setting: refused, the file stays.
    const auto before = test::read_file_bytes(file);
    for (const auto& [key, value] : std::initializer_list<std::pair<std::string, std::string>>{
             {"factory_access_word", "one\nfactory_other=two"},
             {"a=b", "x"},
             {"", "x"},
             {"#c", "x"},
             {" d", "x"}}) {
        ServiceSettings bad = s;
        bad.values[key] = value;
        EXPECT_TRUE(write_service_settings(file, bad)) << key;
    }
    EXPECT_EQ(test::read_file_bytes(file), before);
}

}  // namespace
}  // namespace spiro::core
