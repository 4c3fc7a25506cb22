// kelnet -R into a regular file where the disk, the temporary folder or a stop
// signal gets in the way while the content is put in place. The file systems
// are small tmpfs mounted in a mount namespace of the test's own (as root, or
// as root of a user namespace); a library preloaded into kelnet makes the
// file calls behave as other file systems and slow disks do.
//
// Loopback addresses used here: 127.0.0.140 to 127.0.0.149.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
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
  } cases[] = {
    {"reservation refused", "", 8000, 20000, 2, false},
    {"no reservation", "unsupported", 8000, 20000, 2, false},
    {"reservation failed part way", "partial", 8000, 20000, 2, false},
    {"no reservation, one byte short", "unsupported", 8000, 8193, 0, false},
    {"no reservation, room enough", "unsupported", 8000, 20000, 3, true},
    {"no reservation, shrinks", "unsupported", 20000, 8000, 0, true},
  };
  const std::string script =
      "set -e\n"
      "kelnet=$0 address=$1\n"
      "shift\n"
      "mount -t tmpfs -o size=64k tmpfs small\n"
      "cp old.bin small/local.bin\n"
      "dd if=/dev/zero of=small/filler bs=4096 count=$(( $(stat -f -c %f small) - $(cat free_pages) )) 2>/dev/null\n"
      "stat -f -c %f small > free_before\n"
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

// A stop signal while the content is put in place waits until it is whole,
// then ends kelnet, before the status file is written. Each write into the
// local file is slowed down, and the signal is sent after the first one.
TEST(UserFileReadDisk, StopSignalsWaitForTheWholeContent) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    TempDir dir;
    const std::string content = Pattern(300000);
    auto files = NewFiles(dir, content);
    FakeController fake(142, FileKelbox(files));
    WriteFile(dir.File("local.bin"), std::string(150000, 'o'));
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
    EXPECT_FALSE(FileExists(dir.File("kelnet.out"))) << signal;
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"local.bin", "written"})) << signal;
  }
}

}  // namespace
