/*
 * Tests WriteConfigurationRecords, which writes gSettings as "TAG:value" lines into a stream. The
 * records come in a fixed order: logging and performance, NTP, FTP, the interface with its RS232
 * block, position and timeout, then mail. Some values are checked, and a refused one ends the run
 * with its own status and an application error text. Each test resets the globals, so the defaults
 * and the German messages hold unless a test changes them.
 */
#include "backend/configuration_records.h"

#include <gtest/gtest.h>

#include "backend/backend_test_support.h"

using namespace backend_test;

namespace {

class ConfigurationRecordsTest : public testing::Test {
 protected:
  void SetUp() override { ResetGlobals(); }

  // A test may write several times, so the stream is emptied first and holds only the latest
  // output.
  SRun Write() {
    out.str("");
    return Capture([&] { WriteConfigurationRecords(out); });
  }
  std::ostringstream out;
};

// This is the full console text of an application error exit with the given message and status.
std::string AppError(const std::string& message, int code) {
  return "\n \n!! Anwendungsfehler !!\n  " + message + "\n EC:" + std::to_string(code) +
         "\n\n Kelcomp wurde mit Fehler beendet.\n";
}

TEST_F(ConfigurationRecordsTest, Defaults) {
  EXPECT_EQ(Write().status, -1);
  // With default settings only LOG, performance, XWS, IFT, position and timeout are written. NTP,
  // FTP, RS232 and mail records need settings of their own.
  EXPECT_EQ(out.str(),
            "LOG:1\nBRK:20\nRFM:250\nRFR:15\nPRR:60000\nXWS:1\n# \nIFT:0x00\nLNG:11.07\n"
            "LAT:49.68\nTTO:150\n");
}

TEST_F(ConfigurationRecordsTest, EverySectionAndOption) {
  gSettings.lanLogging = false;
  gSettings.performance = {"5", "300", "30", "95000"};
  gSettings.ntp = {"1"};
  gSettings.ftp = {"ftp.example", "user", "secret", "/log", "600", "5000"};
  gSettings.interface = "192.168.1.5";
  gSettings.rs232 = {"9 600\r", "8", "1", "0", "\t2"};
  gSettings.sendTimeoutMs = 500;
  gSettings.longitude = 8.123456789;
  gSettings.latitude = 48.5;
  gSettings.mailConf = {"me@example", "smtp.example", "me", "pw", "1"};
  EXPECT_EQ(Write().status, -1);
  EXPECT_EQ(out.str(),
            "BRK:5\nRFM:300\nRFR:30\nPRR:95000\nXWS:1\n# \nSNC:1\n"
            "FSR:ftp.example\nFNM:user\nFPW:secret\nFDR:/log\nFTO:600\nFTL:5000\n"
            "IFT:0x01:192.168.1.5\n\nBPS:9600\nDTB:8\nSTB:1\nPAR:0\nFLC:2\n\n"
            "LNG:8.12346\nLAT:48.5\nTTO:500\n"
            "ADR:me@example\nMSR:smtp.example\nMNM:me\nMPW:pw\nMTS:1\n");
  // The RS232 entries are cleaned of blanks and control characters, and the cleaned values are
  // written back into gSettings as well as into the records.
  EXPECT_EQ(gSettings.rs232[0], "9600");
  EXPECT_EQ(gSettings.rs232[4], "2");
}

TEST_F(ConfigurationRecordsTest, ShortPerformanceValueIsRightAligned) {
  gSettings.performance = {"20", "250", "15", "800", "extra"};
  Write();
  // "800" is padded on the left to five characters, the width of the default "60000". The fifth
  // performance entry does not show up in the records.
  EXPECT_NE(out.str().find("\nPRR:  800\n"), std::string::npos);
}

TEST_F(ConfigurationRecordsTest, InterfaceChoosesTheRecordAndOnlyAnAddressWritesRs232) {
  gSettings.rs232 = {"9600", "8", "1", "0", "0"};
  gSettings.interface = "GM";
  Write();
  // With "GM" there are no RS232 records between IFT and LNG, although rs232 is set. Only an
  // address as interface writes them.
  EXPECT_NE(out.str().find("\n# \nIFT:0x02\nLNG:"), std::string::npos);
  gSettings.interface = "";
  Write();
  EXPECT_NE(out.str().find("\n# \nIFT:0x00\nLNG:"), std::string::npos);
}

TEST_F(ConfigurationRecordsTest, NtpSync) {
  gSettings.ntp = {"0"};
  Write();
  EXPECT_NE(out.str().find("# \nSNC:0\nIFT"), std::string::npos);
  gSettings.ntp = {"2"};
  SRun run = Write();
  EXPECT_EQ(run.status, 92);
  EXPECT_EQ(run.out, AppError("Sync NTP Konfiguration ung\xFCltig: >2<", 92));
  // The NTP value is checked before its record, so a refused value leaves no SNC line.
  EXPECT_EQ(out.str().find("SNC"), std::string::npos);
}

TEST_F(ConfigurationRecordsTest, FtpLimits) {
  struct SCase {
    std::string timeout, telegrams;
    int status;
    std::string message;
  };
  const SCase cases[] = {
      {"60", "3000", -1, ""},
      {"86400", "30000", -1, ""},
      {"59", "5000", 99, "FTP Parameter Timeout ung\xFCltig: Vorgabewert zu klein f\xFCr gegebenen Datentyp"},
      {"86401", "5000", 99, "FTP Parameter Timeout ung\xFCltig: Vorgabewert zu gro\xDF f\xFCr gegebenen Datentyp"},
      {"600", "30001", 100, "FTP Parameter Telegrams ung\xFCltig: Vorgabewert zu gro\xDF f\xFCr gegebenen Datentyp"},
      {"59", "30001", 99, "FTP Parameter Timeout ung\xFCltig: Vorgabewert zu klein f\xFCr gegebenen Datentyp"},
      {"1 min", "-5", -1, ""},  // no unsigned numbers: not checked
  };
  for (const SCase& c : cases) {
    gSettings.ftp = {"srv", "user", "pw", "dir", c.timeout, c.telegrams};
    SRun run = Write();
    EXPECT_EQ(run.status, c.status) << c.timeout << " " << c.telegrams;
    if (c.status != -1) {
      EXPECT_EQ(run.out, AppError(c.message, c.status));
    }
    // The checks follow all six records.
    EXPECT_NE(out.str().find("\nFTL:" + c.telegrams + "\n"), std::string::npos);
  }
}

struct SRs232Case {
  std::vector<std::string> entries;
  int code;
  std::string message;
};

TEST_F(ConfigurationRecordsTest, RefusedRs232Values) {
  const SRs232Case cases[] = {
      {{"100", "8", "1", "0", "0"}, 69, "Baudrate der RS232 Konfiguration ung\xFCltig: >100<"},
      {{"09600", "8", "1", "0", "0"}, 69, "Baudrate der RS232 Konfiguration ung\xFCltig: >09600<"},
      {{"9600", "4", "1", "0", "0"}, 70, "Datenbits der RS232 Konfiguration ung\xFCltig: >4<"},
      {{"9600", "8", "3", "0", "0"}, 71, "Stopbits der RS232 Konfiguration ung\xFCltig: >3<"},
      {{"9600", "8", "1", "3", "0"}, 72, "Parit\xE4t der RS232 Konfiguration ung\xFCltig: >3<"},
      {{"9600", "8", "1", "0", "3"}, 73,
       "RTS/CTS Steuerung der RS232 Konfiguration ung\xFCltig: >3<"},
  };
  for (const SRs232Case& c : cases) {
    gSettings.interface = "10.0.0.1";
    gSettings.rs232 = c.entries;
    SRun run = Write();
    EXPECT_EQ(run.status, c.code) << c.message;
    EXPECT_EQ(run.out, AppError(c.message, c.code));
  }
  // The refused value's record is already written, the later ones are not.
  EXPECT_NE(out.str().find("\nFLC:3\n"), std::string::npos);
  gSettings.rs232 = {"9600", "4", "1", "0", "0"};
  Write();
  // The refused data bits are still written, but the run stops before the stop bits record.
  EXPECT_NE(out.str().find("\nDTB:4\n"), std::string::npos);
  EXPECT_EQ(out.str().find("STB:"), std::string::npos);
}

TEST_F(ConfigurationRecordsTest, RefusedRs232ValueInEnglish) {
  // The English catalog changes only the message text. The status stays 69.
  LoadEnglishCatalog(gCatalog, "usa");
  gSettings.interface = "10.0.0.1";
  gSettings.rs232 = {"100", "8", "1", "0", "0"};
  SRun run = Write();
  EXPECT_EQ(run.status, 69);
  EXPECT_NE(run.out.find("  Invalid baud rate in the RS232 configuration: >100<\n EC:69\n"),
            std::string::npos);
}

}  // namespace
