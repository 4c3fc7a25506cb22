// User-file transfer (-W, -R) against a fake controller that stores written
// blocks and serves a file in blocks.
//
// Loopback addresses used here: 127.0.0.110 to 127.0.0.139.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fake_controller.h"
#include "file_kelbox.h"
#include "ordinary_user.h"

using namespace kelnet_test;

namespace {

std::vector<std::string> Headers(const std::vector<Datagram>& received, size_t bytes) {
  std::vector<std::string> headers;
  for (const Datagram& d : received) {
    headers.push_back(ToHex(Bytes(d.bytes.begin(), d.bytes.begin() + long(std::min(bytes, d.bytes.size())))));
  }
  return headers;
}

TEST(UserFileWrite, OneFullBlock) {
  TempDir dir;
  auto files = NewFiles(dir);
  FakeController fake(110, FileKelbox(files));
  const std::string content = Pattern(1024);
  WriteFile(dir.File("local.bin"), content);
  KelnetRun run = RunKelnet({"-W", "local.bin", "abcd", fake.Address()}, dir.path(), fake.Address());
  EXPECT_EQ(run.stdoutText, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kOk);
  std::vector<Datagram> received = fake.Received();
  ASSERT_EQ(received.size(), 4u);
  EXPECT_EQ(ToHex(received[0].bytes), "00 13 00 00");
  EXPECT_EQ(ToHex(received[1].bytes), "00 14 00 00 61 62 63 64");
  EXPECT_EQ(received[2].bytes.size(), 1032u);
  EXPECT_EQ(Headers(received, 8)[2], "00 14 00 01 04 00 00 00");
  EXPECT_EQ(ToHex(received[3].bytes), "00 14 10 02");
  EXPECT_EQ(files->written, content);
  EXPECT_EQ(files->statusAtDatagram[3], "100.00%\n");
}

TEST(UserFileWrite, EmptyFileAndNameLengths) {
  TempDir dir;
  auto files = NewFiles(dir);
  FakeController fake(111, FileKelbox(files));
  WriteFile(dir.File("empty.bin"), "");
  const std::string name63(63, 'n');
  struct Case {
    std::string name;
    std::string open;
  } cases[] = {
    {"abcde", "00 14 00 00 61 62 63 64 65 00 00 00"},
    {name63, ToHex(HexBytes("00 14 00 00 " + ToHex(Bytes(name63.begin(), name63.end())) + " 00"))},
  };
  for (const Case& c : cases) {
    KelnetRun run = RunKelnet({"-W", "empty.bin", c.name, fake.Address()}, dir.path(), fake.Address());
    EXPECT_EQ(run.stdoutText, "");
    EXPECT_EQ(run.status, 0);
  }
  std::vector<Datagram> received = fake.Received();
  ASSERT_EQ(received.size(), 6u);
  EXPECT_EQ(ToHex(received[1].bytes), cases[0].open);
  EXPECT_EQ(ToHex(received[2].bytes), "00 14 00 02");
  EXPECT_EQ(ToHex(received[4].bytes), cases[1].open);
  EXPECT_EQ(ToHex(received[5].bytes), "00 14 00 02");

  const std::string name64(64, 'n');
  KelnetRun run = RunKelnet({"-W", "empty.bin", name64, fake.Address()}, dir.path(), fake.Address());
  EXPECT_EQ(run.stdoutText, "Der Dateiname " + name64 + " ist laenger als 63 Zeichen!\n");
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kError);
  EXPECT_EQ(fake.Received().size(), 6u);
}

TEST(UserFileWrite, SequenceNumbersWrapAfterFifteen) {
  TempDir dir;
  auto files = NewFiles(dir);
  FakeController fake(112, FileKelbox(files));
  const std::string content = Pattern(16 * 1024 + 5);
  WriteFile(dir.File("big.bin"), content);
  KelnetRun run = RunKelnet({"-W", "big.bin", "big", fake.Address()}, dir.path(), fake.Address());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(files->written, content);
  std::vector<Datagram> received = fake.Received();
  ASSERT_EQ(received.size(), 2u + 17u + 1u);
  std::vector<std::string> headers = Headers(received, 8);
  for (unsigned block = 0; block < 17; ++block) {
    char expected[32];
    std::snprintf(expected, sizeof expected, "00 14 %x0 01 %s 00 00", block % 16, block < 16 ? "04 00" : "00 05");
    EXPECT_EQ(headers[2 + block], expected) << block;
  }
  EXPECT_EQ(received[18].bytes.size(), 16u);  // 5 data bytes padded to 8
  EXPECT_EQ(headers[19], "00 14 10 02");
  EXPECT_EQ(files->statusAtDatagram[3], "6.25%\n");
  EXPECT_EQ(files->statusAtDatagram[19], "100.00%\n");
}

TEST(UserFileWrite, EndingsOtherThanStored) {
  const std::string busy =
      "Kelbox ADDR ist mit der Berechnung von Sonnendaten ausgelastet. Dies kann einige Minuten dauern.\n";
  const std::string timeSync =
      "Kelbox ADDR befindet sich in der Zeitsynchronisierungsphase. Dies kann einige Minuten dauern.\n";
  struct Case {
    uint32_t intercepted;
    std::vector<Reply> replies;
    std::string output;
    int status;
    size_t datagrams;
  } cases[] = {
    {0x00130000u, {{HexBytes("80 13 00 00 00 00 00 00")}}, "Kelbox ADDR wurde nicht gefunden.\n", 0, 1},
    {0x00130000u, {{HexBytes("C0 0D 00 00")}}, busy, 0, 1},
    {0x00140000u, {{HexBytes("80 14 00 01")}}, "Die Datei abcd kann nicht geschrieben werden.\n", 0, 2},
    {0x00140000u, {{HexBytes("C0 14 00 00")}}, "Kelbox ADDR wurde nicht gefunden.\n", 0, 2},
    {0x00140000u, {{HexBytes("80 14 00 00 00 00 00 00")}}, "Kelbox ADDR wurde nicht gefunden.\n", 0, 2},
    {0x00140002u, {{HexBytes("80 14 10 04")}}, "Die Datei abcd konnte nicht geschrieben werden!\n", 255, 4},
    // Busy or in its time synchronisation once the file is open: the file is
    // incomplete on the Kelbox, a failure.
    {0x00140001u, {{HexBytes("C0 0D 00 00")}}, busy, 255, 3},
    {0x00140002u, {{HexBytes("C0 17 00 00")}}, timeSync, 255, 4},
    // Six sends of the block, each answered with something that does not fit.
    {0x00140001u, {{HexBytes("80 14 10 02")}}, "Die Uebertragung wurde abgebrochen.\n", 255, 2 + 6},
    {0x00140002u, {{HexBytes("80 14 10 02 00 00 00 00")}}, "Die Uebertragung wurde abgebrochen.\n", 255, 3 + 6},
  };
  for (const Case& c : cases) {
    TempDir dir;
    auto files = NewFiles(dir);
    FakeController fake(113, Intercept(files, c.intercepted, c.replies));
    WriteFile(dir.File("small.bin"), "data");
    KelnetRun run = RunKelnet({"-W", "small.bin", "abcd", fake.Address()}, dir.path(), fake.Address());
    std::string expected = c.output;
    if (size_t at = expected.find("ADDR"); at != std::string::npos) expected.replace(at, 4, fake.Address());
    EXPECT_EQ(run.stdoutText, expected) << c.intercepted;
    EXPECT_EQ(run.status, c.status) << c.intercepted;
    EXPECT_EQ(ReadFile(dir.File("kelnet.out")), c.status == 0 ? kOk : kError);
    EXPECT_EQ(fake.Received().size(), c.datagrams) << c.intercepted;
  }
}

TEST(UserFileWrite, LateAnswerIsNotAnsweredWithAnotherSend) {
  TempDir dir;
  auto files = NewFiles(dir);
  Script base = FileKelbox(files);
  // The second block's acknowledgement comes after a repeated one of the first.
  FakeController fake(114, [base](const Datagram& d, size_t index) {
    std::vector<Reply> replies = base(d, index);
    if (WordOf(d.bytes) == 0x00141001u) replies.insert(replies.begin(), Reply(HexBytes("80 14 00 02")));
    return replies;
  });
  const std::string content = Pattern(1500);
  WriteFile(dir.File("two.bin"), content);
  KelnetRun run = RunKelnet({"-W", "two.bin", "two", fake.Address()}, dir.path(), fake.Address());
  EXPECT_EQ(run.stdoutText, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(fake.Received().size(), 5u);
  EXPECT_EQ(files->written, content);
}

TEST(UserFileWrite, LocalFileProblems) {
  FakeController fake(115, Silent());
  TempDir dir;
  std::filesystem::create_directory(dir.File("folder"));
  struct Case {
    const char* local;
    std::string output;
  } cases[] = {
    {"missing.bin", "Die Groesse von missing.bin konnte nicht ermittelt werden!\n"},
    {"folder", "Die Groesse von folder konnte nicht ermittelt werden!\n"},
  };
  for (const Case& c : cases) {
    KelnetRun run = RunKelnet({"-W", c.local, "abcd", fake.Address()}, dir.path(), fake.Address());
    EXPECT_EQ(run.stdoutText, c.output);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kError);
  }
  // A file the user may not read has a size: its open fails, after the
  // check of the Kelbox name.
  const OrdinaryUser user;
  TempDir shared("/tmp");
  ::chmod(shared.path().c_str(), 0777);  // the user writes the status file here
  WriteFile(shared.File("locked.bin"), "abc");
  ::chmod(shared.File("locked.bin").c_str(), 0);
  const std::string longName(64, 'n');
  const Case locked[] = {
    {"abcd", "Fehler beim Oeffnen von locked.bin!\n"},
    {longName.c_str(), "Der Dateiname " + longName + " ist laenger als 63 Zeichen!\n"},
  };
  for (const Case& c : locked) {
    KelnetRun run = user.Run({"-W", "locked.bin", c.local, fake.Address()}, shared.path(), fake.Address());
    EXPECT_EQ(run.stdoutText, c.output);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(ReadFile(shared.File("kelnet.out")), kError);
  }
  EXPECT_TRUE(fake.Received().empty());
}

// A regular file whose reading fails once it is open (/proc/self/mem reads
// with an error from its start) is named, as a file that cannot be opened.
TEST(UserFileWrite, FileThatCannotBeReadIsNamed) {
  TempDir dir;
  auto files = NewFiles(dir);
  FakeController fake(131, FileKelbox(files));
  KelnetRun run = RunKelnet({"-W", "/proc/self/mem", "mem", fake.Address()}, dir.path(), fake.Address());
  EXPECT_EQ(run.stdoutText, "Fehler beim Lesen von /proc/self/mem!\n");
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kError);
}

TEST(UserFileRead, ReassemblesTheServedFile) {
  TempDir dir;
  const std::string content = Pattern(2500);
  auto files = NewFiles(dir, content);
  FakeController fake(116, FileKelbox(files));
  WriteFile(dir.File("local.bin"), "old content");
  KelnetRun run = RunKelnet({"-R", "local.bin", "abcd", fake.Address()}, dir.path(), fake.Address());
  EXPECT_EQ(run.stdoutText, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kOk);
  EXPECT_EQ(ReadFile(dir.File("local.bin")), content);
  EXPECT_EQ(Listing(dir), std::vector<std::string>{"local.bin"});
  std::vector<Datagram> received = fake.Received();
  ASSERT_EQ(received.size(), 6u);
  EXPECT_EQ(ToHex(received[0].bytes), "00 13 00 00");
  EXPECT_EQ(ToHex(received[1].bytes), "40 14 00 00 61 62 63 64");
  EXPECT_EQ(ToHex(received[2].bytes), "40 14 00 01");
  EXPECT_EQ(ToHex(received[3].bytes), "40 14 10 01");
  EXPECT_EQ(ToHex(received[4].bytes), "40 14 20 01");
  EXPECT_EQ(ToHex(received[5].bytes), "40 14 30 01");
}

// A block that comes twice (doubled on the way, or the answer to a request
// sent again) is a late answer to the request before: kelnet waits for the
// answer to the one it sent, and sends nothing more for it. Sending again
// drew one more late block for every block after it, and six such blocks
// ended the transfer with 255 though every request was answered.
TEST(UserFileRead, LateBlocksAreNotAnsweredWithAnotherSend) {
  TempDir dir;
  const std::string content = Pattern(9000);
  auto files = NewFiles(dir, content);
  Script base = FileKelbox(files);
  FakeController fake(125, [base](const Datagram& d, size_t index) {
    std::vector<Reply> replies = base(d, index);
    // Every block but the last is sent twice.
    const uint32_t word = WordOf(d.bytes);
    if ((word & 0xffff0fffu) == 0x40140001u && word != 0x40149001u && !replies.empty()) {
      replies.push_back(replies.front());
    }
    return replies;
  });
  KelnetRun run = RunKelnet({"-R", "local.bin", "abcd", fake.Address()}, dir.path(), fake.Address());
  EXPECT_EQ(run.stdoutText, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kOk);
  EXPECT_EQ(ReadFile(dir.File("local.bin")), content);
  // The announcement, the open, nine blocks and the end: one request each.
  EXPECT_EQ(fake.Received().size(), 12u);
}

// Late answers that keep coming do not keep kelnet waiting: they are passed
// over within the time-out of the request they came after, and the request
// is then sent again. The Kelbox here sends its answer to the first data
// request (the first block read, the first block's acknowledgement) again
// every 300 ms from the first request for the second block on, for as long
// as the run lasts, and answers that request when it comes again. Before,
// every late answer began the time-out anew, and the run never ended.
TEST(UserFileTransfer, LateAnswersThatKeepComingDoNotHoldTheRequest) {
  const std::string content = Pattern(1500);
  struct Case {
    bool read;
    uint32_t firstRequest, secondRequest;  // words without data
  } cases[] = {{true, 0x40140001u, 0x40141001u}, {false, 0x00140001u, 0x00141001u}};
  for (const Case& c : cases) {
    TempDir dir;
    auto files = NewFiles(dir, c.read ? content : std::string());
    if (!c.read) WriteFile(dir.File("local.bin"), content);
    Script base = FileKelbox(files);
    struct SFlood {
      std::mutex mutex;
      Bytes firstAnswer;
      uint16_t port = 0;
      int secondRequests = 0;
      std::atomic<bool> stop{false};
    };
    auto flood = std::make_shared<SFlood>();
    FakeController fake(132, [base, flood, c](const Datagram& d, size_t index) -> std::vector<Reply> {
      const uint32_t word = WordOf(d.bytes);
      std::lock_guard<std::mutex> lock(flood->mutex);
      if (word == c.firstRequest) {
        std::vector<Reply> replies = base(d, index);
        flood->firstAnswer = replies.front().bytes;
        return replies;
      }
      if (word == c.secondRequest && ++flood->secondRequests == 1) {
        flood->port = d.fromPort;
        return {};
      }
      if (word == c.secondRequest) flood->stop = true;
      return base(d, index);
    });
    std::thread flooder([&fake, flood] {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!flood->stop && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::lock_guard<std::mutex> lock(flood->mutex);
        if (flood->port != 0 && !flood->stop) fake.SendTo(flood->firstAnswer, "127.0.0.1", flood->port);
      }
    });
    RunOptions options;
    options.started = [](pid_t pid) {
      // A run still waiting after 30 s waits for ever: ended by SIGKILL.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      siginfo_t info = {};
      while (std::chrono::steady_clock::now() < until) {
        info.si_pid = 0;
        if (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      ::kill(pid, SIGKILL);
    };
    KelnetRun run = RunProgram(KELNET_BINARY, {c.read ? "-R" : "-W", "local.bin", "abcd", fake.Address()},
                               dir.path(), fake.Address(), options);
    flood->stop = true;
    flooder.join();
    EXPECT_EQ(run.status, 0) << c.read;
    EXPECT_TRUE((c.read ? ReadFile(dir.File("local.bin")) : files->written) == content) << c.read;
    EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kOk) << c.read;
  }
}

TEST(UserFileRead, EmptyServedFileLeavesAnEmptyLocalFile) {
  TempDir dir;
  auto files = NewFiles(dir);
  FakeController fake(117, FileKelbox(files));
  for (bool existing : {false, true}) {
    if (existing) WriteFile(dir.File("local.bin"), "old content");
    KelnetRun run = RunKelnet({"-R", "local.bin", "empty", fake.Address()}, dir.path(), fake.Address());
    EXPECT_EQ(run.stdoutText, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(FileExists(dir.File("local.bin")));
    EXPECT_EQ(ReadFile(dir.File("local.bin")), "");
    EXPECT_EQ(Listing(dir), std::vector<std::string>{"local.bin"});
  }
}

TEST(UserFileRead, BadBlockLengths) {
  // L above 1024, and L beyond the datagram that carries it.
  Bytes tooLong = HexBytes("C0 14 00 02 04 4C 00 00");
  tooLong.resize(1032, 0x55);
  for (const Bytes& block : {tooLong, HexBytes("C0 14 00 02 00 64 00 00 41 42 43 44")}) {
    TempDir dir;
    auto files = NewFiles(dir);
    FakeController fake(118, Intercept(files, 0x40140001u, {Reply(block)}));
    WriteFile(dir.File("local.bin"), "old content");
    KelnetRun run = RunKelnet({"-R", "local.bin", "abcd", fake.Address()}, dir.path(), fake.Address());
    EXPECT_EQ(run.stdoutText, "Es wurde eine falsche Laengenangabe empfangen.\n");
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kError);
    EXPECT_EQ(ReadFile(dir.File("local.bin")), "old content");
    EXPECT_EQ(Listing(dir), std::vector<std::string>{"local.bin"});
  }
}

TEST(UserFileRead, EndingsBeforeCompletion) {
  const std::string sync =
      "Kelbox ADDR befindet sich in der Zeitsynchronisierungsphase. Dies kann einige Minuten dauern.\n";
  struct Case {
    uint32_t intercepted;
    std::vector<Reply> replies;
    std::string output;
    int status;
    size_t datagrams;
  } cases[] = {
    {0x40140000u, {{HexBytes("C0 14 00 01")}}, "Die Datei abcd kann nicht zum Lesen geoeffnet werden.\n", 0, 2},
    {0x40140000u, {{HexBytes("C0 17 00 00")}}, sync, 0, 2},
    // Once the file is open, the same answer stops a transfer: a failure.
    {0x40140001u, {{HexBytes("C0 17 00 00")}}, sync, 255, 3},
    // A block is asked for six times, then the transfer gives up.
    {0x40140001u, {{HexBytes("C0 14 10 03")}}, "Die Uebertragung wurde abgebrochen.\n", 255, 2 + 6},
  };
  for (const Case& c : cases) {
    for (bool existing : {true, false}) {
      TempDir dir;
      auto files = NewFiles(dir, "served");
      FakeController fake(119, Intercept(files, c.intercepted, c.replies));
      if (existing) WriteFile(dir.File("local.bin"), "old content");
      KelnetRun run = RunKelnet({"-R", "local.bin", "abcd", fake.Address()}, dir.path(), fake.Address());
      std::string expected = c.output;
      if (size_t at = expected.find("ADDR"); at != std::string::npos) expected.replace(at, 4, fake.Address());
      EXPECT_EQ(run.stdoutText, expected) << c.intercepted;
      EXPECT_EQ(run.status, c.status) << c.intercepted;
      EXPECT_EQ(fake.Received().size(), c.datagrams) << c.intercepted;
      // An existing local file keeps its content; a missing one is created,
      // empty, when it is opened before anything is sent.
      EXPECT_EQ(ReadFile(dir.File("local.bin")), existing ? "old content" : "") << c.intercepted;
      EXPECT_EQ(Listing(dir), std::vector<std::string>{"local.bin"}) << c.intercepted;
    }
  }
}

TEST(UserFileRead, SilentControllerKeepsTheLocalFile) {
  FakeController fake(120, Silent());
  TempDir dir;
  WriteFile(dir.File("local.bin"), "old content");
  KelnetRun run = RunKelnet({"-R", "local.bin", "abcd", fake.Address()}, dir.path(), fake.Address());
  EXPECT_EQ(run.stdoutText, "Kelbox " + fake.Address() + " wurde nicht gefunden.\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadFile(dir.File("local.bin")), "old content");
  EXPECT_EQ(Listing(dir), std::vector<std::string>{"local.bin"});
}

TEST(UserFileRead, LocalFileThatCannotBeCreated) {
  FakeController fake(121, Silent());
  TempDir dir;
  KelnetRun run = RunKelnet({"-R", "nodir/local.bin", "abcd", fake.Address()}, dir.path(), fake.Address());
  EXPECT_EQ(run.stdoutText, "Fehler beim Oeffnen von nodir/local.bin!\n");
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kError);
  EXPECT_TRUE(fake.Received().empty());
}

// Local names -R cannot open for writing: the message names the file as
// given, and the Kelbox is asked for nothing (it would serve the file if it
// were).
TEST(UserFileRead, LocalNamesThatCannotBeWritten) {
  TempDir dir;
  auto files = NewFiles(dir, "served");
  FakeController fake(122, FileKelbox(files));
  std::filesystem::create_directory(dir.File("sub"));
  WriteFile(dir.File("plain.bin"), "old content");
  std::filesystem::create_directory_symlink("sub", dir.File("dirlink"));
  std::filesystem::create_symlink("loop", dir.File("loop"));
  std::filesystem::create_symlink("nodir/target.bin", dir.File("dangling"));
  const std::vector<std::string> before = Listing(dir);
  for (const char* local : {"sub", "sub/", "dirlink", ".", "", "nodir/local.bin", "plain.bin/local.bin", "loop",
                            "dangling"}) {
    KelnetRun run = RunKelnet({"-R", local, "abcd", fake.Address()}, dir.path(), fake.Address());
    EXPECT_EQ(run.stdoutText, std::string("Fehler beim Oeffnen von ") + local + "!\n") << local;
    EXPECT_EQ(run.status, 255) << local;
    EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kError) << local;
    EXPECT_EQ(Listing(dir), before) << local;
    EXPECT_TRUE(Listing(dir.File("sub")).empty()) << local;
  }
  EXPECT_EQ(ReadFile(dir.File("plain.bin")), "old content");
  EXPECT_TRUE(fake.Received().empty());
}

// An ordinary user: a folder and a file that user may not write, and a
// missing folder, are refused before anything is sent; a writable file in a
// folder the user may not write is written in place.
TEST(UserFileRead, ReadOnlyLocalPlaces) {
  const OrdinaryUser user;
  TempDir dir("/tmp");
  ::chmod(dir.path().c_str(), 0777);  // the user writes the status file here
  const std::string content = Pattern(1500);
  auto files = NewFiles(dir, content);
  FakeController fake(123, FileKelbox(files));
  std::filesystem::create_directory(dir.File("locked"));
  WriteFile(dir.File("locked/local.bin"), "old content");
  WriteFile(dir.File("readonly.bin"), "old content");
  ::chmod(dir.File("locked/local.bin").c_str(), 0666);
  ::chmod(dir.File("readonly.bin").c_str(), 0444);
  ::chmod(dir.File("locked").c_str(), 0555);
  for (const char* local : {"locked/new.bin", "readonly.bin", "nodir/local.bin"}) {
    KelnetRun run = user.Run({"-R", local, "abcd", fake.Address()}, dir.path(), fake.Address());
    EXPECT_EQ(run.stdoutText, std::string("Fehler beim Oeffnen von ") + local + "!\n") << local;
    EXPECT_EQ(run.status, 255) << local;
    EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kError) << local;
  }
  EXPECT_TRUE(fake.Received().empty());
  EXPECT_EQ(ReadFile(dir.File("readonly.bin")), "old content");
  EXPECT_EQ(Listing(dir.File("locked")), std::vector<std::string>{"local.bin"});

  KelnetRun run = user.Run({"-R", "locked/local.bin", "abcd", fake.Address()}, dir.path(), fake.Address());
  EXPECT_EQ(run.stdoutText, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kOk);
  EXPECT_TRUE(ReadFile(dir.File("locked/local.bin")) == content);
  EXPECT_EQ(Listing(dir.File("locked")), std::vector<std::string>{"local.bin"});
  ::chmod(dir.File("locked").c_str(), 0755);
}

// A symbolic link stays a link: the transfer writes the file it names,
// which keeps its permissions; a link that names no file yet creates it.
TEST(UserFileRead, WritesThroughSymbolicLinks) {
  const std::string content = Pattern(1500);
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, std::string>> links;  // link, what it names ("ABS/" the directory)
    std::string target;                                      // the file written, in the directory
    bool existing;
  } cases[] = {
    {"relative", {{"local.bin", "data/target.bin"}}, "data/target.bin", true},
    {"absolute", {{"local.bin", "ABS/data/target.bin"}}, "data/target.bin", true},
    {"relative in a directory", {{"data/local.bin", "target.bin"}}, "data/target.bin", true},
    {"chain", {{"local.bin", "data/second"}, {"data/second", "../data/target.bin"}}, "data/target.bin", true},
    {"dangling", {{"local.bin", "data/target.bin"}}, "data/target.bin", false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    auto files = NewFiles(dir, content);
    FakeController fake(124, FileKelbox(files));
    std::filesystem::create_directory(dir.File("data"));
    if (c.existing) {
      WriteFile(dir.File(c.target), "old content");
      ::chmod(dir.File(c.target).c_str(), 0640);
    }
    for (const auto& [link, named] : c.links) {
      std::string name = named.rfind("ABS/", 0) == 0 ? dir.File(named.substr(4)) : named;
      std::filesystem::create_symlink(name, dir.File(link));
    }
    const std::string local = c.links[0].first;
    KelnetRun run = RunKelnet({"-R", local, "abcd", fake.Address()}, dir.path(), fake.Address());
    EXPECT_EQ(run.stdoutText, "") << c.label;
    EXPECT_EQ(run.status, 0) << c.label;
    EXPECT_EQ(ReadFile(dir.File(c.target)), content) << c.label;
    for (const auto& [link, named] : c.links) {
      EXPECT_TRUE(std::filesystem::is_symlink(dir.File(link))) << c.label << " " << link;
    }
    struct stat status;
    ASSERT_EQ(::stat(dir.File(c.target).c_str(), &status), 0) << c.label;
    if (c.existing) {
      EXPECT_EQ(status.st_mode & 0777, 0640u) << c.label;
    }
    // No temporary file left anywhere.
    size_t names = Listing(dir).size() + Listing(dir.File("data")).size();
    EXPECT_EQ(names, 1u + c.links.size() + 1u) << c.label;  // data/, the links, the target
  }
}

// The file is written in place: its other hard links show the new content,
// and its owner and permissions stay, whether it grows or shrinks.
TEST(UserFileRead, WritesTheFileInPlace) {
  for (const std::string& content : {Pattern(2500), std::string("new")}) {
    TempDir dir;
    auto files = NewFiles(dir, content);
    FakeController fake(128, FileKelbox(files));
    const std::string local = dir.File("local.bin");
    WriteFile(local, "old content of some length");
    std::filesystem::create_hard_link(local, dir.File("second.bin"));
    ::chmod(local.c_str(), 0640);
    // Root gives the file to another owner, whom a replaced file would lose.
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(local.c_str(), 65534, 65534), 0);
    }
    struct stat before;
    ASSERT_EQ(::stat(local.c_str(), &before), 0);
    KelnetRun run = RunKelnet({"-R", "local.bin", "abcd", fake.Address()}, dir.path(), fake.Address());
    EXPECT_EQ(run.stdoutText, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(ReadFile(local) == content) << content.size();
    EXPECT_TRUE(ReadFile(dir.File("second.bin")) == content) << content.size();
    struct stat after;
    ASSERT_EQ(::stat(local.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"local.bin", "second.bin"}));
  }
}

// The caller's own descriptors, named /dev/stdout or /dev/fd/N, are written
// when they are pipes: the bytes arrive whole and in order.
TEST(UserFileRead, WritesIntoTheCallersPipes) {
  const std::string content = Pattern(100000);  // more than a pipe holds at once
  struct Case {
    const char* local;
    int descriptor;
  } cases[] = {{"/dev/stdout", 1}, {"/dev/fd/3", 3}, {"/dev/fd/9", 9}};
  for (const Case& c : cases) {
    TempDir dir;
    auto files = NewFiles(dir, content);
    FakeController fake(129, FileKelbox(files));
    RunOptions options;
    options.pipeDescriptor = c.descriptor;
    KelnetRun run =
        RunProgram(KELNET_BINARY, {"-R", c.local, "abcd", fake.Address()}, dir.path(), fake.Address(), options);
    EXPECT_EQ(run.stdoutText, "") << c.local;
    EXPECT_EQ(run.status, 0) << c.local;
    EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kOk) << c.local;
    EXPECT_EQ(run.pipeText.size(), content.size()) << c.local;
    EXPECT_TRUE(run.pipeText == content) << c.local;
    EXPECT_TRUE(Listing(dir).empty()) << c.local;
  }
}

// A transfer that ends before the Kelbox has sent the end of its file, by a
// give-up, a bad block length, a busy Kelbox or a signal while kelnet waits
// (SIGKILL, or SIGXFSZ or SIGPIPE sent from outside, which act as they would
// elsewhere),
// leaves an existing file as it was, a new name empty, and nothing beside it.
TEST(UserFileRead, StoppedTransfersKeepTheOldFile) {
  Bytes tooLong = HexBytes("C0 14 20 02 04 4C 00 00");
  tooLong.resize(1032, 0x55);
  const std::string busy =
      "Kelbox ADDR ist mit der Berechnung von Sonnendaten ausgelastet. Dies kann einige Minuten dauern.\n";
  struct Case {
    const char* label;
    std::vector<Reply> replies;  // to every request for the third block
    std::string output;
    int status;
  } cases[] = {
    {"give-up", {Reply(HexBytes("C0 14 10 03"))}, "Die Uebertragung wurde abgebrochen.\n", 255},
    {"bad length", {Reply(tooLong)}, "Es wurde eine falsche Laengenangabe empfangen.\n", 255},
    {"busy", {Reply(HexBytes("C0 0D 00 00"))}, busy, 255},
    {"time synchronisation", {Reply(HexBytes("C0 17 00 00"))},
     "Kelbox ADDR befindet sich in der Zeitsynchronisierungsphase. Dies kann einige Minuten dauern.\n", 255},
    // Ended by the signal, sent from outside: no replies, status 1000 + it.
    {"killed", {}, "", 1000 + SIGKILL},
    {"file-size signal", {}, "", 1000 + SIGXFSZ},
    {"pipe signal", {}, "", 1000 + SIGPIPE},
  };
  for (const Case& c : cases) {
    for (bool existing : {true, false}) {
      TempDir dir;
      auto files = NewFiles(dir, Pattern(5000));
      auto stalled = std::make_shared<std::promise<void>>();
      auto signalled = std::make_shared<std::atomic<bool>>(false);
      Script base = FileKelbox(files);
      FakeController fake(130, [base, &c, stalled, signalled](const Datagram& d, size_t index) {
        if (WordOf(d.bytes) != 0x40142001u) return base(d, index);
        if (!signalled->exchange(true)) stalled->set_value();
        return c.replies;
      });
      if (existing) WriteFile(dir.File("local.bin"), "old content");
      RunOptions options;
      options.prefix = {"/usr/bin/prlimit", "--core=0"};
      if (c.replies.empty()) {
        options.started = [stalled, signal = c.status - 1000](pid_t pid) {
          EXPECT_EQ(stalled->get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
          ::kill(pid, signal);
        };
      }
      KelnetRun run = RunProgram(KELNET_BINARY, {"-R", "local.bin", "abcd", fake.Address()}, dir.path(),
                                 fake.Address(), options);
      std::string expected = c.output;
      if (size_t at = expected.find("ADDR"); at != std::string::npos) expected.replace(at, 4, fake.Address());
      EXPECT_EQ(run.stdoutText, expected) << c.label;
      EXPECT_EQ(run.status, c.status) << c.label;
      EXPECT_GE(fake.Received().size(), 5u) << c.label;  // two blocks were served
      EXPECT_EQ(ReadFile(dir.File("local.bin")), existing ? "old content" : "") << c.label;
      EXPECT_EQ(Listing(dir), std::vector<std::string>{"local.bin"}) << c.label;
    }
  }
}

// A named pipe with a reader gets the content and stays a pipe.
TEST(UserFileRead, PipeIsWrittenDirectly) {
  TempDir dir;
  const std::string content = Pattern(2500);
  auto files = NewFiles(dir, content);
  FakeController fake(126, FileKelbox(files));
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0644), 0);
  // The reading end is open before kelnet runs, so its open does not wait.
  int reader = ::open(dir.File("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  KelnetRun run = RunKelnet({"-R", "pipe", "abcd", fake.Address()}, dir.path(), fake.Address());
  EXPECT_EQ(run.stdoutText, "");
  EXPECT_EQ(run.status, 0);
  std::string received;
  char buffer[4096];
  for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) received.append(buffer, size_t(n));
  ::close(reader);
  EXPECT_EQ(received, content);
  struct stat status;
  ASSERT_EQ(::lstat(dir.File("pipe").c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  EXPECT_EQ(Listing(dir), std::vector<std::string>{"pipe"});
}

// A device that refuses the data (a full disk) is reported like a file that
// cannot be opened.
TEST(UserFileRead, LocalWriteFailure) {
  TempDir dir;
  const std::string full = dir.File("full");
  // The full device (1, 7), made in the test directory so nothing outside it is touched.
  if (::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
    GTEST_SKIP() << "no right to make a device node";
  }
  int probe = ::open(full.c_str(), O_WRONLY);
  if (probe < 0) {
    GTEST_SKIP() << "device nodes cannot be opened here";
  }
  ::close(probe);
  auto files = NewFiles(dir, Pattern(2500));
  FakeController fake(127, FileKelbox(files));
  KelnetRun run = RunKelnet({"-R", "full", "abcd", fake.Address()}, dir.path(), fake.Address());
  EXPECT_EQ(run.stdoutText, "Fehler beim Oeffnen von full!\n");
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kError);
  struct stat status;
  ASSERT_EQ(::lstat(full.c_str(), &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
  EXPECT_EQ(Listing(dir), std::vector<std::string>{"full"});
}

}  // namespace
