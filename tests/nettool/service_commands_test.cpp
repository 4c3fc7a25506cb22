// Bus link, interface search, certificate, program state, program stop and
// error memory against the fake controller.
//
// Loopback addresses used here: 127.0.0.100 to 127.0.0.109.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange_case.h"
#include "fake_controller.h"

using namespace kelnet_test;

namespace {

// ADDR stands for the Kelbox address; WithAddress swaps it in, as InterfaceSearch shows.
const std::string kBusy =
    "Kelbox ADDR ist mit der Berechnung von Sonnendaten ausgelastet. Dies kann einige Minuten dauern.\n";
const std::string kSync =
    "Kelbox ADDR befindet sich in der Zeitsynchronisierungsphase. Dies kann einige Minuten dauern.\n";
const std::string kNotFound = "Kelbox ADDR wurde nicht gefunden.\n";

// A -z2 reply starting 80 counts as not found, and the pair 01 07 prints nothing. -s2 accepts 0
// and 1. x is sent as 0. 2 prints the usage text, exits with 255 and sends nothing, so its reply
// and request are empty.
TEST(ServiceCommands, BusLink) {
  RunExchangeCases(100, {
    {{"-z2", "ADDR"}, {"C0 11 00 00 02 01 00 00"}, "40 11 00 00", "EIB-Schnittstelle: FT1.2\n", 0},
    {{"-z2", "ADDR"}, {"C0 11 00 00 01 00 00 00"}, "40 11 00 00",
     "EIB-Schnittstelle: EIBnet/IP (Verbindung wird aufgebaut)\n", 0},
    {{"-z2", "ADDR"}, {"C0 11 00 00 00 00 00 00"}, "40 11 00 00",
     "EIB-Schnittstelle: EIBnet/IP (Verbindung getrennt)\n", 0},
    {{"-z2", "ADDR"}, {"C0 11 00 00 01 01 00 00"}, "40 11 00 00",
     "EIB-Schnittstelle: EIBnet/IP (Verbindung aufgebaut)\n", 0},
    {{"-z2", "ADDR"}, {"C0 11 00 00 00 01 00 00"}, "40 11 00 00",
     "EIB-Schnittstelle: EIBnet/IP (Verbindung wird getrennt)\n", 0},
    {{"-z2", "ADDR"}, {"C0 11 00 00 01 07 00 00"}, "40 11 00 00", "", 0},
    {{"-z2", "ADDR"}, {"80 11 00 00 01 01 00 00"}, "40 11 00 00", kNotFound, 0},
    {{"-z2", "ADDR"}, {"C0 0D 00 00"}, "40 11 00 00", kBusy, 0},
    {{"-s2", "0", "ADDR"}, {"80 11 00 00 00 00 00 00"}, "00 11 00 00 00 00 00 00",
     "EIBnet/IP-Anbindung des Kelboxs ADDR wird getrennt.\n", 0},
    {{"-s2", "1", "ADDR"}, {"80 11 00 00 01 00 00 00"}, "00 11 00 00 01 00 00 00",
     "EIBnet/IP-Anbindung des Kelboxs ADDR wird aufgebaut.\n", 0},
    {{"-s2", "1", "ADDR"}, {"80 11 00 00 02 00 00 00"}, "00 11 00 00 01 00 00 00",
     "EIBnet/IP-Anbindung des Kelboxs ADDR nicht im Anwendungsprogramm definiert.\n", 0},
    {{"-s2", "1", "ADDR"}, {"80 11 00 00 03 00 00 00"}, "00 11 00 00 01 00 00 00", "", 0},
    {{"-s2", "x", "ADDR"}, {"C0 11 00 00 00 00 00 00"}, "00 11 00 00 00 00 00 00", kNotFound, 0},
    {{"-s2", "1", "ADDR"}, {"C0 17 00 00"}, "00 11 00 00 01 00 00 00", kSync, 0},
    {{"-s2", "2", "ADDR"}, {}, "", ReadFile(KELNET_TEST_DATA "/usage.txt"), 255},
  });
}

TEST(ServiceCommands, InterfaceSearch) {
  const std::string response = "06 10 02 02 00 0E 08 01 7F 00 00 05 0E 57";
  struct Case {
    std::vector<Reply> replies;
    std::string output;
  } cases[] = {
    // The search response comes from the interface, not from the Kelbox.
    {{{HexBytes("C0 12 00 00")}, {HexBytes(response), 0, "127.0.0.105"}}, "EIBnet/IP-Schnittstelle: 127.0.0.5\n"},
    {{{HexBytes("C0 12 00 00")}, {HexBytes(response)}}, "EIBnet/IP-Schnittstelle: 127.0.0.5\n"},
    {{{HexBytes("C0 12 00 00")}, {HexBytes("06 10 02 02 00 10 08 01 7F 00 00 05 0E 57")}},
     "Keine EIBnet/IP-Schnittstelle gefunden.\n"},
    {{{HexBytes("C0 12 00 00")}, {HexBytes("06 10 02 01 00 0E 08 01 7F 00 00 05 0E 57")}},
     "Keine EIBnet/IP-Schnittstelle gefunden.\n"},
    {{{HexBytes("C0 12 00 00")}, {HexBytes("06 10 02 02 00 08 08 01")}}, "Keine EIBnet/IP-Schnittstelle gefunden.\n"},
    {{{HexBytes("C0 12 00 00 00")}}, "Kelbox 127.0.0.101 wurde nicht gefunden.\n"},
    {{{HexBytes("C0 0D 00 00")}}, WithAddress(kBusy, "127.0.0.101")},
  };
  // Every case exits with 0 and sends exactly the search request to the Kelbox; nothing the run
  // sends to the interface is checked here.
  for (const Case& c : cases) {
    FakeController fake(101, AnswerEach(c.replies));
    TempDir dir;
    KelnetRun run = RunKelnet({"-z3", fake.Address()}, dir.path(), fake.Address());
    EXPECT_EQ(run.stdoutText, c.output);
    EXPECT_EQ(run.status, 0);
    std::vector<Datagram> received = fake.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(ToHex(received[0].bytes), "40 12 00 00");
  }
}

// Exit status depends on command and reply. -S and -k exit with 255 when busy but with 0 during
// time synchronisation, and -k also exits with 255 when the program cannot be stopped. For -S,
// start phase 2 without its four trailing bytes counts as not found. Phase 1 prints only the
// object index, and phase 3 needs no trailing bytes.
TEST(ServiceCommands, CertificateAndProgramState) {
  RunExchangeCases(102, {
    {{"-A", "ADDR"}, {"C0 15 00 01"}, "40 15 00 01", "Kelbox ADDR enthaelt ein VPN-Zertifikat.\n", 0},
    {{"-A", "ADDR"}, {"C0 15 00 02"}, "40 15 00 01", "Kelbox ADDR enthaelt kein VPN-Zertifikat.\n", 0},
    {{"-A", "ADDR"}, {"C0 15 00 00"}, "40 15 00 01", kNotFound, 0},
    {{"-C", "ADDR"}, {"C0 15 00 00"}, "40 15 00 00", "Ein VPN-Zertifikat wird erstellt.\n", 0},
    {{"-C", "ADDR"}, {"C0 0D 00 00"}, "40 15 00 00", kBusy, 0},
    {{"-S", "ADDR"}, {"C0 0D 00 02 00 2A 11 05"}, "40 0d 00 00",
     "Kelbox ADDR befindet sich in der Startphase 2. Objektindex = 0x002a. Gruppenadresse = 0x1105.\n", 0},
    {{"-S", "ADDR"}, {"C0 0D 00 01 01 2C 00 00"}, "40 0d 00 00",
     "Kelbox ADDR befindet sich in der Startphase 1. Objektindex = 0x012c.\n", 0},
    {{"-S", "ADDR"}, {"C0 0D 00 03"}, "40 0d 00 00",
     "Kelbox ADDR befindet sich in der Phase der regulaeren Programmausfuehrung.\n", 0},
    {{"-S", "ADDR"}, {"C0 0D 00 00"}, "40 0d 00 00", kBusy, 255},
    {{"-S", "ADDR"}, {"C0 17 00 00"}, "40 0d 00 00", kSync, 0},
    {{"-S", "ADDR"}, {"C0 0D 00 02"}, "40 0d 00 00", kNotFound, 0},
    {{"-k", "ADDR"}, {"80 06 00 00"}, "00 06 00 00", "", 0},
    {{"-k", "ADDR"}, {"C0 0D 00 00"}, "00 06 00 00", kBusy, 255},
    {{"-k", "ADDR"}, {"C0 17 00 00"}, "00 06 00 00", kSync, 0},
    {{"-k", "ADDR"}, {"80 06 00 01"}, "00 06 00 00", "Programm konnte nicht beendet werden.\n", 255},
  });
}

// -e prints the event bytes in lowercase with their time, prints nothing for 00 02 and reports no
// event for 00 01. -E prints the text TextReply builds for 00 02 and nothing for 00 03. A bare 00
// 03 reports no event, and 00 02 followed by four bytes instead of that text counts as not found.
TEST(ServiceCommands, ErrorMemory) {
  RunExchangeCases(103, {
    {{"-e", "ADDR"}, {"C0 07 00 00 30 C8 A9 C5 01 AB 00 FF"}, "40 07 00 00",
     "Ereignis: 01 ab 00 ff {2012-04-04 10:39:05}\n", 0},
    {{"-e", "ADDR"}, {"C0 07 00 02 30 C8 A9 C5 01 AB 00 FF"}, "40 07 00 00", "", 0},
    {{"-e", "ADDR"}, {"C0 07 00 01"}, "40 07 00 00", "Kein Ereignis vorhanden.\n", 0},
    {{"-e", "ADDR"}, {"C0 17 00 00"}, "40 07 00 00", kSync, 0},
    {{"-E", "ADDR"}, {TextReply("C0 07 00 02", "Fehler 12", 16)}, "40 07 00 01", "Ereignis: Fehler 12\n", 0},
    {{"-E", "ADDR"}, {TextReply("C0 07 00 03", "Fehler 12", 16)}, "40 07 00 01", "", 0},
    {{"-E", "ADDR"}, {"C0 07 00 02 41 42 43 44"}, "40 07 00 01", kNotFound, 0},
    {{"-E", "ADDR"}, {"C0 07 00 03"}, "40 07 00 01", "Kein Ereignis vorhanden.\n", 0},
    {{"-E", "ADDR"}, {"C0 0D 00 00"}, "40 07 00 01", kBusy, 0},
  });
}

}  // namespace
