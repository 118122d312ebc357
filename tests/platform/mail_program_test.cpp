#include "platform/mail_program.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <optional>

#include "support/fake_mail_program.h"
#include "support/temp_folder.h"

namespace spiro::platform {
namespace {

TEST(MailProgram, ThePipedMessageAndOnlyTheFixedOptionsReachTheProgram) {
    test::TempFolder folder;
    // A name with a blank and a semicolon: a shell would split it or run a second command.
    const test::FakeMailProgram program(folder.path(), 0, "mail; touch injected");
    const std::string message = "To: a@example.org\n\n.\nbody line\n";

    const MailProgramResult result = pipe_to_mail_program(program.path().string(), message);
    EXPECT_EQ(result.code, 0) << result.problem;
    EXPECT_TRUE(result.problem.empty());
    ASSERT_EQ(program.calls(), 1);
    EXPECT_EQ(program.arguments(1), (std::vector<std::string>{"-i", "-t"}));
    EXPECT_EQ(program.message(1), message);
    EXPECT_FALSE(std::filesystem::exists(folder / "injected"));
}

TEST(MailProgram, FailuresGiveTheirCodeAndAReason) {
    test::TempFolder folder;
    const test::FakeMailProgram refusing(folder.path(), 75, "refusing");

    const MailProgramResult refused = pipe_to_mail_program(refusing.path().string(), "x");
    EXPECT_EQ(refused.code, 75);
    EXPECT_NE(refused.problem.find("75"), std::string::npos);

    const MailProgramResult missing = pipe_to_mail_program((folder / "no-such-program").string(), "x");
    EXPECT_EQ(missing.code, 1);  // no mail program
    EXPECT_NE(missing.problem.find("no-such-program"), std::string::npos);
}

// A script in `folder` under `name` with the given shell lines; executable unless told otherwise.
std::filesystem::path script(const std::filesystem::path& folder, const std::string& name,
                             const std::string& lines, bool executable = true) {
    std::filesystem::create_directories(folder);
    const auto file = folder / name;
    std::ofstream(file) << "#!/bin/sh\n" << lines;
    std::filesystem::permissions(file, executable ? std::filesystem::perms::owner_all
                                                  : std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::owner_write);
    return file;
}

// An ordinary user's PATH has no /usr/sbin: the system's sendmail is looked for there after the PATH.
TEST(MailProgram, TheDefaultIsSendmailOnThePathElseTheSystemsPlaces) {
    test::TempFolder folder;
    const auto on_path = script(folder / "bin", "sendmail", "exit 0\n");
    script(folder / "unusable", "sendmail", "exit 0\n", false);  // not executable
    std::filesystem::create_directories(folder / "sendmail-folder" / "sendmail");  // a folder of that name
    const auto sbin = script(folder / "sbin", "sendmail", "exit 0\n");
    const auto lib = script(folder / "lib", "sendmail", "exit 0\n");
    const std::string missing = (folder / "missing" / "sendmail").string();
    const std::string sbin_text = sbin.string(), lib_text = lib.string();
    const std::string path_bin = (folder / "bin").string();
    const std::string unusable = (folder / "unusable").string() + ":" + (folder / "sendmail-folder").string();

    struct Case {
        std::string path;
        std::vector<std::string_view> fallbacks;
        std::optional<std::filesystem::path> found;
    };
    const Case cases[] = {
        {"/no/such:" + path_bin, {sbin_text, lib_text}, on_path},  // the PATH first
        {"/usr/local/bin:/usr/bin:/bin", {missing, sbin_text, lib_text}, sbin},
        {"", {missing, lib_text}, lib},
        {unusable, {missing, lib_text}, lib},  // neither a file without execute permission nor a folder
        {unusable, {missing}, std::nullopt},
        // A relative entry would let the folder the program was started from supply the program.
        {"bin:.", {missing}, std::nullopt},
    };
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(find_default_mail_program(c.path, c.fallbacks), c.found);
    }
    std::filesystem::current_path(here);
    EXPECT_EQ(kMailProgramFallbacks,
              (std::array<std::string_view, 2>{"/usr/sbin/sendmail", "/usr/lib/sendmail"}));
}

// "exit status 78" alone does not tell a clinic what to mend; the program's own words do.
TEST(MailProgram, AFailingProgramsOwnWordsAreInTheProblem) {
    test::TempFolder folder;
    const auto failing = script(folder.path(), "failing",
                                "cat > /dev/null\n"
                                "echo 'sendmail: fatal: clinic@example.org: no such user' >&2\n"
                                "printf 'second\\tline\\033[31m red\\n\\n' >&2\n"
                                "echo 'on the output too'\n"
                                "for n in 4 5 6 7; do echo \"line $n\" >&2; done\n"
                                "exit 78\n");
    const MailProgramResult result = pipe_to_mail_program(failing.string(), "To: a@example.org\n\nx\n");
    EXPECT_EQ(result.code, 78);
    // Control characters become blanks; five lines at most; blank lines left out.
    EXPECT_EQ(
        result.output,
        "sendmail: fatal: clinic@example.org: no such user\nsecond line [31m red\non the output too\nline 4\n"
        "line 5");
    EXPECT_EQ(result.problem, "The mail program \"" + failing.string() +
                                  "\" refused the message (exit status 78). It said:\n" + result.output);

    // A program that ends by a signal or stops reading says why as well.
    const auto crashing = script(folder.path(), "crashing", "echo 'out of memory' >&2\nkill -SEGV $$\n");
    const MailProgramResult crashed = pipe_to_mail_program(crashing.string(), "x");
    EXPECT_EQ(crashed.code, 128 + 11);
    EXPECT_NE(crashed.problem.find("It said:\nout of memory"), std::string::npos) << crashed.problem;

    // A line longer than 200 characters is cut; a byte that is no UTF-8 becomes "?".
    const auto long_line = script(folder.path(), "long",
                                  "printf 'caf\\351 ' >&2\nhead -c 500 /dev/zero | tr '\\0' x >&2\nexit 1\n");
    const MailProgramResult cut = pipe_to_mail_program(long_line.string(), "x");
    EXPECT_EQ(cut.output, "caf? " + std::string(195, 'x'));
}

// The program's output is read while the message is written: one that writes much before reading would
// otherwise wait on a full pipe while the message waits on it.
TEST(MailProgram, AProgramThatTalksBeforeReadingIsNotStuck) {
    test::TempFolder folder;
    const auto talker = script(folder.path(), "talker",
                               "head -c 300000 /dev/zero >&2\ncat > \"$(dirname \"$0\")/taken\"\nexit 0\n");
    const std::string message(200000, 'm');
    const MailProgramResult result = pipe_to_mail_program(talker.string(), message, std::chrono::seconds(20));
    EXPECT_EQ(result.code, 0) << result.problem;
    EXPECT_EQ(std::filesystem::file_size(folder / "taken"), message.size());
}

// A mail program may leave a delivery helper running that keeps its output open; its own end counts.
TEST(MailProgram, AHelperLeftRunningDoesNotHoldTheSend) {
    test::TempFolder folder;
    const auto forking = script(folder.path(), "forking", "sleep 4 &\ncat > /dev/null\nexit 0\n");
    const MailProgramResult result = pipe_to_mail_program(forking.string(), "x", std::chrono::seconds(2));
    EXPECT_EQ(result.code, 0) << result.problem;
}

TEST(MailProgram, AProgramThatStopsReadingCannotEndTheCaller) {
    test::TempFolder folder;
    // Exits at once without reading: writing the rest of a large message meets a closed pipe (SIGPIPE).
    const auto quitter = folder / "quitter";
    std::ofstream(quitter) << "#!/bin/sh\nexit 0\n";
    std::filesystem::permissions(quitter, std::filesystem::perms::owner_all);
    const std::string large(4 * 1024 * 1024, 'x');

    const MailProgramResult result = pipe_to_mail_program(quitter.string(), large);
    EXPECT_NE(result.code, 0);  // the message was not taken whole
    EXPECT_FALSE(result.problem.empty());
}

TEST(MailProgram, AHungProgramIsStoppedAtTheTimeLimit) {
    test::TempFolder folder;
    const auto hung = folder / "hung";
    std::ofstream(hung) << "#!/bin/sh\nexec sleep 30\n";
    std::filesystem::permissions(hung, std::filesystem::perms::owner_all);

    const MailProgramResult result = pipe_to_mail_program(hung.string(), "x", std::chrono::milliseconds(200));
    EXPECT_NE(result.code, 0);
    EXPECT_NE(result.problem.find("stopped"), std::string::npos);
}

}  // namespace
}  // namespace spiro::platform
