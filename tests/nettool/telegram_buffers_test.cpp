// Telegram buffers against the fake controller (-t, -g, -b, -l) and the
// listing of a telegram file (-T).
//
// Loopback addresses used here: 127.0.0.70 to 127.0.0.79.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fake_controller.h"

using namespace kelnet_test;

namespace {

// Expected content of kelnet.out after a run that ends with status 0; every case with status 0
// below expects it, including runs that print "nicht gefunden" or a busy message.
const std::string kOk = "Uebertragung Ok";
// Expected content of kelnet.out after a run that ends with status 255.
const std::string kError = "Uebertragungsfehler";

// A record with time stamp 2012-04-04 10:39:05, telegram bytes first, first+1, ...
Bytes Record(uint8_t first, uint8_t direction) {
  // 4 time-stamp bytes, 23 telegram bytes, 1 direction byte: 28 bytes per record, so two records
  // and one stray byte make the 57 bytes used below.
  Bytes record = HexBytes("30 C8 A9 C5");
  for (int i = 0; i < 23; ++i) record.push_back(uint8_t(first + i));
  record.push_back(direction);
  return record;
}

// The listing shows a record as incoming for direction 0 and as outgoing for the directions 1, 7
// and 0xFF used here.
std::string RecordLine(uint8_t first, bool outgoing) {
  std::string line = outgoing ? "{Ausgehendes EIB-Telegramm:" : "{Eingehendes EIB-Telegramm:";
  // The direction byte is not printed, so any value serves to get the 23 telegram bytes at offsets
  // 4 to 26.
  const Bytes record = Record(first, 0);
  line += " " + ToHex(Bytes(record.begin() + 4, record.begin() + 27));
  return line + " {2012-04-04 10:39:05}}\n";
}

Bytes Join(std::vector<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// Answers the sequence announcement with announceReply, then the buffer
// requests one by one from bufferReplies (the last one repeated).
Script BufferScript(Bytes announceReply, std::vector<Bytes> bufferReplies) {
  // Datagram 0 is the announcement; datagram i gets reply min(i-1, last). With two replies,
  // datagram 3 gets min(2, 1) = the second. bufferReplies must not be empty, or size() - 1 wraps.
  return [announceReply, bufferReplies](const Datagram&, size_t index) {
    if (index == 0) return std::vector<Reply>{{announceReply}};
    return std::vector<Reply>{{bufferReplies[std::min(index - 1, bufferReplies.size() - 1)]}};
  };
}

// Each case gives the announcement reply, the buffer replies and the expected output and request
// count. The -g reply "00 03 00 00 00 7B" carries the count 123. A reply with a stray byte after
// its record is never taken, and the run prints "nicht gefunden" after six requests.
TEST(TelegramBuffers, FetchesTheBuffers) {
  const Bytes ack = HexBytes("80 13 00 00");
  const std::string notFound = "Kelbox 127.0.0.70 wurde nicht gefunden.\n";
  struct Case {
    const char* command;
    Bytes announceReply;
    std::vector<Bytes> bufferReplies;
    std::string output;
    size_t requests;  // buffer requests after the announcement
  } cases[] = {
    // A reply with sequence number 3 is not taken: the request goes again.
    {"-t", ack,
     {Join({HexBytes("C0 04 30 00"), Record(1, 0)}), Join({HexBytes("C0 04 00 00"), Record(1, 0), Record(0x40, 1)})},
     RecordLine(1, false) + RecordLine(0x40, true), 2},
    {"-g", ack, {Join({HexBytes("C0 04 00 03 00 00 00 7B"), Record(2, 7)})},
     RecordLine(2, true) + "{Anzahl der EIB-Telegramme: 123}\n", 1},
    {"-g", ack, {HexBytes("C0 04 00 00"), Join({HexBytes("C0 04 00 00"), Record(1, 0)}), HexBytes("C0 04 00 01")},
     "Kein EIB-Telegramm vorhanden.\n", 3},
    {"-t", ack, {HexBytes("C0 04 10 04"), HexBytes("C0 04 00 04")}, "Kein EIB-Telegramm vorhanden.\n", 2},
    {"-t", ack, {Join({HexBytes("C0 04 00 00"), Record(1, 0), HexBytes("00")})}, notFound, 6},
    {"-g", ack, {HexBytes("C0 0D 00 00")},
     "Kelbox 127.0.0.70 ist mit der Berechnung von Sonnendaten ausgelastet. Dies kann einige Minuten dauern.\n", 1},
    {"-t", ack, {HexBytes("C0 17 00 00")},
     "Kelbox 127.0.0.70 befindet sich in der Zeitsynchronisierungsphase. Dies kann einige Minuten dauern.\n", 1},
    {"-t", HexBytes("80 13 00 00 00"), {}, notFound, 0},
    {"-g", HexBytes("C0 0D 00 00"), {},
     "Kelbox 127.0.0.70 ist mit der Berechnung von Sonnendaten ausgelastet. Dies kann einige Minuten dauern.\n", 0},
    {"-g", HexBytes("80 13 00 01"), {}, notFound, 0},
  };
  for (const Case& c : cases) {
    // An empty reply list is replaced by one empty reply, which keeps BufferScript's index in
    // range.
    FakeController fake(70, BufferScript(c.announceReply, c.bufferReplies.empty() ? std::vector<Bytes>{Bytes{}}
                                                                                   : c.bufferReplies));
    // A new folder for each case, so a kelnet.out left by the case before is never read.
    TempDir dir;
    KelnetRun run = RunKelnet({c.command, fake.Address()}, dir.path(), fake.Address());
    EXPECT_EQ(run.stdoutText, c.output) << c.command << " " << c.requests;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kOk);
    std::vector<Datagram> received = fake.Received();
    // ASSERT ends the case before received is indexed when the count differs.
    ASSERT_EQ(received.size(), 1 + c.requests) << c.command;
    EXPECT_EQ(ToHex(received[0].bytes), "00 13 00 00");
    for (size_t i = 1; i < received.size(); ++i) {
      // Every buffer request of a command is the same datagram, repeats included.
      EXPECT_EQ(ToHex(received[i].bytes), std::string(c.command) == "-t" ? "40 04 00 00" : "40 04 00 02");
    }
  }
}

// -b and -l each send one datagram and get the one reply of the case. A -b count is 4 big-endian
// bytes after "C0 04 00 02", read without sign: FF FF FF FF prints as 4294967295. A shorter reply,
// or sub-code 03, prints "nicht gefunden". -l prints nothing only for the exact 4-byte "80 04 00
// 00".
TEST(TelegramBuffers, CountAndClearTheLongTermBuffer) {
  const std::string notFound = "Kelbox 127.0.0.71 wurde nicht gefunden.\n";
  struct Case {
    const char* command;
    const char* reply;
    std::string output;
  } cases[] = {
    {"-b", "C0 04 00 02 00 00 00 7B", "Anzahl der EIB-Telegramme: 123\n"},
    {"-b", "C0 04 00 02 FF FF FF FF", "Anzahl der EIB-Telegramme: 4294967295\n"},
    {"-b", "C0 04 00 02", notFound},
    {"-b", "C0 04 00 03 00 00 00 7B", notFound},
    {"-l", "80 04 00 00", ""},
    {"-l", "80 04 00 00 00", notFound},
    {"-l", "C0 0D 00 00",
     "Kelbox 127.0.0.71 ist mit der Berechnung von Sonnendaten ausgelastet. Dies kann einige Minuten dauern.\n"},
  };
  for (const Case& c : cases) {
    FakeController fake(71, AnswerEach({{HexBytes(c.reply)}}));
    TempDir dir;
    KelnetRun run = RunKelnet({c.command, fake.Address()}, dir.path(), fake.Address());
    EXPECT_EQ(run.stdoutText, c.output) << c.command << " " << c.reply;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kOk);
    std::vector<Datagram> received = fake.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(ToHex(received[0].bytes), std::string(c.command) == "-b" ? "40 04 00 01" : "00 04 00 00");
  }
}

// The trailing single byte is shorter than a record and is neither listed nor counted, so the
// count is 2.
TEST(TelegramFile, ListsWholeRecords) {
  TempDir dir;
  const Bytes records = Join({Record(1, 0), Record(0x20, 0xFF), HexBytes("01")});  // 57 bytes
  WriteFile(dir.File("tele.bin"), std::string(records.begin(), records.end()));
  WriteFile(dir.File("empty.bin"), "");
  // A relative file name, taken in the run's working folder.
  KelnetRun run = RunKelnet({"-T", "tele.bin"}, dir.path(), "127.0.0.72");
  EXPECT_EQ(run.stdoutText, RecordLine(1, false) + RecordLine(0x20, true) + "{Anzahl der EIB-Telegramme: 2}\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kOk);

  // An absolute path to an empty file lists nothing and counts 0.
  run = RunKelnet({"-T", dir.File("empty.bin")}, dir.path(), "127.0.0.72");
  EXPECT_EQ(run.stdoutText, "{Anzahl der EIB-Telegramme: 0}\n");
  EXPECT_EQ(run.status, 0);
}

TEST(TelegramFile, UnreadableFileIsAnError) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("folder"));
  // A missing file and a folder both fail to be read, with the same message, status 255 and
  // kError.
  for (const char* name : {"missing.bin", "folder"}) {
    KelnetRun run = RunKelnet({"-T", name}, dir.path(), "127.0.0.72");
    EXPECT_EQ(run.stdoutText, "Fehler beim Oeffnen von " + std::string(name) + "!\n");
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kError);
  }
}

// Output that can no longer be written (here a full device) ends the
// listing at once, also of a source without end, and the run as a failure.
TEST(TelegramFile, OutputThatCannotBeWrittenEndsTheListing) {
  TempDir dir;
  RunOptions options;
  // Standard output goes to /dev/full, so every write fails. timeout ends the run after 60
  // seconds, and its own exit status then differs from the expected 255.
  options.prefix = {"/bin/sh", "-c", "exec timeout 60 \"$0\" \"$@\" > /dev/full"};
  // /dev/zero never ends, so only the failed write can end the listing.
  KelnetRun run = RunProgram(KELNET_BINARY, {"-T", "/dev/zero"}, dir.path(), "127.0.0.74", options);
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kError);
}

TEST(TelegramFile, WithAnAddressItIsNotTheFileListing) {
  TempDir dir;
  WriteFile(dir.File("tele.bin"), "");
  // A third argument after -T prints the usage text and fails with status 255.
  KelnetRun run = RunKelnet({"-T", "tele.bin", "127.0.0.73"}, dir.path(), "127.0.0.73");
  EXPECT_EQ(run.stdoutText, ReadFile(KELNET_TEST_DATA "/usage.txt"));
  EXPECT_EQ(run.status, 255);
}

}  // namespace
