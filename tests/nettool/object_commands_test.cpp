// Object commands against the fake controller (-q, -v, -j, -o) and the
// conversion of their payload word.
//
// Loopback addresses used here: 127.0.0.60 to 127.0.0.69.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_controller.h"
#include "object_payload.h"

using namespace kelnet_test;

namespace {

// Text the status file kelnet.out must hold after each run in ExpectRuns, including runs whose
// standard output reports a missing object or an unknown Kelbox.
const std::string kOk = "Uebertragung Ok";
// Text kelnet.out must hold after each rejected payload in BadPayloadsSendNothing, where the run
// ends with status 255.
const std::string kError = "Uebertragungsfehler";
// Replies place it right after their first four bytes, and the expected output shows it in braces
// after the value.
const std::string kTime = "30 C8 A9 C5";  // 2012-04-04 10:39:05

// Each text must parse with ePayloadOk. Plain hexadecimal pairs are padded with zero bytes to a
// multiple of four: two bytes give four, five give eight, and an empty text gives none.
TEST(ObjectPayload, FormsOfThePayloadWord) {
  struct Case {
    std::string text;
    std::string bytes;
  } cases[] = {
    {"0a1b", "0a 1b 00 00"},
    {"0A1b2c3d4e", "0a 1b 2c 3d 4e 00 00 00"},
    {"", ""},
    {"zz", "00 00 00 00"},           // a pair without a digit gives 0
    {"f1fg", "f1 0f 00 00"},         // conversion stops at g
    {"-1", "ff 00 00 00"},           // the strtoul rules take a sign
    {"float32:1.5", "3f c0 00 00"},
    {"float32:-2", "c0 00 00 00"},
    {"float32:1e39", "7f 80 00 00"}, // beyond single precision: infinity
    {"float32:nan", "7f c0 00 00"},
    {"float32:-nan", "ff c0 00 00"}, // narrowing keeps the sign of a NaN
    {"float16:21.5", "0c 33 00 00"},
    {"float16:-1", "87 9c 00 00"},
    {"float16:abc", "00 00 00 00"},  // no number: 0
    {"float16:", "0f 00 00 06"},     // nothing after the prefix: hexadecimal pairs
    {"float32:", "0f 00 00 02"},
  };
  // Only the first length bytes are compared, so bytes past the returned length may hold anything.
  for (const Case& c : cases) {
    uint8_t bytes[NKelnet::kMaxObjectPayload];
    int length = -1;
    // ASSERT ends the test at the first text that fails to parse; the streamed text names that
    // case.
    ASSERT_EQ(NKelnet::ParseObjectPayload(c.text.c_str(), bytes, length), NKelnet::ePayloadOk) << c.text;
    EXPECT_EQ(ToHex(Bytes(bytes, bytes + length)), c.bytes) << c.text;
  }
}

// Texts with an odd number of characters give ePayloadInvalid, including the two that look like a
// float16 prefix. Values the 2-byte float cannot hold give ePayloadOutOfRange, even though float32
// turns 1e39 into infinity and encodes nan.
TEST(ObjectPayload, OddLengthAndFloat16OutOfRange) {
  uint8_t bytes[NKelnet::kMaxObjectPayload];
  int length = 0;
  for (const char* text : {"0a1", "a", "float16", "Float16:1"}) {
    EXPECT_EQ(NKelnet::ParseObjectPayload(text, bytes, length), NKelnet::ePayloadInvalid) << text;
  }
  for (const char* text : {"float16:670761", "float16:-671089", "float16:nan", "float16:inf", "float16:-1e400",
                           "float16:1e39"}) {
    EXPECT_EQ(NKelnet::ParseObjectPayload(text, bytes, length), NKelnet::ePayloadOutOfRange) << text;
  }
}

// One run of kelnet against a fake controller that answers its first datagram with reply. request
// is the expected hex of the only datagram kelnet sends.
struct RunCase {
  std::vector<std::string> args;  // the Kelbox address follows
  std::string reply;
  std::string request;
  std::string output;
};

// n picks the controller's loopback address 127.0.0.n; the notFound texts in the callers name it.
// Each case gets its own controller and temporary folder. Every run must exit with status 0, leave
// kOk in kelnet.out and send exactly one datagram, including runs that print an error.
void ExpectRuns(int n, const std::vector<RunCase>& cases) {
  for (const RunCase& c : cases) {
    FakeController fake(n, AnswerEach({{HexBytes(c.reply)}}));
    std::vector<std::string> args = c.args;
    // The Kelbox address is always the last argument.
    args.push_back(fake.Address());
    TempDir dir;
    KelnetRun run = RunKelnet(args, dir.path(), fake.Address());
    EXPECT_EQ(run.stdoutText, c.output) << c.request << " / " << c.reply;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kOk);
    std::vector<Datagram> received = fake.Received();
    // ASSERT keeps received[0] from being read when no datagram arrived.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(ToHex(received[0].bytes), c.request);
  }
}

// A -q request is answered by a reply starting C0, and a reply starting 80 counts as not found.
// For -v it is the reverse. 65537 is sent as 00 01, while 12 is sent as 00 0c, and the output
// still names 65537. An empty -v payload sends the request with no payload bytes.
TEST(ObjectCommands, ReadAndWriteObjectState) {
  const std::string value = "Wert von Objekt 12: 01 02 {2012-04-04 10:39:05}\n";
  const std::string notFound = "Kelbox 127.0.0.60 wurde nicht gefunden.\n";
  ExpectRuns(60, {
    {{"-q", "12"}, "C0 03 00 00 " + kTime, "40 03 00 00 00 0c 00 00", "Objekt 12 enthaelt keine Variable."},
    {{"-q", "12"}, "C0 03 00 00 " + kTime + " 01 02", "40 03 00 00 00 0c 00 00", value},
    {{"-q", "12"}, "C0 03 00 01", "40 03 00 00 00 0c 00 00", "Objekt 12 ist nicht vorhanden.\n"},
    {{"-q", "12"}, "80 03 00 00 " + kTime + " 01 02", "40 03 00 00 00 0c 00 00", notFound},
    {{"-q", "12"}, "C0 03 00 00 30 C8 A9", "40 03 00 00 00 0c 00 00", notFound},
    {{"-q", "12"}, "C0 0D 00 00", "40 03 00 00 00 0c 00 00",
     "Kelbox 127.0.0.60 ist mit der Berechnung von Sonnendaten ausgelastet. Dies kann einige Minuten dauern.\n"},
    {{"-q", "65537"}, "C0 03 00 01", "40 03 00 00 00 01 00 00", "Objekt 65537 ist nicht vorhanden.\n"},
    {{"-v", "12", "0a1b"}, "80 03 00 00 " + kTime + " 0A 1B", "00 03 00 00 00 0c 00 00 0a 1b 00 00",
     "Wert von Objekt 12: 0a 1b {2012-04-04 10:39:05}\n"},
    {{"-v", "12", "0a1b"}, "80 03 00 00 " + kTime, "00 03 00 00 00 0c 00 00 0a 1b 00 00",
     "Objekt 12 enthaelt keine Variable."},
    {{"-v", "12", "float32:1.5"}, "80 03 00 01", "00 03 00 00 00 0c 00 00 3f c0 00 00",
     "Objekt 12 ist nicht vorhanden.\n"},
    {{"-v", "12", "float16:"}, "80 03 00 01", "00 03 00 00 00 0c 00 00 0f 00 00 06",
     "Objekt 12 ist nicht vorhanden.\n"},
    {{"-v", "12", ""}, "80 03 00 01", "00 03 00 00 00 0c 00 00", "Objekt 12 ist nicht vorhanden.\n"},
    {{"-v", "12", "0a1b"}, "C0 03 00 01", "00 03 00 00 00 0c 00 00 0a 1b 00 00", notFound},
  });
}

// The same final reply byte means different things: for -j 01 means created, 02 means not created
// and 03 means not found. For -o 03 means created and 04 means not created. The -o payload bytes
// are the ones FormsOfThePayloadWord expects.
TEST(ObjectCommands, GroupReadAndWriteRequests) {
  const std::string notFound = "Kelbox 127.0.0.61 wurde nicht gefunden.\n";
  ExpectRuns(61, {
    {{"-j", "7"}, "80 04 00 01", "00 04 00 01 00 07 00 00", "Leseanforderung konnte erstellt werden.\n"},
    {{"-j", "7"}, "80 04 00 02", "00 04 00 01 00 07 00 00", "Leseanforderung konnte nicht erstellt werden.\n"},
    {{"-j", "7"}, "80 04 00 03", "00 04 00 01 00 07 00 00", notFound},
    {{"-o", "3", "float16:21.5"}, "80 04 00 03", "00 04 00 02 00 03 00 00 0c 33 00 00",
     "Schreibanforderung konnte erstellt werden.\n"},
    {{"-o", "3", "0102030405"}, "80 04 00 04", "00 04 00 02 00 03 00 00 01 02 03 04 05 00 00 00",
     "Schreibanforderung konnte nicht erstellt werden.\n"},
    {{"-o", "3", "float32:1.5"}, "C0 17 00 00", "00 04 00 02 00 03 00 00 3f c0 00 00",
     "Kelbox 127.0.0.61 befindet sich in der Zeitsynchronisierungsphase. Dies kann einige Minuten dauern.\n"},
  });
}

// One controller serves all cases, and the check at the end proves that no case sent a datagram.
// Odd hexadecimal input and abc print the usage text. A float16 value out of range is named in the
// message as typed, as with nan and -inf.
TEST(ObjectCommands, BadPayloadsSendNothing) {
  FakeController fake(62, AnswerEach({{HexBytes("80 04 00 03")}}));
  const std::string a = fake.Address();
  const std::string usage = ReadFile(KELNET_TEST_DATA "/usage.txt");
  struct Case {
    std::vector<std::string> args;
    std::string output;
  } cases[] = {
    {{"-v", "12", "0a1", a}, usage},
    {{"-o", "3", "abc", a, "5003"}, usage},
    {{"-o", "3", "float16:670761", a},
     "Der Wert 670761 liegt ausserhalb des Bereichs einer 2-Byte-Fliesskommazahl!\n"},
    {{"-v", "12", "float16:nan", a}, "Der Wert nan liegt ausserhalb des Bereichs einer 2-Byte-Fliesskommazahl!\n"},
    {{"-v", "12", "float16:-inf", a},
     "Der Wert -inf liegt ausserhalb des Bereichs einer 2-Byte-Fliesskommazahl!\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    KelnetRun run = RunKelnet(c.args, dir.path(), a);
    // The payload text labels the failing case.
    EXPECT_EQ(run.stdoutText, c.output) << c.args[2];
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kError);
  }
  EXPECT_TRUE(fake.Received().empty());
}

}  // namespace
