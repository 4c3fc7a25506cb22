// The status file: each progress line replaces the one before, whatever
// their lengths, and the outcome line replaces the last progress line.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>

#include "fake_controller.h"
#include "kelnet.h"

using namespace kelnet_test;

TEST(StatusFile, ProgressLineReplacesTheLineBefore) {
  TempDir dir;
  auto state = std::make_unique<NKelnet::SRunState>();
  std::memset(state.get(), 0, sizeof *state);
  const std::string path = dir.File("kelnet.out");
  std::strcpy(state->stPathFileKelnet, path.c_str());
  const struct {
    double percent;
    const char* line;
  } steps[] = {{68.27, "68.27%\n"}, {100.0, "100.00%\n"}, {5.5, "5.50%\n"}, {0.0, "0.00%\n"}, {123.456, "123.46%\n"}};
  for (const auto& step : steps) {
    NKelnet::WriteTransferProgress(*state, step.percent);
    EXPECT_EQ(ReadFile(path), step.line);
  }
}

TEST(StatusFile, FirstProgressLineReplacesAnEarlierOutcome) {
  TempDir dir;
  auto state = std::make_unique<NKelnet::SRunState>();
  std::memset(state.get(), 0, sizeof *state);
  const std::string path = dir.File("kelnet.out");
  std::strcpy(state->stPathFileKelnet, path.c_str());
  WriteFile(path, "Uebertragungsfehler");
  NKelnet::WriteTransferProgress(*state, 0.1);
  EXPECT_EQ(ReadFile(path), "0.10%\n");
  NKelnet::WriteTransferProgress(*state, 50.0);
  EXPECT_EQ(ReadFile(path), "50.00%\n");
}

// A -D folder too long for any path of a file in it: no status file can be
// written, and the run says so on standard error, as for any status file
// that cannot be written.
TEST(StatusFile, FolderTooLongForAPathIsNamed) {
  TempDir dir;
  const std::string folder(PATH_MAX + 20, 'd');
  RunOptions options;
  options.pipeDescriptor = 2;
  const KelnetRun run = RunProgram(KELNET_BINARY, {"-D", folder}, dir.path(), "127.0.0.1", options);
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.pipeText, "Fehler beim Schreiben von " + folder + "/kelnet.out!\n");
}
