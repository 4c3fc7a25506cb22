/*
 * Writes the controller's configuration records from gSettings, one record per line, in a fixed
 * order: performance values, optional NTP sync, FTP records, interface type with an optional RS232
 * block, coordinates, send timeout, then mail records. Several values are checked against fixed
 * accepted sets or ranges, and a rejected one is passed to ApplicationError with its own code.
 * Each checked record is written to the stream before its value is checked.
 */
#include "backend/configuration_records.h"

#include <algorithm>
#include <iomanip>
#include <string>
#include <vector>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/messages.h"
#include "core/settings.h"
#include "parser/objects/value_range_checks.h"

namespace {

// One entry of [RS232]: its record tag, the values the controller accepts
// (compared as texts), and the message and exit code for any other value.
struct SRs232Record {
  const char* tag;
  std::vector<const char*> accepted;
  const char* message;
  int code;
};

// Built once, on the first call; record i is paired with gSettings.rs232[i], so entry 0 is the
// baud rate, 1 the data bits, and so on.
const std::vector<SRs232Record>& Rs232Records() {
  static const std::vector<SRs232Record> records = {
      {"BPS:", {"0", "50", "75", "110", "134", "150", "200", "300", "600", "1200", "1800", "2400",
                "4800", "9600", "19200", "38400", "57600", "115200", "230400"},
       "Baudrate der RS232 Konfiguration ung\xFCltig", 69},
      {"DTB:", {"5", "6", "7", "8"}, "Datenbits der RS232 Konfiguration ung\xFCltig", 70},
      {"STB:", {"1", "2"}, "Stopbits der RS232 Konfiguration ung\xFCltig", 71},
      {"PAR:", {"0", "1", "2"}, "Parit\xE4t der RS232 Konfiguration ung\xFCltig", 72},
      {"FLC:", {"0", "1", "2"}, "RTS/CTS Steuerung der RS232 Konfiguration ung\xFCltig", 73},
  };
  return records;
}

// Index-parallel with gSettings.ftp and gSettings.mailConf; entries past six or five have no tag
// and are not written.
const char* const kFtpTags[] = {"FSR:", "FNM:", "FPW:", "FDR:", "FTO:", "FTL:"};
const char* const kMailTags[] = {"ADR:", "MSR:", "MNM:", "MPW:", "MTS:"};

// Removes blanks anywhere in the text, not only at its ends: " 96 00\r" becomes "9600".
std::string WithoutBlanks(std::string text) {
  text.erase(std::remove_if(text.begin(), text.end(),
                            [](char c) { return c == ' ' || c == '\t' || c == '\r'; }),
             text.end());
  return text;
}

// A value out of range becomes the application error `code`; a value that
// is no unsigned number passes unchecked.
void CheckFtpValue(const std::string& value, const SValueLimits& limits, const char* message,
                   int code) {
  // A value out of range makes CheckValueRangeUnsigned throw, and its text is appended to the
  // translated message.
  try {
    CheckValueRangeUnsigned(value, limits);
  } catch (const NMeldungen::CRuntimeError& e) {
    ApplicationError(code, gCatalog.TranslateTypes(message) + e.text);
  }
}

void WriteRs232Block(std::ostream& out) {
  std::vector<std::string>& entries = gSettings.rs232;
  // Cleans the global settings in place, so later readers of gSettings.rs232 see the stripped
  // entries.
  for (std::string& entry : entries) entry = WithoutBlanks(entry);
  out << gLineEnd;
  const std::vector<SRs232Record>& records = Rs232Records();
  // Fewer entries than records leave the later records unwritten; extra entries are ignored.
  for (size_t i = 0; i < records.size() && i < entries.size(); ++i) {
    const SRs232Record& record = records[i];
    const std::string& value = entries[i];
    out << record.tag << value << gLineEnd;
    // Compared as exact text, so "09600" is rejected although it is the same number as "9600".
    bool accepted = std::any_of(record.accepted.begin(), record.accepted.end(),
                                [&](const char* a) { return value == a; });
    if (!accepted) {
      ApplicationError(record.code,
                       gCatalog.TranslateSyntax(record.message) + ": >" + value + "<");
    }
  }
  out << gLineEnd;
}

}  // namespace

void WriteConfigurationRecords(std::ostream& out) {
  const SSettings& s = gSettings;
  if (s.lanLogging) out << "LOG:1" << gLineEnd;
  out << "BRK:" << s.performance.at(0) << gLineEnd;
  out << "RFM:" << s.performance.at(1) << gLineEnd;
  out << "RFR:" << s.performance.at(2) << gLineEnd;
  // Pads the value to five characters, right-aligned with spaces.
  out << "PRR:" << std::setw(5) << s.performance.at(3) << gLineEnd;
  out << "XWS:1" << gLineEnd;
  out << "# " << gLineEnd;

  if (!s.ntp.empty()) {
    // Only the first NTP entry is read; it must be exactly "0" or "1".
    const std::string& sync = s.ntp.front();
    if (sync != "0" && sync != "1") {
      ApplicationError(92, gCatalog.TranslateTypes("Sync NTP Konfiguration ung\xFCltig") + ": >" +
                               sync + "<");
    }
    out << "SNC:" << sync << gLineEnd;
  }

  if (!s.ftp.empty()) {
    for (size_t i = 0; i < s.ftp.size() && i < 6; ++i) out << kFtpTags[i] << s.ftp[i] << gLineEnd;
    // Checked only when all six entries are present: index 4 is the timeout (60 to 86400) and
    // index 5 the telegram count (3000 to 30000).
    if (s.ftp.size() >= 6) {
      CheckFtpValue(s.ftp[4], {"60", "86400"}, "FTP Parameter Timeout ung\xFCltig: ", 99);
      CheckFtpValue(s.ftp[5], {"3000", "30000"}, "FTP Parameter Telegrams ung\xFCltig: ", 100);
    }
  }

  // An empty interface gives 0x00, "GM" gives 0x02, and any other name gives 0x01 plus the name;
  // only this last case writes the RS232 block.
  if (s.interface.empty()) {
    out << "IFT:0x00" << gLineEnd;
  } else if (s.interface == "GM") {
    out << "IFT:0x02" << gLineEnd;
  } else {
    out << "IFT:0x01:" << s.interface << gLineEnd;
    if (!s.rs232.empty()) WriteRs232Block(out);
  }

  out << "LNG:" << s.longitude << gLineEnd;
  out << "LAT:" << s.latitude << gLineEnd;
  out << "TTO:" << s.sendTimeoutMs << gLineEnd;

  if (!s.mailConf.empty()) {
    for (size_t i = 0; i < s.mailConf.size() && i < 5; ++i) {
      out << kMailTags[i] << s.mailConf[i] << gLineEnd;
    }
  }
}
