// How deep a statement line goes, counted by the parser as it reads the line.
// Two things are counted for each reading the grammar matches:
// - nesting: the levels of the rules that call themselves again (an
//   expression inside a bracket or a call, the condition and the branches of
//   an if), which is how deep the parser recurses;
// - chained operators: the binary operators on the deepest path of the
//   reading's tree (in `a * b + c` the path to `a` holds two), which is how
//   deep the tree's copies, its release and the tree walker recurse.
// A failed attempt counts for nothing: what a reading the grammar abandons
// held never refuses the line. The bounds of the line (grammar.h) are checked
// on the reading the grammar accepts. To keep the stack safe, an attempt that
// would go deeper than the hard limits (well above the bounds) fails as any
// other attempt that does not match; the parser runs on a large stack
// (core/large_stack.h).
//
// The counts are kept in frames: each remembered rule (memo_parser.h), each
// chain of operators, each operator with its operand and each attempt of a
// bracket or a call has one, so that a failed attempt's counts go with it.
//
// Beside them the parse counts its work, everything it does, read or
// abandoned, and ends at once where the work passes the line's budget
// (grammar.h). What is counted, and at what weight, is listed below: the
// steps whose number is not bounded by a constant per step counted (a
// character read, a node copied), and the steps around them, so that the
// time and the memory of a parse are bounded by its work.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

namespace NKelcomp {

// What a matched reading holds: its levels of nesting and the chained
// operators on its deepest path.
struct SReadingDepth {
  int nesting = 0;
  int chained = 0;
};

// Where a frame's counts go when its rule is done.
enum class EFrameEnd {
  kReport,  // the reading's counts go to the frame around it
  kLink,    // an operator with its operand: one more link of the chain around it
  kDiscard  // tried only to see whether it matches (the subtrahend of a difference)
};

struct SParseFrame {
  EFrameEnd end = EFrameEnd::kReport;
  int level = 0;   // nesting this frame adds around what it holds
  int links = 0;   // operators of the frame's own chain
  int below = 0;   // the deepest operand path below the chain's first link
  int nesting = 0; // the deepest nesting of what it holds

  SReadingDepth Reading() const { return {level + nesting, links + below}; }
};

// What the steps of a parse count in the work of its line (grammar.h), in
// units of a character read: each character a scanner steps over or a blank
// skip passes counts one, and the other steps what they take in time against
// it.
constexpr std::uint64_t kWorkPerRuleEntered = 4;   // a rule of the grammar entered
constexpr std::uint64_t kWorkPerEmptyMatch = 1;    // an empty match made
constexpr std::uint64_t kWorkPerNode = 8;          // a tree node made
constexpr std::uint64_t kWorkPerNodeCopied = 24;   // a tree node copied into or out of the packrat memory
constexpr std::uint64_t kWorkPerRuleParse = 32;    // a remembered rule parsed
constexpr std::uint64_t kWorkPerLookup = 24;       // the packrat memory searched for a result
constexpr std::uint64_t kWorkPerRuleReuse = 8;     // a remembered result taken again
constexpr std::uint64_t kWorkPerResultKept = 16;   // a result put into the packrat memory
// What the packrat memory keeps until the parse is done counts in the memory
// of the line (grammar.h), in bytes: a result, and each node of the trees it
// keeps (and each character of their texts).
constexpr std::uint64_t kMemoryPerResultKept = 80;
constexpr std::uint64_t kMemoryPerNodeKept = 80;

// What the statement parses of this process have done, counted as they go:
enum class EParseCount {
  kParses,               // parses begun; a new one makes the memories of the last stale
  kRememberedRuleParses, // remembered rules parsed rather than taken from their memory
  kCharactersStepped,    // characters the scanners stepped over (SCountingIteration),
                         // matched or not: a parse counts those in its work
  kRulesEntered,         // rules of the grammar entered (SCountedRule, grammar.cpp)
  kKinds
};

inline std::uint64_t& ParseCount(EParseCount count) {
  static std::uint64_t counts[static_cast<int>(EParseCount::kKinds)] = {};
  return counts[static_cast<int>(count)];
}

struct SParseDepth {
  const char* line = nullptr;
  // The bounds of an accepted reading (levels and operators).
  int maxNesting = 0;
  int maxChained = 0;
  // The hard limits of any attempt.
  int hardNesting = 0;
  int hardChained = 0;
  int nesting = 0;  // levels open now
  // Where the hard limit of the nesting decided: the most levels open at a
  // level that was admitted, and the fewest at one refused for the hard
  // limit (kNoLevel and kNoCut: none so far). The rest of the parse never
  // depends on the levels open around it (memo_parser.h).
  static constexpr int kNoLevel = INT_MIN;
  static constexpr int kNoCut = INT_MAX;
  int deepestAdmitted = kNoLevel;
  int shallowestCut = kNoCut;
  // Rules tried only to see whether they match (EFrameEnd::kDiscard) now
  // open around the parser: their trees are dropped.
  int discarding = 0;
  // If forms read so far where an expression was tried (SIfFormTried): a
  // rule that holds one is reached again at its place (memo_parser.h).
  std::uint64_t ifFormsTried = 0;
  // The levels open inside an expression that begins with a word "if" that
  // could begin an if form, while its own reading is parsed (SIfLed), or
  // -1: the rules parsed at that level are reached again by the if form.
  int ifLedNesting = -1;
  const char* overrun = nullptr;  // where the parse first went beyond a bound
  bool hardLimitRefused = false;  // a hard limit refused an attempt (a level or a link)
  // Where the last "then", "else" and "endif" (in any case) begin in the
  // line, or null: an if form that needs one of them fails at once after it.
  const char* lastThen = nullptr;
  const char* lastElse = nullptr;
  const char* lastEndif = nullptr;
  // Per place of the line, once asked for (name_runs.h): where the run of
  // names of an assignment's left side that begins there ends (-1: not yet
  // asked), and the characters of its names. Made only for a line where a
  // run holds two names or more.
  struct SNameRun {
    int end = -1;
    int characters = 0;
  };
  std::vector<SNameRun> nameRuns;
  // The runs of two names or more that a tree holds as one node until the
  // parse is done (name_runs.h): where each begins and ends.
  std::vector<std::pair<const char*, const char*>> namesHeld;
  std::vector<SParseFrame> frames;
  // The work of the parse (grammar.h): units counted step by step (the
  // characters and rules the scanners step over are counted apart) and the
  // most the line may take, its memory and the most the line may keep,
  // whether it passed one of them, and the furthest place a token of any
  // attempt reached.
  std::uint64_t work = 0;
  std::uint64_t steppedBefore = ParseCount(EParseCount::kCharactersStepped);
  std::uint64_t enteredBefore = ParseCount(EParseCount::kRulesEntered);
  std::uint64_t workLimit = UINT64_MAX;
  std::uint64_t memory = 0;  // what the packrat memory keeps (kMemoryPer...)
  std::uint64_t memoryLimit = UINT64_MAX;
  bool workSpent = false;    // the work or the memory passed its limit
  const char* furthest = nullptr;
  // Where the line is refused for its work: where the parse first went
  // beyond a bound when it passed its budget, or else the furthest place a
  // token had reached (or the line's start).
  const char* spentAt = nullptr;

  // The work so far, with the characters its scanners stepped over and the
  // rules they entered.
  std::uint64_t Work() const {
    return work + (ParseCount(EParseCount::kCharactersStepped) - steppedBefore) +
           kWorkPerRuleEntered * (ParseCount(EParseCount::kRulesEntered) - enteredBefore);
  }

  void Overrun(const char* at) {
    if (overrun == nullptr) overrun = at;
  }

  // The budget is passed: the parse stops (AddParseWork).
  void Spend() {
    workSpent = true;
    spentAt = overrun != nullptr ? overrun : furthest != nullptr ? furthest : line;
  }

  // Whether the trees of what is parsed now can never stand in a reading the
  // line keeps: it is tried only to see whether it matches, or it lies
  // deeper than the bound of the nesting, so that any reading through it is
  // refused. Only its length and its counts matter.
  bool TreesUnused() const { return discarding > 0 || nesting > maxNesting; }
};

// The counts of the parse under way, or null outside one.
inline SParseDepth*& ActiveParseDepth() {
  static SParseDepth* active = nullptr;
  return active;
}

// Thrown inside a parse that goes on working after it passed its budget,
// as far again as the budget itself: the parse ends at once, and the line is
// refused (grammar.cpp).
struct SParseWorkSpent {};

// Whether the parse under way passed its budget. From then on its scanners
// stand at the end of the line (SCountingIteration) and its remembered rules
// fail at once (memo_parser.h), so that the parse returns through its open
// levels in a few steps each; throwing through them instead would cost more
// than the parse itself where thousands of rules are open.
inline bool ParseStopped() {
  const SParseDepth* depth = ActiveParseDepth();
  return depth != nullptr && depth->workSpent;
}

// Adds `units` to the work, and `bytes` to the memory, of the parse under
// way; past either budget the parse stops, and where it still does as much
// again, it ends (SParseWorkSpent).
inline void AddParseWork(std::uint64_t units, std::uint64_t bytes = 0) {
  SParseDepth* depth = ActiveParseDepth();
  if (depth == nullptr) return;
  depth->work += units;
  depth->memory += bytes;
  if (depth->Work() > depth->workLimit || depth->memory > depth->memoryLimit) {
    if (depth->workSpent) throw SParseWorkSpent();
    depth->Spend();
    depth->workLimit = 2 * depth->workLimit;
    depth->memoryLimit = 2 * depth->memoryLimit;
  }
}

// Whether `c` can stand in a name after its first letter: an ASCII letter,
// a digit or "_", as the grammar reads names (alnum_p in the C locale).
inline bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The token in front of `at`: the bracket, brace or keyword that opened
// what begins at `at` (blanks before `at` passed over, a word taken whole).
inline const char* TokenBefore(const char* line, const char* at) {
  const char* p = at;
  while (p > line && (p[-1] == ' ' || (p[-1] >= '\t' && p[-1] <= '\r'))) --p;
  if (p == line) return at;
  if (!IsNameChar(p[-1])) return p - 1;
  while (p > line && IsNameChar(p[-1])) --p;
  return p;
}

// A remembered reading matched again, from `start` to `end`: its counts are
// taken into the innermost frame as a part of what it holds (for a chain, the
// chain's first operand), and where they go beyond a bound, that is noted.
inline void ReportReading(SParseDepth& depth, const SReadingDepth& reading, const char* start, const char* end) {
  if (depth.nesting + reading.nesting > depth.maxNesting) depth.Overrun(TokenBefore(depth.line, start));
  SParseFrame& frame = depth.frames.back();
  frame.nesting = std::max(frame.nesting, reading.nesting);
  frame.below = std::max(frame.below, reading.chained);
  if (frame.links + frame.below > depth.maxChained) depth.Overrun(end);
}

// What a rule parsed in a frame of its own adds to the nesting.
enum class ENesting {
  kNone,       // nothing (a block: part of the level of its if)
  kLevel,      // a level (an if form: its condition is an expression)
  kBoundLevel  // a level, where the nesting is checked (an expression)
};

// A frame for a rule being parsed, left again however the parse ends.
// `Admitted` is false for an expression that would open a level beyond the
// hard limit: it is not parsed and fails. Levels beyond the bound are noted
// where they open, at the bracket, call or "if" in front of the expression.
class CParseFrameScope {
 public:
  CParseFrameScope(EFrameEnd end, ENesting nesting, const char* at) : depth_(ActiveParseDepth()) {
    if (depth_ == nullptr) return;
    if (nesting == ENesting::kBoundLevel && depth_->nesting >= depth_->maxNesting) {
      depth_->Overrun(TokenBefore(depth_->line, at));
    }
    if (nesting != ENesting::kNone) {
      levels_ = 1;
      ++depth_->nesting;
    }
    if (nesting == ENesting::kBoundLevel) {
      if (depth_->nesting > depth_->hardNesting) {
        admitted_ = false;
        if (!depth_->workSpent) depth_->hardLimitRefused = true;
        depth_->shallowestCut = std::min(depth_->shallowestCut, depth_->nesting);
      } else {
        depth_->deepestAdmitted = std::max(depth_->deepestAdmitted, depth_->nesting);
      }
    }
    SParseFrame frame;
    frame.end = end;
    frame.level = levels_;
    depth_->frames.push_back(frame);
    end_ = end;
    if (end_ == EFrameEnd::kDiscard) ++depth_->discarding;
  }
  ~CParseFrameScope() {
    if (depth_ == nullptr) return;
    depth_->nesting -= levels_;
    if (end_ == EFrameEnd::kDiscard) --depth_->discarding;
    depth_->frames.pop_back();
  }
  CParseFrameScope(const CParseFrameScope&) = delete;
  CParseFrameScope& operator=(const CParseFrameScope&) = delete;

  bool Admitted() const { return admitted_; }

  // The frame's rule matched: its counts go where its end says. False when
  // the match is refused: a link that would chain beyond the hard limit.
  // `at` is where the parser stands.
  bool Matched(const char* at) {
    if (depth_ == nullptr) return true;
    const SParseFrame frame = depth_->frames.back();
    SParseFrame& outer = depth_->frames[depth_->frames.size() - 2];
    switch (frame.end) {
      case EFrameEnd::kReport:
        reading_ = frame.Reading();
        outer.nesting = std::max(outer.nesting, reading_.nesting);
        outer.below = std::max(outer.below, reading_.chained);
        return true;
      case EFrameEnd::kLink: {
        const int links = outer.links + 1;
        const int below = std::max(outer.below, frame.below - links + 1);
        if (links + below > depth_->hardChained) {
          if (!depth_->workSpent) depth_->hardLimitRefused = true;
          return false;
        }
        if (links + below > depth_->maxChained) depth_->Overrun(at);
        outer.links = links;
        outer.below = below;
        outer.nesting = std::max(outer.nesting, frame.nesting);
        return true;
      }
      case EFrameEnd::kDiscard:
        return true;
    }
    return true;
  }

  // The counts of the frame's matched reading (after Matched).
  SReadingDepth Reading() const { return reading_; }

 private:
  SParseDepth* depth_;
  EFrameEnd end_ = EFrameEnd::kReport;
  int levels_ = 0;
  bool admitted_ = true;
  SReadingDepth reading_;
};

}  // namespace NKelcomp
