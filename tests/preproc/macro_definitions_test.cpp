/*
 * Tests reading macro definitions from library lines into a MacroTable, and loading library files
 * into the global table. Read gives each line an origin equal to its 0-based index in lib.txt, so
 * the stored origins and error lines can be compared with positions in the list. Definition errors
 * are thrown as NMeldungen::CMakroError, which ReadFailing catches and returns. MacroLibraryTest
 * serves files from files_ through the preprocessor's file reader and makes the exit hook throw
 * SProcessEnded. LoadFailing can then return the exit status together with the printed error
 * frame, which names the line of the library file counted from 1.
 */
#include "preproc/macro_definitions.h"

#include <gtest/gtest.h>

#include "core/error_exits.h"
#include "core/messages.h"
#include "core/settings.h"
#include "preproc/preprocessor.h"

namespace {

// Thrown in place of ending the process, carrying the requested exit status.
struct SProcessEnded {
  int status;
};

[[noreturn]] void ThrowOnExit(int status) { throw SProcessEnded{status}; }

// Gives list index i the origin line i in lib.txt, so an expected line number is a position in the
// test's list.
std::vector<SLineOrigin> OriginsFor(size_t count) {
  std::vector<SLineOrigin> origins(count);
  for (size_t i = 0; i < count; ++i) origins[i] = SLineOrigin{static_cast<int32_t>(i), "lib.txt"};
  return origins;
}

MacroTable Read(const std::vector<std::string>& lines) {
  MacroTable table;
  ReadMacroDefinitions(lines, table, "lib.txt", OriginsFor(lines.size()));
  return table;
}

// Reads lines that must fail; gives the error.
NMeldungen::CMakroError ReadFailing(const std::vector<std::string>& lines) {
  try {
    Read(lines);
  } catch (const NMeldungen::CMakroError& e) {
    return e;
  }
  ADD_FAILURE() << "no macro error";
  return NMeldungen::CMakroError("", 0, 0);
}

}  // namespace

TEST(MacroDefinitions, ReadsHeadBodyValueLineAndOrigins) {
  MacroTable table = Read({"// lib", ":begin Add(a, b)", "x=a+b", ":end"});
  ASSERT_EQ(table.size(), 1u);
  const SMacroDefinition& add = table.at("Add");
  EXPECT_EQ(add.parameters, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(add.body, (std::vector<std::string>{"x=a+b"}));
  EXPECT_EQ(add.returnIndex, 0);
  EXPECT_EQ(add.file, "lib.txt");
  // origins[0] is 2, the index of the body line, and origins[1] is 3, the index of ":end".
  ASSERT_EQ(add.origins.size(), 2u);
  EXPECT_EQ(add.origins[0].line, 2);
  EXPECT_EQ(add.origins[1].line, 3);
}

TEST(MacroDefinitions, ReturnVarAndInfoLines) {
  MacroTable table = Read({":begin M(p)", ":info about", "a", ":return r", ":var  x@  ", ":shortinfo s",
                           "  :shortinfo kept", "c", ":endx"});
  const SMacroDefinition& m = table.at("M");
  EXPECT_EQ(m.body, (std::vector<std::string>{"a", " r", "  :shortinfo kept", "c"}));
  EXPECT_EQ(m.returnIndex, 1);
  EXPECT_EQ(m.locals, (std::vector<std::string>{"x@"}));
  // Each body line's own line, then the end line.
  std::vector<int32_t> originLines;
  for (const SLineOrigin& origin : m.origins) originLines.push_back(origin.line);
  // The kept body lines a, " r", the indented line and c sit at indexes 2, 3, 6 and 7, and the end
  // line at 8.
  EXPECT_EQ(originLines, (std::vector<int32_t>{2, 3, 6, 7, 8}));
  // Without ":return" the last body line is the value line; a macro without body lines gets -1.
  EXPECT_EQ(Read({":begin M()", "a", "b", "c", ":end"}).at("M").returnIndex, 2);
  EXPECT_EQ(Read({":begin M()", ":end"}).at("M").returnIndex, -1);
}

TEST(MacroDefinitions, HeadForms) {
  // Empty parameters between commas are skipped, a missing ")" is tolerated, a word after ")"
  // becomes one more parameter, a blank before "(" is allowed and duplicates are kept; a leading
  // blank is cut from the name but a leading tab stays.
  struct Case {
    const char* head;
    const char* name;
    std::vector<std::string> parameters;
  } cases[] = {
      {" M(a,,b)", "M", {"a", "b"}}, {" M(a, b", "M", {"a", "b"}}, {" M(a) b", "M", {"a", "b"}},
      {" M (a)", "M", {"a"}},        {" M()", "M", {}},            {" M(,a)", "M", {"a"}},
      {" M(a, a)", "M", {"a", "a"}}, {"\tM(a)", "\tM", {"a"}},
  };
  for (const Case& c : cases) {
    SMacroDefinition definition;
    // Only the returned name and the parameters are checked; the other arguments are passed empty.
    EXPECT_EQ(ParseMacroHead(definition, {}, c.head, {}, -1), c.name) << c.head;
    EXPECT_EQ(definition.parameters, c.parameters) << c.head;
  }
}

TEST(MacroDefinitions, DefinitionErrorsAndTheirLines) {
  // A head without "(" is charged to the first body line after it: index 1, or 2 when a ":var"
  // line comes between. A second ":begin" before ":end" is charged to that head's index, 2; a list
  // that ends while a macro is open is charged to 3, the number of lines.
  struct Case {
    std::vector<std::string> lines;
    int code;
    int line;
    std::string text;
  } cases[] = {
      {{":begin M", "x", ":end"}, 42, 1, "Makroname oder \"(\" fehlt."},
      {{":begin M", ":var v@", "x", ":end"}, 42, 2, "Makroname oder \"(\" fehlt."},
      {{":begin", "x", ":end"}, 42, 1, "Makroname fehlt."},
      {{":begin   ", "x", ":end"}, 42, 1, "Makroname oder \"(\" fehlt."},
      {{":begin M(a b)", ":end"}, 50, 1, "Makroargumente werden mit \",\" getrennt."},
      {{":begin M(a)(b)", ":end"}, 50, 1, "Makroargumente werden mit \",\" getrennt."},
      {{":begin M()", ":var x@ y@", ":end"}, 81, 2,
       "Lokale Makrovariablen haben am Ende ein \"@\" Zeichen und werden zeilenweise getrennt definiert."},
      {{":begin M()", ":var 1x@", "a", ":end"}, 81, 3, ""},
      {{":begin M()", ":var x", ":end"}, 81, 2, ""},
      {{":begin M()", ":var ab@", ":var b@", ":end"}, 82, 3,
       "\"ab@\" <==> \"b@\" => Fehler: Zwei lokale Makrovariablen haben Teile des Namens gleich."},
      {{":begin M()", ":var b@", ":var ab@", ":end"}, 82, 3,
       "\"b@\" <==> \"ab@\"  => Fehler: Zwei lokale Makrovariablen haben Teile des Namens gleich."},
      {{":begin M()", ":var x@", ":var x@", ":end"}, 82, 3, ""},
      {{":begin A()", "x", ":begin B()", ":end"}, 42, 2, "\":end\" am Ende der Makrodefinition fehlt. Makro: \"A\"."},
      {{":begin A()", "x", "y"}, 42, 3, "\":end\" am Ende der Makrodefinition fehlt. Makro: \"A\"."},
      {{":begin A", "x", ":begin B()"}, 42, 0, "Makroname oder \"(\" fehlt."},
      {{":end"}, 42, 0, "Makroname fehlt."},
  };
  for (const Case& c : cases) {
    NMeldungen::CMakroError e = ReadFailing(c.lines);
    EXPECT_EQ(e.code, c.code) << c.lines[0] << " / " << c.lines.back();
    EXPECT_EQ(e.line, c.line) << c.lines[0] << " / " << c.lines.back();
    if (!c.text.empty()) {
      EXPECT_EQ(e.text, c.text);
    }
  }
}

TEST(MacroDefinitions, EndingAfterBeginWithoutBodyDropsTheDefinition) {
  // A ":begin" on the last line with no body after it stores nothing and throws nothing, unlike an
  // open macro with body lines, which ends with 42.
  EXPECT_TRUE(Read({":begin A()"}).empty());
}

class MacroLibraryTest : public testing::Test {
 protected:
  void SetUp() override {
    // Looks the path up in files_; a name not there reads as a missing file.
    SetPreprocessorFileReader([this](const std::string& path, std::string& content) {
      auto found = files_.find(path);
      if (found == files_.end()) return false;
      content = found->second;
      return true;
    });
    SetExitHook(&ThrowOnExit);
    // The program name appears in the last line of every error frame.
    gSettings.programName = "Kelcomp";
    gMacroTable.clear();
  }
  void TearDown() override {
    SetPreprocessorFileReader(nullptr);
    SetExitHook(nullptr);
    gMacroTable.clear();
  }
  // Loads libraries that must end the run; gives the status and the output.
  std::pair<int, std::string> LoadFailing(const std::vector<std::string>& names) {
    testing::internal::CaptureStdout();
    int status = -1;
    try {
      LoadMacroLibraries(names);
    } catch (const SProcessEnded& e) {
      status = e.status;
    }
    return {status, testing::internal::GetCapturedStdout()};
  }
  std::map<std::string, std::string> files_;
};

TEST_F(MacroLibraryTest, LoadsEveryListedLibrary) {
  // The result is 0 for an empty list and 1 as soon as the list holds names, even when all are
  // empty; empty names load nothing.
  EXPECT_EQ(LoadMacroLibraries({}), 0);
  EXPECT_EQ(LoadMacroLibraries({"", ""}), 1);
  files_["a.txt"] = ":begin A()\nx=1\n:end\n";
  files_["b.txt"] = ":begin B(p)\ny=p\n:end\n";
  EXPECT_EQ(LoadMacroLibraries({"a.txt", "", "b.txt"}), 1);
  ASSERT_EQ(gMacroTable.size(), 2u);
  EXPECT_EQ(gMacroTable.at("B").file, "b.txt");
  // B's body line y=p is the second line of b.txt, index 1.
  EXPECT_EQ(gMacroTable.at("B").origins[0].line, 1);
}

// The head error is charged to "x", index 1, which the frame prints as [2].
TEST_F(MacroLibraryTest, ReportsDefinitionErrorsWithTheLibraryLine) {
  files_["lib.txt"] = ":begin M\nx\n:end\n";
  auto [status, out] = LoadFailing({"lib.txt"});
  EXPECT_EQ(status, 42);
  EXPECT_EQ(out,
            "\n Makrofehler in Zeile: [2] in \"lib.txt\"\n  Makroname oder \"(\" fehlt.\n ID:42"
            "\n Kelcomp wurde mit Fehler beendet.\n");
}

TEST_F(MacroLibraryTest, DuplicateDefinitionsAreApplicationError45) {
  files_["a.txt"] = ":begin A()\nx=1\n:end\n";
  // Listing a.txt twice, or c.txt with one ":end" too many, both end with status 45.
  files_["c.txt"] = ":begin C()\nx=1\n:end\n:end\n";
  for (const std::vector<std::string>& names :
       {std::vector<std::string>{"a.txt", "a.txt"}, std::vector<std::string>{"c.txt"}}) {
    gMacroTable.clear();
    auto [status, out] = LoadFailing(names);
    EXPECT_EQ(status, 45);
    EXPECT_NE(out.find("Makrodefinition doppelt vorhanden. Makro: \""), std::string::npos) << out;
  }
}

// A library error names the physical line of the file that holds the text.
TEST_F(MacroLibraryTest, ReportsTheLineOfTheFileThatHoldsTheText) {
  files_["common.txt"] = ":begin C()\nc=1\n:end\n// more";
  files_["bad.txt"] = "// bad\n:begin B()\n:var x@ y@\nb=1\n:end";
  struct Case {
    const char* library;
    std::string text;
    std::string position;
  } cases[] = {
      {"head.txt", "#include common.txt\n:begin M\nx\n:end", "[3] in \"head.txt\""},
      {"open.txt", "#include common.txt\n:begin A()\nx\ny", "[5] in \"open.txt\""},
      {"open_head.txt", "#include common.txt\n// x\n:begin A\nx\n:begin B()", "[3] in \"open_head.txt\""},
      {"joined.txt", "#include common.txt\n:begin A()\nx = {\n}\n:begin B()", "[5] in \"joined.txt\""},
      {"outer.txt", "// outer\n#include bad.txt\n", "[5] in \"bad.txt\""},
  };
  for (const Case& c : cases) {
    gMacroTable.clear();
    files_[c.library] = c.text;
    auto [status, out] = LoadFailing({c.library});
    EXPECT_NE(out.find("Makrofehler in Zeile: " + c.position + "\n"), std::string::npos) << c.library << out;
  }
}
