/*
 * Checks the printed text and exit status of each error exit. Each exit runs in a death-test child
 * whose standard output goes to a temporary file, which the parent reads back afterwards. Messages
 * are German by default, and SelectMessageLanguage switches them to English.
 */
#include "core/error_exits.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/catalog.h"
#include "core/settings.h"

namespace {

// Runs `body` in a death-test child with standard output sent to a file,
// checks the exit status and returns what the child printed.
std::string ExitOutput(const std::function<void()>& body, int status) {
  // The pid keeps concurrent test processes from sharing one file, and the child sees the same
  // path because it is built before the fork.
  const std::string path = testing::TempDir() + "kelcomp_exit_output_" + std::to_string(getpid()) + ".txt";
  // The empty pattern leaves standard error unchecked. The program name set in the child appears
  // in the closing line.
  EXPECT_EXIT(
      {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        gSettings.programName = "Kelcomp";
        body();
      },
      testing::ExitedWithCode(status), "");
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::remove(path.c_str());
  return text.str();
}

TEST(ErrorExitsDeathTest, InternalError) {
  EXPECT_EQ(ExitOutput([] { InternalError(120); }, 120),
            "\n Internal Error\n Please report this bug\n EC:120\n\n Kelcomp wurde mit Fehler beendet.\n");
  EXPECT_EQ(ExitOutput(
                [] {
                  SelectMessageLanguage("usa");
                  // The expected status shows that this constant exits with 120, the same as the
                  // literal in the first case.
                  InternalError(kExitInternalStatementListSyntax);
                },
                120),
            "\n Internal Error\n Please report this bug\n EC:120\n\n Kelcomp ended with an error\n");
}

TEST(ErrorExitsDeathTest, ApplicationError) {
  // A newline inside the message is printed as is, so only its first line gets the two-space
  // indent.
  EXPECT_EQ(ExitOutput([] { ApplicationError(94, "Sektion [Output] wurde\nmehrfach definiert."); }, 94),
            "\n \n!! Anwendungsfehler !!\n  Sektion [Output] wurde\nmehrfach definiert.\n EC:94\n\n"
            " Kelcomp wurde mit Fehler beendet.\n");
  EXPECT_EQ(ExitOutput(
                [] {
                  SelectMessageLanguage("en_us");
                  ApplicationError(41, "Section missing");
                },
                41),
            "\n \n!! User Error !!\n  Section missing\n EC:41\n\n Kelcomp ended with an error\n");
}

TEST(ErrorExitsDeathTest, ExitWithError) {
  // Without a code line or heading, only the closing line is printed.
  EXPECT_EQ(ExitOutput([] { ExitWithError(4); }, 4), "\n Kelcomp wurde mit Fehler beendet.\n");
}

}  // namespace
