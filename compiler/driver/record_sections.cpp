/*
 * Fills four fixed-length string lists of gSettings through one shared routine. Each section is
 * described by one table row: the section, the SSettings member to fill, the required entry count,
 * and the error code with its German message for a wrong count.
 */
#include "driver/record_sections.h"

#include <string>
#include <vector>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/settings.h"
#include "driver/section_line_forms.h"
#include "driver/section_map.h"

namespace {

struct SRecordSection {
  ESection section;
  // This is a member pointer, so one routine can fill any list of gSettings.
  std::vector<std::string> SSettings::*list;
  std::size_t entries;
  int code;
  const char* message;  // German, Driver dictionary
};

const SRecordSection kFtp = {kSectionFtp, &SSettings::ftp, 6, 78,
                             "\n  Sektion [FTP] hat zu wenig oder zu viele Eintr\xE4ge"};
const SRecordSection kNtp = {kSectionNtp, &SSettings::ntp, 1, 91,
                             "\n  Sektion [NTP] hat zu wenig oder zu viele Eintr\xE4ge"};
const SRecordSection kRs232 = {kSectionRs232, &SSettings::rs232, 5, 66,
                               "\n  Sektion [RS232] hat zu wenig oder zu viele Eintr\xE4ge"};
const SRecordSection kMailConf = {kSectionMailConf, &SSettings::mailConf, 5, 47,
                                  "\n  Sektion [MailConf] hat zu wenig oder zu viele Eintr\xE4ge"};

int ReadRecordSection(const SRecordSection& record) {
  const SSectionRange* range = FindSection(record.section);
  // An absent section leaves its list untouched and still returns 1.
  if (!range) return 1;
  std::vector<std::string>& list = gSettings.*record.list;
  for (std::size_t i = 0; i < range->size(); ++i) {
    // Entries are appended to whatever the list already holds, because the list is not cleared
    // first.
    if (!IsFillerLine((*range)[i])) list.push_back((*range)[i]);
  }
  // The count is checked only after all lines are read: an [RS232] section with 4 entries ends the
  // run with 66.
  if (list.size() != record.entries) ApplicationError(record.code, gCatalog.TranslateDriver(record.message));
  return 1;
}

}  // namespace

int ReadSectionFtp() { return ReadRecordSection(kFtp); }
int ReadSectionNtp() { return ReadRecordSection(kNtp); }
int ReadSectionRs232() { return ReadRecordSection(kRs232); }
int ReadSectionMailConf() { return ReadRecordSection(kMailConf); }
