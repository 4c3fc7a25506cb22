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

// A status file that is a pipe nobody reads: opening it waits for a reader,
// and the run must stay one that SIGTERM (or Ctrl-C) ends, by that signal.
// Before, the signals were held while it waited, and only SIGKILL ended it.
TEST(StatusFile, PipeThatNobodyReadsLeavesTheRunToSignals) {
  TempDir dir;
  WriteFile(dir.File("tele.bin"), "");
  RunOptions options;
  options.prefix = {"/bin/sh", "-c",
                    "mkfifo kelnet.out && { \"$@\" & pid=$!; sleep 1; kill -TERM $pid;"
                    " (sleep 5; kill -KILL $pid) >/dev/null 2>&1 & guard=$!;"
                    " wait $pid; echo $? > exit_status; kill $guard 2>/dev/null; }",
                    "sh"};
  RunProgram(KELNET_BINARY, {"-T", "tele.bin"}, dir.path(), "127.0.0.1", options);
  EXPECT_EQ(ReadFile(dir.File("exit_status")), "143\n");
}
