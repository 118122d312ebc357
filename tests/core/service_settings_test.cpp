// service.conf: parsing, writing privately and whole, and refusing what cannot be written back.
#include "core/service_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
             {"factory_access_word", "one\nfactory_other=two"}, {"a=b", "x"}, {"", "x"}, {"#c", "x"}}) {
        ServiceSettings bad = s;
        bad.values[key] = value;
        EXPECT_TRUE(write_service_settings(file, bad)) << key;
    }
    EXPECT_EQ(test::read_file_bytes(file), before);
}

}  // namespace
}  // namespace spiro::core
