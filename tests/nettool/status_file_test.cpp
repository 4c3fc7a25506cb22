// The status file: each progress line replaces the one before, whatever
// their lengths, and the outcome line replaces the last progress line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "fake_controller.h"
#include "file_kelbox.h"
#include "kelnet.h"
#include "ordinary_user.h"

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

// Another run in the same folder puts its own line at kelnet.out between
// two progress lines of this one: by exchanging its file with kelnet.out and
// removing what came out (its first line), or by moving its file over it.
// Each later line of this run still stands at kelnet.out, and no file is
// left beside it but this run's one spare.
TEST(StatusFile, AnotherRunsLineBetweenTwoProgressLines) {
  for (bool exchanged : {true, false}) {
    TempDir dir;
    auto state = std::make_unique<NKelnet::SRunState>();
    std::memset(state.get(), 0, sizeof *state);
    const std::string path = dir.File("kelnet.out");
    std::strcpy(state->stPathFileKelnet, path.c_str());
    NKelnet::WriteTransferProgress(*state, 10.0);
    NKelnet::WriteTransferProgress(*state, 20.0);
    WriteFile(dir.File("other.tmp"), "Uebertragung Ok");
    if (exchanged) {
      ASSERT_EQ(::renameat2(AT_FDCWD, dir.File("other.tmp").c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE), 0);
      ASSERT_EQ(::unlink(dir.File("other.tmp").c_str()), 0);
    } else {
      ASSERT_EQ(::rename(dir.File("other.tmp").c_str(), path.c_str()), 0);
    }
    EXPECT_EQ(ReadFile(path), "Uebertragung Ok");
    for (double percent : {30.0, 40.0, 50.0, 60.0}) {
      NKelnet::WriteTransferProgress(*state, percent);
      char line[32];
      std::snprintf(line, sizeof line, "%.2f%%\n", percent);
      EXPECT_EQ(ReadFile(path), line) << exchanged;
    }
    int besides = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      besides += entry.path().filename() != "kelnet.out";
    }
    EXPECT_EQ(besides, 1) << exchanged;
  }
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
// Before, the signals were held while it waited, and only SIGKILL ended it:
// for every run, and still for a download, whose run holds them while the
// content is put in place and until its outcome is written.
TEST(StatusFile, PipeThatNobodyReadsLeavesTheRunToSignals) {
  // One controller for both: the guard's sleep keeps the sockets it was
  // started with a while.
  auto files = std::make_shared<KelboxFiles>();
  files->served = Pattern(3000);
  FakeController fake(156, FileKelbox(files));
  for (const bool download : {false, true}) {
    TempDir dir;
    WriteFile(dir.File("tele.bin"), "");
    files->statusPath = dir.File("not-read");
    RunOptions options;
    options.prefix = {"/bin/sh", "-c",
                      "mkfifo kelnet.out && { \"$@\" & pid=$!; sleep 1; kill -TERM $pid;"
                      " (sleep 5; kill -KILL $pid) >/dev/null 2>&1 & guard=$!;"
                      " wait $pid; echo $? > exit_status; kill $guard 2>/dev/null; }",
                      "sh"};
    const std::vector<std::string> args =
        download ? std::vector<std::string>{"-R", "local.bin", "abcd", fake.Address()}
                 : std::vector<std::string>{"-T", "tele.bin"};
    RunProgram(KELNET_BINARY, args, dir.path(), fake.Address(), options);
    EXPECT_EQ(ReadFile(dir.File("exit_status")), "143\n") << args[0];
    if (download) {
      EXPECT_TRUE(ReadFile(dir.File("local.bin")) == files->served);
    }
  }
}

// A status pipe that has its reader takes the download's outcome line as
// before, the signals held or not.
TEST(StatusFile, PipeWithAReaderTakesTheDownloadsOutcome) {
  TempDir dir;
  auto files = std::make_shared<KelboxFiles>();
  files->statusPath = dir.File("not-read");
  files->served = Pattern(3000);
  FakeController fake(157, FileKelbox(files));
  RunOptions options;
  options.prefix = {"/bin/sh", "-c", "mkfifo kelnet.out && { cat kelnet.out > read_line & \"$@\"; wait; }", "sh"};
  const KelnetRun run =
      RunProgram(KELNET_BINARY, {"-R", "local.bin", "abcd", fake.Address()}, dir.path(), fake.Address(), options);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadFile(dir.File("read_line")), kOk);
}

// A status file that is a symbolic link: the line goes where the link leads
// and the link stays, also where nothing is there yet. A run whose line
// cannot be written removes the link, not the file it leads to, which is
// emptied. A link that another user put into a folder everyone may write in
// with the sticky bit (such as /tmp) is not followed, as the system itself
// would not follow it: the line cannot be written, and the file it leads to
// stays as it was.
TEST(StatusFile, SymbolicLinksAreFollowedAsTheSystemWould) {
  struct Case {
    const char* label;
    bool dangling;      // the link leads to no file yet
    bool planted;       // in a sticky folder everyone may write in, owned by another user
    bool folderOwned;   // ... whose owner is the link's owner too
    bool writeFails;    // the line cannot be written (file-size limit 0)
  };
  const Case cases[] = {
      {"to a file", false, false, false, false},
      {"to no file yet", true, false, false, false},
      {"to a file, line not written", false, false, false, true},
      {"planted", false, true, false, false},
      {"planted, to no file yet", true, true, false, false},
      {"planted, line not written", false, true, false, true},
      {"in a sticky folder, the folder's owner's", false, true, true, false},
  };
  for (const Case& c : cases) {
    if (c.planted && ::geteuid() != 0) {
      std::printf("skipped \"%s\": making a link of another user needs root\n", c.label);
      continue;
    }
    TempDir dir;
    const std::string shared = dir.File("shared");
    const std::string victim = dir.File("victim.txt");
    ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
    if (c.planted) {
      ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    }
    if (c.folderOwned) {
      ASSERT_EQ(::chown(shared.c_str(), 65534, 65534), 0);
    }
    if (!c.dangling) WriteFile(victim, "Uebertragung Ok");
    const std::string link = shared + "/kelnet.out";
    ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
    if (c.planted) {
      ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
    }
    WriteFile(dir.File("tele.bin"), "");
    RunOptions options;
    options.pipeDescriptor = 2;
    if (c.writeFails) options.prefix = {"/bin/sh", "-c", "ulimit -f 0; exec \"$@\"", "sh"};
    const KelnetRun run =
        RunProgram(KELNET_BINARY, {"-D", shared, "-T", "/nonexistent"}, dir.path(), "127.0.0.1", options);
    struct stat linkStatus;
    const bool linkStays = ::lstat(link.c_str(), &linkStatus) == 0 && S_ISLNK(linkStatus.st_mode);
    const bool refused = c.planted && !c.folderOwned;
    // Under the file-size limit, the output cannot be written either.
    const std::string removed = std::string(c.writeFails ? "Fehler beim Schreiben der Ausgabe!\n" : "") +
                                "Fehler beim Schreiben von " + link + "! Die Datei wurde geloescht.\n";
    if (refused) {
      EXPECT_EQ(run.pipeText, removed) << c.label;
      EXPECT_EQ(FileExists(victim), !c.dangling) << c.label;
      if (!c.dangling) {
        EXPECT_EQ(ReadFile(victim), "Uebertragung Ok") << c.label;
      }
    } else if (c.writeFails) {
      EXPECT_EQ(run.pipeText, removed) << c.label;
      EXPECT_FALSE(linkStays) << c.label;
      EXPECT_EQ(ReadFile(victim), "") << c.label;
      EXPECT_TRUE(FileExists(victim)) << c.label;
    } else {
      EXPECT_TRUE(linkStays) << c.label;
      EXPECT_EQ(ReadFile(victim), kError) << c.label;
      EXPECT_EQ(Listing(shared), std::vector<std::string>{}) << c.label;
    }
    const std::vector<std::string> files = {"shared", "tele.bin", "victim.txt"};
    EXPECT_EQ(Listing(dir), std::vector<std::string>(files.begin(), files.end() - (refused && c.dangling)))
        << c.label;
  }
}

// In a sticky folder everyone may write in (/tmp), a kelnet.out of another
// user cannot be replaced by a spare file: it is written in place where the
// system lets an open that may create it open it (the file belongs to the
// folder's owner, and the user may write it), and it is left as it is where
// it may not (a third user's file, fs.protected_regular): neither written
// nor emptied, after a failed run too. Before, its line was not written.
TEST(StatusFile, AnotherUsersFileInAStickyFolder) {
  if (::geteuid() != 0) {
    std::printf("skipped: files of other users need root\n");
    return;
  }
  struct Case {
    const char* label;
    uid_t fileOwner;  // the folder belongs to root; kelnet runs as 65534
    mode_t fileMode;
    bool fails;    // the run fails (its outcome "Uebertragungsfehler")
    bool written;  // the line lands in kelnet.out
  };
  const Case cases[] = {
      {"the folder owner's", 0, 0666, false, true},
      {"the folder owner's, failed run", 0, 0666, true, true},
      {"the folder owner's, not writable", 0, 0644, false, false},
      {"the folder owner's, not writable, failed run", 0, 0644, true, false},
      {"a third user's", 4242, 0666, false, false},
      {"a third user's, failed run", 4242, 0666, true, false},
  };
  const OrdinaryUser user;
  for (const Case& c : cases) {
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string folder = dir.File("shared");
    const std::string status = folder + "/kelnet.out";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    WriteFile(status, "previous");
    ASSERT_EQ(::chown(status.c_str(), c.fileOwner, c.fileOwner), 0);
    ASSERT_EQ(::chmod(status.c_str(), c.fileMode), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
    WriteFile(dir.File("tele.bin"), "");
    ::chmod(dir.File("tele.bin").c_str(), 0644);
    struct stat before;
    ASSERT_EQ(::stat(status.c_str(), &before), 0);
    const KelnetRun run =
        user.Run({"-D", folder, "-T", c.fails ? "/nonexistent" : "tele.bin"}, dir.path(), "127.0.0.1", 2);
    EXPECT_EQ(run.status, c.fails ? 255 : 0) << c.label;
    struct stat after;
    ASSERT_EQ(::stat(status.c_str(), &after), 0) << c.label;
    EXPECT_EQ(after.st_ino, before.st_ino) << c.label;
    EXPECT_EQ(after.st_uid, before.st_uid) << c.label;
    EXPECT_EQ(after.st_mode, before.st_mode) << c.label;
    if (c.written) {
      EXPECT_EQ(run.pipeText, "") << c.label;
      EXPECT_EQ(ReadFile(status), c.fails ? kError : "Uebertragung Ok") << c.label;
    } else {
      EXPECT_EQ(run.pipeText, "Fehler beim Schreiben von " + status + "!\n") << c.label;
      EXPECT_EQ(ReadFile(status), "previous") << c.label;
    }
    EXPECT_EQ(Listing(folder), std::vector<std::string>{}) << c.label;  // no spare left beside it
  }
}
