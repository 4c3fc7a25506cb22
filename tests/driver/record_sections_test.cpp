/*
 * Tests the readers of the FTP, NTP, RS232 and MailConf record sections. Each section must hold
 * exactly its entry count, where filler lines between entries do not count. Every other line is
 * kept whole as an entry. A missing section leaves its list empty, and a wrong count ends the
 * process with that section's own exit code. The table kRecordCases drives every loop, so a new
 * record section needs only one more row.
 */
#include "driver/record_sections.h"

#include <gtest/gtest.h>

#include "section_test_support.h"

using section_test::ApplicationErrorFrame;
using section_test::Lines;
using section_test::RunWithStdoutOnStderr;
using section_test::SectionTest;
using testing::ExitedWithCode;
using Strings = std::vector<std::string>;

namespace {

// One record section: its header, its reader, the settings list that reader fills, the exact entry
// count it demands, its exit code and the name shown in messages.
struct SRecordCase {
  const char* header;
  int (*read)();
  // Pointer to the member of SSettings that the reader fills; the tests read it back through
  // gSettings.*list.
  std::vector<std::string> SSettings::*list;
  std::size_t entries;
  int code;
  const char* name;
};

// FTP wants 6 entries and exits with 78, NTP 1 and 91, RS232 5 and 66, MailConf 5 and 47.
const SRecordCase kRecordCases[] = {
    {"[FTP]", ReadSectionFtp, &SSettings::ftp, 6, 78, "FTP"},
    {"[NTP]", ReadSectionNtp, &SSettings::ntp, 1, 91, "NTP"},
    {"[RS232]", ReadSectionRs232, &SSettings::rs232, 5, 66, "RS232"},
    {"[MailConf]", ReadSectionMailConf, &SSettings::mailConf, 5, 47, "MailConf"},
};

// The header, `count` entries "v1".."vn" with filler lines between them, and
// a following section.
Strings RecordSection(const char* header, std::size_t count) {
  // Picked by i % 6, so with FTP's 6 entries v1 is followed by "   " and v6 by "". Each of these
  // counts as a filler line, so none of them adds to the count.
  const char* fillers[] = {"", "   ", "//x", "/*c*/", "/*c*/  ", "/*c*///x"};
  // "[Kelbox]" and "a" put the record section after other text, and "// head" puts a comment
  // between the header and the first entry.
  Strings text{"[Kelbox]", "a", header, "// head"};
  for (std::size_t i = 1; i <= count; ++i) {
    text.push_back("v" + std::to_string(i));
    text.push_back(fillers[i % 6]);
  }
  // Any following header ends the record section, so the entries stop here.
  text.push_back("[Output]");
  return text;
}

}  // namespace

TEST_F(SectionTest, RecordSectionsTakeTheirEntriesWholeBetweenFillerLines) {
  for (const SRecordCase& c : kRecordCases) {
    Reset();
    Split(RecordSection(c.header, c.entries));
    // A complete section makes the reader return 1.
    EXPECT_EQ(c.read(), 1);
    const Strings& list = gSettings.*c.list;
    ASSERT_EQ(list.size(), c.entries) << c.name;
    EXPECT_EQ(list.front(), "v1");
    EXPECT_EQ(list.back(), "v" + std::to_string(c.entries));
  }
}

TEST_F(SectionTest, RecordEntriesKeepTabsBlanksAndTrailingComments) {
  // Not one of these lines is a filler, so each is stored unchanged as an entry. That includes a
  // lone tab, a comment after a leading blank and two block comments in a row.
  Split(Lines({"[FTP]", "ftp.example // server", "\t", " //x", "/*a*//*b*/", "/*c*/ //x", "v // c", "[Kelbox]"}));
  EXPECT_EQ(ReadSectionFtp(), 1);
  EXPECT_EQ(gSettings.ftp, Lines({"ftp.example // server", "\t", " //x", "/*a*//*b*/", "/*c*/ //x", "v // c"}));
}

TEST_F(SectionTest, MissingRecordSectionsLeaveTheirListsEmpty) {
  Split(Lines({"[Kelbox]", "a"}));
  for (const SRecordCase& c : kRecordCases) {
    // A section that is absent is not an error: the reader still returns 1 and adds nothing.
    EXPECT_EQ(c.read(), 1);
    EXPECT_TRUE((gSettings.*c.list).empty()) << c.name;
  }
}

using SectionDeathTest = SectionTest;

TEST_F(SectionDeathTest, WrongRecordCountsEndWithTheSectionsCode) {
  for (const SRecordCase& c : kRecordCases) {
    std::string message = std::string("\n  Sektion [") + c.name + "] hat zu wenig oder zu viele Eintr\xE4ge";
    std::string frame = ApplicationErrorFrame(c.code, message);
    // One entry short and one too many. For NTP this is 0 and 2. With 0, only "// head" stands
    // between [NTP] and [Output].
    for (std::size_t count : {c.entries - 1, c.entries + 1}) {
      Strings text = RecordSection(c.header, count);
      EXPECT_EXIT(RunWithStdoutOnStderr([&] {
                    Split(text);
                    c.read();
                  }),
                  ExitedWithCode(c.code), testing::Eq(frame))
          << c.name << " with " << count;
    }
    // A header directly followed by the next header, as the last line too.
    for (Strings text : {Strings{c.header, "[Kelbox]"}, Strings{"[Kelbox]", c.header}}) {
      // A header with no line before the next header, or at the end of the text, has no entries at
      // all. This ends with the same frame as a wrong count.
      EXPECT_EXIT(RunWithStdoutOnStderr([&] {
                    Split(text);
                    c.read();
                  }),
                  ExitedWithCode(c.code), testing::Eq(frame))
          << c.name;
    }
  }
}

// The English catalog swaps both the message and the frame; one value under [RS232] is four short
// of its five entries.
TEST_F(SectionDeathTest, RecordCountMessageInEnglish) {
  EXPECT_EXIT(RunWithStdoutOnStderr([&] {
                LoadEnglishCatalog(gCatalog, "usa");
                Split(Lines({"[RS232]", "9600", "[Kelbox]"}));
                ReadSectionRs232();
              }),
              ExitedWithCode(66),
              testing::Eq(ApplicationErrorFrame(66, "\n  Section [RS232] has too many or too little data sets", true)));
}
