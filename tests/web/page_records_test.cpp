/*
 * Tests the page-level record writers: a page line, driven through its actions in grammar order,
 * writes a group record only when the group changes and a page record with the number in hex. The
 * tests also check the 31-character limit on group and page names, and the header, footer and
 * design records. The fixture clears the symbol tables around each test and defines only INFO, so
 * constants from other tests cannot change a result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exit_codes.h"
#include "parser/symbol_tables.h"
#include "web/element_id.h"
#include "web/page_record_writers.h"
#include "web/web_text_fields.h"
#include "web/web_value_conversion.h"
#include "web_test_support.h"

namespace {

using web_test::Act;
using Records = std::vector<std::string>;

// The page-number text and the last group are global web state, and they carry from one PageLine
// call to the next.
class PageRecords : public web_test::WebStateTest {
 protected:
  // The symbol tables are cleared before INFO is defined, so constants from other tests cannot
  // leak in.
  void SetUp() override {
    WebStateTest::SetUp();
    ClearSymbolTables();
    (*gByteConstantTexts)["INFO"] = "0";
  }
  void TearDown() override {
    ClearSymbolTables();
    WebStateTest::TearDown();
  }

  // One page line in one pass: the actions in the grammar's order.
  Records PageLine(const std::string& number, const std::string& group, const std::string& name) {
    ResetWebLine();
    Act(WritePageRecord, "page");
    Act(AppendPageNumber, "(" + number + ")");
    Act(WriteGroupRecord, "[$" + group + "$");
    Act(AppendPageName, "$" + name + "$]");
    return *gWebLineRecords;
  }
};

// The group check is case-sensitive, so Keller followed by keller writes a new record. An empty
// group after a non-empty one writes "GRP:". The page-number text keeps the decimal 12, while the
// record shows 0x0c.
TEST_F(PageRecords, GroupRecordOnlyWhereTheGroupChanges) {
  gWebSecondPass = true;
  EXPECT_EQ(PageLine("12", "Erdgeschoss", "Wohnen"), (Records{"GRP:Erdgeschoss", "PGE:0x0c:Wohnen"}));
  EXPECT_EQ(*gWebPageNumberText, "12");
  EXPECT_EQ(PageLine("13", "Erdgeschoss", "Kochen"), (Records{"PGE:0x0d:Kochen"}));
  EXPECT_EQ(PageLine("14", "Keller", "Vorrat"), (Records{"GRP:Keller", "PGE:0x0e:Vorrat"}));
  EXPECT_EQ(PageLine("15", "keller", ""), (Records{"GRP:keller", "PGE:0x0f:"}));
  EXPECT_EQ(PageLine("16", "", "X"), (Records{"GRP:", "PGE:0x10:X"}));
}

// An empty first group matches the empty last group, so no group record is written.
TEST_F(PageRecords, EmptyFirstGroupAndFirstPass) {
  gWebSecondPass = true;
  EXPECT_EQ(PageLine("1", "", "Start"), (Records{"PGE:0x01:Start"}));
  // The first pass writes no group record and remembers no group.
  gWebSecondPass = false;
  EXPECT_EQ(PageLine("2", "Haus", "A"), (Records{"PGE:0x02:A"}));
  EXPECT_EQ(*gWebLastGroup, "");
  EXPECT_EQ(*gWebPageNumberText, "2");
}

// A 32-character group or name ends the run with error 52, whichever of the two it is.
TEST_F(PageRecords, NamesOfThirtyOneCharacters) {
  const std::string ok(31, 'g');
  gWebSecondPass = true;
  EXPECT_EQ(PageLine("1", ok, ok), (Records{"GRP:" + ok, "PGE:0x01:" + ok}));
  const std::string tooLong(32, 'n');
  const std::string message = "Maximale L\xE4nge des eingebauten WebInterfaces: 31 Zeichen :>" + tooLong + "<";
  web_test::SRun group = web_test::RunUntilExit([&] { PageLine("2", tooLong, "A"); });
  EXPECT_EQ(group.status, kExitWebTextTooLong);
  EXPECT_EQ(group.out, web_test::ApplicationErrorFrame(52, message));
  web_test::SRun name = web_test::RunUntilExit([&] { PageLine("2", "A", tooLong); });
  EXPECT_EQ(name.status, kExitWebTextTooLong);
  EXPECT_EQ(name.out, web_test::ApplicationErrorFrame(52, message));
}

// Header and footer each mark themselves in gWebHeaderFooterSeen, and the header sets
// gWebLineOnly. The design name blue becomes 0x1.
TEST_F(PageRecords, HeaderFooterAndDesign) {
  Act(WriteHeaderRecord, "header");
  Act(AppendElementId, "(1)");
  Act(AppendFreeText, "$Titel$");
  EXPECT_EQ(*gWebLineRecords, (Records{"HDR:0x01:Titel"}));
  EXPECT_EQ(gWebLineOnly, 1);
  EXPECT_EQ(*gWebHeaderFooterSeen, (WebCounterMap{{"header", 1}, {"footer", 0}}));

  ResetWebLine();
  Act(WriteFooterRecord, "footer");
  Act(AppendElementId, "(2)");
  EXPECT_EQ(*gWebLineRecords, (Records{"FTR:0x02"}));
  EXPECT_EQ(*gWebHeaderFooterSeen, (WebCounterMap{{"header", 1}, {"footer", 1}}));

  ResetWebLine();
  Act(WriteDesignRecord, "design");
  Act(AppendDesignCode, "$blue$");
  EXPECT_EQ(*gWebLineRecords, (Records{"DSN:0x1"}));
  // Page-level records take no number and no width.
  EXPECT_EQ(gWebElementCount, 0);
  EXPECT_EQ(gWebRowWidth, 0u);
}

}  // namespace
