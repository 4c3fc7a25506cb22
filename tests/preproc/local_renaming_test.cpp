// The renaming of macro locals against the plain local-by-local search it
// replaces (written out below), on tricky names and generated lines; and the
// lookup of the called macro by name against trying the table in order.
#include "preproc/local_renaming.h"

#include <gtest/gtest.h>

#include <random>

#include "core/messages.h"
#include "preproc/macro_expansion.h"

namespace {

SMacroDefinition Macro(const std::string& name, std::vector<std::string> locals) {
  SMacroDefinition m;
  m.name = name;
  m.locals = std::move(locals);
  return m;
}

// The search as it was: each local in turn over every line, starting again
// at the line's start after each replacement unless the new name holds the
// local. `limit` ends a search that would not end (such a line is left out).
bool ReferenceRenaming(const SMacroDefinition& macro, int64_t counter, std::vector<std::string>& lines) {
  for (size_t i = 0; i < macro.locals.size(); ++i) {
    const std::string& local = macro.locals[i];
    const std::string renamed = RenamedLocal(macro, local, counter + static_cast<int64_t>(i));
    const bool resumeAfter = renamed.find(local) != std::string::npos;
    for (std::string& line : lines) {
      size_t from = 0;
      for (int steps = 0;; ++steps) {
        if (steps > 10000) return false;
        const size_t at = line.find(local, from);
        if (at == std::string::npos) break;
        line.replace(at, local.size(), renamed);
        from = resumeAfter ? at + renamed.size() : 0;
      }
    }
  }
  return true;
}

void ExpectSameRenaming(const SMacroDefinition& macro, const std::vector<std::string>& lines) {
  std::vector<std::string> expected = lines;
  if (!ReferenceRenaming(macro, 7, expected)) return;
  std::vector<std::string> renamed = lines;
  ASSERT_TRUE(RenameMacroLocals(macro, 7, renamed, uint64_t{1} << 40));
  EXPECT_EQ(renamed, expected) << "macro " << macro.name << ", first line " << lines.front();
}

}  // namespace

TEST(LocalRenaming, TrickyNamesAsTheSearchOneByOne) {
  struct Case {
    const char* macro;
    std::vector<std::string> locals;
    std::vector<std::string> lines;
  } cases[] = {
      {"M", {"x@"}, {"x@@", "x@@@@", "@x@", "xx@", "x@x@", "ax@b", "", "@@@"}},
      {"M", {"x@", "y@"}, {"x@=y@", "y@x@@y@@", "xy@x@"}},
      // A replacement that forms another local with the text after it:
      // the later local is replaced, the earlier one not.
      {"M", {"ab@", "bc@"}, {"ab@c@", "bc@ab@c@"}},
      {"M", {"bc@", "ab@"}, {"ab@c@", "ab@c@c@", "aab@c@"}},
      {"M", {"xa@", "ab@"}, {"xa@b@", "xa@b@b@"}},
      // Names that read across the new names: "__M_..." in a local.
      {"M", {"q@", "__M_7__q@"}, {"q@q@", "x__M_7__q@"}},
      {"M", {"a_7__q@", "q@"}, {"M_7__q@@", "q@@"}},
      {"M", {"b@", "a__M_8__b@"}, {"ab@@", "a__M_8__b@", "aab@@x"}},
      {"M", {"t1@", "t2@", "t3@"}, {"t1@+t2@*t3@", "t3@t2@t1@", "t1@@t2@@t3@@"}},
      // Macro names with "@": searched local by local.
      {"x@", {"x@"}, {"x@=1", "y=x@x@", "x@@"}},
      {"a@b", {"ab@"}, {"ab@", "aab@@"}},
      {"b@", {"a__b@"}, {"aa__b@", "a__b@"}},
      {"zx@", {"x@"}, {"x@x@", "x@@"}},
  };
  for (const Case& c : cases) ExpectSameRenaming(Macro(c.macro, c.locals), c.lines);
}

TEST(LocalRenaming, GeneratedLinesAsTheSearchOneByOne) {
  std::mt19937 random(62);
  const char alphabet[] = "ab_@M7 +";
  const std::vector<std::vector<std::string>> localSets = {
      {"a@"}, {"a@", "b@"}, {"ab@", "ba@"}, {"a_b@", "b_a@", "ba_@"}, {"aa@", "b@"}, {"a7@", "M_7__a@"},
  };
  for (int round = 0; round < 3000; ++round) {
    const std::vector<std::string>& locals = localSets[static_cast<size_t>(round) % localSets.size()];
    std::vector<std::string> lines(1 + random() % 3);
    for (std::string& line : lines) {
      const size_t length = random() % 24;
      for (size_t i = 0; i < length; ++i) line += alphabet[random() % (sizeof alphabet - 1)];
    }
    ExpectSameRenaming(Macro(round % 7 == 0 ? "a@" : "M", locals), lines);
  }
}

// Macro names with "@": where no local can end at one of them inside a new
// name, all locals of a line are renamed at once; where one can (a local
// that is the end of "__" and the name up to an "@", or that reaches past
// it into the text before), local by local. Both as the search one by one.
TEST(LocalRenaming, MacroNamesWithAtAsTheSearchOneByOne) {
  std::mt19937 random(17);
  const char alphabet[] = "ab_@M7 +";
  const std::vector<std::string> names = {"M@", "a@", "_@", "b@a", "@M", "M_@7", "a@b@", "ab@"};
  const std::vector<std::vector<std::string>> localSets = {
      {"a@"},          {"b@", "a7@"},        {"_M@", "b@"},      {"M@"},  {"x__M@", "a@"},
      {"__a@", "ab@"}, {"7__b@", "_b@"},     {"M_@", "a_b@"},    {"aa@", "b@"}, {"_@"},
      {"a@", "b__M@"}, {"a@", "7__b@"},      {"b@", "a__a@"},
  };
  for (int round = 0; round < 6000; ++round) {
    const std::vector<std::string>& locals = localSets[static_cast<size_t>(round) % localSets.size()];
    const std::string& name = names[static_cast<size_t>(round / static_cast<int>(localSets.size())) % names.size()];
    std::vector<std::string> lines(1 + random() % 3);
    for (std::string& line : lines) {
      const size_t length = random() % 24;
      for (size_t i = 0; i < length; ++i) line += alphabet[random() % (sizeof alphabet - 1)];
      // Now and then a use of each local.
      for (const std::string& local : locals) {
        if (random() % 3 == 0) line.insert(random() % (line.size() + 1), local);
      }
    }
    ExpectSameRenaming(Macro(name, locals), lines);
  }
}

// Random macro names with "@" and locals that end with "__" and the name
// up to its first "@", so that they end at "@"s of new names, within them or
// reaching into the text before: such "@"s are renamed in their turn, among
// the others of the line.
TEST(LocalRenaming, LocalsEndingInNewNamesAsTheSearchOneByOne) {
  std::mt19937 random(12345);
  const char nameAlphabet[] = "aM_@b";
  const char localAlphabet[] = "ab_M7";
  const char lineAlphabet[] = "ab_@M7";
  for (int round = 0; round < 3000; ++round) {
    std::string name;
    const size_t nameLength = 1 + random() % 4;
    for (size_t i = 0; i < nameLength; ++i) name += nameAlphabet[random() % 5];
    std::vector<std::string> locals;
    const size_t count = 1 + random() % 4;
    for (size_t tries = 0; locals.size() < count && tries < 20; ++tries) {
      std::string local;
      const size_t length = 1 + random() % 6;
      for (size_t i = 0; i < length; ++i) local += localAlphabet[random() % 5];
      if (random() % 2) local += "__" + name.substr(0, name.find('@'));
      local += '@';
      // Locals as a definition takes them: none stands in another.
      bool apart = local.find('@') == local.size() - 1;
      for (const std::string& other : locals) {
        if (other.find(local) != std::string::npos || local.find(other) != std::string::npos) apart = false;
      }
      if (apart) locals.push_back(local);
    }
    if (locals.empty()) continue;
    std::vector<std::string> lines(1 + random() % 2);
    for (std::string& line : lines) {
      const size_t length = random() % 16;
      for (size_t i = 0; i < length; ++i) line += lineAlphabet[random() % 6];
      for (int use = 0; use < 4; ++use) {
        const unsigned pick = random() % 4;
        if (pick == 0) line.insert(random() % (line.size() + 1), locals[random() % locals.size()]);
        if (pick == 1) line.insert(random() % (line.size() + 1), "__" + name);
      }
    }
    ExpectSameRenaming(Macro(name, locals), lines);
  }
}

TEST(LocalRenaming, GrowthBeyondTheRoomIsRefused) {
  const SMacroDefinition macro = Macro("M", {"x@"});
  std::vector<std::string> lines = {"x@+x@"};  // each use grows by 6: "__M_0__x"
  EXPECT_TRUE(RenameMacroLocals(macro, 0, lines, 12));
  lines = {"x@+x@"};
  EXPECT_FALSE(RenameMacroLocals(macro, 0, lines, 11));
  // A search that would not end grows past any room.
  const SMacroDefinition endless = Macro("b@", {"a__b@"});
  lines = {"a__b@"};
  EXPECT_TRUE(RenameMacroLocals(endless, 0, lines, 1000));
}

TEST(MacroLookup, FindsTheMacroThatTryingTheTableInOrderFinds) {
  MacroTable table;
  for (const char* name : {"A", "Ab", "Abc", "ab", "a@", "x_y", "\tT", "Add"}) {
    SMacroDefinition m;
    m.name = name;
    m.body = {"1"};
    m.returnIndex = 0;
    table.emplace(name, m);
  }
  const char* calls[] = {"A(1)",  "Ab(1)", "Abc(1)", "abc(1)", "ab(1)",  "AB(1)", "a@(1)", "x_y()", "x_y",
                         "\tT(1)", "T(1)",  " Ab(1)", "Ab (1)", "Abcd(1)", "",     "  ",    "(1)",   "Ab)",
                         "A,1",   "Add$x$", "Ab\"(\"", "Ab(1)x"};
  for (const char* text : calls) {
    // Trying every macro of the table in order, as the drivers did.
    const SMacroDefinition* tried = nullptr;
    int triedCode = 0;
    for (const auto& entry : table) {
      bool called = false;
      try {
        SplitMacroCall(entry.first, text, called);
      } catch (const NMeldungen::CMakroError& e) {
        triedCode = e.code;
        break;
      }
      if (called) {
        tried = &entry.second;
        break;
      }
    }
    const SMacroDefinition* found = nullptr;
    int foundCode = 0;
    try {
      found = FindCalledMacro(table, CutMacroCall(text), text);
    } catch (const NMeldungen::CMakroError& e) {
      foundCode = e.code;
      // The first macro of the table in byte order: the tab sorts first.
      EXPECT_NE(e.text.find("Makro: \"\tT\""), std::string::npos) << text;
    }
    EXPECT_EQ(found, tried) << text;
    EXPECT_EQ(foundCode, triedCode) << text;
  }
  // An empty table knows no macro and finds no error.
  EXPECT_EQ(FindCalledMacro(MacroTable(), CutMacroCall("A,1"), "A,1"), nullptr);
}

namespace {

// The pairwise test of the locals as it was: the text of error 82 for the
// first pair in which one stands in the other, or empty.
std::string ReferenceOverlap(const std::vector<std::string>& locals) {
  for (size_t i = 0; i < locals.size(); ++i) {
    for (size_t j = i + 1; j < locals.size(); ++j) {
      const std::string& a = locals[i];
      const std::string& b = locals[j];
      const bool aLonger = a.size() > b.size();
      if ((aLonger ? a.find(b) : b.find(a)) == std::string::npos) continue;
      return "\"" + a + "\" <==> \"" + b + (aLonger ? "\" => " : "\"  => ") +
             "Fehler: Zwei lokale Makrovariablen haben Teile des Namens gleich.";
    }
  }
  return "";
}

}  // namespace

TEST(LocalsApart, FirstOverlapAsThePairwiseTest) {
  std::mt19937 random(82);
  const char letters[] = "ab_1";
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::string> vars(1 + random() % 6);
    for (std::string& var : vars) {
      var = std::string(1, "ab"[random() % 2]);
      const size_t length = random() % 4;
      for (size_t i = 0; i < length; ++i) var += letters[random() % 4];
      var += '@';
    }
    SMacroDefinition definition;
    std::string error;
    try {
      ParseMacroHead(definition, {}, "M()", vars, -1);
    } catch (const NMeldungen::CMakroError& e) {
      EXPECT_EQ(e.code, 82);
      error = e.text;
    }
    std::string joined;
    for (const std::string& var : vars) joined += var + " ";
    EXPECT_EQ(error, ReferenceOverlap(vars)) << joined;
  }
}
