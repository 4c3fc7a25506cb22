// Device information, time zone, date and time, NTP and the cancelling of a
// time synchronisation against the fake controller.
//
// Loopback addresses used here: 127.0.0.90 to 127.0.0.99.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange_case.h"
#include "fake_controller.h"

using namespace kelnet_test;

namespace {

// These are the expected outputs. RunExchangeCases replaces ADDR with the fake's address. They are
// the messages for "busy computing solar data", "in the time synchronisation phase" and "not
// found".
const std::string kBusy =
    "Kelbox ADDR ist mit der Berechnung von Sonnendaten ausgelastet. Dies kann einige Minuten dauern.\n";
const std::string kSync =
    "Kelbox ADDR befindet sich in der Zeitsynchronisierungsphase. Dies kann einige Minuten dauern.\n";
const std::string kNotFound = "Kelbox ADDR wurde nicht gefunden.\n";

// A device-information reply: firmware, serial number, addresses, mode and patch text.
std::string DeviceInfo(const std::string& firmware, const std::string& serial, const std::string& rest,
                       size_t length) {
  // The layout is a 4-byte word, then the firmware text zero-padded up to byte 32, then the serial
  // and the rest from hex, then zero-padded to length. The plain reply is 32 + 4 = 36 bytes.
  // Cutting it to 35 removes the last serial byte.
  Bytes bytes = HexBytes("C0 05 00 00");
  bytes.insert(bytes.end(), firmware.begin(), firmware.end());
  bytes.resize(32, 0);
  Bytes tail = HexBytes(serial + " " + rest);
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  bytes.resize(length, 0);
  return ToHex(bytes);
}

// 00 00 30 39 is 12345 and prints as 00012345, and missing fields print "?". With byte 31, the
// last byte of the firmware field, set to 'x', the reply gets the not-found text. So does a
// 35-byte reply.
TEST(DeviceCommands, DeviceInformation) {
  const std::string plain = DeviceInfo("V1.2.3", "00 00 30 39", "", 36);
  Bytes badTerminator = HexBytes(plain);
  badTerminator[31] = 'x';
  // DHCP, all five addresses, an invalid serial number and a patch list that
  // fills the datagram without a terminating zero.
  const std::string full = DeviceInfo("V2.0", "05 F5 E1 00",
                                      "FF FF FF 00 0A 00 00 01 0A 00 00 02 0A 00 00 03 0A 00 00 04 01 00 00 00"
                                      " 70 31 2C 70 32 2C 70 33",
                                      68);
  // The 68 bytes of the full reply are 32 + 4 serial + 24 fixed bytes + 8 patch characters. 05 F5
  // E1 00, which is 100000000, is expected to print as "ungueltig".
  const std::string fixedLines = "    Netzmaske:    255.255.255.0\n    Gateway:      10.0.0.1\n"
                                 "    Nameserver 1: 10.0.0.2\n    Nameserver 2: 10.0.0.3\n"
                                 "    Nameserver 3: 10.0.0.4\n";
  // Every -i request is the single datagram 40 05 00 00, whatever the reply. A reply of C0 0D 00
  // 00 gives the busy message, and C0 17 00 00 gives the sync message.
  RunExchangeCases(90, {
    {{"-i", "ADDR"}, {plain}, "40 05 00 00",
     "Firmwareversion des Kelboxs: V1.2.3\nSeriennummer des Kelboxs: 00012345\nNetzwerkeinstellungen: Statisch\n"
     "    Netzmaske:    ?\n    Gateway:      ?\n    Nameserver 1: ?\n    Nameserver 2: ?\n    Nameserver 3: ?\n",
     0},
    {{"-i", "ADDR"}, {full}, "40 05 00 00",
     "Firmwareversion des Kelboxs: V2.0\nSeriennummer des Kelboxs: ungueltig\nNetzwerkeinstellungen: DHCP\n" +
         fixedLines + "Patches:\np1,p2,p3\n",
     0},
    {{"-i", "ADDR"}, {ToHex(badTerminator)}, "40 05 00 00", kNotFound, 0},
    {{"-i", "ADDR"}, {DeviceInfo("V1", "00 00 00 01", "", 35)}, "40 05 00 00", kNotFound, 0},
    {{"-i", "ADDR"}, {"C0 0D 00 00"}, "40 05 00 00", kBusy, 0},
    {{"-i", "ADDR"}, {"C0 17 00 00"}, "40 05 00 00", kSync, 0},
  });
}

// TextReply builds 48 bytes: the 4-byte word plus a 44-byte text field. Not-found is expected for
// a reply whose 44 characters leave no zero, for 80 instead of C0 in the word, and for a 44-byte
// reply. For -s0, a 50-character zone goes out as its first 43 characters followed by zeros.
TEST(DeviceCommands, TimeZone) {
  const std::string zone50(50, 'z');
  RunExchangeCases(91, {
    {{"-z0", "ADDR"}, {TextReply("C0 08 00 00", "Europe/Berlin", 48)}, "40 08 00 00",
     "Zeitzone des Kelboxs: Europe/Berlin", 0},
    {{"-z0", "ADDR"}, {TextReply("C0 08 00 00", std::string(44, 'x'), 48)}, "40 08 00 00", kNotFound, 0},
    {{"-z0", "ADDR"}, {TextReply("80 08 00 00", "CET", 48)}, "40 08 00 00", kNotFound, 0},
    {{"-z0", "ADDR"}, {TextReply("C0 08 00 00", "CET", 44)}, "40 08 00 00", kNotFound, 0},
    {{"-z0", "ADDR"}, {"C0 17 00 00"}, "40 08 00 00", kSync, 0},
    {{"-s0", zone50, "ADDR"}, {TextReply("80 08 00 00", "UTC", 48)},
     TextReply("00 08 00 00", std::string(43, 'z'), 48), "Zeitzone des Kelboxs: UTC", 0},
    {{"-s0", "CET-1", "ADDR"}, {"C0 0D 00 00"}, TextReply("00 08 00 00", "CET-1", 48), kBusy, 0},
  });
}

// In a -z1 reply, a last word of 1 prints "ja", 0 prints "nein" and any other value prints "?". A
// -z1 reply starting with 80 is not found, while a -s1 request accepts the 80 10 reply and prints
// it. The summer-time word of the request carries its value in the first byte: 1 gives 01 00 00 00
// and -1 gives ff 00 00 00.
TEST(DeviceCommands, DateAndTime) {
  RunExchangeCases(92, {
    {{"-z1", "ADDR"}, {"C0 10 00 00 30 C8 A9 C5 00 00 00 01"}, "40 10 00 00",
     "Datum und Uhrzeit des Kelboxs: 2012-04-04 10:39:05\nSommerzeit: ja\n", 0},
    {{"-z1", "ADDR"}, {"C0 10 00 00 30 C8 A9 C5 00 00 00 00"}, "40 10 00 00",
     "Datum und Uhrzeit des Kelboxs: 2012-04-04 10:39:05\nSommerzeit: nein\n", 0},
    {{"-z1", "ADDR"}, {"C0 10 00 00 30 C8 A9 C5 FF FF FF FE"}, "40 10 00 00",
     "Datum und Uhrzeit des Kelboxs: 2012-04-04 10:39:05\nSommerzeit: ?\n", 0},
    {{"-z1", "ADDR"}, {"80 10 00 00 30 C8 A9 C5 00 00 00 01"}, "40 10 00 00", kNotFound, 0},
    {{"-s1", "2012:11:27", "09:42:04", "1", "ADDR"}, {"80 10 00 00 32 B6 9A 84 00 00 00 01"},
     "00 10 00 00 32 b6 9a 84 01 00 00 00",
     "Datum und Uhrzeit des Kelboxs: 2012-11-27 09:42:04\nSommerzeit: ja\n", 0},
    // Out-of-range fields are packed as they are, in unsigned arithmetic.
    {{"-s1", "1999:00:00", "00:00:00", "-1", "ADDR"}, {"C0 0D 00 00"}, "00 10 00 00 ff c0 00 00 ff 00 00 00",
     kBusy, 0},
    // Each field's number stops at its first non-digit: a sign or a blank
    // in front reads as 0 (month 0 spills into the year bits).
    {{"-s1", "2012:+1:27", " 9:42:04", "1", "ADDR"}, {"C0 0D 00 00"}, "00 10 00 00 ff f6 0a 84 01 00 00 00",
     kBusy, 0},
    {{"-s1", "2012:-1:27", "09:-2:04", "1", "ADDR"}, {"C0 0D 00 00"}, "00 10 00 00 ff f6 90 04 01 00 00 00",
     kBusy, 0},
    {{"-s1", "2013:01:02", "03:04:05", "0", "ADDR", "0"}, {"C0 10 00 00 32 B6 9A 84 00 00 00 01"},
     "00 10 00 00 34 04 31 05 00 00 00 00", kNotFound, 0},
  });
}

// Each run gets the usage text and status 255, and the fake receives nothing. The rejected words
// are a time of seven characters, a date with a one-digit day, and a summer-time value of 100.
TEST(DeviceCommands, DateAndTimeWordsOfTheWrongLengthPrintTheUsage) {
  FakeController fake(93, Silent());
  const std::string usage = ReadFile(KELNET_TEST_DATA "/usage.txt");
  for (const std::vector<std::string>& args : {
           std::vector<std::string>{"-s1", "2012:11:27", "9:42:04", "1", fake.Address()},
           std::vector<std::string>{"-s1", "2012:11:7", "09:42:04", "1", fake.Address()},
           std::vector<std::string>{"-s1", "2012:11:27", "09:42:04", "100", fake.Address()},
       }) {
    TempDir dir;
    KelnetRun run = RunKelnet(args, dir.path(), fake.Address());
    EXPECT_EQ(run.stdoutText, usage) << args[2] << " " << args[3] << " " << args[4];
    EXPECT_EQ(run.status, 255);
  }
  EXPECT_TRUE(fake.Received().empty());
}

// An 8-byte reply prints its 4 text bytes, while the 7-byte one gets not-found. A -s4 request
// holds each peer as 4 address bytes after the word. An 80 16 reply prints nothing, and a C0 17
// reply prints the sync text; both exit with 0. -X exits with 255 unless the reply is 80 17.
TEST(DeviceCommands, NtpStatusPeersAndCancel) {
  RunExchangeCases(94, {
    // The text ends at the end of the datagram when it has no zero byte.
    {{"-z4", "ADDR"}, {"C0 16 00 00 73 79 6E 63"}, "40 16 00 00", "NTP-Status des Kelboxs ADDR:\nsync\n", 0},
    {{"-z4", "ADDR"}, {TextReply("C0 16 00 00", "peer 1\nok", 16)}, "40 16 00 00",
     "NTP-Status des Kelboxs ADDR:\npeer 1\nok\n", 0},
    {{"-z4", "ADDR"}, {"C0 10 00 00 73 79 6E 63"}, "40 16 00 00", kNotFound, 0},
    {{"-z4", "ADDR"}, {"C0 16 00 00 73 79 6E"}, "40 16 00 00", kNotFound, 0},
    {{"-z4", "ADDR"}, {"C0 0D 00 00"}, "40 16 00 00", kBusy, 0},
    {{"-s4", "127.0.0.1", "127.0.0.2", "ADDR"}, {"80 16 00 00"}, "00 16 00 00 7f 00 00 01 7f 00 00 02", "", 0},
    {{"-s4", "127.0.0.1", "ADDR"}, {"C0 17 00 00"}, "00 16 00 00 7f 00 00 01", kSync, 0},
    {{"-X", "ADDR"}, {"80 17 00 00"}, "00 17 00 00", "", 0},
    {{"-X", "ADDR"}, {"C0 0D 00 00"}, "00 17 00 00", kBusy, 255},
    {{"-X", "ADDR"}, {"C0 17 00 00"}, "00 17 00 00", "Die Zeitsynchronisierung konnte nicht abgebrochen werden.\n",
     255},
  });
}

// The trailing 4000 makes kelnet send from local port 4000. The refused runs are a peer that is
// not an address, a missing peer and eleven peers. Each prints the usage text and sends nothing,
// so the total stays at one datagram.
TEST(DeviceCommands, NtpPeersWithLocalPortAndBadPeers) {
  FakeController fake(95, AnswerEach({{HexBytes("80 16 00 00")}}));
  TempDir dir;
  KelnetRun run = RunKelnet({"-s4", "127.0.0.1", fake.Address(), "4000"}, dir.path(), fake.Address());
  EXPECT_EQ(run.stdoutText, "");
  EXPECT_EQ(run.status, 0);
  std::vector<Datagram> received = fake.Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(ToHex(received[0].bytes), "00 16 00 00 7f 00 00 01");
  EXPECT_EQ(received[0].fromPort, 4000);

  const std::string usage = ReadFile(KELNET_TEST_DATA "/usage.txt");
  std::vector<std::string> elevenPeers{"-s4"};
  // resize(12) keeps "-s4" and adds eleven copies of the peer, before the controller's address is
  // appended.
  elevenPeers.resize(12, "127.0.0.1");
  elevenPeers.push_back(fake.Address());
  for (const std::vector<std::string>& args : {
           std::vector<std::string>{"-s4", "127.0.0.1", "peer", fake.Address()},
           std::vector<std::string>{"-s4", fake.Address(), "4000"},
           elevenPeers,
       }) {
    KelnetRun refused = RunKelnet(args, dir.path(), fake.Address());
    EXPECT_EQ(refused.stdoutText, usage) << args.size();
    EXPECT_EQ(refused.status, 255);
  }
  EXPECT_EQ(fake.Received().size(), 1u);
}

// With no reply, -s1 still exits with 0 after printing not-found, so kelnet.out reads
// "Uebertragung Ok". -X exits with 255.
TEST(DeviceCommands, NoAnswer) {
  RunExchangeCases(96, {
    {{"-s1", "2012:11:27", "09:42:04", "1", "ADDR"}, {}, "00 10 00 00 32 b6 9a 84 01 00 00 00", kNotFound, 0},
    {{"-X", "ADDR"}, {}, "00 17 00 00", "Die Zeitsynchronisierung konnte nicht abgebrochen werden.\n", 255},
  });
}

}  // namespace
