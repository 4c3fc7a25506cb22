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
#pragma once

#include <algorithm>
#include <climits>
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
  const char* overrun = nullptr;  // where the parse first went beyond a bound
  bool hardLimitRefused = false;  // a hard limit refused an attempt (a level or a link)
  // Where the last "then", "else" and "endif" (in any case) begin in the
  // line, or null: an if form that needs one of them fails at once after it.
  const char* lastThen = nullptr;
  const char* lastElse = nullptr;
  const char* lastEndif = nullptr;
  // Per place of the line, once asked for (grammar.cpp): where the run of
  // names of an assignment's left side that begins there ends (-1: not yet
  // asked), and the characters of its names.
  struct SNameRun {
    int end = -1;
    int characters = 0;
  };
  std::vector<SNameRun> nameRuns;
  std::vector<SParseFrame> frames;

  void Overrun(const char* at) {
    if (overrun == nullptr) overrun = at;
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
        depth_->hardLimitRefused = true;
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
          depth_->hardLimitRefused = true;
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
