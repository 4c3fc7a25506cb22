#include "core/output_file.h"

#include <gtest/gtest.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <tuple>
#include <vector>

#include "backend/backend_test_support.h"

using namespace backend_test;

namespace {

// Where set, the file system of the outputs cannot reserve room (as some
// network file systems): the fallocate below fails as theirs does.
bool gRoomNotReservable = false;

}  // namespace

extern "C" int fallocate(int fd, int mode, off_t offset, off_t length) {
  if (gRoomNotReservable) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return static_cast<int>(syscall(SYS_fallocate, fd, mode, offset, length));
}

namespace {

const char kHeader[] = "#\n# Eib-Configuration by Kelcomp v2.312 (Windows Win32 Version)\n#\n";

// Lets writes beyond `bytes` fail with an error instead of a signal.
void LimitFileSize(rlim_t bytes) {
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit;
  limit.rlim_cur = limit.rlim_max = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

class OutputFileTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    dir = MakeTempDir();
  }
  // Writes `text` as the whole of output `name` (no header) and commits it.
  static SRun WriteOutput(const std::string& name, const std::string& text) {
    COutputFile file;
    return Capture([&] {
      OpenOutputFile(name, file, true);
      file.Stream() << text;
      CloseOutputFile(file);
    });
  }
  std::string dir;
};

TEST_F(OutputFileTest, HeaderAnnouncementAndCommit) {
  gSettings.workDir = dir;
  COutputFile file;
  SRun run = Capture([&] {
    OpenOutputFile("prog.txt", file, false);
    file.Stream() << "BODY\n";
    // Nothing reaches the target before the file is complete.
    EXPECT_FALSE(Exists(dir + "prog.txt"));
    CloseOutputFile(file);
  });
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(run.out, " Datei: \"prog.txt\" wurde geschrieben\n");
  EXPECT_EQ(ReadFile(dir + "prog.txt"), std::string(kHeader) + "BODY\n");
  EXPECT_EQ(ListDir(dir), "prog.txt");
}

TEST_F(OutputFileTest, NoHeaderStartsWithTheFirstRowAndEmptiesALongerFile) {
  WriteFile(dir + "t.txt", "an older and much longer content\n");
  gSettings.workDir = dir;
  WriteOutput("t.txt", "x");
  EXPECT_EQ(ReadFile(dir + "t.txt"), "x");
}

TEST_F(OutputFileTest, WorkDirIsJoinedWithoutSeparator) {
  gSettings.workDir = dir + "out";
  COutputFile file;
  SRun run = Capture([&] {
    OpenOutputFile("prog.txt", file, true);
    CloseOutputFile(file);
  });
  EXPECT_EQ(run.out, " Datei: \"prog.txt\" wurde geschrieben\n");
  EXPECT_TRUE(Exists(dir + "outprog.txt"));
}

TEST_F(OutputFileTest, EnglishAnnouncement) {
  LoadEnglishCatalog(gCatalog, "usa");
  gSettings.workDir = dir;
  COutputFile file;
  SRun run = Capture([&] {
    OpenOutputFile("a.txt", file, true);
    CloseOutputFile(file);
  });
  EXPECT_EQ(run.out, " File: \"a.txt\" has been written\n");
}

TEST_F(OutputFileTest, UncreatableFileShowsTheJoinedPathAndEndsWith8) {
  gSettings.workDir = dir + "missing/";
  COutputFile file;
  SRun run = Capture([&] { OpenOutputFile("prog.txt", file, false); });
  EXPECT_EQ(run.status, 8);
  EXPECT_EQ(run.out, "Datei: " + dir +
                         "missing/prog.txt konnte nicht angelegt werden\n\nEC:8\n Kelcomp wurde mit "
                         "Fehler beendet.\n");
}

TEST_F(OutputFileTest, DirectoryAsTargetCannotBeCreated) {
  gSettings.workDir = dir;
  COutputFile file;
  EXPECT_EQ(Capture([&] { OpenOutputFile("", file, false); }).status, 8);
  gSettings.workDir = "";
  EXPECT_EQ(Capture([&] { OpenOutputFile("", file, false); }).status, 8);
  EXPECT_EQ(ListDir(dir), "");
}

// A name the folder takes, but not with the temporary file's suffix after
// it, is written through a temporary file of a shortened name; a name the
// folder does not take ends with 8, and no temporary file stays either way.
TEST_F(OutputFileTest, NamesAtTheFoldersLongestName) {
  const long longest = pathconf(dir.c_str(), _PC_NAME_MAX);
  ASSERT_GT(longest, 20);
  const std::size_t most = static_cast<std::size_t>(longest);
  const struct {
    std::size_t length;
    bool written;
  } cases[] = {{most - 10, true}, {most - 9, true}, {most - 1, true}, {most, true},
               {most + 1, false}, {most + 10, false}, {100000, false}};
  for (const auto& c : cases) {
    const std::string name(c.length, 'n');
    gSettings.workDir = dir;
    SRun run = WriteOutput(name, "x");
    EXPECT_EQ(run.status, c.written ? -1 : 8) << c.length;
    EXPECT_EQ(ListDir(dir), c.written ? name : "") << c.length;
    if (c.written) {
      EXPECT_EQ(ReadFile(dir + name), "x") << c.length;
      std::remove((dir + name).c_str());
    }
  }
}

TEST_F(OutputFileTest, UnclosedFileIsRemovedAndThePreviousOneKept) {
  WriteFile(dir + "prog.txt", "previous");
  gSettings.workDir = dir;
  {
    COutputFile file;
    Capture([&] {
      OpenOutputFile("prog.txt", file, false);
      file.Stream() << "half";
    });
  }
  EXPECT_EQ(ReadFile(dir + "prog.txt"), "previous");
  EXPECT_EQ(ListDir(dir), "prog.txt");
}

TEST_F(OutputFileTest, ErrorExitRemovesTheTemporaryFile) {
  WriteFile(dir + "prog.txt", "previous");
  gSettings.workDir = dir;
  EXPECT_EXIT(
      {
        COutputFile* file = new COutputFile;  // never destroyed, like main's stream
        OpenOutputFile("prog.txt", *file, false);
        ApplicationError(29, "zu viel");
      },
      testing::ExitedWithCode(29), "");
  EXPECT_EQ(ReadFile(dir + "prog.txt"), "previous");
  EXPECT_EQ(ListDir(dir), "prog.txt");
}

TEST_F(OutputFileTest, ExistingFileKeepsItsPermissions) {
  WriteFile(dir + "prog.txt", "previous");
  chmod((dir + "prog.txt").c_str(), 0640);
  gSettings.workDir = dir;
  COutputFile file;
  Capture([&] {
    OpenOutputFile("prog.txt", file, false);
    CloseOutputFile(file);
  });
  struct stat st;
  ASSERT_EQ(stat((dir + "prog.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(OutputFileTest, SymbolicLinkIsWrittenThrough) {
  WriteFile(dir + "real.txt", "previous");
  ASSERT_EQ(symlink((dir + "real.txt").c_str(), (dir + "link.txt").c_str()), 0);
  gSettings.workDir = dir;
  WriteOutput("link.txt", "new");
  EXPECT_EQ(ReadFile(dir + "real.txt"), "new");
  EXPECT_EQ(ReadFile(dir + "link.txt"), "new");
}

// A link to a file not there yet is followed as an open that creates the
// file would follow it: the file is made where the link leads and the link
// stays. Where that open fails (links in a circle, a missing folder), the
// output cannot be created and the link stays as it was.
TEST_F(OutputFileTest, SymbolicLinkToAFileNotYetThereMakesTheFile) {
  struct SCase {
    std::vector<std::pair<std::string, std::string>> links;  // name, where it leads
    std::string made;  // the file written, empty where the output is refused
  };
  const std::vector<SCase> cases = {
      {{{"out.txt", "DIR/made.txt"}}, "made.txt"},
      {{{"out.txt", "made.txt"}}, "made.txt"},
      {{{"out.txt", "sub/made.txt"}}, "sub/made.txt"},
      {{{"sub/link.txt", "../made.txt"}, {"out.txt", "sub/link.txt"}}, "made.txt"},
      {{{"out.txt", "out.txt"}}, ""},
      {{{"out.txt", "a.txt"}, {"a.txt", "out.txt"}}, ""},
      {{{"out.txt", "nowhere/made.txt"}}, ""},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE("case " + std::to_string(k));
    const std::string root = MakeTempDir();
    ASSERT_EQ(mkdir((root + "sub").c_str(), 0755), 0);
    for (auto [name, to] : cases[k].links) {
      if (to.rfind("DIR/", 0) == 0) to = root + to.substr(4);
      ASSERT_EQ(symlink(to.c_str(), (root + name).c_str()), 0);
    }
    gSettings.workDir = root;
    SRun run = WriteOutput("out.txt", "new");
    struct stat st;
    EXPECT_EQ(lstat((root + "out.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    if (cases[k].made.empty()) {
      EXPECT_EQ(run.status, 8);
    } else {
      EXPECT_EQ(run.status, -1);
      EXPECT_EQ(ReadFile(root + cases[k].made), "new");
    }
    EXPECT_EQ(ListDir(root).find(".tmp"), std::string::npos) << ListDir(root);
  }
}

// A chain of links is followed as far as the system follows one when it
// opens a file (40 links), to a file that is there or not: one link more
// and the output cannot be created.
TEST_F(OutputFileTest, ChainOfLinksEndsAtTheSystemsBound) {
  for (const int links : {40, 41}) {
    for (const bool there : {true, false}) {
      SCOPED_TRACE(std::to_string(links) + (there ? " links to a file" : " links to no file"));
      const std::string root = MakeTempDir();
      if (there) WriteFile(root + "end.txt", "previous");
      for (int k = 1; k <= links; ++k) {
        const std::string to = k == links ? "end.txt" : "l" + std::to_string(k + 1);
        ASSERT_EQ(symlink(to.c_str(), (root + "l" + std::to_string(k)).c_str()), 0);
      }
      gSettings.workDir = root;
      SRun run = WriteOutput("l1", "new");
      if (links <= 40) {
        EXPECT_EQ(run.status, -1);
        EXPECT_EQ(ReadFile(root + "end.txt"), "new");
      } else {
        EXPECT_EQ(run.status, 8);
        EXPECT_EQ(ReadFile(root + "end.txt"), there ? "previous" : "");
        EXPECT_FALSE(!there && Exists(root + "end.txt"));
      }
      EXPECT_EQ(ListDir(root).find(".tmp"), std::string::npos);
    }
  }
}

// A symbolic link that another user has put into a folder that everyone may
// write in and that keeps its files to their owners (the sticky bit, as
// /tmp) is not followed, unless that user owns the folder too: the system
// refuses to follow such a link itself, and an output named by it must not
// be a way round that. Each link of a chain is judged in its own folder.
// Links of the user, or in other folders, are followed as before.
TEST_F(OutputFileTest, LinkPlantedInASharedStickyFolderIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "links of another user need root";
  const uid_t user = geteuid();
  const uid_t other = 65534;
  struct SCase {
    const char* what;
    mode_t folderMode;  // of "shared"
    uid_t folderOwner;
    // name, where it leads ("DIR/" for the test's folder), owner
    std::vector<std::tuple<std::string, std::string, uid_t>> links;
    std::string output;   // the name the output is begun with
    std::string written;  // the file written, empty where the output is refused
  };
  const std::vector<SCase> cases = {
      {"planted", 01777, user, {{"shared/out.txt", "DIR/victim.txt", other}}, "shared/out.txt", ""},
      {"planted, relative", 01777, user, {{"shared/out.txt", "../victim.txt", other}}, "shared/out.txt", ""},
      {"planted, dangling", 01777, user, {{"shared/out.txt", "DIR/made.txt", other}}, "shared/out.txt", ""},
      {"planted second link of a chain",
       01777,
       user,
       {{"out.txt", "shared/second.txt", user}, {"shared/second.txt", "DIR/victim.txt", other}},
       "out.txt",
       ""},
      {"planted second link of a chain, dangling",
       01777,
       user,
       {{"out.txt", "shared/second.txt", user}, {"shared/second.txt", "../made.txt", other}},
       "out.txt",
       ""},
      {"planted first link of a chain",
       01777,
       user,
       {{"shared/out.txt", "DIR/first.txt", other}, {"first.txt", "victim.txt", user}},
       "shared/out.txt",
       ""},
      {"link of the folder's owner", 01777, other, {{"shared/out.txt", "DIR/victim.txt", other}}, "shared/out.txt",
       "victim.txt"},
      {"link of the user", 01777, other, {{"shared/out.txt", "DIR/victim.txt", user}}, "shared/out.txt",
       "victim.txt"},
      {"dangling link of the user", 01777, other, {{"shared/out.txt", "DIR/made.txt", user}}, "shared/out.txt",
       "made.txt"},
      {"folder without the sticky bit", 0777, user, {{"shared/out.txt", "DIR/victim.txt", other}}, "shared/out.txt",
       "victim.txt"},
      {"folder without write for others", 01775, user, {{"shared/out.txt", "DIR/victim.txt", other}},
       "shared/out.txt", "victim.txt"},
      {"chain through folders of neither kind",
       0755,
       user,
       {{"out.txt", "shared/second.txt", other}, {"shared/second.txt", "../made.txt", other}},
       "out.txt",
       "made.txt"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string root = MakeTempDir();
    const std::string shared = root + "shared";
    ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(chown(shared.c_str(), c.folderOwner, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(chmod(shared.c_str(), c.folderMode), 0);
    WriteFile(root + "victim.txt", "previous");
    for (auto [name, to, owner] : c.links) {
      if (to.rfind("DIR/", 0) == 0) to = root + to.substr(4);
      ASSERT_EQ(symlink(to.c_str(), (root + name).c_str()), 0);
      if (lchown((root + name).c_str(), owner, static_cast<gid_t>(-1)) != 0) GTEST_SKIP() << "no lchown here";
    }
    const std::string before = ListDir(root) + " / " + ListDir(shared);
    gSettings.workDir = root;
    SRun run = WriteOutput(c.output, "new");
    for (const auto& link : c.links) {
      struct stat st;
      EXPECT_EQ(lstat((root + std::get<0>(link)).c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode)) << std::get<0>(link);
    }
    if (c.written.empty()) {
      EXPECT_EQ(run.status, 8);
      EXPECT_EQ(run.out, "Datei: " + root + c.output +
                             " konnte nicht angelegt werden\n\nEC:8\n Kelcomp wurde mit Fehler beendet.\n");
      EXPECT_EQ(ReadFile(root + "victim.txt"), "previous");
      EXPECT_EQ(ListDir(root) + " / " + ListDir(shared), before);
    } else {
      EXPECT_EQ(run.status, -1);
      EXPECT_EQ(ReadFile(root + c.written), "new");
      EXPECT_EQ((ListDir(root) + ListDir(shared)).find(".tmp"), std::string::npos);
    }
  }
}

namespace {

// Runs `body` as the ordinary user 65534 in a child process, without /proc
// where the child may take it away (the writing in place must not need it),
// and with a TMPDIR where no file can be made (/tmp is taken then), and
// returns the child's exit status: `body`'s result, or 8 after an error
// exit.
int RunAsOrdinaryUser(const std::function<SRun()>& body) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0) {
      umount2("/proc", MNT_DETACH);
    }
    setenv("TMPDIR", "/nonexistent-folder", 1);
    const uid_t user = 65534;
    if (setresgid(user, user, user) != 0 || setresuid(user, user, user) != 0) _exit(99);
    const SRun run = body();
    _exit(run.status == -1 ? 0 : run.status);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A working folder that only root may write in, with the file out.txt of
// user 65534 and a second name of it, link.txt.
std::string LinkedFileInAFolderOfRoot() {
  const std::string root = MakeTempDir();
  WriteFile(root + "out.txt", "previous content");
  EXPECT_EQ(chown((root + "out.txt").c_str(), 65534, static_cast<gid_t>(-1)), 0);
  EXPECT_EQ(link((root + "out.txt").c_str(), (root + "link.txt").c_str()), 0);
  EXPECT_EQ(chmod(root.c_str(), 0755), 0);
  gSettings.workDir = root;
  return root;
}

}  // namespace

// As an ordinary user: an output is written in place where no file can be
// made beside it or none moved over it, if a plain open for writing could
// open it; in a sticky shared folder only the user's file or the folder
// owner's, as the system's rule for such folders has it.
TEST_F(OutputFileTest, WrittenInPlaceWhereAPlainOpenCouldWriteIt) {
  if (geteuid() != 0) GTEST_SKIP() << "files of another user need root";
  const uid_t user = 65534;
  const uid_t owner = geteuid();
  struct SCase {
    const char* what;
    mode_t folderMode;
    uid_t fileOwner;  // of the existing out.txt; none where the file is absent
    mode_t fileMode;
    bool written;
  };
  const uid_t none = static_cast<uid_t>(-1);
  const SCase cases[] = {
      {"the user's file in a folder the user may not write", 0755, user, 0644, true},
      {"a file of another user that everyone may write, same folder", 0755, owner, 0666, true},
      {"a file the user may not write", 0755, owner, 0644, false},
      {"no file to write", 0755, none, 0, false},
      {"the folder owner's file in a sticky shared folder", 01777, owner, 0666, true},
      {"another user's file in a sticky shared folder", 01777, 1234, 0666, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string root = MakeTempDir();
    ASSERT_EQ(chmod(root.c_str(), c.folderMode), 0);
    if (c.fileOwner != none) {
      WriteFile(root + "out.txt", "previous content");
      ASSERT_EQ(chown((root + "out.txt").c_str(), c.fileOwner, static_cast<gid_t>(-1)), 0);
      ASSERT_EQ(chmod((root + "out.txt").c_str(), c.fileMode), 0);
    }
    gSettings.workDir = root;
    EXPECT_EQ(RunAsOrdinaryUser([] { return WriteOutput("out.txt", "new"); }), c.written ? 0 : 8);
    if (c.written) {
      EXPECT_EQ(ReadFile(root + "out.txt"), "new");
    } else if (c.fileOwner != none) {
      EXPECT_EQ(ReadFile(root + "out.txt"), "previous content");
    }
    EXPECT_EQ(ListDir(root), c.fileOwner == none ? "" : "out.txt");
  }
}

// Two outputs written in place at once to one file, by one name or by two
// names of it (a hard link): the second is refused, and the file keeps its
// content, as nothing is written into it before an output is complete.
TEST_F(OutputFileTest, OneFileForTwoOutputsInPlaceKeepsItsContent) {
  if (geteuid() != 0) GTEST_SKIP() << "files of another user need root";
  for (const char* second : {"out.txt", "link.txt"}) {
    SCOPED_TRACE(second);
    const std::string root = LinkedFileInAFolderOfRoot();
    const int status = RunAsOrdinaryUser([second] {
      COutputFile first;
      COutputFile other;
      return Capture([&] {
        OpenOutputFile("out.txt", first, true);
        first.Stream() << "first";
        OpenOutputFile(second, other, true);
        other.Stream() << "second";
        CloseOutputFile(first);
        CloseOutputFile(other);
      });
    });
    EXPECT_EQ(status, 8);
    EXPECT_EQ(ReadFile(root + "out.txt"), "previous content");
    EXPECT_EQ(ListDir(root), "link.txt out.txt");
  }
}

// One after the other, two names of one file are written in place as a plain
// open writes them: the file holds the one written last.
TEST_F(OutputFileTest, TwoNamesOfOneFileOneAfterTheOther) {
  if (geteuid() != 0) GTEST_SKIP() << "files of another user need root";
  const std::string root = LinkedFileInAFolderOfRoot();
  EXPECT_EQ(RunAsOrdinaryUser([] {
              WriteOutput("link.txt", "first");
              return WriteOutput("out.txt", "second");
            }),
            0);
  EXPECT_EQ(ReadFile(root + "out.txt"), "second");
  EXPECT_EQ(ReadFile(root + "link.txt"), "second");
}

// Written in place on a file system without room for the new content: the
// output is refused and the target keeps its old content, as it does where
// the output is moved over it; with room, the new content is written whole.
// Where the file system cannot reserve room, the target is emptied first: a
// failure leaves the start of the new content and nothing of the old.
TEST_F(OutputFileTest, WrittenInPlaceOnlyWhereItsContentHasRoom) {
  if (geteuid() != 0) GTEST_SKIP() << "files of another user and a file system of the test's own need root";
  const std::string content(48 * 1024, 'x');
  // The old file has a hole, whose pages a write over it must take anew.
  const std::string previous = "previous content" + std::string(64 * 1024 - 16, '\0') + "tail";
  struct SCase {
    const char* what;
    bool room;
    bool reservable;
  };
  const SCase cases[] = {
      {"the file system full", false, true},
      {"room for the content", true, true},
      {"the file system full, no room reservable", false, false},
      {"room for the content, no room reservable", true, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string root = MakeTempDir();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // A small file system of its own at root, in a mount namespace of its own.
      if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          mount("tmpfs", root.c_str(), "tmpfs", 0, "size=128k") != 0) {
        _exit(77);
      }
      WriteFile(root + "out.txt", "previous content");
      if (truncate((root + "out.txt").c_str(), 64 * 1024) != 0) _exit(2);
      std::ofstream(root + "out.txt", std::ios::binary | std::ios::app) << "tail";
      const struct timespec then[2] = {{1000000000, 0}, {1000000000, 0}};
      if (chown((root + "out.txt").c_str(), 65534, static_cast<gid_t>(-1)) != 0 || chmod(root.c_str(), 0755) != 0) {
        _exit(2);
      }
      if (utimensat(AT_FDCWD, (root + "out.txt").c_str(), then, 0) != 0) _exit(2);
      if (!c.room) {
        // Fills what is left, to the last page.
        std::FILE* filler = std::fopen((root + "filler").c_str(), "wb");
        const std::string page(4096, '\0');
        while (filler != nullptr && std::fwrite(page.data(), 1, page.size(), filler) == page.size() &&
               std::fflush(filler) == 0) {
        }
        if (filler != nullptr) std::fclose(filler);
      }
      gSettings.workDir = root;
      gRoomNotReservable = !c.reservable;
      const int status = RunAsOrdinaryUser([&content] { return WriteOutput("out.txt", content); });
      const std::string left = ReadFile(root + "out.txt");
      if (c.room) _exit(status == 0 && left == content ? 0 : 1);
      // Refused, the file is as it was, its time of change too.
      struct stat after;
      const bool same = stat((root + "out.txt").c_str(), &after) == 0 && after.st_mtim.tv_sec == then[1].tv_sec;
      if (c.reservable) _exit(status == 8 && left == previous && same ? 0 : 1);
      _exit(status == 8 && left.size() < content.size() && content.compare(0, left.size(), left) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no tmpfs of the test's own here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

// A link to an open pipe, as /dev/stdout in a pipeline, leads to no path
// ("pipe:[...]"): the output goes into the pipe, named by that link or by a
// link of the user's to it. A named pipe is written directly as well.
TEST_F(OutputFileTest, LinkToAnOpenPipeWritesIntoIt) {
  for (int form = 0; form < 3; ++form) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::string name = "/proc/self/fd/" + std::to_string(ends[1]);
    if (form == 1) {
      ASSERT_EQ(symlink(name.c_str(), (dir + "link.txt").c_str()), 0);
      name = dir + "link.txt";
    }
    if (form == 2) {
      ASSERT_EQ(mkfifo((dir + "fifo").c_str(), 0600), 0);
      name = dir + "fifo";
      const int reader = open(name.c_str(), O_RDONLY | O_NONBLOCK);
      ASSERT_GE(reader, 0);
      close(ends[0]);
      ends[0] = reader;
    }
    SRun run = WriteOutput(name, "table\n");
    close(ends[1]);
    char buffer[64];
    const ssize_t got = read(ends[0], buffer, sizeof buffer);
    close(ends[0]);
    EXPECT_EQ(run.status, -1) << name;
    EXPECT_EQ(run.out, " Datei: \"" + name + "\" wurde geschrieben\n");
    EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0), "table\n") << name;
  }
}

// The pipe of kelcomp's own standard input has no reader but kelcomp: an
// output named by a link to it (/dev/stdin) cannot be created.
TEST_F(OutputFileTest, OwnStandardInputPipeIsNoOutput) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const int saved = dup(STDIN_FILENO);
  ASSERT_EQ(dup2(ends[0], STDIN_FILENO), STDIN_FILENO);
  for (const char* name : {"/dev/stdin", "/proc/self/fd/0"}) {
    SRun run = WriteOutput(name, "table\n");
    EXPECT_EQ(run.status, 8) << name;
  }
  dup2(saved, STDIN_FILENO);
  close(saved);
  fcntl(ends[0], F_SETFL, O_NONBLOCK);
  char byte;
  EXPECT_EQ(read(ends[0], &byte, 1), -1);  // nothing went into the pipe
  close(ends[0]);
  close(ends[1]);
}

TEST_F(OutputFileTest, FullDeviceEndsWith8) {
  COutputFile file;
  SRun run = Capture([&] {
    OpenOutputFile("/dev/full", file, false);
    file.Stream() << "records";
    CloseOutputFile(file);
  });
  EXPECT_EQ(run.status, 8);
  EXPECT_EQ(run.out,
            " Datei: \"/dev/full\" wurde geschrieben\n"
            "Datei: /dev/full konnte nicht angelegt werden\n\nEC:8\n Kelcomp wurde mit Fehler "
            "beendet.\n");
}

TEST_F(OutputFileTest, WriteFailureOnAFileKeepsThePreviousOneAndEndsWith8) {
  WriteFile(dir + "prog.txt", "previous");
  gSettings.workDir = dir;
  EXPECT_EXIT(
      {
        LimitFileSize(64);
        COutputFile* file = new COutputFile;
        OpenOutputFile("prog.txt", *file, true);
        file->Stream() << std::string(100000, 'x');
        CloseOutputFile(*file);
        std::exit(0);
      },
      testing::ExitedWithCode(8), "");
  EXPECT_EQ(ReadFile(dir + "prog.txt"), "previous");
  EXPECT_EQ(ListDir(dir), "prog.txt");
}

TEST_F(OutputFileTest, WriterGuardForAStreamThatIsNotOpen) {
  COutputFile file;
  SRun run = Capture([&] { RequireOpenOutputFile(file); });
  EXPECT_EQ(run.status, 8);
  EXPECT_EQ(run.out, "Datei konnte nicht angelegt werden\n\nEC:8\n Kelcomp wurde mit Fehler beendet.\n");
}

// Two files written at once to one place, however it is named, would leave
// only the one moved there last: the second cannot be begun. Once the first
// is complete, or given up, the place may be written again.
TEST_F(OutputFileTest, TwoFilesAtOnceCannotGoToOnePlace) {
  ASSERT_EQ(mkdir((dir + "sub").c_str(), 0777), 0);
  ASSERT_EQ(symlink((dir + "prog.txt").c_str(), (dir + "link.txt").c_str()), 0);
  for (const std::string& other : {dir + "prog.txt", dir + "./prog.txt", dir + "sub/../prog.txt", dir + "link.txt"}) {
    COutputFile first;
    COutputFile second;
    ASSERT_TRUE(first.Begin(dir + "prog.txt"));
    EXPECT_FALSE(second.Begin(other)) << other;
    first.Discard();
    EXPECT_TRUE(second.Begin(other)) << other;
    EXPECT_TRUE(second.Commit()) << other;
  }
  COutputFile first;
  COutputFile second;
  ASSERT_TRUE(first.Begin(dir + "prog.txt"));
  EXPECT_TRUE(second.Begin(dir + "sub/prog.txt"));
  EXPECT_TRUE(first.Commit());
  EXPECT_TRUE(second.Commit());
}

// An output named like a file the run has read, in any spelling, is refused
// when begun; one read after its output was begun is not replaced when the
// output is completed.
TEST_F(OutputFileTest, AFileTheRunReadIsNotReplaced) {
  WriteFile(dir + "in.txt", "what the user wrote\n");
  ASSERT_EQ(mkdir((dir + "sub").c_str(), 0777), 0);
  ASSERT_EQ(symlink((dir + "in.txt").c_str(), (dir + "link.txt").c_str()), 0);
  ASSERT_EQ(link((dir + "in.txt").c_str(), (dir + "hard.txt").c_str()), 0);
  struct stat read;
  ASSERT_EQ(stat((dir + "in.txt").c_str(), &read), 0);
  NoteInputFile(read.st_dev, read.st_ino);
  for (const char* name : {"in.txt", "./in.txt", "sub/../in.txt", "link.txt", "hard.txt"}) {
    COutputFile file;
    EXPECT_FALSE(file.Begin(dir + name)) << name;
  }
  COutputFile other;
  EXPECT_TRUE(other.Begin(dir + "out.txt"));
  EXPECT_TRUE(other.Commit());

  WriteFile(dir + "late.txt", "read later\n");
  COutputFile late;
  ASSERT_TRUE(late.Begin(dir + "late.txt"));
  late.Stream() << "output";
  ASSERT_EQ(stat((dir + "late.txt").c_str(), &read), 0);
  NoteInputFile(read.st_dev, read.st_ino);
  EXPECT_FALSE(late.Commit());
  EXPECT_EQ(ReadFile(dir + "late.txt"), "read later\n");
  EXPECT_EQ(ReadFile(dir + "in.txt"), "what the user wrote\n");
  EXPECT_EQ(ListDir(dir), "hard.txt in.txt late.txt link.txt out.txt sub");
}

}  // namespace
