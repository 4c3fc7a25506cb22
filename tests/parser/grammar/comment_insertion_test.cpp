// A comment never changes the program: every whole-program case that
// compiles is compiled again with block comments between the tokens of its
// [Kelbox] statements (and with a line comment after each), and its program
// files must stay the same byte for byte, the name records included. A
// place where the grammar takes no comment must end with the parser's
// status 4 frame. Inside the calls of macro functions, whose text is handed
// to the macro expander, the comments hold the characters that cut an
// argument or open a text there, at every place between the call's name and
// its closing parenthesis; written there without blanks, where the
// characters on both sides would not run into one token, they leave the
// macro-function log byte for byte as it is.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "driver/section_map.h"
#include "language/language_tables.h"
#include "parser/compile_drivers.h"
#include "parser/grammar/grammar.h"
#include "parser/rules/literal_constant.h"
#include "parser/walker_test_support.h"

namespace {

namespace fs = std::filesystem;

const char kBlockComment[] = " /* c */ ";
const char kArgumentComment[] = " /* c, ( ) \" $ */ ";
const char kBareArgumentComment[] = "/* c, ( ) \" $ */";
const char kLineComment[] = " // note";

fs::path CasesDir() { return fs::path(KELBOX_SOURCE_DIR) / "tests" / "cases"; }

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

bool HasLine(const std::string& text, const std::string& wanted) {
  for (std::string line : SplitLines(text)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == wanted) return true;
  }
  return false;
}

// The input file of a case that holds its [Kelbox] section, or an empty path.
fs::path ProgramConfig(const fs::path& caseDir) {
  const fs::path input = caseDir / "input";
  if (!fs::is_directory(input)) return {};
  for (const auto& entry : fs::recursive_directory_iterator(input)) {
    if (entry.is_regular_file() && HasLine(ReadFile(entry.path()), "[Kelbox]")) return entry.path();
  }
  return {};
}

// The cases that compile a [Kelbox] section with status 0, run as they are
// (no environment, set-up script or limits of their own).
std::vector<std::string> CompilingCases() {
  std::vector<std::string> names;
  if (!fs::is_directory(CasesDir())) return names;
  for (const auto& group : fs::directory_iterator(CasesDir())) {
    if (!group.is_directory()) continue;
    for (const auto& entry : fs::directory_iterator(group.path())) {
      const fs::path dir = entry.path();
      if (!fs::exists(dir / "args") || fs::exists(dir / "env") || fs::exists(dir / "setup") ||
          fs::exists(dir / "limits")) {
        continue;
      }
      if (fs::exists(dir / "status")) {
        std::string status = ReadFile(dir / "status");
        status.erase(std::remove_if(status.begin(), status.end(), ::isspace), status.end());
        if (status != "0") continue;
      }
      if (ProgramConfig(dir).empty()) continue;
      names.push_back(fs::relative(dir, CasesDir()).string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The places between tokens of a line that parses whole: where a token node
// begins or ends, the line's ends included, never inside a comment.
template <typename Node>
void CollectBoundaries(const Node& node, const char* line, std::set<size_t>& places) {
  if (static_cast<int>(node.value.id().to_long()) == kRuleComment) return;
  if (node.children.empty()) {
    places.insert(static_cast<size_t>(node.value.begin() - line));
    places.insert(static_cast<size_t>(node.value.end() - line));
  }
  for (const Node& child : node.children) CollectBoundaries(child, line, places);
}

std::vector<size_t> Boundaries(const std::string& line) {
  std::set<size_t> places = {0, line.size()};
  for (const PositionTreeNode& tree : ParseStatementPositions(line.c_str())) {
    CollectBoundaries(tree, line.c_str(), places);
  }
  return {places.begin(), places.end()};
}

bool ParsesWhole(const std::string& line) { return ParseStatementLine(line).full; }

std::string WithComment(const std::string& line, size_t at, const char* comment = kBlockComment) {
  return line.substr(0, at) + comment + line.substr(at);
}

using Span = std::pair<size_t, size_t>;

// From the first to the last character of the tokens below `node`.
template <typename Node>
void TokenSpan(const Node& node, const char* line, Span& span) {
  if (node.children.empty()) {
    span.first = std::min(span.first, static_cast<size_t>(node.value.begin() - line));
    span.second = std::max(span.second, static_cast<size_t>(node.value.end() - line));
  }
  for (const Node& child : node.children) TokenSpan(child, line, span);
}

// What no comment can go into: each token (a call's name included), and
// each comment as a whole.
template <typename Node>
void CollectSpans(const Node& node, const char* line, std::vector<Span>& spans) {
  if (node.children.empty() || static_cast<int>(node.value.id().to_long()) == kRuleComment) {
    Span span{std::string::npos, 0};
    TokenSpan(node, line, span);
    if (span.first < span.second) spans.push_back(span);
    return;
  }
  if (static_cast<int>(node.value.id().to_long()) == kRuleCall) {
    spans.push_back({static_cast<size_t>(node.value.begin() - line), static_cast<size_t>(node.value.end() - line)});
  }
  for (const Node& child : node.children) CollectSpans(child, line, spans);
}

// The calls of names that are no built-in function: from the end of the
// name to past the closing parenthesis.
template <typename Node>
void CollectMacroCalls(const Node& node, const char* line, const std::vector<Span>& spans, std::vector<Span>& calls) {
  const std::string name(node.value.begin(), node.value.end());
  if (static_cast<int>(node.value.id().to_long()) == kRuleCall &&
      gFunctionIdByName.count(LowerCaseText(name)) == 0) {
    const size_t nameEnd = static_cast<size_t>(node.value.end() - line);
    int depth = 0;
    for (size_t at = nameEnd; line[at] != '\0'; ++at) {
      const auto token = std::find_if(spans.begin(), spans.end(), [at](const Span& s) { return s.first == at; });
      if (token != spans.end()) {
        at = token->second - 1;
      } else if (line[at] == '(') {
        ++depth;
      } else if (line[at] == ')' && --depth == 0) {
        calls.push_back({nameEnd, at + 1});
        break;
      }
    }
  }
  for (const Node& child : node.children) CollectMacroCalls(child, line, spans, calls);
}

// Whether the characters on both sides of place `at` would run into one
// token if a comment there were left out: a name or number going on (a b,
// 5 and), or a "-" before a number (- 5 would become the literal -5).
bool RunsTogether(const std::string& line, size_t at) {
  if (at == 0 || at >= line.size()) return false;
  auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.'; };
  const char left = line[at - 1];
  const char right = line[at];
  const bool number = std::isdigit(static_cast<unsigned char>(right)) != 0 || right == '.';
  return (word(left) && word(right)) || (left == '-' && number);
}

// Every place inside a macro-function call of the line that is neither
// inside a token nor inside a comment.
std::vector<size_t> MacroCallPlaces(const std::string& line) {
  std::set<size_t> places;
  for (const PositionTreeNode& tree : ParseStatementPositions(line.c_str())) {
    std::vector<Span> spans;
    CollectSpans(tree, line.c_str(), spans);
    std::vector<Span> calls;
    CollectMacroCalls(tree, line.c_str(), spans, calls);
    for (const Span& call : calls) {
      for (size_t at = call.first; at <= call.second; ++at) {
        const bool inside =
            std::any_of(spans.begin(), spans.end(), [at](const Span& s) { return s.first < at && at < s.second; });
        if (!inside) places.insert(at);
      }
    }
  }
  return {places.begin(), places.end()};
}

using Rounds = std::vector<std::vector<std::string>>;

// Puts `comment` at each of the `places` of line `index` that the grammar
// takes, spread over `rounds` (a copy of `lines` each): a round holds as many
// of the line's places at once as the line still parses with, and the first
// round also the line comment at its end when `lineComment` is set. The
// places the grammar refuses go to `refused`, with their comment.
void AddRounds(Rounds& rounds, std::vector<std::string>& refused, const std::vector<std::string>& lines,
               size_t index, const std::vector<size_t>& places, const char* comment, bool lineComment) {
  const std::string& line = lines[index];
  std::vector<size_t> taken;
  for (size_t at : places) {
    if (ParsesWhole(WithComment(line, at, comment))) {
      taken.push_back(at);
    } else {
      refused.push_back(WithComment(line, at, comment));
    }
  }
  lineComment = lineComment && ParsesWhole(line + kLineComment);
  for (size_t round = 0; !taken.empty() || lineComment; ++round) {
    if (rounds.size() <= round) rounds.push_back(lines);
    std::string combined = line;
    std::vector<size_t> later;
    // From the right, so that the places to the left stay where they are.
    for (auto at = taken.rbegin(); at != taken.rend(); ++at) {
      const std::string tried = WithComment(combined, *at, comment);
      if (ParsesWhole(tried)) {
        combined = tried;
      } else {
        later.insert(later.begin(), *at);
      }
    }
    if (lineComment && ParsesWhole(combined + kLineComment)) {
      combined += kLineComment;
      lineComment = false;
    }
    rounds[round][index] = combined;
    taken = later;
  }
}

// The lines of the [Kelbox] section that are whole statements by themselves:
// not joined with their neighbours by braces or a "\\" marker, no directive.
std::vector<size_t> StatementLines(const std::vector<std::string>& lines) {
  std::vector<size_t> found;
  bool inProgram = false;
  bool joined = false;
  int braces = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const bool continued = joined || braces != 0;
    for (char c : line) braces += c == '{' ? 1 : c == '}' ? -1 : 0;
    const size_t last = line.find_last_not_of(" \t");
    joined = last != std::string::npos && line[last] == '\\';
    if (!line.empty() && line[0] == '[') {
      inProgram = line == "[Kelbox]";
      continue;
    }
    const size_t first = line.find_first_not_of(" \t");
    if (!inProgram || continued || joined || braces != 0 || first == std::string::npos || line[first] == '#' ||
        lines[i].back() == '\r' || !ParsesWhole(line)) {
      continue;
    }
    found.push_back(i);
  }
  return found;
}

using Files = std::map<std::string, std::string>;  // file name: content

struct SResult {
  int status = -1;
  Files programs;  // every record, names and texts included
  Files logs;      // the macro-function log
};

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs kelcomp as the case does, with `config` in place of its program
// configuration.
SResult RunCase(const fs::path& caseDir, const fs::path& configFile, const std::string& config) {
  const fs::path work = fs::temp_directory_path() /
                        ("comment_insertion_" + std::to_string(::getpid()) + "_" + caseDir.filename().string());
  fs::remove_all(work);
  fs::create_directories(work);
  fs::copy(caseDir / "input", work, fs::copy_options::recursive);
  const fs::path relative = fs::relative(configFile, caseDir / "input");
  std::ofstream(work / relative, std::ios::binary) << config;
  std::string command = "cd " + Quoted(work.string()) + " && " + Quoted(KELCOMP_BINARY);
  for (const std::string& arg : SplitLines(ReadFile(caseDir / "args"))) command += " " + Quoted(arg);
  command += " > .stdout 2>&1 < /dev/null";
  SResult result;
  const int raw = std::system(command.c_str());
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  for (const auto& entry : fs::recursive_directory_iterator(work)) {
    if (!entry.is_regular_file()) continue;
    const std::string text = ReadFile(entry.path());
    const std::string name = fs::relative(entry.path(), work).string();
    if (text.find("// Expanded Functions - Code generated by") != std::string::npos) result.logs[name] = text;
    if (text.find("\nOBJ:0x") == std::string::npos) continue;
    result.programs[name] = text;
  }
  fs::remove_all(work);
  return result;
}

// A line of the [Kelbox] section on its own, compiled in process.
int CompileAlone(const std::string& line) {
  gSectionMap.clear();
  gSectionStartLines.clear();
  std::vector<std::string> lines = {"[Kelbox]", line};
  std::vector<SLineOrigin> origins(2);
  PhysicalLineLengths lengths;
  for (size_t i = 0; i < lines.size(); ++i) {
    origins[i].line = static_cast<int32_t>(i);
    origins[i].file = "cfg.txt";
    origins[i].lengthIndex = static_cast<int32_t>(i);
    origins[i].lengthCount = 1;
    lengths.push_back(static_cast<uint32_t>(lines[i].size()));
  }
  SplitSections(lines);
  const SSectionRange* section = FindSection(kSectionKelbox);
  if (section == nullptr) return -1;
  ProgramObjectVector objects;
  const walker_test::SRun run = walker_test::RunUntilExit(
      [&] { CompileProgramSection(lines, section->first, section->end, objects, origins, lengths); });
  gSectionMap.clear();
  gSectionStartLines.clear();
  for (SProgramObject* object : std::set<SProgramObject*>(objects.begin(), objects.end())) delete object;
  return run.status;
}

// The first line where two runs' files differ, or empty.
std::string FirstDifference(const Files& got, const Files& want) {
  for (const auto& [file, text] : want) {
    const auto other = got.find(file);
    if (other == got.end()) return file + " is missing";
    const std::vector<std::string> a = SplitLines(other->second);
    const std::vector<std::string> b = SplitLines(text);
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
      const std::string left = i < a.size() ? a[i] : "(end)";
      const std::string right = i < b.size() ? b[i] : "(end)";
      if (left != right) return file + " line " + std::to_string(i + 1) + ": " + left + ", expected " + right;
    }
  }
  if (got.size() != want.size()) return "another file was written";
  return {};
}

class CommentInsertionTest : public testing::TestWithParam<std::string> {};

TEST_P(CommentInsertionTest, CommentsLeaveTheProgramAsItIs) {
  const fs::path caseDir = CasesDir() / GetParam();
  const fs::path configFile = ProgramConfig(caseDir);
  const std::vector<std::string> lines = SplitLines(ReadFile(configFile));
  const SResult plain = RunCase(caseDir, configFile, JoinLines(lines));
  ASSERT_EQ(plain.status, 0);

  // Every place a line takes a comment goes into one of the rounds.
  Rounds rounds;
  Rounds callRounds;
  Rounds logRounds;  // bare comments in macro calls: the log stays as it is
  std::vector<std::string> refused;
  for (size_t index : StatementLines(lines)) {
    AddRounds(rounds, refused, lines, index, Boundaries(lines[index]), kBlockComment, true);
    // The preprocessor counts braces outside double quotes, comments
    // included: a quote in a comment would hide a brace after it.
    if (lines[index].find_first_of("{}") != std::string::npos) continue;
    const std::vector<size_t> callPlaces = MacroCallPlaces(lines[index]);
    AddRounds(callRounds, refused, lines, index, callPlaces, kArgumentComment, false);
    std::vector<size_t> apart;
    for (size_t at : callPlaces) {
      if (!RunsTogether(lines[index], at)) apart.push_back(at);
    }
    AddRounds(logRounds, refused, lines, index, apart, kBareArgumentComment, false);
  }
  rounds.insert(rounds.end(), callRounds.begin(), callRounds.end());

  for (const std::vector<std::string>& round : rounds) {
    const SResult commented = RunCase(caseDir, configFile, JoinLines(round));
    EXPECT_EQ(commented.status, plain.status) << JoinLines(round);
    EXPECT_EQ(FirstDifference(commented.programs, plain.programs), "") << JoinLines(round);
  }
  for (const std::vector<std::string>& round : logRounds) {
    const SResult commented = RunCase(caseDir, configFile, JoinLines(round));
    EXPECT_EQ(commented.status, plain.status) << JoinLines(round);
    EXPECT_EQ(FirstDifference(commented.programs, plain.programs), "") << JoinLines(round);
    EXPECT_EQ(FirstDifference(commented.logs, plain.logs), "") << JoinLines(round);
  }
  for (const std::string& line : refused) EXPECT_EQ(CompileAlone(line), 4) << line;
}

INSTANTIATE_TEST_SUITE_P(Cases, CommentInsertionTest, testing::ValuesIn(CompilingCases()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
                           }
                           return name;
                         });

}  // namespace
