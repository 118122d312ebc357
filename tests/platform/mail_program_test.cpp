#include "platform/mail_program.h"

#include <gtest/gtest.h>

#include <fstream>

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
