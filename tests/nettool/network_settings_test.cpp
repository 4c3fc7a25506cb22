// Network settings against the fake controller: the broadcast loop of -n and
// -r, the address query -p, and the DNS commands -d and -f.
//
// Loopback addresses used here: 127.0.0.50 to 127.0.0.59. The broadcast
// address of every run is the fake controller's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_controller.h"

using namespace kelnet_test;

namespace {

const std::string kOk = "Uebertragung Ok";
const std::string kError = "Uebertragungsfehler";
// The -n request of the static cases: word 00 00 00 00, then the address, mask and gateway of
// their words as four bytes each.
const std::string kStaticRequest = "00 00 00 00 c0 a8 01 14 ff ff ff 00 c0 a8 01 01";

// Silent for the first datagrams, then acknowledges every one.
Script AcknowledgeFrom(size_t first) {
  // index counts datagrams over the fake's life. With first 3, the first three get no reply, so a
  // loop that stops at the first reply sends at least four.
  return [first](const Datagram&, size_t index) {
    return index < first ? std::vector<Reply>{} : std::vector<Reply>{{HexBytes("80 00 00 00")}};
  };
}

// Each -n and -r form broadcasts the same request again until it is acknowledged. It ends with
// status 0, no output and the success line. Where a last word gives a local port, it sends from
// that port.
TEST(NetworkSettings, BroadcastLoopSendsUntilAcknowledged) {
  struct Case {
    std::vector<std::string> args;
    std::string request;
    uint16_t localPort;  // 0: any
  } cases[] = {
    {{"-n", "192.168.1.20", "255.255.255.0", "192.168.1.1"}, kStaticRequest, 0},
    {{"-n", "192.168.1.20", "255.255.255.0", "192.168.1.1", "5001"}, kStaticRequest, 5001},
    {{"-n", "dhcp", "5000"}, "00 00 00 01", 5000},
    {{"-ndhcp", "dhcpserver"}, "00 00 00 01", 0},
    {{"-r"}, "00 00 00 02", 0},
  };
  for (const Case& c : cases) {
    FakeController fake(50, AcknowledgeFrom(3));
    TempDir dir;
    KelnetRun run = RunKelnet(c.args, dir.path(), fake.Address());
    EXPECT_EQ(run.status, 0) << c.request;
    EXPECT_EQ(run.stdoutText, "");
    EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kOk);
    std::vector<Datagram> received = fake.Received();
    // Three unanswered sends plus the acknowledged one.
    ASSERT_GE(received.size(), 4u);
    for (const Datagram& datagram : received) {
      EXPECT_EQ(ToHex(datagram.bytes), c.request);
      if (c.localPort != 0) {
        EXPECT_EQ(datagram.fromPort, c.localPort);
      }
    }
  }
}

// The broadcast fake answers only with a busy word sent from .52. Kelnet then sends to .52, whose
// acknowledgement ends the run.
TEST(NetworkSettings, BroadcastLoopFollowsTheAnsweringSender) {
  // The broadcast reaches .51, whose answer comes from .52: later sends go to .52.
  FakeController answering(52, AnswerEach({{HexBytes("80 00 00 00")}}));
  FakeController broadcast(51, AnswerEach({{HexBytes("C0 0D 00 00"), 0, "127.0.0.52"}}));
  TempDir dir;
  KelnetRun run = RunKelnet({"-r"}, dir.path(), broadcast.Address());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.stdoutText, "");
  std::vector<Datagram> first = broadcast.Received();
  std::vector<Datagram> followed = answering.Received();
  ASSERT_GE(first.size(), 1u);
  ASSERT_GE(followed.size(), 1u);
  // The last datagram .52 got is the -r request, so the loop went on against the new sender.
  EXPECT_EQ(ToHex(followed.back().bytes), "00 00 00 02");
}

// An address, mask, gateway or DNS server word that does not convert prints its message without a
// newline and exits 255 with the failure line. It sends nothing, as checked once over all cases.
TEST(NetworkSettings, WordsThatDoNotConvertEndBeforeSending) {
  FakeController fake(53, AnswerEach({{HexBytes("80 00 00 00")}}));
  const std::string a = fake.Address();
  struct Case {
    std::vector<std::string> args;
    std::string output;
  } cases[] = {
    {{"-n", "192.168.1.x", "255.255.255.0", "192.168.1.1"}, "Ungueltige IP-Adresse!"},
    {{"-n", "192.168.1.20", "255.255.255.x", "192.168.1.1"}, "Ungueltige Netzmaske!"},
    {{"-n", "192.168.1.20", "255.255.255.0", "gateway", "5002"}, "Ungueltiges Gateway!"},
    {{"-d", "x.y", a}, "Ungueltige IP-Adresse des DNS-Servers!"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    KelnetRun run = RunKelnet(c.args, dir.path(), a);
    EXPECT_EQ(run.stdoutText, c.output);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kError);
  }
  EXPECT_TRUE(fake.Received().empty());
}

// These -n forms give the usage text and status 255: no words, dhcp misspelled, an address and
// port without mask and gateway, and one word too many after the port.
TEST(NetworkSettings, FormsOfMinusNThatAreNotRecognised) {
  FakeController fake(54, AnswerEach({{HexBytes("80 00 00 00")}}));
  const std::string usage = ReadFile(KELNET_TEST_DATA "/usage.txt");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"-n"}, {"-n", "dhc"}, {"-n", "10.0.0.1", "5000"},
           {"-n", "1.2.3.4", "255.0.0.0", "1.2.3.1", "5000", "6"}}) {
    TempDir dir;
    KelnetRun run = RunKelnet(args, dir.path(), fake.Address());
    EXPECT_EQ(run.stdoutText, usage) << args.size();
    EXPECT_EQ(run.status, 255);
  }
  EXPECT_TRUE(fake.Received().empty());
}

TEST(NetworkSettings, AddressQueryReplies) {
  const std::string notFound = "Kelbox wurde nicht gefunden.\n";
  struct Case {
    Reply reply;
    std::string output;
  } cases[] = {
    {{HexBytes("C0 00 00 00 C0 A8 01 14")}, "IP-Adresse des Kelboxs: 192.168.1.20\n"},
    {{HexBytes("C0 00 00 00 00 00 00 00")}, "IP-Adresse des Kelboxs: 127.0.0.55\n"},
    {{HexBytes("C0 00 00 00 00 00 00 00"), 0, "127.0.0.56"}, "IP-Adresse des Kelboxs: 127.0.0.56\n"},
    {{HexBytes("C0 00 00 00 00 00 00 01")}, "IP-Adresse des Kelboxs: 0.0.0.1\n"},
    {{HexBytes("C0 01 00 00 C0 A8 01 14")}, notFound},
    {{HexBytes("C0 00 00 00 C0 A8 01")}, notFound},
    {{HexBytes("C0 00 00 00")}, notFound},
    {{HexBytes("C0 0D 00 00")},
     "Kelbox ist mit der Berechnung von Sonnendaten ausgelastet. Dies kann einige Minuten dauern.\n"},
    {{HexBytes("C0 17 00 00")},
     "Kelbox befindet sich in der Zeitsynchronisierungsphase. Dies kann einige Minuten dauern.\n"},
  };
  for (const Case& c : cases) {
    FakeController fake(55, AnswerEach({c.reply}));
    TempDir dir;
    KelnetRun run = RunKelnet({"-p"}, dir.path(), fake.Address());
    EXPECT_EQ(run.stdoutText, c.output);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kOk);
    std::vector<Datagram> received = fake.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(ToHex(received[0].bytes), "40 00 00 00");
  }
}

// -d sends 00 0b 00 00 with the server's four bytes and wants 80 0B 00 00. The address 1.2.3 is
// the three-part form whose last part fills the low 16 bits, giving 01 02 00 03. -f sends 40 0b 00
// 00; the last byte of C0 0B 00 xx tells success from failure, and a fifth byte means not found.
TEST(NetworkSettings, DnsCommands) {
  const std::string busy =
      "Kelbox 127.0.0.57 ist mit der Berechnung von Sonnendaten ausgelastet. Dies kann einige Minuten dauern.\n";
  const std::string sync =
      "Kelbox 127.0.0.57 befindet sich in der Zeitsynchronisierungsphase. Dies kann einige Minuten dauern.\n";
  const std::string notFound = "Kelbox 127.0.0.57 wurde nicht gefunden.\n";
  struct Case {
    std::vector<std::string> args;
    std::string reply;
    std::string request;
    std::string output;
  } cases[] = {
    {{"-d", "1.2.3"}, "80 0B 00 00", "00 0b 00 00 01 02 00 03", ""},
    {{"-d", "192.168.1.1"}, "80 0B 00 00", "00 0b 00 00 c0 a8 01 01", ""},
    {{"-d", "1.2.3"}, "C0 0D 00 00", "00 0b 00 00 01 02 00 03", busy},
    {{"-d", "1.2.3"}, "80 0B 00 01", "00 0b 00 00 01 02 00 03", notFound},
    {{"-f"}, "C0 0B 00 00", "40 0b 00 00", "Funktionspruefung DNS-Server erfolgreich.\n"},
    {{"-f"}, "C0 0B 00 01", "40 0b 00 00", "Funktionspruefung DNS-Server fehlgeschlagen.\n"},
    {{"-f"}, "C0 17 00 00", "40 0b 00 00", sync},
    {{"-f"}, "C0 0B 00 00 00", "40 0b 00 00", notFound},
  };
  for (const Case& c : cases) {
    FakeController fake(57, AnswerEach({{HexBytes(c.reply)}}));
    std::vector<std::string> args = c.args;
    // The Kelbox address is the last word, and the broadcast override is the same fake.
    args.push_back(fake.Address());
    TempDir dir;
    KelnetRun run = RunKelnet(args, dir.path(), fake.Address());
    EXPECT_EQ(run.stdoutText, c.output) << c.request << " " << c.reply;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kOk);
    std::vector<Datagram> received = fake.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(ToHex(received[0].bytes), c.request);
  }
}

}  // namespace
