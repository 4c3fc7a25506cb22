// The frame's decoders: command line, -D, destination and recognition.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "command_table.h"
#include "kelnet.h"

using namespace NKelnet;

namespace {

// The state lives on the heap, so moving a Parsed out of Parse moves only the pointer and the
// state keeps its address.
struct Parsed {
  std::unique_ptr<SRunState> state = std::make_unique<SRunState>();
  EParseResult result = eParseOk;
};

// argv[0] is always "kelnet", so a test's words start at index 1. The other entries point into the
// strings of words, and argv itself ends with this call.
Parsed Parse(const std::vector<std::string>& words) {
  std::vector<const char*> argv{"kelnet"};
  for (const std::string& word : words) argv.push_back(word.c_str());
  Parsed parsed;
  // -1 marks that no socket is open. Only the broadcast test opens one, through OpenSocket, and it
  // closes it with CloseSocket.
  parsed.state->socket = -1;
  parsed.result = ParseCommandLine(*parsed.state, int(argv.size()), argv.data());
  return parsed;
}

// Index 0 is the program name, so argumentCount - 1 words are copied. This is why the checks below
// expect remaining.size() + 1 as the count.
std::vector<std::string> Words(const SRunState& state) {
  std::vector<std::string> words;
  for (int i = 1; i < state.argumentCount; ++i) words.push_back(state.arguments[i]);
  return words;
}

// For example, {"-D", "/tmp/x", "-p"} leaves {"-p"} and the path "/tmp/x/kelnet.out". Without -D,
// the default folder "./" gives ".//kelnet.out".
TEST(CommandLine, TakesOutTheStatusDirectoryAnywhere) {
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> remaining;
    std::string path;
  } cases[] = {
    {{"-h", "10.0.0.7"}, {"-h", "10.0.0.7"}, ".//kelnet.out"},
    {{"-D", "/tmp/x", "-p"}, {"-p"}, "/tmp/x/kelnet.out"},
    {{"-p", "-D", "/tmp/x"}, {"-p"}, "/tmp/x/kelnet.out"},
    {{"-s1", "2013:01:02", "-D", "d", "03:04:05", "-1", "192.168.1.5"},
     {"-s1", "2013:01:02", "03:04:05", "-1", "192.168.1.5"}, "d/kelnet.out"},
    {{"-s1", "2013:01:02", "03:04:05", "-1", "192.168.1.5"},
     {"-s1", "2013:01:02", "03:04:05", "-1", "192.168.1.5"}, ".//kelnet.out"},
    // Only the first -D is an option; a second one stays a word.
    {{"-D", "a", "-D", "b", "-h"}, {"-D", "b", "-h"}, "a/kelnet.out"},
    // An empty folder (an unset variable) is the current one, not "/".
    {{"-D", "", "-h", "10.0.0.7"}, {"-h", "10.0.0.7"}, ".//kelnet.out"},
    {{"-D", "/", "-h", "10.0.0.7"}, {"-h", "10.0.0.7"}, "//kelnet.out"},
  };
  // Each row checks the result, the words left over, their count and the status path built from
  // the folder.
  for (const Case& c : cases) {
    Parsed parsed = Parse(c.words);
    EXPECT_EQ(parsed.result, eParseOk);
    EXPECT_EQ(Words(*parsed.state), c.remaining);
    EXPECT_EQ(parsed.state->argumentCount, int(c.remaining.size()) + 1);
    // stPathFileKelnet is compared as C text, so only the bytes up to its terminating zero count.
    EXPECT_STREQ(parsed.state->stPathFileKelnet, c.path.c_str());
  }
}

// argv[0] counts toward the limit, so 29 words make 30 entries and are accepted, while 30 words
// make 31 and are refused. A word of 254 characters fits, and 255 is refused. A trailing -D with
// no folder is also refused, and the default path stays in place.
TEST(CommandLine, RefusesWhatDoesNotFitInsteadOfCutting) {
  std::vector<std::string> thirty(29, "x");
  std::vector<std::string> thirtyOne(30, "x");
  EXPECT_EQ(Parse(thirty).result, eParseOk);
  EXPECT_EQ(Parse(thirtyOne).result, eParseUsage);
  EXPECT_EQ(Parse({"-s0", std::string(254, 'z'), "10.0.0.7"}).result, eParseOk);
  EXPECT_EQ(Parse({"-s0", std::string(255, 'z'), "10.0.0.7"}).result, eParseUsage);
  Parsed missing = Parse({"-h", "10.0.0.7", "-D"});
  EXPECT_EQ(missing.result, eParseUsage);
  EXPECT_STREQ(missing.state->stPathFileKelnet, ".//kelnet.out");
}

// The 905-character folder is kept whole. A folder of PATH_MAX + 20 characters still parses as
// eParseOk but leaves the path empty.
TEST(CommandLine, LongStatusDirectoryIsKept) {
  std::string directory = "/tmp/" + std::string(900, 'd');
  Parsed parsed = Parse({"-D", directory, "-h", "10.0.0.7"});
  EXPECT_EQ(parsed.result, eParseOk);
  EXPECT_EQ(std::string(parsed.state->stPathFileKelnet), directory + "/kelnet.out");
  // Longer than any path the system opens: no status file rather than a wrong one.
  Parsed tooLong = Parse({"-D", std::string(PATH_MAX + 20, 'd'), "-h", "10.0.0.7"});
  EXPECT_EQ(tooLong.result, eParseOk);
  EXPECT_STREQ(tooLong.state->stPathFileKelnet, "");
}

// FindCommand matches a row by its prefix, so "-hxyz" finds "-h" and "-s0x" finds "-s0".
// IsRecognised also checks how many words follow. "-h" alone, or "-h" with three more words, finds
// the row but is not recognised. "-s3", "-z5" and an empty command line find no row.
TEST(CommandLine, RecognisesCommandWordsByTheirPrefix) {
  struct Case {
    std::vector<std::string> words;
    const char* row;  // nullptr: no row
    bool recognised;
  } cases[] = {
    {{"-h", "10.0.0.7"}, "-h", true},
    {{"-hxyz", "10.0.0.7", "12"}, "-h", true},
    {{"-h"}, "-h", false},
    {{"-h", "10.0.0.7", "1", "2"}, "-h", false},
    {{"-a", "10.0.0.7"}, "-a", true},
    {{"-s"}, nullptr, false},
    {{"-s3", "x", "10.0.0.7"}, nullptr, false},
    {{"-s0x", "CET", "10.0.0.7"}, "-s0", true},
    {{"-z5", "10.0.0.7"}, nullptr, false},
    {{"-pxyz"}, "-p", true},
    {{}, nullptr, false},
  };
  for (const Case& c : cases) {
    Parsed parsed = Parse(c.words);
    const SCommandRow* row = FindCommand(*parsed.state);
    if (c.row == nullptr) {
      EXPECT_EQ(row, nullptr) << c.words.size();
    } else {
      ASSERT_NE(row, nullptr) << c.row;
      EXPECT_STREQ(row->word, c.row);
    }
    EXPECT_EQ(IsRecognised(*parsed.state, row), c.recognised) << (c.words.empty() ? "" : c.words[0]);
  }
}

// INET_ADDRSTRLEN holds the longest dotted IPv4 text plus its zero.
std::string AddressText(const in_addr& address) {
  char text[INET_ADDRSTRLEN];
  inet_ntop(AF_INET, &address, text, sizeof text);
  return text;
}

// The variable is cleared first because another test sets it. Where the address word sits depends
// on the command, and a number after it becomes the local port: 70000 wraps to 70000 - 65536 =
// 4464, and "abc" gives 0. Broadcast commands and unrecognised command lines go to
// 255.255.255.255. "127.2" is expected to become 127.0.0.2.
TEST(Destination, FollowsTheCommandAndTheNumberOfWords) {
  unsetenv("KELNET_BROADCAST_ADDRESS");
  struct Case {
    std::vector<std::string> words;
    std::string address;
    unsigned port;
    bool broadcast;
  } cases[] = {
    {{"-h", "10.0.0.7"}, "10.0.0.7", 0, false},
    {{"-h", "127.2"}, "127.0.0.2", 0, false},
    {{"-i", "10.0.0.7", "70000"}, "10.0.0.7", 4464, false},
    {{"-i", "10.0.0.7", "0"}, "10.0.0.7", 0, false},
    {{"-i", "10.0.0.7", "abc"}, "10.0.0.7", 0, false},
    {{"-c", "prog.bin", "10.0.0.7", "4000"}, "10.0.0.7", 4000, false},
    {{"-v", "5", "01", "10.0.0.8"}, "10.0.0.8", 0, false},
    {{"-R", "a", "b", "10.0.0.8", "9"}, "10.0.0.8", 9, false},
    {{"-s1", "2013:01:02", "03:04:05", "-1", "10.0.0.9"}, "10.0.0.9", 0, false},
    {{"-s1", "2013:01:02", "03:04:05", "-1", "10.0.0.9", "77"}, "10.0.0.9", 77, false},
    {{"-s4", "1.2.3.4", "10.0.0.7"}, "10.0.0.7", 0, false},
    {{"-s4", "1.2.3.4", "5.6.7.8", "10.0.0.7", "99"}, "10.0.0.7", 99, false},
    {{"-p"}, "255.255.255.255", 0, true},
    {{"-p", "77"}, "255.255.255.255", 77, true},
    {{"-pxyz", "78"}, "255.255.255.255", 78, true},
    {{"-r", "79"}, "255.255.255.255", 79, true},
    {{"-n", "dhcp", "80"}, "255.255.255.255", 80, true},
    {{"-n", "10.0.0.2", "255.0.0.0", "10.0.0.1"}, "255.255.255.255", 0, true},
    {{"-n", "10.0.0.2", "255.0.0.0", "10.0.0.1", "81"}, "255.255.255.255", 81, true},
    {{"-h"}, "255.255.255.255", 0, true},
    {{"-h", "10.0.0.7", "1", "2"}, "255.255.255.255", 0, true},
    {{}, "255.255.255.255", 0, true},
  };
  for (const Case& c : cases) {
    Parsed parsed = Parse(c.words);
    // ReadBroadcastOverride runs before SelectDestination in every destination test.
    ASSERT_TRUE(ReadBroadcastOverride(*parsed.state));
    ASSERT_TRUE(SelectDestination(*parsed.state)) << c.address;
    const SRunState& state = *parsed.state;
    EXPECT_EQ(AddressText(state.destination.sin_addr), c.address);
    // The destination port is always 4805, whatever local port the words give.
    EXPECT_EQ(ntohs(state.destination.sin_port), 4805);
    EXPECT_EQ(state.localPort, c.port) << c.address;
    EXPECT_EQ(state.broadcast, c.broadcast) << c.address;
  }
}

// The address "10.0.0.x" does not convert, so SelectDestination returns false.
TEST(Destination, AddressWordThatDoesNotConvertFails) {
  Parsed parsed = Parse({"-q", "5", "10.0.0.x"});
  ASSERT_TRUE(ReadBroadcastOverride(*parsed.state));
  EXPECT_FALSE(SelectDestination(*parsed.state));
}

TEST(Destination, WithoutOverrideBroadcastGoesToAllOnesWithPermission) {
  unsetenv("KELNET_BROADCAST_ADDRESS");
  Parsed parsed = Parse({"-p"});
  ASSERT_TRUE(ReadBroadcastOverride(*parsed.state));
  ASSERT_TRUE(SelectDestination(*parsed.state));
  SRunState& state = *parsed.state;
  EXPECT_EQ(state.destination.sin_addr.s_addr, htonl(INADDR_BROADCAST));
  EXPECT_EQ(ntohs(state.destination.sin_port), 4805);
  ASSERT_TRUE(state.broadcast);
  // The permission is set on a real socket; nothing is sent.
  ASSERT_TRUE(OpenSocket(state));
  ASSERT_TRUE(PermitBroadcast(state));
  int permitted = 0;
  socklen_t size = sizeof permitted;
  // SO_BROADCAST is read back from the kernel, so the check sees the socket's real option and not
  // just a flag in the state.
  ASSERT_EQ(getsockopt(state.socket, SOL_SOCKET, SO_BROADCAST, &permitted, &size), 0);
  EXPECT_NE(permitted, 0);
  CloseSocket(state);
}

// The last argument of setenv, 1, overwrites any earlier value. An empty text, a word and five
// dotted numbers are each refused. The variable is cleared at the end so later tests see no
// override.
TEST(Destination, OverrideReplacesTheBroadcastAddress) {
  setenv("KELNET_BROADCAST_ADDRESS", "127.0.0.77", 1);
  Parsed parsed = Parse({"-r"});
  ASSERT_TRUE(ReadBroadcastOverride(*parsed.state));
  ASSERT_TRUE(SelectDestination(*parsed.state));
  EXPECT_EQ(AddressText(parsed.state->destination.sin_addr), "127.0.0.77");
  EXPECT_TRUE(parsed.state->broadcast);
  for (const char* bad : {"", "bogus", "1.2.3.4.5"}) {
    setenv("KELNET_BROADCAST_ADDRESS", bad, 1);
    EXPECT_FALSE(ReadBroadcastOverride(*parsed.state)) << bad;
  }
  unsetenv("KELNET_BROADCAST_ADDRESS");
}

// 0x80090000 becomes the bytes 80 09 00 00, and 0x01DC becomes 01 DC, most significant byte first.
// Reading the bytes back gives the same values.
TEST(Datagram, WordsAreBigEndian) {
  uint8_t bytes[4];
  PutWord32(bytes, 0x80090000u);
  EXPECT_EQ(bytes[0], 0x80);
  EXPECT_EQ(bytes[1], 0x09);
  EXPECT_EQ(bytes[3], 0x00);
  EXPECT_EQ(GetWord32(bytes), 0x80090000u);
  PutWord16(bytes, 0x01DC);
  EXPECT_EQ(bytes[0], 0x01);
  EXPECT_EQ(bytes[1], 0xDC);
  EXPECT_EQ(GetWord16(bytes), 0x01DC);
}

}  // namespace
