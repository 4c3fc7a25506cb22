// kelnet -R into a regular file where the disk, the temporary folder, memory,
// the file-size limit or a signal gets in the way while the content is put in
// place. The file systems are small tmpfs and ext2, ext3, ext4, xfs and btrfs
// images mounted in a mount namespace of the test's own (as root; tmpfs also
// as root of a user namespace); a library preloaded into kelnet makes the
// file calls behave as other file systems, slow disks and a short memory do.
//
// Loopback addresses used here: 127.0.0.140 to 127.0.0.149.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fake_controller.h"
#include "file_kelbox.h"

using namespace kelnet_test;

namespace {

// Runs a shell script in a mount namespace of its own, so that what it
// mounts is gone with it. The script gets kelnet as $0, then the words.
KelnetRun RunInMountNamespace(const std::string& script, const std::vector<std::string>& words,
                              const TempDir& dir, const std::string& address,
                              std::function<void(pid_t)> started = {}) {
  RunOptions options;
  options.prefix = {"/usr/bin/unshare", "--mount", "--propagation", "private"};
  if (::geteuid() != 0) options.prefix.insert(options.prefix.begin() + 1, "--map-root-user");
  options.started = std::move(started);
  std::vector<std::string> arguments = {"-c", script, KELNET_BINARY};
  arguments.insert(arguments.end(), words.begin(), words.end());
  return RunProgram("/bin/sh", arguments, dir.path(), address, options);
}

// Appends to words the settings that preload the file-calls library into
// kelnet, then the library's own settings. The sanitizer runtime must then
// accept not to come first.
void AddPreloadSettings(std::vector<std::string>& words, const std::vector<std::string>& settings) {
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  words.push_back("LD_PRELOAD=" KELNET_FILE_CALLS_SHIM);
  words.push_back(std::string("ASAN_OPTIONS=") + (sanitizer != nullptr ? std::string(sanitizer) + ":" : "") +
                  "verify_asan_link_order=0");
  words.insert(words.end(), settings.begin(), settings.end());
}

// What the descriptors of a running process name.
std::vector<std::string> OpenFilesOf(pid_t pid) {
  std::vector<std::string> names;
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  DIR* entries = ::opendir(folder.c_str());
  if (entries == nullptr) return names;
  while (const dirent* entry = ::readdir(entries)) {
    char target[4096];
    const ssize_t length = ::readlink((folder + "/" + entry->d_name).c_str(), target, sizeof target);
    if (length > 0) names.emplace_back(target, size_t(length));
  }
  ::closedir(entries);
  return names;
}

// A full disk while the content is put in place, on a file system that
// reserves space, one that cannot (fallocate answers EOPNOTSUPP) and one that
// keeps what a failed reservation took: the error exit, the old content and
// the free space as before. With room enough the content is put in place
// also where no space can be reserved, whether the file grows or shrinks.
TEST(UserFileReadDisk, FullDiskKeepsTheOldContentAndTheFreeSpace) {
  struct Case {
    const char* label;
    const char* fallocate;  // the preloaded library's setting, "" for none
    size_t oldSize;
    size_t newSize;
    int freePages;  // of the 16 of the file system, after the old file and a filler
    bool fits;
    bool tmpdirOnDisk = false;  // TMPDIR on the same file system: the blocks take room there
  } cases[] = {
    {"reservation refused", "", 8000, 20000, 2, false},
    {"no reservation", "unsupported", 8000, 20000, 2, false},
    {"reservation failed part way", "partial", 8000, 20000, 2, false},
    {"no reservation, one byte short", "unsupported", 8000, 8193, 0, false},
    {"no reservation, room enough", "unsupported", 8000, 20000, 3, true},
    {"no reservation, shrinks", "unsupported", 20000, 8000, 0, true},
    // The 5 pages of blocks fit beside the old file, and the 3 more pages
    // that it needs fit once the blocks have left the disk for memory.
    {"TMPDIR on the disk, room for the blocks", "", 8000, 20000, 5, true, true},
    {"TMPDIR on the disk, no reservation, room for the blocks", "unsupported", 8000, 20000, 6, true, true},
    {"TMPDIR on the disk, no room", "", 8000, 20000, 2, false, true},
  };
  const std::string script =
      "set -e\n"
      "kelnet=$0 address=$1\n"
      "shift\n"
      "mount -t tmpfs -o size=64k tmpfs small\n"
      "cp old.bin small/local.bin\n"
      "dd if=/dev/zero of=small/filler bs=4096 count=$(( $(stat -f -c %f small) - $(cat free_pages) )) 2>/dev/null\n"
      "stat -f -c %f small > free_before\n"
      "if [ -f tmpdir_on_disk ]; then export TMPDIR=\"$PWD/small\"; fi\n"
      "set +e\n"
      "env \"$@\" \"$kelnet\" -R small/local.bin abcd \"$address\"\n"
      "echo $? > status\n"
      "stat -f -c %f small > free_after\n"
      "cat small/local.bin > after.bin\n"
      "ls small > listing\n";
  for (const Case& c : cases) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("small"));
    const std::string oldContent(c.oldSize, 'o');
    const std::string newContent = Pattern(c.newSize);
    WriteFile(dir.File("old.bin"), oldContent);
    WriteFile(dir.File("free_pages"), std::to_string(c.freePages));
    if (c.tmpdirOnDisk) WriteFile(dir.File("tmpdir_on_disk"), "");
    auto files = NewFiles(dir, newContent);
    FakeController fake(140, FileKelbox(files));
    std::vector<std::string> words = {fake.Address()};
    AddPreloadSettings(words, {std::string("KELNET_SHIM_FALLOCATE=") + c.fallocate});
    KelnetRun run = RunInMountNamespace(script, words, dir, fake.Address());
    ASSERT_EQ(run.status, 0) << c.label << ": no tmpfs could be mounted in a mount namespace";
    EXPECT_EQ(ReadFile(dir.File("free_before")), std::to_string(c.freePages) + "\n") << c.label;
    EXPECT_EQ(run.stdoutText, c.fits ? "" : "Fehler beim Oeffnen von small/local.bin!\n") << c.label;
    EXPECT_EQ(ReadFile(dir.File("status")), c.fits ? "0\n" : "255\n") << c.label;
    EXPECT_EQ(ReadFile(dir.File("kelnet.out")), c.fits ? kOk : kError) << c.label;
    EXPECT_TRUE(ReadFile(dir.File("after.bin")) == (c.fits ? newContent : oldContent)) << c.label;
    if (!c.fits) {
      EXPECT_EQ(ReadFile(dir.File("free_after")), ReadFile(dir.File("free_before"))) << c.label;
    }
    EXPECT_EQ(ReadFile(dir.File("listing")), "filler\nlocal.bin\n") << c.label;
    EXPECT_EQ(fake.Received().size(), 2u + (c.newSize + 1023) / 1024 + 1u) << c.label;  // the whole file was read
  }
}

// A full or read-only /tmp: the blocks are collected where TMPDIR points,
// also where the file system makes no unnamed files, and without TMPDIR
// another way; the transfer succeeds either way.
TEST(UserFileReadDisk, TemporaryFolder) {
  struct Case {
    const char* label;
    const char* tmp;      // "full" or "read-only"
    bool tmpdir;          // TMPDIR names a folder with room
    const char* tmpfile;  // the preloaded library's setting, "unsupported": no unnamed files
  } cases[] = {
    {"full /tmp, TMPDIR", "full", true, ""},
    {"read-only /tmp, TMPDIR", "read-only", true, ""},
    {"full /tmp, TMPDIR without unnamed files", "full", true, "unsupported"},
    {"full /tmp", "full", false, ""},
    {"read-only /tmp", "read-only", false, ""},
  };
  // The test's folder, hidden by the new /tmp where it lies below it, is
  // shown again at its place; kelnet and the preloaded library, which may lie
  // below /tmp too (a build folder there), are opened before the mount and
  // taken through their descriptors.
  const std::string script =
      "set -e\n"
      "kelnet=$0 address=$1 dir=$2 tmp=$3 tmpdir=$4 shim=$5\n"
      "shift 5\n"
      "exec 3<\"$kelnet\" 4<\"$shim\"\n"
      "mount -t tmpfs -o size=64k tmpfs /tmp\n"
      "mkdir -p \"$dir\"\n"
      "mount --no-canonicalize --bind /proc/self/cwd \"$dir\"\n"
      "if [ \"$tmp\" = full ]; then dd if=/dev/zero of=/tmp/filler bs=4096 2>/dev/null || true; fi\n"
      "if [ \"$tmp\" = read-only ]; then mount -o remount,ro /tmp; fi\n"
      "if [ -n \"$tmpdir\" ]; then export TMPDIR=\"$tmpdir\"; else unset TMPDIR; fi\n"
      "exec env \"$@\" LD_PRELOAD=/proc/self/fd/4 /proc/self/fd/3 -R local.bin abcd \"$address\"\n";
  for (const Case& c : cases) {
    TempDir dir;
    const std::string room = dir.File("room");
    std::filesystem::create_directory(room);
    const std::string content = Pattern(100000);
    auto files = NewFiles(dir, content);
    // kelnet's open files when it asks for the block after the last one.
    auto pid = std::make_shared<std::atomic<pid_t>>(0);
    auto openAtEnd = std::make_shared<std::vector<std::string>>();
    Script base = FileKelbox(files);
    FakeController fake(141, [base, files, pid, openAtEnd](const Datagram& d, size_t index) {
      if ((WordOf(d.bytes) & ~0xF000u) == 0x40140001u && files->servedOffset == files->served.size()) {
        *openAtEnd = OpenFilesOf(*pid);
      }
      return base(d, index);
    });
    WriteFile(dir.File("local.bin"), "old content");
    std::vector<std::string> words = {fake.Address(), dir.path(), c.tmp, c.tmpdir ? room : "", KELNET_FILE_CALLS_SHIM};
    AddPreloadSettings(words, {std::string("KELNET_SHIM_TMPFILE=") + c.tmpfile});
    KelnetRun run =
        RunInMountNamespace(script, words, dir, fake.Address(), [pid](pid_t started) { *pid = started; });
    EXPECT_EQ(run.stdoutText, "") << c.label;
    EXPECT_EQ(run.status, 0) << c.label;
    EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kOk) << c.label;
    EXPECT_TRUE(ReadFile(dir.File("local.bin")) == content) << c.label;
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"local.bin", "room"})) << c.label;
    EXPECT_TRUE(Listing(room).empty()) << c.label;
    if (c.tmpdir) {
      // A file in TMPDIR that has no name (any more) holds the blocks.
      bool inRoom = false;
      for (const std::string& name : *openAtEnd) {
        inRoom = inRoom || (name.rfind(room + "/", 0) == 0 && name.find(" (deleted)") != std::string::npos);
      }
      EXPECT_TRUE(inRoom) << c.label << ": " << ::testing::PrintToString(*openAtEnd);
    }
  }
}

// A signal while the content is put in place waits until it is whole; the
// run's outcome is written, then the signal ends kelnet. Each write into the
// local file is slowed down, and the signal is sent after the first one.
// SIGXFSZ and SIGPIPE sent from outside wait too, although kelnet takes the
// ones the kernel sends it (at the file-size limit, into a pipe no one reads)
// as a failed write.
TEST(UserFileReadDisk, SignalsWaitForTheWholeContent) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGXFSZ, SIGPIPE}) {
    TempDir dir;
    const std::string content = Pattern(300000);
    auto files = NewFiles(dir, content);
    FakeController fake(142, FileKelbox(files));
    WriteFile(dir.File("local.bin"), std::string(150000, 'o'));
    WriteFile(dir.File("kelnet.out"), kError);  // an earlier run's
    RunOptions options;
    // No core file; the settings through env.
    options.prefix = {"/bin/sh", "-c", "ulimit -c 0; exec env \"$@\"", "sh"};
    const std::string mark = dir.File("written");
    AddPreloadSettings(options.prefix, {"KELNET_SHIM_SLOW=" + dir.File("local.bin"), "KELNET_SHIM_MARK=" + mark});
    options.started = [mark, signal](pid_t pid) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!FileExists(mark) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      EXPECT_TRUE(FileExists(mark)) << "kelnet wrote nothing into the local file";
      ::kill(pid, signal);
    };
    KelnetRun run = RunProgram(KELNET_BINARY, {"-R", "local.bin", "abcd", fake.Address()}, dir.path(),
                               fake.Address(), options);
    EXPECT_EQ(run.status, 1000 + signal) << signal;
    EXPECT_EQ(run.stdoutText, "") << signal;
    EXPECT_TRUE(ReadFile(dir.File("local.bin")) == content) << signal;
    EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kOk) << signal;
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"local.bin", "written"})) << signal;
  }
}

// A stop signal while a full disk makes the put-in-place step fail: the old
// content and the free space stay, the message is printed and the status file
// written, then the signal ends kelnet. The blocks wait in a temporary file,
// from which they are written in pieces of 64 KiB, each slowed down; four go
// in before the disk is full, and the signal comes after the first.
TEST(UserFileReadDisk, SignalDuringAFailedPutInPlaceWaitsForTheOutcome) {
  const std::string script =
      "set -e\n"
      "kelnet=$0 address=$1\n"
      "shift\n"
      "mount -t tmpfs -o size=1m tmpfs small\n"
      "cp old.bin small/local.bin\n"
      "dd if=/dev/zero of=small/filler bs=4096 count=$(( $(stat -f -c %f small) - 64 )) 2>/dev/null\n"
      "stat -f -c %f small > free_before\n"
      "set +e\n"
      "env \"$@\" \"$kelnet\" -R small/local.bin abcd \"$address\" &\n"
      "echo $! > kelnet.pid\n"
      "wait $!\n"
      "echo $? > status\n"
      "stat -f -c %f small > free_after\n"
      "cat small/local.bin > after.bin\n"
      "ls small > listing\n";
  TempDir dir;
  std::filesystem::create_directory(dir.File("small"));
  const std::string oldContent(8000, 'o');
  WriteFile(dir.File("old.bin"), oldContent);
  WriteFile(dir.File("kelnet.out"), kOk);  // an earlier run's
  auto files = NewFiles(dir, Pattern(600000));
  FakeController fake(143, FileKelbox(files));
  const std::string mark = dir.File("written");
  std::vector<std::string> words = {fake.Address()};
  AddPreloadSettings(words, {"TMPDIR=" + dir.path(), "KELNET_SHIM_FALLOCATE=unsupported",
                             "KELNET_SHIM_SLOW=" + dir.File("small/local.bin"), "KELNET_SHIM_MARK=" + mark});
  const std::string pidFile = dir.File("kelnet.pid");
  KelnetRun run = RunInMountNamespace(script, words, dir, fake.Address(), [mark, pidFile](pid_t) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((!FileExists(mark) || ReadFile(pidFile).empty()) && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(FileExists(mark)) << "kelnet wrote nothing into the local file";
    ::kill(pid_t(std::stol(ReadFile(pidFile))), SIGTERM);
  });
  ASSERT_EQ(run.status, 0) << "no tmpfs could be mounted in a mount namespace";
  EXPECT_EQ(ReadFile(dir.File("status")), std::to_string(128 + SIGTERM) + "\n");
  EXPECT_EQ(run.stdoutText, "Fehler beim Oeffnen von small/local.bin!\n");
  EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kError);
  EXPECT_TRUE(ReadFile(dir.File("after.bin")) == oldContent);
  EXPECT_EQ(ReadFile(dir.File("free_after")), ReadFile(dir.File("free_before")));
  EXPECT_EQ(ReadFile(dir.File("listing")), "filler\nlocal.bin\n");
}

// The old file local.bin on a small file system of its own (tmpfs, or an
// image made with mkfs), mounted in the test's folder; kelnet -R reads the
// served file into it and the script writes what it finds: status, the free
// space in KiB before, after and after a remount (tmpfs: measured again),
// the file's content and the listing.
struct OldFileOnSmallDisk {
  const char* mkfs;      // "" for tmpfs; mkfs.ext2, .ext3, .ext4 with options, mkfs.xfs or mkfs.btrfs
  const char* diskSize;  // of the file system, as truncate and tmpfs take it
  std::string head;      // the old file's first bytes
  size_t oldSize;        // its length; a hole lies between head and tail
  std::string tail;      // its last bytes
  int roomKiB;           // free beside it, with a filler; 0: no filler
  std::string limit;     // kelnet's file-size limit in bytes, "" for none
  // The old file is written just before kelnet runs and not flushed (the
  // filler is made before it), so its data may not be on the disk yet; its
  // free space before is then not taken.
  bool justWritten;
  // "OFFSET LENGTH": a range of the old file that fallocate reserves (it
  // reads as zeros); "" for none.
  std::string reserve = "";

  std::string OldContent() const { return head + std::string(oldSize - head.size() - tail.size(), '\0') + tail; }
};

KelnetRun RunOverOldFile(const OldFileOnSmallDisk& disk, const TempDir& dir, const FakeController& fake,
                         const std::vector<std::string>& preload = {}) {
  const std::string script =
      "set -e\n"
      "kelnet=$0 address=$1 mkfs=$2 size=$3 old=$4 room=$5 limit=$6 written=$7 reserve=$8\n"
      "shift 8\n"
      "PATH=$PATH:/usr/sbin:/sbin\n"
      "free() { sync -f small; echo $(( $(stat -f -c '%f * %S' small) / 1024 )); }\n"
      "old() {\n"
      "  cat head.bin > small/local.bin\n"
      "  truncate -s $(( old - $(stat -c %s tail.bin) )) small/local.bin\n"
      "  cat tail.bin >> small/local.bin\n"
      "  if [ -n \"$reserve\" ]; then fallocate -o ${reserve% *} -l ${reserve#* } small/local.bin; fi\n"
      "}\n"
      "filler() {\n"
      "  if [ \"$room\" != 0 ]; then\n"
      "    dd if=/dev/zero of=small/filler bs=1024 count=$(( $(free) - room )) 2>/dev/null\n"
      "  fi\n"
      "}\n"
      // Also gives back what a file system keeps beyond a file's end for
      // writes to come (xfs).
      "remount() { if [ -n \"$mkfs\" ]; then umount small; mount -o loop disk.img small; fi; }\n"
      "if [ -z \"$mkfs\" ]; then\n"
      "  mount -t tmpfs -o size=$size tmpfs small\n"
      "else\n"
      "  truncate -s $size disk.img\n"
      "  case $mkfs in\n"
      "    mkfs.ext*) $mkfs -q -F -m 0 disk.img ;;\n"
      "    *) $mkfs -q -f disk.img > /dev/null ;;\n"
      "  esac\n"
      "  mount -o loop disk.img small\n"
      "fi\n"
      "if [ \"$written\" = 1 ]; then\n"
      "  filler; old\n"
      "else\n"
      "  old; filler; remount; free > free_before; stat -c %b small/local.bin > blocks_before\n"
      "fi\n"
      "set +e\n"
      "${limit:+prlimit --fsize=$limit} env \"$@\" \"$kelnet\" -R small/local.bin abcd \"$address\"\n"
      "echo $? > status\n"
      "free > free_after\n"
      "remount\n"
      "free > free_remounted\n"
      "stat -c %b small/local.bin > blocks_remounted\n"
      "cat small/local.bin > after.bin\n"
      "ls small | grep -v lost+found > listing\n";
  std::filesystem::create_directory(dir.File("small"));
  WriteFile(dir.File("head.bin"), disk.head);
  WriteFile(dir.File("tail.bin"), disk.tail);
  std::vector<std::string> words = {fake.Address(),
                                    disk.mkfs,
                                    disk.diskSize,
                                    std::to_string(disk.oldSize),
                                    std::to_string(disk.roomKiB),
                                    disk.limit,
                                    disk.justWritten ? "1" : "0",
                                    disk.reserve};
  if (!preload.empty()) AddPreloadSettings(words, preload);
  return RunInMountNamespace(script, words, dir, fake.Address());
}

// What RunOverOldFile left: the new content in place and status 0, or the
// error exit with the old content and, unless it was just written, the free
// space as before, also after a remount; the output and kelnet.out say which
// (under a file-size limit of 0 neither can be written: the output goes to a
// file here).
void ExpectOutcomeOverOldFile(const OldFileOnSmallDisk& disk, const TempDir& dir, const KelnetRun& run, bool fits,
                              const std::string& newContent, const std::string& label) {
  ASSERT_EQ(run.status, 0) << label << ": the file system could not be made or mounted";
  const bool written = disk.limit != "0";
  EXPECT_EQ(run.stdoutText, fits || !written ? "" : "Fehler beim Oeffnen von small/local.bin!\n") << label;
  EXPECT_EQ(ReadFile(dir.File("status")), fits ? "0\n" : "255\n") << label;
  EXPECT_EQ(ReadFile(dir.File("kelnet.out")), !written ? "" : fits ? kOk : kError) << label;
  EXPECT_TRUE(ReadFile(dir.File("after.bin")) == (fits ? newContent : disk.OldContent())) << label;
  if (!fits && !disk.justWritten) {
    EXPECT_EQ(ReadFile(dir.File("free_after")), ReadFile(dir.File("free_before"))) << label;
    EXPECT_EQ(ReadFile(dir.File("free_remounted")), ReadFile(dir.File("free_before"))) << label;
  }
  if (!fits && !disk.reserve.empty()) {
    EXPECT_EQ(ReadFile(dir.File("blocks_remounted")), ReadFile(dir.File("blocks_before"))) << label;
  }
  if (!fits && disk.justWritten) {
    EXPECT_EQ(ReadFile(dir.File("free_remounted")), ReadFile(dir.File("free_after"))) << label;
  }
  EXPECT_EQ(ReadFile(dir.File("listing")), disk.roomKiB != 0 ? "filler\nlocal.bin\n" : "local.bin\n") << label;
}

// An old file with holes: 1,000,000 bytes with data only in its first and
// last 4 KiB, about 100 KiB free, on file systems that reserve space (ext4,
// also keeping what a failed reservation took), that cannot (ext2, ext3, ext4
// without extents, tmpfs refusing the reservation) or that keep what a failed
// one took (tmpfs). A new content that does not fit leaves the old one and
// the free space, also after a remount; one that fits replaces it. An old
// file that is one hole, with room for part of the new content: the blocks
// that keep track of the filled part (indirect blocks) are given back too.
TEST(UserFileReadDisk, OldFileWithHoles) {
  struct Case {
    const char* label;
    const char* mkfs;       // "" for tmpfs
    const char* fallocate;  // the preloaded library's setting
    size_t newSize;
    int roomKiB;  // free after the old file and a filler; 0: no filler
    bool fits;
    bool dataAtEnds;  // else the old file is one hole
  } cases[] = {
    {"tmpfs, no reservation", "", "unsupported", 800000, 100, false, true},
    {"tmpfs, no reservation, longer", "", "unsupported", 1050000, 100, false, true},
    {"tmpfs, reservation failed part way", "", "partial", 800000, 100, false, true},
    {"tmpfs, no reservation, room enough", "", "unsupported", 800000, 0, true, true},
    {"ext4", "mkfs.ext4 -b 1024", "", 800000, 100, false, true},
    {"ext4 without extents", "mkfs.ext4 -b 1024 -O ^extent,^64bit", "", 800000, 100, false, true},
    {"ext4 without extents, longer", "mkfs.ext4 -b 1024 -O ^extent,^64bit", "", 1050000, 100, false, true},
    {"ext3", "mkfs.ext3 -b 1024", "", 800000, 100, false, true},
    {"ext2", "mkfs.ext2 -b 1024", "", 1050000, 100, false, true},
    {"ext2, room enough", "mkfs.ext2 -b 1024", "", 800000, 0, true, true},
    {"ext4 without extents, room enough, longer", "mkfs.ext4 -b 1024 -O ^extent,^64bit", "", 1200000, 0, true, true},
    {"ext2, one hole", "mkfs.ext2 -b 1024", "", 500000, 400, false, false},
    {"ext4 without extents, one hole", "mkfs.ext4 -b 1024 -O ^extent,^64bit", "", 500000, 400, false, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const OldFileOnSmallDisk disk = {c.mkfs, "3M", c.dataAtEnds ? Pattern(4096) : "", 1000000,
                                     c.dataAtEnds ? std::string(4096, 't') : "", c.roomKiB, "", false};
    const std::string newContent = Pattern(c.newSize);
    auto files = NewFiles(dir, newContent);
    FakeController fake(144, FileKelbox(files));
    KelnetRun run = RunOverOldFile(disk, dir, fake, {std::string("KELNET_SHIM_FALLOCATE=") + c.fallocate});
    ExpectOutcomeOverOldFile(disk, dir, run, c.fits, newContent, c.label);
  }
}

// An old file whose space was reserved beforehand (fallocate: unwritten
// extents, which SEEK_HOLE shows as holes, and on tmpfs pages without data)
// on ext4, xfs and tmpfs, on a disk too full for the new content: the ranges
// it had reserved stay reserved (its block count as before), while what
// kelnet reserved in its holes proper is given back (the free space as
// before). The old file is 1 MiB: wholly reserved, or 4 KiB of data at each
// end with 256 KiB reserved after the first and a hole up to the last (not on
// ext4, where the failed reservation in the hole, split on the full disk,
// adds a block to the file's extent tree). A new content that fits the
// reserved space replaces it.
TEST(UserFileReadDisk, OldFileWithReservedSpace) {
  struct Case {
    const char* label;
    const char* mkfs;  // "" for tmpfs
    const char* diskSize;
    bool dataAtEnds;   // else wholly reserved
    size_t newSize;
    int roomKiB;
    bool fits;
  } cases[] = {
    {"ext4, reserved", "mkfs.ext4 -b 1024", "3M", false, 1200000, 100, false},
    {"xfs, reserved", "mkfs.xfs", "300M", false, 1200000, 100, false},
    {"tmpfs, reserved", "", "3M", false, 1200000, 100, false},
    {"xfs, reserved between data and holes", "mkfs.xfs", "300M", true, 1200000, 100, false},
    {"tmpfs, reserved between data and holes", "", "3M", true, 1200000, 100, false},
    {"ext4, reserved, fits", "mkfs.ext4 -b 1024", "3M", false, 1000000, 100, true},
    {"tmpfs, reserved, fits", "", "3M", false, 1000000, 100, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string ends = c.dataAtEnds ? Pattern(4096) : "";
    OldFileOnSmallDisk disk = {c.mkfs, c.diskSize, ends, 1048576, ends, c.roomKiB, "", false};
    disk.reserve = c.dataAtEnds ? "4096 262144" : "0 1048576";
    const std::string newContent(c.newSize, 'n');
    auto files = NewFiles(dir, newContent);
    FakeController fake(148, FileKelbox(files));
    KelnetRun run = RunOverOldFile(disk, dir, fake);
    ExpectOutcomeOverOldFile(disk, dir, run, c.fits, newContent, c.label);
    const long blocks = std::atol(ReadFile(dir.File("blocks_before")).c_str());
    EXPECT_GE(blocks, c.dataAtEnds ? 512 : 2048) << c.label << ": the old file has no reserved space";
  }
}

// On overlayfs, opening a file of the lower layer for writing copies it into
// the upper layer. A file-size limit below the old length fails that copy:
// the error exit, the old content, nothing in the upper layer, even where the
// new content would fit the limit. With a limit the copy fits but the new
// content does not, the copy stays in the upper layer.
TEST(UserFileReadDisk, OverlayLowerFileUnderAFileSizeLimit) {
  struct Case {
    const char* label;
    size_t newSize;
    const char* limit;
    bool fits;
    const char* upper;  // the upper layer's listing
  } cases[] = {
    {"limit below the old length", 500, "1000", false, ""},
    {"limit between the lengths", 8000, "6000", false, "local.bin\n"},
    {"room enough", 500, "6000", true, "local.bin\n"},
  };
  const std::string script =
      "set -e\n"
      "kelnet=$0 address=$1 limit=$2\n"
      "mount -t tmpfs -o size=8m tmpfs layers\n"
      "mkdir layers/lower layers/upper layers/work\n"
      "cp old.bin layers/lower/local.bin\n"
      "mount -t overlay overlay -o lowerdir=$PWD/layers/lower,upperdir=$PWD/layers/upper,workdir=$PWD/layers/work "
      "merged\n"
      "set +e\n"
      "prlimit --fsize=$limit \"$kelnet\" -R merged/local.bin abcd \"$address\"\n"
      "echo $? > status\n"
      "cat merged/local.bin > after.bin\n"
      "ls layers/upper > upper\n";
  for (const Case& c : cases) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("layers"));
    std::filesystem::create_directory(dir.File("merged"));
    const std::string oldContent(5000, 'o');
    WriteFile(dir.File("old.bin"), oldContent);
    const std::string newContent = Pattern(c.newSize);
    auto files = NewFiles(dir, newContent);
    FakeController fake(149, FileKelbox(files));
    KelnetRun run = RunInMountNamespace(script, {fake.Address(), c.limit}, dir, fake.Address());
    ASSERT_EQ(run.status, 0) << c.label << ": no overlay could be mounted";
    EXPECT_EQ(ReadFile(dir.File("status")), c.fits ? "0\n" : "255\n") << c.label;
    EXPECT_EQ(run.stdoutText, c.fits ? "" : "Fehler beim Oeffnen von merged/local.bin!\n") << c.label;
    EXPECT_EQ(ReadFile(dir.File("kelnet.out")), c.fits ? kOk : kError) << c.label;
    EXPECT_TRUE(ReadFile(dir.File("after.bin")) == (c.fits ? newContent : oldContent)) << c.label;
    EXPECT_EQ(ReadFile(dir.File("upper")), c.upper) << c.label;
  }
}

// A file-size limit below the new length fails at once, before anything of
// the old file is written, whether the old file is dense, has holes or is
// one hole, on file systems that reserve space (ext4, tmpfs, xfs, btrfs) and
// ones that cannot (ext2, ext4 without extents): the old content and the
// free space stay, also after a remount. A limit that the new length meets
// exactly, or that lies between the new and the old length, lets the content
// be put in place.
TEST(UserFileReadDisk, FileSizeLimitBelowTheNewLength) {
  enum Shape { kDense, kDataAtEnds, kOneHole };  // data at ends: 64 KiB at each end, a hole between
  struct Case {
    const char* label;
    const char* mkfs;  // "" for tmpfs
    Shape shape;
    size_t oldSize;
    size_t newSize;
    const char* limit;
    bool fits;
  } cases[] = {
    {"dense, ext4", "mkfs.ext4", kDense, 524288, 262144, "100000", false},
    {"dense, tmpfs", "", kDense, 524288, 262144, "100000", false},
    {"dense, xfs", "mkfs.xfs", kDense, 524288, 262144, "100000", false},
    {"dense, btrfs", "mkfs.btrfs", kDense, 524288, 262144, "100000", false},
    {"dense, ext2", "mkfs.ext2", kDense, 524288, 262144, "100000", false},
    {"dense, ext4, one byte short", "mkfs.ext4", kDense, 524288, 262144, "262143", false},
    {"holes, ext4", "mkfs.ext4", kDataAtEnds, 500000, 262144, "100000", false},
    {"holes, ext4, limit 0", "mkfs.ext4", kDataAtEnds, 500000, 262144, "0", false},
    {"holes, tmpfs", "", kDataAtEnds, 500000, 262144, "100000", false},
    {"holes, ext2", "mkfs.ext2", kDataAtEnds, 500000, 262144, "100000", false},
    {"holes, xfs", "mkfs.xfs", kDataAtEnds, 500000, 262144, "100000", false},
    {"holes, btrfs", "mkfs.btrfs", kDataAtEnds, 500000, 262144, "100000", false},
    {"one hole, ext4", "mkfs.ext4", kOneHole, 500000, 262144, "100000", false},
    {"one hole, ext4 without extents, grows", "mkfs.ext4 -O ^extent,^64bit", kOneHole, 200000, 262144, "230000",
     false},
    {"dense, ext4, the new length", "mkfs.ext4", kDense, 524288, 262144, "262144", true},
    {"holes, ext2, the new length", "mkfs.ext2", kDataAtEnds, 500000, 250000, "250000", true},
    {"holes, ext4, between the lengths", "mkfs.ext4", kDataAtEnds, 500000, 262144, "400000", true},
    {"holes, xfs, the new length", "mkfs.xfs", kDataAtEnds, 500000, 262144, "262144", true},
    {"holes, btrfs, the new length", "mkfs.btrfs", kDataAtEnds, 500000, 262144, "262144", true},
    {"one hole, ext4 without extents, grows to the limit", "mkfs.ext4 -O ^extent,^64bit", kOneHole, 200000, 262144,
     "262144", true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string ends = c.shape == kDataAtEnds ? std::string(65536, 'e') : "";
    // The smallest file system each makes.
    const char* size = std::strstr(c.mkfs, "xfs") ? "300M" : std::strstr(c.mkfs, "btrfs") ? "128M" : "8M";
    const OldFileOnSmallDisk disk = {
        c.mkfs, size, c.shape == kDense ? Pattern(c.oldSize) : ends, c.oldSize, ends, 0, c.limit, false};
    // Unlike the old content, so that a mix of the two shows.
    const std::string newContent(c.newSize, 'n');
    auto files = NewFiles(dir, newContent);
    FakeController fake(146, FileKelbox(files));
    KelnetRun run = RunOverOldFile(disk, dir, fake);
    ExpectOutcomeOverOldFile(disk, dir, run, c.fits, newContent, c.label);
  }
}

// An old file with holes written just before kelnet runs: ext4 without
// extents may not show its data that is not yet on the disk to SEEK_DATA, so
// such data must not be taken for a hole, filled with zeros and punched out
// again when the new content does not fit, whether a file-size limit or a
// full disk stops it. Each case runs several times, since the data may reach
// the disk before kelnet looks.
TEST(UserFileReadDisk, JustWrittenOldFileKeepsItsData) {
  struct Case {
    const char* label;
    const char* mkfs;
    const char* diskSize;
    int roomKiB;  // left before the old file is written; 0: no filler
    size_t newSize;
    const char* limit;
    int runs;
  } cases[] = {
    {"file-size limit", "mkfs.ext4 -O ^extent,^64bit", "64M", 0, 500000, "450000", 5},
    // Room enough for the holes, not for the new tail, and enough that ext4
    // does not allocate data at once as it is written, as it does when few
    // blocks are free (about 128 a processor: 1 MiB of these 1 KiB blocks
    // on 8 processors).
    {"full disk", "mkfs.ext4 -b 1024 -O ^extent,^64bit", "8M", 2200, 3000000, "", 3},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < c.runs; ++i) {
      TempDir dir;
      const OldFileOnSmallDisk disk = {
          c.mkfs, c.diskSize, Pattern(65536), 393216, std::string(65536, 't'), c.roomKiB, c.limit, true};
      const std::string newContent(c.newSize, 'n');
      auto files = NewFiles(dir, newContent);
      FakeController fake(147, FileKelbox(files));
      KelnetRun run = RunOverOldFile(disk, dir, fake);
      ExpectOutcomeOverOldFile(disk, dir, run, false, newContent, std::string(c.label) + ", run " + std::to_string(i));
    }
  }
}

// A file-size limit below the new length fails the put-in-place step as a
// full disk does, whether the blocks were collected in memory (TMPDIR names
// no folder) or in TMPDIR, where the limit sends them to memory; memory that
// runs out while collecting ends the transfer. Either way the old file stays
// as it was.
TEST(UserFileReadDisk, FileSizeLimitAndMemory) {
  struct Case {
    const char* label;
    bool tmpdir;         // TMPDIR names a folder, else one that is missing
    const char* limit;   // prlimit's --fsize, "" for none
    const char* memory;  // the preloaded library's setting, "" for no limit
    const char* output;
  } cases[] = {
    {"file-size limit, in memory", false, "200000", "", "Fehler beim Oeffnen von local.bin!\n"},
    {"file-size limit, in TMPDIR", true, "200000", "", "Fehler beim Oeffnen von local.bin!\n"},
    {"memory runs out", false, "", "100000", "not enough memory\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("room"));
    auto files = NewFiles(dir, Pattern(300000));
    FakeController fake(145, FileKelbox(files));
    const std::string oldContent(150000, 'o');
    WriteFile(dir.File("local.bin"), oldContent);
    RunOptions options;
    options.prefix = {"/usr/bin/prlimit", "--core=0"};
    if (*c.limit != '\0') options.prefix.push_back(std::string("--fsize=") + c.limit);
    options.prefix.insert(options.prefix.end(), {"/usr/bin/env", "TMPDIR=" + dir.File(c.tmpdir ? "room" : "missing")});
    AddPreloadSettings(options.prefix, {std::string("KELNET_SHIM_MEMORY=") + c.memory});
    KelnetRun run = RunProgram(KELNET_BINARY, {"-R", "local.bin", "abcd", fake.Address()}, dir.path(),
                               fake.Address(), options);
    EXPECT_EQ(run.status, 255) << c.label;
    EXPECT_EQ(run.stdoutText, c.output) << c.label;
    EXPECT_TRUE(ReadFile(dir.File("local.bin")) == oldContent) << c.label;
    EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kError) << c.label;
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"local.bin", "room"})) << c.label;
    EXPECT_TRUE(Listing(dir.File("room")).empty()) << c.label;
  }
}

}  // namespace
