// Runs of the real kelnet against the fake controller: usage, status file,
// local port, sender filter and the restart and scene commands.
//
// Loopback addresses used here: 127.0.0.2 to 127.0.0.29 (one per test).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "fake_controller.h"

using namespace kelnet_test;

namespace {

// What kelnet.out holds after a successful and after a failed run.
const std::string kOk = "Uebertragung Ok";
const std::string kError = "Uebertragungsfehler";

// Read from the test data at each call; this is the reference for every usage check here.
std::string UsageText() { return ReadFile(KELNET_TEST_DATA "/usage.txt"); }

// Each argument list fits no command: an unknown option, options short of their words, surplus
// words, an address of 255 characters, and 30 words. Each one must give the usage text, status 255
// and the failure line, and must send nothing.
TEST(KelnetRun, UsageTextForEveryCommandLineThatFitsNothing) {
  FakeController fake(3, Silent());
  const std::string a = fake.Address();
  std::vector<std::string> tooMany{"-h", a};
  // Pads the two real words with "x" up to 30 words.
  tooMany.resize(30, "x");
  std::vector<std::vector<std::string>> cases = {
    {},
    {"-x", a},
    {"-h"},
    {"-i"},
    {"-s", a},
    {"-h", a, "1", "2"},
    {"-h", a, "-D"},
    {"-h", std::string(255, '1')},
    tooMany,
  };
  for (const std::vector<std::string>& args : cases) {
    // A new folder per case, so a kelnet.out from an earlier case cannot satisfy the check.
    TempDir dir;
    KelnetRun run = RunKelnet(args, dir.path(), a);
    EXPECT_EQ(run.stdoutText, UsageText()) << args.size();
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kError);
  }
  // Received returns what the fake got over all cases, so an empty result shows that none of them
  // sent a datagram.
  EXPECT_TRUE(fake.Received().empty());
}

TEST(KelnetRun, StatusFileGoesToTheDirectoryOfMinusD) {
  FakeController fake(4, AnswerEach({{HexBytes("80 09 00 00")}}));
  const std::string a = fake.Address();
  // -D works both before and after the command.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-D", "d", "-h", a}, std::vector<std::string>{"-h", a, "-D", "d"}}) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("d"));
    KelnetRun run = RunKelnet(args, dir.path(), a);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.stdoutText, "");
    EXPECT_EQ(ReadFile(dir.File("d/kelnet.out")), kOk);
    // With -D, nothing is written to the working folder.
    EXPECT_FALSE(FileExists(dir.File("kelnet.out")));
  }
  std::vector<Datagram> received = fake.Received();
  // One restart request per run, and there were two runs.
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(ToHex(received[0].bytes), "00 09 00 00");
  EXPECT_EQ(ToHex(received[1].bytes), "00 09 00 00");
}

// An address word that does not convert ends with status 255 and the failure line, but with no
// message on standard output, and nothing is sent.
TEST(KelnetRun, AddressThatDoesNotConvertEndsSilently) {
  FakeController fake(5, Silent());
  TempDir dir;
  KelnetRun run = RunKelnet({"-h", "127.0.0.x"}, dir.path(), fake.Address());
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.stdoutText, "");
  EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kError);
  EXPECT_TRUE(fake.Received().empty());
}

// Every command, the usage text and those without a network included, ends
// at once, and standard error names the variable.
TEST(KelnetRun, UnusableBroadcastOverrideEndsBeforeSending) {
  // Three unusable override values are tried against a network command, -p, the usage text and -T
  // of an empty file.
  FakeController fake(13, Silent());
  for (const char* bad : {"bogus", "", "127.0.0.x"}) {
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"-h", fake.Address()}, {"-p"}, {}, {"-T", "/dev/null"}}) {
      TempDir dir;
      RunOptions options;
      options.pipeDescriptor = 2;
      // The fourth argument supplies KELNET_BROADCAST_ADDRESS, here the bad value; pipeDescriptor
      // 2 captures standard error into pipeText.
      KelnetRun run = RunProgram(KELNET_BINARY, words, dir.path(), bad, options);
      EXPECT_EQ(run.status, 255) << bad;
      EXPECT_EQ(run.stdoutText, "") << bad;
      EXPECT_EQ(run.pipeText, "KELNET_BROADCAST_ADDRESS ist keine IPv4-Adresse: " + std::string(bad) + "\n") << bad;
      EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kError) << bad;
    }
  }
  EXPECT_TRUE(fake.Received().empty());
}

TEST(KelnetRun, RestartAndSceneReplies) {
  const std::string busy =
      "Kelbox 127.2 ist mit der Berechnung von Sonnendaten ausgelastet. Dies kann einige Minuten dauern.\n";
  const std::string sync =
      "Kelbox 127.2 befindet sich in der Zeitsynchronisierungsphase. Dies kann einige Minuten dauern.\n";
  struct Case {
    const char* command;
    const char* reply;
    std::string output;
  } cases[] = {
    {"-h", "80 09 00 00", ""},
    {"-h", "C0 0D 00 00", busy},
    {"-h", "C0 17 00 00", sync},
    {"-h", "80 09 00 00 00", "Kelbox 127.2 konnte nicht neu gestartet werden.\n"},
    {"-h", "80 0A 00 00", "Kelbox 127.2 konnte nicht neu gestartet werden.\n"},
    {"-a", "80 0A 00 00", ""},
    {"-a", "C0 0D 00 00", busy},
    {"-a", "C0 17 00 00", sync},
    {"-a", "80 09 00 00", "Kelbox 127.2 wurde nicht gefunden.\n"},
    {"-a", "C0 0D 00 00 00", "Kelbox 127.2 wurde nicht gefunden.\n"},
  };
  for (const Case& c : cases) {
    FakeController fake(2, AnswerEach({{HexBytes(c.reply)}}));
    TempDir dir;
    KelnetRun run = RunKelnet({c.command, "127.2"}, dir.path(), fake.Address());
    EXPECT_EQ(run.stdoutText, c.output) << c.command << " " << c.reply;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kOk);
    std::vector<Datagram> received = fake.Received();
    ASSERT_EQ(received.size(), 1u);
    // The request is the expected reply's word without its top bit: 00 09 for -h, 00 0a for -a.
    EXPECT_EQ(ToHex(received[0].bytes), std::string(c.command) == "-h" ? "00 09 00 00" : "00 0a 00 00");
  }
}

// 70000 does not fit 16 bits and is cut: 70000 - 65536 = 4464.
TEST(KelnetRun, LocalPortIsCutToSixteenBits) {
  FakeController fake(7, AnswerEach({{HexBytes("80 09 00 00")}}));
  TempDir dir;
  KelnetRun run = RunKelnet({"-h", fake.Address(), "70000"}, dir.path(), fake.Address());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.stdoutText, "");
  std::vector<Datagram> received = fake.Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].fromPort, 4464);
}

TEST(KelnetRun, LocalPortInUseIsReportedAndRecorded) {
  FakeController fake(8, AnswerEach({{HexBytes("80 09 00 00")}}));
  // Binds a UDP socket to an ephemeral port and keeps it open, so kelnet's bind to the same port
  // fails.
  int holder = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
  socklen_t size = sizeof local;
  // Reads back the port number the system chose.
  getsockname(holder, reinterpret_cast<sockaddr*>(&local), &size);
  const std::string port = std::to_string(ntohs(local.sin_port));

  TempDir dir;
  WriteFile(dir.File("kelnet.out"), kOk);  // a stale outcome must not survive
  KelnetRun run = RunKelnet({"-h", fake.Address(), port}, dir.path(), fake.Address());
  // Closed only after the run, so the port stays taken throughout.
  close(holder);
  EXPECT_EQ(run.stdoutText, "Der lokale Port " + port + " konnte nicht vorgegeben werden!\n");
  // Kelnet exits with the negated errno as a byte: on Linux EADDRINUSE is 98, giving 158.
  EXPECT_EQ(run.status, (256 - EADDRINUSE) & 0xFF);
  EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kError);
  EXPECT_TRUE(fake.Received().empty());
}

TEST(KelnetRun, ReplyFromAnotherAddressIsDropped) {
  // The only answer comes from 127.0.0.109: the run ends at its time-out.
  FakeController fake(9, AnswerEach({{HexBytes("80 0A 00 00"), 0, "127.0.0.109"}}));
  TempDir dir;
  KelnetRun run = RunKelnet({"-a", fake.Address()}, dir.path(), fake.Address());
  // Not finding the Kelbox still counts as a successful -a run: status 0 and the success line.
  EXPECT_EQ(run.stdoutText, "Kelbox 127.0.0.9 wurde nicht gefunden.\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kOk);
}

TEST(KelnetRun, ReplyAfterAForeignDatagramIsTaken) {
  FakeController fake(10, AnswerEach({{HexBytes("C0 17 00 00"), 0, "127.0.0.110"},
                                      {HexBytes("80 0A 00 00")}}));
  TempDir dir;
  KelnetRun run = RunKelnet({"-a", fake.Address()}, dir.path(), fake.Address());
  EXPECT_EQ(run.stdoutText, "");
  EXPECT_EQ(run.status, 0);
}

TEST(KelnetRun, ForeignDatagramsDoNotExtendTheTimeOut) {
  // A foreign host keeps sending until kelnet's socket is gone (a connected
  // UDP socket then reports the refusal) or for at most 60 seconds.
  std::atomic<bool> stoppedByRefusal{false};
  Script stream = [&stoppedByRefusal](const Datagram& request, size_t) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.111", &from.sin_addr);
    bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(request.fromPort);
    inet_pton(AF_INET, request.fromAddress.c_str(), &to.sin_addr);
    connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
    const uint8_t word[4] = {0x80, 0x0A, 0x00, 0x00};
    for (int i = 0; i < 300; ++i) {
      // On a connected UDP socket, ECONNREFUSED follows an ICMP port-unreachable, i.e. kelnet's
      // port has closed.
      if (send(fd, word, sizeof word, 0) < 0 && errno == ECONNREFUSED) {
        stoppedByRefusal = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    close(fd);
    return std::vector<Reply>{};
  };
  FakeController fake(11, stream);
  TempDir dir;
  KelnetRun run = RunKelnet({"-a", fake.Address()}, dir.path(), fake.Address());
  // Kelnet times out despite the steady stream, so foreign datagrams neither count as the reply
  // nor restart its wait.
  EXPECT_EQ(run.stdoutText, "Kelbox 127.0.0.11 wurde nicht gefunden.\n");
  EXPECT_EQ(run.status, 0);
  fake.Received();
  // True only if kelnet's socket closed before the 300 sends ran out.
  EXPECT_TRUE(stoppedByRefusal);
}

TEST(KelnetRun, DatagramLongerThanTheBufferMatchesNoReply) {
  // Starts with the right reply word but is 1500 bytes, longer than kelnet's receive buffer, so it
  // must not be taken as the reply.
  Bytes oversized = HexBytes("80 0A 00 00");
  oversized.resize(1500, 0xAB);
  Bytes exact = HexBytes("80 0A 00 00");
  // 1408 bytes, the buffer size, with the right word: received whole but still not a 4-byte reply.
  exact.resize(1408, 0);
  // index counts datagrams over the fake's life. Only the first request overall gets the oversized
  // reply; every later one, the second run's included, gets the exact-size one.
  FakeController fake(12, [&](const Datagram&, size_t index) {
    return std::vector<Reply>{{index == 0 ? oversized : exact}};
  });
  TempDir dir;
  KelnetRun run = RunKelnet({"-a", fake.Address()}, dir.path(), fake.Address());
  EXPECT_EQ(run.stdoutText, "Kelbox 127.0.0.12 wurde nicht gefunden.\n");
  EXPECT_EQ(run.status, 0);
  // A datagram of exactly the buffer size is received whole (still not the 4-byte reply).
  run = RunKelnet({"-a", fake.Address()}, dir.path(), fake.Address());
  EXPECT_EQ(run.stdoutText, "Kelbox 127.0.0.12 wurde nicht gefunden.\n");
  EXPECT_EQ(run.status, 0);
}

// Hostile answers to the availability check: only a whole reply counts, and
// a second copy of it changes nothing.
TEST(KelnetRun, TruncatedGarbageAndDuplicatedReplies) {
  // Each case lists the datagrams sent in answer to the first request only.
  const struct {
    const char* what;
    std::vector<Bytes> replies;
    const char* stdoutText;
  } cases[] = {
      {"empty", {Bytes{}}, "Kelbox 127.0.0.20 wurde nicht gefunden.\n"},
      {"truncated", {HexBytes("80 0A")}, "Kelbox 127.0.0.20 wurde nicht gefunden.\n"},
      {"garbage", {HexBytes("FF 13 37 00 42 42 42")}, "Kelbox 127.0.0.20 wurde nicht gefunden.\n"},
      {"duplicated", {HexBytes("80 0A 00 00"), HexBytes("80 0A 00 00")}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeController fake(20, [&](const Datagram&, size_t index) {
      std::vector<Reply> out;
      // Later datagrams get no answer.
      if (index == 0)
        for (const Bytes& bytes : c.replies) out.emplace_back(bytes);
      return out;
    });
    TempDir dir;
    KelnetRun run = RunKelnet({"-a", fake.Address()}, dir.path(), fake.Address());
    EXPECT_EQ(run.stdoutText, c.stdoutText);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kOk);
  }
}

}  // namespace
