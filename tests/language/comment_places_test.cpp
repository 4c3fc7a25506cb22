// Where a comment may stand in a statement. docs/language.md lists the
// places in a table under "### Comments" (place | comment | examples), and
// two checks hold the table to kelcomp:
// - the built kelcomp compiles every example of the table as its row says:
//   status 0 for "yes", 4 for "no" (and the grammar reads the same line
//   without its comments);
// - the grammar: between every two parts of every statement of a corpus (the
//   table's examples, with and without their comments, and a set of
//   statements that holds every kind of part in every position) a comment is
//   put, and the line parses exactly where the table's row for that place
//   says "yes". The row of a place follows from the parts on both sides of it
//   (`RowOf`, the table's wording as code); every row is met, and the table
//   holds no row besides them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kelcomp_run.h"
#include "parser/grammar/grammar.h"

namespace {

// The parts of a statement line, as far as the places of comments need them.
enum class EPart {
  kStart,     // before the first part
  kEnd,       // after the last part
  kComment,   // /* ... */ or // ...
  kName,      // a variable or a constant
  kCallName,  // the name of a call, `address` included
  kNumber,    // every number form but a real number without a suffix
  kReal,      // a real number without a suffix: 12.5, .5, 1.5e3, -2.5
  kOperand,   // a text, a quoted name, a group address
  kOpen,      // (
  kClose,     // )
  kComma,
  kOperator,  // a binary operator, the words and, or, xor included
  kPrefix,    // a prefix - or !
  kAssign,    // the = of an assignment
  kIf,
  kThen,
  kElse,
  kEndif,
  kSemicolon,
  kBlockOpen,   // {
  kBlockClose,  // }
};

struct SPart {
  EPart kind;
  std::size_t begin;  // first character in the line
  std::size_t end;    // one past the last
};

bool EndsOperand(EPart kind) {
  return kind == EPart::kName || kind == EPart::kNumber || kind == EPart::kReal || kind == EPart::kOperand ||
         kind == EPart::kClose;
}

// The longest number at `at`, with the grammar's literal forms in the order in
// which its operand rule tries them: of two equally long matches the later
// one wins. Its length, and whether it is a real number without a suffix.
std::size_t NumberLength(const std::string& line, std::size_t at, bool& real) {
  static const std::string realForm = "-?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?";
  static const struct {
    std::regex form;
    bool real;
  } forms[] = {
      {std::regex("\\d+\\.\\d+\\.\\d+\\.\\d+"), false},        // dotted quad
      {std::regex("\\d\\d?\\.\\d\\d?\\.\\d\\d?\\d?"), false},  // physical address
      {std::regex("0x[0-9A-Fa-f][0-9A-Fa-f]?"), false},        // short hex
      {std::regex("0x[0-9A-Fa-f]+u\\d\\d"), false},            // typed hex
      {std::regex(realForm), true},                            // real
      {std::regex("-?\\d+"), false},                           // integer
      {std::regex("-?\\d+[sub]\\d\\d"), false},                // typed integer
      {std::regex(realForm + "f\\d\\d"), false},               // typed real
      {std::regex("-?\\d+\\.?\\d?%"), false},                  // percent
  };
  const std::string rest = line.substr(at);
  std::size_t longest = 0;
  for (const auto& form : forms) {
    std::smatch match;
    if (std::regex_search(rest, match, form.form, std::regex_constants::match_continuous) &&
        static_cast<std::size_t>(match.length(0)) >= longest && match.length(0) > 0) {
      longest = static_cast<std::size_t>(match.length(0));
      real = form.real;
    }
  }
  return longest;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The end of a quoted part that begins at `at`: a text between dollar signs
// with its suffix c14 or c1400, a name between double quotes or a group address
// between runs of single quotes, each with its type suffix.
std::size_t QuotedEnd(const std::string& line, std::size_t at) {
  const char quote = line[at];
  std::size_t end = at + 1;
  while (quote == '\'' && end < line.size() && line[end] == quote) ++end;
  end = line.find(quote, end);
  if (end == std::string::npos) return line.size();
  ++end;
  while (quote == '\'' && end < line.size() && line[end] == quote) ++end;
  if (quote == '$') {
    for (const std::string suffix : {"c1400", "c14"})
      if (line.compare(end, suffix.size(), suffix) == 0) return end + suffix.size();
    return end;
  }
  if (end + 2 < line.size() && std::isalpha(static_cast<unsigned char>(line[end])) &&
      std::isdigit(static_cast<unsigned char>(line[end + 1])) &&
      std::isdigit(static_cast<unsigned char>(line[end + 2])))
    end += 3;
  return end;
}

// The first character at or after `at` that is no blank and stands in no
// block comment.
std::size_t NextVisible(const std::string& line, std::size_t at) {
  while (at < line.size()) {
    if (line[at] == ' ' || line[at] == '\t') {
      ++at;
    } else if (line.compare(at, 2, "/*") == 0) {
      const std::size_t close = line.find("*/", at + 2);
      at = close == std::string::npos ? line.size() : close + 2;
    } else {
      break;
    }
  }
  return at;
}

// The parts of `line`, between a start and an end part.
std::vector<SPart> Parts(const std::string& line) {
  std::vector<SPart> parts = {{EPart::kStart, 0, 0}};
  auto previous = [&parts]() {
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
      if (it->kind != EPart::kComment) return it->kind;
    return EPart::kStart;
  };
  std::size_t at = 0;
  while (true) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    if (at >= line.size()) break;
    const char c = line[at];
    const char next = at + 1 < line.size() ? line[at + 1] : '\0';
    const bool operandPlace = !EndsOperand(previous());
    EPart kind = EPart::kOperator;
    std::size_t end = at + 1;
    bool real = false;
    if (c == '/' && next == '*') {
      kind = EPart::kComment;
      const std::size_t close = line.find("*/", at + 2);
      end = close == std::string::npos ? line.size() : close + 2;
    } else if (c == '/' && next == '/') {
      kind = EPart::kComment;
      end = line.size();
    } else if (c == '$' || c == '"' || c == '\'') {
      kind = EPart::kOperand;
      end = QuotedEnd(line, at);
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '.' && std::isdigit(static_cast<unsigned char>(next))) ||
               (c == '-' && operandPlace && (std::isdigit(static_cast<unsigned char>(next)) || next == '.'))) {
      end = at + NumberLength(line, at, real);
      kind = real ? EPart::kReal : EPart::kNumber;
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_')) ++end;
      const std::string word = Lower(line.substr(at, end - at));
      const std::size_t after = NextVisible(line, end);
      const bool call = after < line.size() && line[after] == '(';
      static const std::map<std::string, EPart> keywords = {
          {"if", EPart::kIf}, {"then", EPart::kThen}, {"else", EPart::kElse}, {"endif", EPart::kEndif}};
      if (keywords.count(word) != 0) {
        kind = keywords.at(word);
      } else if ((word == "and" || word == "or" || word == "xor") && !operandPlace) {
        kind = EPart::kOperator;
      } else {
        kind = call ? EPart::kCallName : EPart::kName;
      }
    } else {
      static const char* const pairs[] = {"==", "!=", "<=", ">=", "=<", "=>", "&&", "||"};
      const std::string two = line.substr(at, 2);
      if (std::find(std::begin(pairs), std::end(pairs), two) != std::end(pairs)) {
        end = at + 2;
      } else {
        static const std::map<char, EPart> singles = {
            {'=', EPart::kAssign},    {'(', EPart::kOpen},      {')', EPart::kClose},      {',', EPart::kComma},
            {';', EPart::kSemicolon}, {'{', EPart::kBlockOpen}, {'}', EPart::kBlockClose}, {'!', EPart::kPrefix}};
        if (singles.count(c) != 0) kind = singles.at(c);
        if (c == '-' && operandPlace) kind = EPart::kPrefix;
      }
    }
    parts.push_back({kind, at, end});
    at = end;
  }
  parts.push_back({EPart::kEnd, line.size(), line.size()});
  return parts;
}

// The rows of the table, by the text of their place.
enum class ERow {
  kLineEnds,
  kNextToComment,
  kBeforeAssign,
  kCallParentheses,
  kBraces,
  kBeforeStatement,
  kSemicolonBeforeStatement,
  kSemicolonAtEnd,
  kAfterStatement,
  kBeforeOperand,
  kBeforeRealOrPrefix,
  kAfterOperand,
  kAfterCommentedNumber,
  kAfterNumber,
  kNone,
};

const std::map<ERow, std::string>& PlaceTexts() {
  static const std::map<ERow, std::string> texts = {
      {ERow::kLineEnds, "at the start or at the end of the line"},
      {ERow::kNextToComment, "next to another comment"},
      {ERow::kBeforeAssign, "before the `=` of an assignment"},
      {ERow::kCallParentheses, "between a call's name and its `(`, and inside an empty `()`"},
      {ERow::kBraces, "before a `{`, and after a `}` that `else` or `endif` follows"},
      {ERow::kBeforeStatement, "before a statement: after `then`, `else`, `{` or `;`"},
      {ERow::kSemicolonBeforeStatement, "before a `;` that another statement follows"},
      {ERow::kSemicolonAtEnd, "before a `;` that no statement follows"},
      {ERow::kAfterStatement, "after a statement, before `else`, `endif` or `}`"},
      {ERow::kBeforeOperand, "before an operand: after `=`, `if`, `(`, `,`, an operator, or a prefix `-` or `!`"},
      {ERow::kBeforeRealOrPrefix,
       "there, before a real number without a suffix (`12.5`, `.5`, `1.5e3`, `-2.5`), or before a prefix `-` or `!`"},
      {ERow::kAfterOperand,
       "after an operand, before an operator, `,`, `)` or `then`: after a name, a call, a text, a group address or a `)`"},
      {ERow::kAfterCommentedNumber,
       "there, after a number that a comment, a `!` or a `-` apart from it precedes (`- 2`, not the number `-2`)"},
      {ERow::kAfterNumber, "there, after any other number"},
  };
  return texts;
}

bool IsOneOf(EPart kind, std::initializer_list<EPart> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The row of the place of the comment parts[k], by the parts around it.
ERow RowOf(const std::vector<SPart>& parts, std::size_t k) {
  const EPart left = parts[k - 1].kind;
  const EPart right = parts[k + 1].kind;
  if (left == EPart::kStart || right == EPart::kEnd) return ERow::kLineEnds;
  if (left == EPart::kComment || right == EPart::kComment) return ERow::kNextToComment;
  if (right == EPart::kAssign) return ERow::kBeforeAssign;
  if (left == EPart::kCallName || (left == EPart::kOpen && right == EPart::kClose)) return ERow::kCallParentheses;
  if (right == EPart::kBlockOpen || left == EPart::kBlockClose) return ERow::kBraces;
  if (right == EPart::kSemicolon) {
    std::size_t after = k + 1;
    while (IsOneOf(parts[after].kind, {EPart::kSemicolon, EPart::kComment})) ++after;
    return IsOneOf(parts[after].kind, {EPart::kEnd, EPart::kElse, EPart::kEndif, EPart::kBlockClose})
               ? ERow::kSemicolonAtEnd
               : ERow::kSemicolonBeforeStatement;
  }
  if (IsOneOf(right, {EPart::kElse, EPart::kEndif, EPart::kBlockClose})) return ERow::kAfterStatement;
  if (IsOneOf(left, {EPart::kThen, EPart::kElse, EPart::kBlockOpen, EPart::kSemicolon})) return ERow::kBeforeStatement;
  if (IsOneOf(left, {EPart::kIf, EPart::kAssign, EPart::kOpen, EPart::kComma, EPart::kOperator, EPart::kPrefix}))
    return IsOneOf(right, {EPart::kReal, EPart::kPrefix}) ? ERow::kBeforeRealOrPrefix : ERow::kBeforeOperand;
  if (IsOneOf(right, {EPart::kOperator, EPart::kComma, EPart::kClose, EPart::kThen})) {
    if (IsOneOf(left, {EPart::kName, EPart::kOperand, EPart::kClose})) return ERow::kAfterOperand;
    if (left == EPart::kNumber && IsOneOf(parts[k - 2].kind, {EPart::kComment, EPart::kPrefix}))
      return ERow::kAfterCommentedNumber;
    if (IsOneOf(left, {EPart::kNumber, EPart::kReal})) return ERow::kAfterNumber;
  }
  return ERow::kNone;
}

// One row of the document's table.
struct SRow {
  std::string place;
  bool comment = false;
  std::vector<std::string> examples;
};

const char kTableHeader[] = "| place | comment | examples |";

// The rows of the table in `document`; what is wrong with them goes to `faults`.
std::vector<SRow> ReadTable(const std::string& document, std::vector<std::string>& faults) {
  std::vector<SRow> rows;
  std::istringstream in(document);
  std::string line;
  while (std::getline(in, line) && line != kTableHeader) {
  }
  std::getline(in, line);  // |---|---|---|
  static const std::regex row("^\\| (.+) \\| (yes|no) \\| (.+) \\|$");
  static const std::regex example("`([^`]+)`");
  while (std::getline(in, line) && !line.empty() && line[0] == '|') {
    std::smatch match;
    if (!std::regex_match(line, match, row)) {
      faults.push_back("not a row of the table: " + line);
      continue;
    }
    SRow parsed;
    parsed.place = match[1];
    parsed.comment = match[2] == "yes";
    const std::string cell = match[3];
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), example); it != std::sregex_iterator(); ++it)
      parsed.examples.push_back((*it)[1]);
    rows.push_back(parsed);
  }
  if (rows.empty()) faults.push_back(std::string("no table headed ") + kTableHeader);
  return rows;
}

std::string WithoutComments(const std::string& line) {
  std::string text;
  std::size_t from = 0;
  for (const SPart& part : Parts(line)) {
    if (part.kind != EPart::kComment) continue;
    text += line.substr(from, part.begin - from);
    from = part.end;
  }
  return text + line.substr(std::min(from, line.size()));
}

bool ParsesWhole(const std::string& line) { return ParseStatementLine(line).full; }

// Statements that hold every kind of part in every position the grammar
// gives it; the table's examples are added to them.
const char* const kCorpus[] = {
    "x = 1 + 2 * 3 - (4 / 2)",
    "x = n > 3 and n < 10 or b",
    "x = !b and b || b xor b && b",
    "x = n != 2 and n <= 3 and n >= 1 and n =< 4 and n => 0",
    "x = max(1, n, 0x1F, 5u16) + min(min(n, 2), 3)",
    "r = 12.5 + .5 - 1.5e3 * -2.5 / 5.",
    "r = 21.0f16 - - 1.0f16 + 3.5e2f32",
    "r = - 12.5f16 + -12.5",
    "x = - 5 + - n + -(n) + -5s08 + !b + ! 1b01",
    "s = $a$ + $b$c14 + $c$c1400",
    "p = 50% + 12.5%",
    "ip = 192.168.1.10 + 1.1.10",
    "y = '1/7/0'u08 + \"Dimmer-1/2/0\"u08 + \"Licht-1/0/0\"",
    "write(\"Licht-1/0/0\", !\"Licht-1/0/0\")",
    "write(address(\"Licht-1/0/0\"), EIN)",
    "h = hour() + 0x1Fu08",
    "x = and(b, b) and or(b, b)",
    "if b then z = 1 endif",
    "if b == 1b01 then z = 1 else z = 2 endif",
    "if (n > 2) then { z = 1; z = 2 } else { z = 3 } endif",
    "if b then if n > 2 then z = 1 endif else z = 2 endif",
    "if htime(22, 0, 0) then write(\"Licht-1/0/0\", AUS); write('1/7/0'b01, 1b01) endif",
    "if 1.5 > r then z = 1 endif",
    "x = 1; y = 2;;",
    "if b then z = 1; endif",
    "{ z = 1; z = 2 }",
    "x = n == 5",
    "IF b THEN z = 1 ELSE z = 2 ENDIF",
    "x = ifx + endif2",
    "x = 1 // note",
};

// What the grammar and the table say differently about the places of the
// corpus and the table's examples, one text per place; the rows that were
// met go to `met`.
std::vector<std::string> Disagreements(const std::vector<SRow>& rows, std::set<ERow>& met) {
  std::vector<std::string> faults;
  std::map<std::string, const SRow*> byPlace;
  for (const SRow& row : rows) byPlace[row.place] = &row;
  std::vector<std::string> lines(std::begin(kCorpus), std::end(kCorpus));
  for (const SRow& row : rows)
    for (const std::string& example : row.examples) {
      if (row.comment) lines.push_back(example);
      lines.push_back(WithoutComments(example));
    }
  for (const std::string& line : lines) {
    if (!ParsesWhole(line)) {
      faults.push_back("does not parse: " + line);
      continue;
    }
    const std::vector<SPart> parts = Parts(line);
    for (std::size_t k = 1; k < parts.size(); ++k) {
      const std::size_t at = parts[k - 1].end;
      const std::string commented = line.substr(0, at) + " /* c */ " + line.substr(at);
      std::vector<SPart> withComment = parts;
      withComment.insert(withComment.begin() + static_cast<long>(k), SPart{EPart::kComment, at, at});
      const ERow place = RowOf(withComment, k);
      if (place == ERow::kNone) {
        faults.push_back("a place of no row: " + commented);
        continue;
      }
      met.insert(place);
      const auto row = byPlace.find(PlaceTexts().at(place));
      if (row == byPlace.end()) continue;  // reported by the caller
      if (ParsesWhole(commented) != row->second->comment)
        faults.push_back(std::string(row->second->comment ? "refused" : "taken") + ", the table says " +
                         (row->second->comment ? "yes" : "no") + " (" + row->second->place + "): " + commented);
    }
  }
  return faults;
}

// Everything wrong with the table of `document` by the grammar: places that
// parse against their row, rows the check does not know or never meets, and
// examples that stand at places of another row.
std::string TableFaults(const std::string& document) {
  std::vector<std::string> faults;
  const std::vector<SRow> rows = ReadTable(document, faults);
  std::set<std::string> places;
  for (const SRow& row : rows) places.insert(row.place);
  std::set<std::string> known;
  for (const auto& entry : PlaceTexts()) {
    known.insert(entry.second);
    if (places.count(entry.second) == 0) faults.push_back("no row: " + entry.second);
  }
  for (const SRow& row : rows) {
    if (known.count(row.place) == 0) faults.push_back("a row the check does not know: " + row.place);
    if (row.examples.empty()) faults.push_back("a row without examples: " + row.place);
    for (const std::string& example : row.examples) {
      const std::vector<SPart> parts = Parts(example);
      std::size_t comments = 0;
      bool shown = false;
      for (std::size_t k = 1; k + 1 < parts.size(); ++k) {
        if (parts[k].kind != EPart::kComment) continue;
        ++comments;
        const ERow place = RowOf(parts, k);
        shown = shown || (place != ERow::kNone && PlaceTexts().at(place) == row.place);
      }
      if (!shown || (!row.comment && comments != 1))
        faults.push_back("an example that does not show its row (" + row.place + "): " + example);
    }
  }
  std::set<ERow> met;
  for (const std::string& fault : Disagreements(rows, met)) faults.push_back(fault);
  for (const auto& entry : PlaceTexts())
    if (places.count(entry.second) != 0 && met.count(entry.first) == 0)
      faults.push_back("a row no place of the corpus meets: " + entry.second);
  std::string report;
  for (const std::string& fault : faults) report += fault + "\n";
  return report;
}

const std::string& Document() {
  static const std::string text = kelcomp_run::ReadFile(std::string(KELBOX_SOURCE_DIR) + "/docs/language.md");
  return text;
}

TEST(CommentPlaces, EveryPlaceOfTheGrammarIsARowOfTheTable) { EXPECT_EQ(TableFaults(Document()), ""); }

// The names the examples read; they define x, y, r, s, p and t themselves.
const char kExampleNames[] = "b = EIN\nn = 5\nz = 0\n";

TEST(CommentPlaces, KelcompCompilesEveryExampleAsItsRowSays) {
  std::vector<std::string> faults;
  const std::vector<SRow> rows = ReadTable(Document(), faults);
  ASSERT_EQ(faults, std::vector<std::string>());
  int examples = 0;
  for (const SRow& row : rows)
    for (const std::string& example : row.examples) {
      ++examples;
      const kelcomp_run::SRun run = kelcomp_run::CompileKelbox(kExampleNames + example + "\n");
      EXPECT_EQ(run.status, row.comment ? 0 : 4) << row.place << ": " << example << "\n" << run.out;
    }
  EXPECT_GE(examples, 30);
}

// The check sees a row whose answer is changed, a row left out, a row of
// another place, and an example that shows another place than its row.
TEST(CommentPlaces, CheckSeesAChangedTable) {
  const struct {
    std::string find;
    std::string replace;
    std::string fault;  // a line of the report
  } cases[] = {
      {"| before the `=` of an assignment | no |", "| before the `=` of an assignment | yes |",
       "refused, the table says yes (before the `=` of an assignment): x /* c */  = 1 + 2 * 3 - (4 / 2)"},
      {"| there, after any other number | no |", "| there, after any other number | yes |",
       "refused, the table says yes (there, after any other number): x = 1 /* c */  + 2 * 3 - (4 / 2)"},
      {"| next to another comment | yes |", "| next to another comment, or so | yes |",
       "no row: next to another comment"},
      {"| next to another comment | yes |", "| next to another comment, or so | yes |",
       "a row the check does not know: next to another comment, or so"},
      {"`x = n /* c */;`", "`x = n; /* c */`",
       "an example that does not show its row (before a `;` that no statement follows): x = n; /* c */"},
  };
  for (const auto& c : cases) {
    std::string changed = Document();
    const std::size_t at = changed.find(c.find);
    ASSERT_NE(at, std::string::npos) << c.find;
    changed.replace(at, c.find.size(), c.replace);
    const std::string report = TableFaults(changed);
    EXPECT_NE(("\n" + report).find("\n" + c.fault + "\n"), std::string::npos) << c.fault << "\n" << report;
  }
}

}  // namespace
