// docs/language.md against the language tables: its function tables name
// every built-in name and no other, its constant table every predefined
// constant and no other, its status table every exit status and no other.
//
// The document's tables are read by their rows:
//   "## Built-in functions": rows "| `name(...)` |" or "| `name` |";
//   "## Predefined constants": rows "| `NAME` |";
//   "## Exit statuses": rows "| 12 |" or "| 108, 109 |".
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "language/language_tables.h"
#include "language/predefined_constants.h"

namespace {

using Names = std::multiset<std::string>;

std::string ReadSourceFile(const std::string& relativePath) {
  std::ifstream in(std::string(KELBOX_SOURCE_DIR) + "/" + relativePath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lines of the part headed "## heading", up to the next "## " heading.
std::vector<std::string> SectionLines(const std::string& document, const std::string& heading) {
  std::vector<std::string> lines;
  std::istringstream in(document);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) {
      inside = line == "## " + heading;
      continue;
    }
    if (inside) lines.push_back(line);
  }
  return lines;
}

// The first capture of `row` on every line of the part that matches it.
Names RowKeys(const std::string& document, const std::string& heading, const std::regex& row) {
  Names keys;
  std::smatch match;
  for (const std::string& line : SectionLines(document, heading))
    if (std::regex_search(line, match, row)) keys.insert(match[1]);
  return keys;
}

Names DocumentedFunctions(const std::string& document) {
  return RowKeys(document, "Built-in functions", std::regex("^\\| `([A-Za-z0-9_]+)[(`]"));
}

Names DocumentedConstants(const std::string& document) {
  return RowKeys(document, "Predefined constants", std::regex("^\\| `([A-Za-z0-9_]+)` \\|"));
}

// A row's first cell may list several statuses: "| 108, 109 |".
Names DocumentedStatuses(const std::string& document) {
  Names statuses;
  for (const std::string& cell : RowKeys(document, "Exit statuses", std::regex("^\\| ([0-9]+(, [0-9]+)*) \\|"))) {
    std::istringstream in(cell);
    std::string number;
    while (std::getline(in, number, ',')) statuses.insert(std::to_string(std::stoi(number)));
  }
  return statuses;
}

Names TableFunctions() {
  Names names;
  for (const auto& entry : *gFunctionIdByName) names.insert(entry.first);
  return names;
}

Names TableConstants() {
  Names names;
  for (const std::string& statement : *gPredefinedConstants) names.insert(statement.substr(0, statement.find('=')));
  return names;
}

// Every value of EExitCode, read from its header: "  kExitName = 12,".
// Two names share 7; the status counts once.
Names TableStatuses() {
  std::set<std::string> statuses;
  const std::string header = ReadSourceFile("compiler/core/exit_codes.h");
  const std::regex entry("\\bkExit[A-Za-z0-9]+ = ([0-9]+),");
  for (auto it = std::sregex_iterator(header.begin(), header.end(), entry); it != std::sregex_iterator(); ++it)
    statuses.insert((*it)[1]);
  return Names(statuses.begin(), statuses.end());
}

// What differs between the document's rows and the table, as one text:
// names missing from the document, names the table does not have, and
// names the document lists more than once. Empty when they agree.
std::string Differences(const Names& documented, const Names& table) {
  std::string report;
  const std::set<std::string> tableSet(table.begin(), table.end());
  const std::set<std::string> documentedSet(documented.begin(), documented.end());
  for (const std::string& name : tableSet)
    if (documentedSet.count(name) == 0) report += " missing:" + name;
  for (const std::string& name : documentedSet) {
    if (tableSet.count(name) == 0) report += " unknown:" + name;
    if (documented.count(name) > 1) report += " twice:" + name;
  }
  return report;
}

const std::string& Document() {
  static const std::string text = ReadSourceFile("docs/language.md");
  return text;
}

TEST(LanguageDocument, Exists) { ASSERT_FALSE(Document().empty()) << "docs/language.md not readable"; }

TEST(LanguageDocument, FunctionTablesNameEveryBuiltInName) {
  EXPECT_EQ(TableFunctions().size(), 143u);
  EXPECT_EQ(Differences(DocumentedFunctions(Document()), TableFunctions()), "");
}

TEST(LanguageDocument, ConstantTableNamesEveryPredefinedConstant) {
  EXPECT_EQ(TableConstants().size(), 92u);
  EXPECT_EQ(Differences(DocumentedConstants(Document()), TableConstants()), "");
}

TEST(LanguageDocument, StatusTableNamesEveryExitStatus) {
  const Names statuses = TableStatuses();
  EXPECT_EQ(statuses.count("0"), 1u);
  EXPECT_EQ(statuses.count("143"), 1u);
  EXPECT_EQ(statuses.count("19"), 0u);  // never raised
  EXPECT_EQ(Differences(DocumentedStatuses(Document()), statuses), "");
}

// The checks see a change of the document: a row taken out, a row of a
// name the tables do not have, a row written twice.
TEST(LanguageDocument, ChecksSeeARemovedUnknownOrRepeatedRow) {
  const std::string& document = Document();
  const struct {
    std::string find;
    std::string replace;
    Names (*read)(const std::string&);
    Names (*table)();
    std::string report;
  } cases[] = {
      {"| `write(address, value)` | - | send a value to a group address |\n", "", DocumentedFunctions, TableFunctions,
       " missing:write"},
      {"| `sqrt(f32)` |", "| `cbrt(f32)` |", DocumentedFunctions, TableFunctions, " missing:sqrt unknown:cbrt"},
      {"| `hour()` |", "| `minute()` |", DocumentedFunctions, TableFunctions, " missing:hour twice:minute"},
      {"| `RUNTER` | `1b01` | blinds |\n", "", DocumentedConstants, TableConstants, " missing:RUNTER"},
      {"| `ZU` |", "| `ZUE` |", DocumentedConstants, TableConstants, " missing:ZU unknown:ZUE"},
      {"| 108, 109, 115,", "| 108, 115,", DocumentedStatuses, TableStatuses, " missing:109"},
      {"\n| 0 | compiled", "\n| 19 | compiled", DocumentedStatuses, TableStatuses, " missing:0 unknown:19"},
  };
  for (const auto& c : cases) {
    const size_t at = document.find(c.find);
    ASSERT_NE(at, std::string::npos) << c.find;
    std::string changed = document;
    changed.replace(at, c.find.size(), c.replace);
    EXPECT_EQ(Differences(c.read(changed), c.table()), c.report) << c.find;
  }
}

}  // namespace
