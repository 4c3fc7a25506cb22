// Every German literal that the compiler passes to the message catalogue is a
// key of the dictionary it names, so a message without English fails here and
// not in a user's run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/catalog.h"
#include "visible_text.h"

namespace {

// The index of a name is its dictionary id: DictionaryOf maps Translate<Name> to that index
// (Syntax to 1, Web to 6), and failure messages name the dictionary by it.
const char* const kDictionaryNames[] = {"General", "Syntax", "Driver", "File", "Types", "Macro", "Web"};

// Loads the English catalogue for the language "usa" and returns its dictionaries, indexed by the
// same ids.
std::vector<NMeldungen::Dictionary> EnglishDictionaries() {
  NMeldungen::CKatalog catalog;
  LoadEnglishCatalog(catalog, "usa");
  return catalog.dictionaries;
}

// The scanner finds the calls Translate<Name>("...") and
// Translate(<number>, "...") in the sources, joins adjacent literals and
// decodes their escapes as the compiler does.
struct STranslateCall {
  int line = 0;
  // Id of the dictionary to look in; for Translate(<number>, ...) it is the number as written,
  // which may name no dictionary.
  int dictionary = -1;
  std::string text;
  std::string problem;  // set when the call cannot be checked as written
};

// Scans C++ source text in one pass with the cursor pos_; s_ refers to the caller's string, which
// must outlive the scanner.
class CTranslateCallScanner {
 public:
  explicit CTranslateCallScanner(const std::string& source) : s_(source) {}

  // Comments and all kinds of literals are passed over so that call names inside them are not
  // found, and identifiers are read whole so that MyTranslateSyntax or TranslateSyntaxFor never
  // match.
  std::vector<STranslateCall> Scan() {
    std::vector<STranslateCall> calls;
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (StartsComment()) {
        SkipComment();
      } else if (c == '"') {
        std::string ignored;
        ReadLiteral(ignored);
      } else if (c == 'R' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '"' && !IdentAt(pos_ - 1)) {
        SkipRawLiteral();
      } else if (c == '\'' && !IdentAt(pos_ - 1)) {
        SkipCharLiteral();
      } else if (IsIdentStart(c) && !IdentAt(pos_ - 1)) {
        size_t start = pos_;
        while (pos_ < s_.size() && IsIdentChar(s_[pos_])) ++pos_;
        int dictionary = DictionaryOf(s_.substr(start, pos_ - start));
        if (dictionary != kNotTranslate) ReadCall(dictionary, start, calls);
      } else {
        ++pos_;
      }
    }
    return calls;
  }

 private:
  // DictionaryOf results: kNotTranslate for any other name, kNumbered for plain Translate, whose
  // dictionary comes from its first argument; real ids are 0 and up.
  static constexpr int kNotTranslate = -2;
  static constexpr int kNumbered = -1;

  static int DictionaryOf(const std::string& name) {
    if (name == "Translate") return kNumbered;
    for (int id = 0; id < NMeldungen::kCatalogCount; ++id) {
      if (name == std::string("Translate") + kDictionaryNames[id]) return id;
    }
    return kNotTranslate;
  }

  static bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
  static bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
  // Indexes at or past the end, including a wrapped pos_ - 1, count as no identifier character.
  bool IdentAt(size_t i) const { return i < s_.size() && IsIdentChar(s_[i]); }

  // Counts line breaks before i; with "a\n\nb = ..." a call on the third line gets 3.
  int LineAt(size_t i) const { return 1 + static_cast<int>(std::count(s_.begin(), s_.begin() + i, '\n')); }

  bool StartsComment() const {
    return s_[pos_] == '/' && pos_ + 1 < s_.size() && (s_[pos_ + 1] == '/' || s_[pos_ + 1] == '*');
  }
  // A line comment stops before its line break; an unterminated block comment runs to the end of
  // the text.
  void SkipComment() {
    if (s_[pos_ + 1] == '/') {
      size_t end = s_.find('\n', pos_);
      pos_ = end == std::string::npos ? s_.size() : end;
    } else {
      size_t end = s_.find("*/", pos_ + 2);
      pos_ = end == std::string::npos ? s_.size() : end + 2;
    }
  }
  // Passes both blanks and comments, so literals split by a comment, as in "one " // note followed
  // by "two", still join.
  void SkipBlanks() {
    while (pos_ < s_.size()) {
      if (std::isspace(static_cast<unsigned char>(s_[pos_]))) {
        ++pos_;
      } else if (StartsComment()) {
        SkipComment();
      } else {
        break;
      }
    }
  }
  // The delimiter between the quote and "(" is part of the closing sequence: R"x(...)x" ends only
  // at )x", so a ")" or quote inside is skipped. Without "(" the scan stops at the end.
  void SkipRawLiteral() {
    size_t open = s_.find('(', pos_ + 2);
    if (open == std::string::npos) { pos_ = s_.size(); return; }
    std::string close = ")" + s_.substr(pos_ + 2, open - pos_ - 2) + "\"";
    size_t end = s_.find(close, open);
    pos_ = end == std::string::npos ? s_.size() : end + close.size();
  }
  // Steps over escapes two bytes at a time and stops at the closing quote or a line break; the
  // last increment passes that quote.
  void SkipCharLiteral() {
    ++pos_;
    while (pos_ < s_.size() && s_[pos_] != '\'' && s_[pos_] != '\n') pos_ += s_[pos_] == '\\' ? 2 : 1;
    ++pos_;
  }

  // Reads one ordinary literal starting at the opening quote and appends its
  // bytes; returns false with `problem` set on an escape it cannot decode.
  bool ReadLiteral(std::string& out, std::string* problem = nullptr) {
    ++pos_;
    while (pos_ < s_.size() && s_[pos_] != '"') {
      char c = s_[pos_++];
      if (c == '\n') break;
      if (c != '\\') { out += c; continue; }
      if (pos_ >= s_.size()) break;
      char e = s_[pos_++];
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'v': out += '\v'; break;
        case '\\': case '\'': case '"': case '?': out += e; break;
        // All following hex digits belong to the escape, as the compiler reads it; a third digit
        // makes the value too wide, so 0x100 is set and the escape is rejected below. That is why
        // the test splits "R\xFC" "ckgabewert": written together, the c would join the escape.
        case 'x': {
          unsigned value = 0;
          size_t digits = 0;
          while (pos_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[pos_]))) {
            value = value * 16 + std::stoi(std::string(1, s_[pos_++]), nullptr, 16);
            if (++digits > 2) value = 0x100;  // too wide for a char in any case
          }
          if (digits == 0 || value > 0xFF) {
            if (problem) *problem = "hex escape that does not fit one byte";
            return false;
          }
          out += static_cast<char>(value);
          break;
        }
        default:
          // Octal takes one to three digits, so \101 gives 65, the letter A.
          if (e >= '0' && e <= '7') {
            unsigned value = e - '0';
            for (int k = 0; k < 2 && pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '7'; ++k) {
              value = value * 8 + (s_[pos_++] - '0');
            }
            out += static_cast<char>(value);
          } else {
            if (problem) *problem = std::string("unsupported escape \\") + e;
            return false;
          }
      }
    }
    ++pos_;
    return true;
  }

  // Returns without a record when no "(" follows the name or, for Translate, when no decimal
  // number and comma come first, as in a declaration or Translate(id, ...).
  void ReadCall(int dictionary, size_t start, std::vector<STranslateCall>& calls) {
    SkipBlanks();
    if (pos_ >= s_.size() || s_[pos_] != '(') return;
    ++pos_;
    SkipBlanks();
    if (dictionary == kNumbered) {
      size_t digits = pos_;
      while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
      if (digits == pos_) return;  // the number is not written out: nothing to check
      dictionary = std::stoi(s_.substr(digits, pos_ - digits));
      SkipBlanks();
      if (pos_ >= s_.size() || s_[pos_] != ',') return;
      ++pos_;
      SkipBlanks();
    }
    if (pos_ >= s_.size()) return;
    // For a non-literal argument only the literals that a ?: picks between are keys; resetting
    // pos_ lets the main loop find calls nested in the argument, so in TranslateFile(x ?
    // TranslateFile("e") : "f") the outer "f" is recorded before the inner "e".
    if (s_[pos_] != '"') {  // a variable or an expression: check the literals a ?: chooses from
      size_t argument = pos_;
      ReadChoices(dictionary, start, calls);
      pos_ = argument;  // scanned again for calls nested in the argument
      return;
    }
    STranslateCall call;
    // The line is that of the name, not of the literal, which may sit on a later line.
    call.line = LineAt(start);
    call.dictionary = dictionary;
    while (pos_ < s_.size() && s_[pos_] == '"') {
      // Adjacent literals are appended into one key, blanks and comments between them skipped; a
      // bad escape stops the join with the problem set.
      if (!ReadLiteral(call.text, &call.problem)) break;
      SkipBlanks();
    }
    // Anything other than ")" after the literals, as in "Variable nicht definiert" + name, means
    // the key used at run time differs from the literal.
    if (call.problem.empty() && (pos_ >= s_.size() || s_[pos_] != ')')) {
      call.problem = "the key is not one literal: text joined inside the call";
    }
    // Calls with a problem are kept so that the test reports them.
    calls.push_back(call);
  }

  // The character before position i, blanks and line breaks passed over.
  char CharBefore(size_t i) const {
    while (i > 0 && std::isspace(static_cast<unsigned char>(s_[i - 1]))) --i;
    return i > 0 ? s_[i - 1] : '\0';
  }
  // A colon that is part of "::" is no ?: separator, so std::string does not make a branch.
  bool IsSingleColon(size_t i) const {
    return i < s_.size() && s_[i] == ':' && (i + 1 >= s_.size() || s_[i + 1] != ':') &&
           (i == 0 || s_[i - 1] != ':');
  }

  // Walks the argument up to the call's closing parenthesis; every literal
  // that stands as a branch of a ?: at the argument's own level is a key.
  void ReadChoices(int dictionary, size_t start, std::vector<STranslateCall>& calls) {
    // depth counts open brackets inside the argument; a closing one at depth 0 is the call's own
    // ")" and ends the walk.
    int depth = 0;
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (StartsComment()) {
        SkipComment();
      } else if (c == '(' || c == '[' || c == '{') {
        ++depth, ++pos_;
      } else if (c == ')' || c == ']' || c == '}') {
        if (depth-- == 0) return;
        ++pos_;
      } else if (c == '\'' && !IdentAt(pos_ - 1)) {
        SkipCharLiteral();
      } else if (c == '"') {
        size_t before = pos_;
        while (before > 0 && std::isspace(static_cast<unsigned char>(s_[before - 1]))) --before;
        // A branch literal stands at depth 0 right after "?" or ":"; literals inside calls, such
        // as f("a") or std::string("b"), are arguments of something else and are read only to be
        // passed over.
        bool branch = depth == 0 && before > 0 && (s_[before - 1] == '?' || IsSingleColon(before - 1));
        STranslateCall call;
        call.line = LineAt(start);
        call.dictionary = dictionary;
        while (pos_ < s_.size() && s_[pos_] == '"') {
          if (!ReadLiteral(call.text, &call.problem)) break;
          SkipBlanks();
        }
        if (!branch) continue;
        // A branch is one literal only if the call's ")" or the ":" of the ?: follows; "c" + name
        // is recorded with a problem.
        if (call.problem.empty() && !(pos_ < s_.size() && (s_[pos_] == ')' || IsSingleColon(pos_)))) {
          call.problem = "the key is not one literal: text joined inside the call";
        }
        calls.push_back(call);
      } else {
        ++pos_;
      }
    }
  }

  const std::string& s_;
  size_t pos_ = 0;
};

std::vector<STranslateCall> ScanTranslateCalls(const std::string& source) {
  return CTranslateCallScanner(source).Scan();
}

TEST(TranslateCallScanner, FindsLiteralsAsTheCompilerReadsThem) {
  struct SCase {
    const char* source;
    int dictionary;
    const char* text;
  };
  // Each name maps to its index in kDictionaryNames, and plain Translate takes the id from its
  // first argument, even 9, which names no dictionary; checking the id is left to the main test.
  const SCase cases[] = {
      {"gCatalog.TranslateSyntax(\"Funktion unbekannt\")", 1, "Funktion unbekannt"},
      {"gCatalog.TranslateTypes(\"Funktion oder Ausdruck hat keinen R\\xFC\" \"ckgabewert\")", 4,
       "Funktion oder Ausdruck hat keinen R\xFC" "ckgabewert"},
      {"x.TranslateFile( \"Datei: \\\"\" )", 3, "Datei: \""},
      {"TranslateDriver(\"\\n!! Anwendungsfehler !!\\n\")", 2, "\n!! Anwendungsfehler !!\n"},
      {"TranslateWeb(\"a\\tb\\\\c\\101\\?\")", 6, "a\tb\\cA?"},
      {"TranslateMacro(\"one \"  // note\n   /* more */ \"two\")", 5, "one two"},
      {"gCatalog.Translate(4, \"Warnung\")", 4, "Warnung"},
      {"gCatalog.Translate( 9 , \"x\")", 9, "x"},
      {"TranslateGeneral\n(\n\"Syntax-Fehler\"\n)", 0, "Syntax-Fehler"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.source);
    auto calls = ScanTranslateCalls(c.source);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].dictionary, c.dictionary);
    EXPECT_EQ(Visible(calls[0].text), Visible(c.text));
    EXPECT_EQ(calls[0].problem, "");
  }
}

TEST(TranslateCallScanner, PassesOverWhatIsNoLiteralCall) {
  // None may yield a record: a non-literal argument without ?:, a declaration and a call with a
  // variable id, names inside comments, strings and raw strings, a quote inside a character
  // literal, and names that only contain or begin with a Translate name.
  const char* const sources[] = {
      "TranslateSyntax(record.message)",
      "std::string Translate(int id, const std::string& german) const;",
      "return Translate(0, t);",
      "// gCatalog.TranslateSyntax(\"in a comment\")",
      "/* TranslateSyntax(\"in a block comment\") */",
      "const char* t = \"TranslateSyntax(\\\"in a string\\\")\";",
      "auto r = R\"x(TranslateSyntax(\"in a raw string\"))x\";",
      "char q = '\"'; int MyTranslateSyntax(\"x\");",
      "TranslateSyntaxFor(\"x\")",
  };
  for (const char* source : sources) {
    EXPECT_TRUE(ScanTranslateCalls(source).empty()) << source;
  }
}

TEST(TranslateCallScanner, ChecksBothBranchesOfAChoice) {
  auto calls = ScanTranslateCalls(
      "gCatalog.TranslateSyntax(isSyntax ? \"Syntaxfehler in Zeile:\"\n"
      "                                  : \"Laufzeitfehler\" \" in Zeile:\");\n"
      "gCatalog.TranslateTypes(f(\"a\") ? std::string(\"b\") : name);\n"
      "gCatalog.TranslateWeb(wide ? \"c\" + name : \"d\");\n"
      "gCatalog.TranslateFile(x ? gCatalog.TranslateFile(\"e\") : \"f\");\n");
  // Two from the first statement, none from the second (its literals are arguments of other
  // calls), "c" and "d" from the third, and "f" then the nested "e" from the fourth.
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0].text, "Syntaxfehler in Zeile:");
  EXPECT_EQ(calls[1].text, "Laufzeitfehler in Zeile:");
  EXPECT_EQ(calls[1].dictionary, 1);
  EXPECT_EQ(calls[2].text, "c");
  EXPECT_NE(calls[2].problem, "");
  EXPECT_EQ(calls[3].text, "d");
  EXPECT_EQ(calls[3].problem, "");
  EXPECT_EQ(calls[4].text, "f");
  EXPECT_EQ(calls[5].text, "e");
  EXPECT_EQ(calls[5].dictionary, 3);
}

TEST(TranslateCallScanner, ReportsLineAndJoinedText) {
  auto calls = ScanTranslateCalls(
      "a\n\nb = gCatalog.TranslateTypes(\"Variable nicht definiert\" + name);\n"
      "c = gCatalog.TranslateSyntax(\"x\") + gCatalog.TranslateSyntax(\"y\");\n");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].line, 3);
  EXPECT_NE(calls[0].problem, "");
  EXPECT_EQ(calls[1].line, 4);
  EXPECT_EQ(calls[1].text, "x");
  EXPECT_EQ(calls[2].text, "y");
  EXPECT_EQ(calls[2].problem, "");
}

// Scans every .cpp and .h below the compiler directory and fails for each call with a problem, a
// dictionary id outside the catalogue, or a text that is no key of its English dictionary.
TEST(EnglishDictionaries, EveryTranslatedLiteralOfTheCompilerHasEnglish) {
  const auto dictionaries = EnglishDictionaries();
  const std::filesystem::path root = std::filesystem::path(KELBOX_SOURCE_DIR) / "compiler";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting keeps the failure list in the same order on each run.
  std::sort(files.begin(), files.end());
  int checked = 0;
  for (const auto& file : files) {
    // Binary mode keeps the bytes as the compiler reads them, so non-ASCII keys compare byte for
    // byte.
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string source = buffer.str();
    const std::string where = std::filesystem::relative(file, KELBOX_SOURCE_DIR).string();
    for (const STranslateCall& call : ScanTranslateCalls(source)) {
      ++checked;
      const std::string at = where + ":" + std::to_string(call.line);
      if (!call.problem.empty()) {
        ADD_FAILURE() << at << ": " << call.problem;
      } else if (call.dictionary < 0 || call.dictionary >= NMeldungen::kCatalogCount) {
        ADD_FAILURE() << at << ": no dictionary " << call.dictionary;
      } else if (dictionaries[call.dictionary].count(call.text) == 0) {
        ADD_FAILURE() << at << ": no English in " << kDictionaryNames[call.dictionary] << " for \""
                      << Visible(call.text) << "\"";
      }
    }
  }
  // Guards against a wrong source path, with which the file loop would pass without checking
  // anything.
  EXPECT_GT(checked, 0) << "no translated literal found below " << root;
}

}  // namespace
