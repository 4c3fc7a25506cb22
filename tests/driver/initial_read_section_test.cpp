/*
 * Checks ReadSectionInitGa, which reads the entries of the [InitGA] section and sets initialRead
 * on group-address objects with those names. Read wraps the entries between a [Kelbox] and an
 * [Output] section, splits the text into gSectionMap and runs the reader under Capture. The store
 * holds four kind-51 objects, the first and fourth sharing a name, and one kind-26 object with a
 * quoted name; Marked lists their flags in store order. A failing entry ends the run with 86.
 */
#include "driver/initial_read_section.h"

#include <gtest/gtest.h>

#include <deque>

#include "backend/backend_test_support.h"
#include "driver/section_map.h"

using namespace backend_test;
using Strings = std::vector<std::string>;

namespace {

const char kUnknown[] = "\n  Sektion [InitGA] enth\xE4lt unbekannte Eib-Adresse";

// Builds the whole expected output of a status-86 run, with the offending text placed verbatim
// between > and <.
std::string Frame86(const std::string& what) {
  return std::string("\n \n!! Anwendungsfehler !!\n  ") + kUnknown + ": >" + what +
         "<\n EC:86\n\n Kelcomp wurde mit Fehler beendet.\n";
}

class InitGaTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    gSectionMap.clear();
    gSectionStartLines.clear();
    for (const char* name : {"\"Licht-1/2/3\"", "'1/2/3'u08", "\"Dimmer-1/2/4\"", "\"Licht-1/2/3\""}) {
      store_.emplace_back();
      store_.back().kind = 51;
      store_.back().name = name;
    }
    // An object of another kind with an address's name is no address.
    store_.emplace_back();
    store_.back().kind = 26;
    store_.back().name = "\"Var\"";
    for (SProgramObject& o : store_) objects_.push_back(&o);
  }
  void TearDown() override { gSectionMap.clear(); }

  SRun Read(const Strings& section) {
    lines_ = {"[Kelbox]", "x=1", "[InitGA]"};
    lines_.insert(lines_.end(), section.begin(), section.end());
    lines_.push_back("[Output]");
    SplitSections(lines_);
    return Capture([&] { ReadSectionInitGa(objects_); });
  }

  Strings Marked() const {
    Strings out;
    for (const SProgramObject& o : store_) out.push_back(o.initialRead ? "1" : "0");
    return out;
  }

  // A deque keeps the addresses of its elements when emplace_back adds more, and objects_ holds
  // pointers into it.
  std::deque<SProgramObject> store_;
  ProgramObjectVector objects_;
  Strings lines_;
};

TEST_F(InitGaTest, NoSectionMarksNothing) {
  lines_ = {"[Kelbox]", "x=1"};
  SplitSections(lines_);
  SRun run = Capture([&] { ReadSectionInitGa(objects_); });
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Marked(), Strings({"0", "0", "0", "0", "0"}));
}

// Spaces and tabs before an entry are allowed, as is a trailing // comment. Blank and comment-only
// lines add nothing, and text after a closing double quote is ignored. Only the first of the two
// objects named "Licht-1/2/3" gets marked.
TEST_F(InitGaTest, EntriesMarkTheFirstObjectOfTheirName) {
  struct Case {
    Strings section;
    Strings marked;
  } cases[] = {
      {{}, {"0", "0", "0", "0", "0"}},
      {{"", "   ", "// c", "/* c */  ", "/* c *///d"}, {"0", "0", "0", "0", "0"}},
      {{" \t \"Licht-1/2/3\" // Flur"}, {"1", "0", "0", "0", "0"}},
      {{"\"Licht-1/2/3\"", "\"Licht-1/2/3\"x"}, {"1", "0", "0", "0", "0"}},
      {{"'1/2/3'u08 // c", "\"Dimmer-1/2/4\""}, {"0", "1", "1", "0", "0"}},
  };
  for (Case& c : cases) {
    // The store persists across cases, so the flags are cleared by hand.
    for (SProgramObject& o : store_) o.initialRead = false;
    gSectionMap.clear();
    SRun run = Read(c.section);
    EXPECT_EQ(run.status, -1) << (c.section.empty() ? "" : c.section[0]);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Marked(), c.marked) << (c.section.empty() ? "" : c.section[0]);
  }
}

// All of these end with 86: unquoted or unterminated names, a tab before a comment, an entry after
// a block comment, and the name of the kind-26 object. The same holds for another letter case, an
// inner space, or extra text after the literal's suffix.
TEST_F(InitGaTest, FailuresEndWith86) {
  struct Case {
    Strings section;
    std::string reported;
  } cases[] = {
      {{"Licht-1/2/3"}, "Licht-1/2/3"},
      {{" '1/2/3'u08"}, " '1/2/3'u08"},
      {{"\"Licht-1/2/3"}, "\"Licht-1/2/3"},
      {{"'1/2/3"}, "'1/2/3"},
      {{"\t// tab first"}, "\t// tab first"},
      {{"/* c */ \"Dimmer-1/2/4\""}, "/* c */ \"Dimmer-1/2/4\""},
      {{"\"Var\""}, "\"Var\""},
      {{"\"licht-1/2/3\""}, "\"licht-1/2/3\""},
      {{"\"Licht -1/2/3\""}, "\"Licht -1/2/3\""},
      {{"'1/2/3'u08x"}, "'1/2/3'u08x"},
      // Of two unknown addresses the one first in byte order is named.
      {{"\"Zeta\"", "\"Alpha\"", "\"Licht-1/2/3\""}, "\"Alpha\""},
      // A line that is no entry is reported before any unknown address.
      {{"\"Alpha\"", "\"Licht-1/2/3\"", "bad line"}, "bad line"},
  };
  for (const Case& c : cases) {
    gSectionMap.clear();
    SRun run = Read(c.section);
    EXPECT_EQ(run.status, 86) << c.reported;
    EXPECT_EQ(run.out, Frame86(c.reported));
  }
}

// The entry after the unknown address has still set its flag, and ending with 86 does not undo it.
TEST_F(InitGaTest, FlagsSetBeforeAnUnknownAddressStaySet) {
  SRun run = Read({"\"Zeta\"", "\"Dimmer-1/2/4\""});
  EXPECT_EQ(run.status, 86);
  EXPECT_EQ(Marked(), Strings({"0", "0", "1", "0", "0"}));
}

TEST(MarkInitialReadTest, OnlyGroupAddressesOfThatName) {
  SProgramObject a;
  a.kind = 51;
  a.name = "\"A\"";
  // The name must match exactly, letter case included, and only a kind-51 object accepts it; a
  // refused match returns false and leaves initialRead false.
  EXPECT_FALSE(a.MarkInitialRead("\"a\""));
  EXPECT_FALSE(a.initialRead);
  EXPECT_TRUE(a.MarkInitialRead("\"A\""));
  EXPECT_TRUE(a.initialRead);
  SProgramObject v;
  v.kind = 26;
  v.name = "\"A\"";
  EXPECT_FALSE(v.MarkInitialRead("\"A\""));
  EXPECT_FALSE(v.initialRead);
}

}  // namespace
