// How deep one parse of a statement line may go. The parser counts as it
// reads the line, in every alternative it tries, so what a text, a quoted
// text, an address or a comment holds counts only where the grammar itself
// reads it as brackets or operators. Two things are bounded:
// - nesting: the rules that call themselves again (an expression inside a
//   bracket or a call, a block inside an if), which is how deep the parser
//   recurses;
// - chained operators: each operator that makes a chain of its rule longer
//   (a + b + c, a;;;) puts the chain so far one level further down the tree,
//   which is what the tree's copies, its release and the tree walker recurse
//   over. They are counted per expression and block, and those of an inner
//   expression add to the expression around it, as its tree hangs below.
// A parse that goes beyond either bound ends at once with SParseTooDeep.
#pragma once

#include <algorithm>
#include <vector>

namespace NKelcomp {

// Ends a parse that goes too deep. `stop` is the place to report; null
// means where the parser stands.
struct SParseTooDeep {
  const char* stop;
};

// One expression, block or if rule being parsed.
struct SParseFrame {
  int chained = 0;  // operators that made one of its chains longer
  int inner = 0;    // the most chained operators of one finished inner rule
};

struct SParseDepth {
  const char* line = nullptr;
  int maxNesting = 0;
  int maxChained = 0;
  int nesting = 0;
  std::vector<SParseFrame> frames;
};

// The bounds of the parse under way, or null outside one.
inline SParseDepth*& ActiveParseDepth() {
  static SParseDepth* active = nullptr;
  return active;
}

// The token in front of `at`: the bracket, brace or keyword that opened
// what begins at `at` (blanks before `at` passed over, a word taken whole).
inline const char* TokenBefore(const char* line, const char* at) {
  const char* p = at;
  while (p > line && (p[-1] == ' ' || (p[-1] >= '\t' && p[-1] <= '\r'))) --p;
  if (p == line) return at;
  const auto isNameChar = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  };
  if (!isNameChar(p[-1])) return p - 1;
  while (p > line && isNameChar(p[-1])) --p;
  return p;
}

// A chain of the innermost rule being parsed got one operator longer.
inline void CountChainedOperator() {
  SParseDepth* depth = ActiveParseDepth();
  if (depth == nullptr || depth->frames.empty()) return;
  SParseFrame& frame = depth->frames.back();
  if (++frame.chained + frame.inner > depth->maxChained) throw SParseTooDeep{nullptr};
}

// What a rule parsed in a frame of its own adds to the nesting.
enum class ENesting {
  kNone,       // nothing (a block: part of the level of its if)
  kLevel,      // a level (an if form: its condition is an expression)
  kBoundLevel  // a level, refused beyond the bound (an expression)
};

// An expression, block or if rule parsed in a frame of its own. The frame
// is left again however the parse of the rule ends. Only expressions refuse
// a level too many: the grammar tries an if form wherever an expression may
// stand, and one that is no if adds nothing, while one that is an if has an
// expression right after its keyword.
class CParseFrameScope {
 public:
  CParseFrameScope(ENesting nesting, const char* at)
      : depth_(ActiveParseDepth()), nests_(nesting != ENesting::kNone) {
    if (depth_ == nullptr) return;
    if (nesting == ENesting::kBoundLevel && depth_->nesting >= depth_->maxNesting) {
      throw SParseTooDeep{TokenBefore(depth_->line, at)};
    }
    if (nests_) ++depth_->nesting;
    depth_->frames.emplace_back();
  }
  ~CParseFrameScope() {
    if (depth_ == nullptr) return;
    if (nests_) --depth_->nesting;
    depth_->frames.pop_back();
  }
  CParseFrameScope(const CParseFrameScope&) = delete;
  CParseFrameScope& operator=(const CParseFrameScope&) = delete;

  // The chained operators below the rule's tree so far.
  int Chained() const {
    if (depth_ == nullptr) return 0;
    const SParseFrame& frame = depth_->frames.back();
    return frame.chained + frame.inner;
  }

 private:
  SParseDepth* depth_;
  bool nests_;
};

// A rule matched whose tree holds `chained` operators on its deepest path:
// its tree now hangs in the rule around it.
inline void AddInnerRule(int chained) {
  SParseDepth* depth = ActiveParseDepth();
  if (depth == nullptr || depth->frames.empty()) return;
  SParseFrame& frame = depth->frames.back();
  frame.inner = std::max(frame.inner, chained);
  if (frame.chained + frame.inner > depth->maxChained) throw SParseTooDeep{nullptr};
}

}  // namespace NKelcomp
