// The parser of the statement grammar's if statement (SIfStatement): the
// if statement with "endif" and the if forms without it read their shared
// part once.
#pragma once

#include <algorithm>

#include <boost/spirit/include/classic_core.hpp>

#include "parser/grammar/grammar_rule.h"
#include "parser/grammar/lookahead_guards.h"
#include "parser/grammar/parse_depth.h"

namespace NKelcomp {

namespace sp = boost::spirit::classic;

// A statement that begins with the word "if" as a word of its own, where a
// "then" follows: the if statement with "endif" and the if forms without it
// read "if E then B" and "else B" alike. The shared reading is parsed once,
// by `core`, with the "then" and "else" tokens as nodes; an "endif" after it
// makes it the if statement, and without one the tokens are dropped and it
// is the if form without "endif" ("else" or not), as `other` would have read
// it. Reading the branches once for both forms keeps an else chain that
// ends in one "endif" linear: each branch's tree is built once, not kept and
// copied at every level.
// In lower case the word begins neither an assignment nor an expression. In
// any other case (IF, If) it is a name too: after the if statement with
// "endif", `names` (an assignment or an expression) comes before the if
// form without "endif", as in `other`. The shared reading is parsed where
// `other` parses its first if form: first where an "endif" lies ahead,
// and else after `names`.
// In a try made only to see whether a rule matches, and where `core` fails,
// `other` (the forms one after another) decides alone; in any case but lower
// case, after a failed `core` only `names` can match.
template <typename CoreT, typename EndifT, typename OtherT, typename NamesT>
struct SIfStatement : sp::parser<SIfStatement<CoreT, EndifT, OtherT, NamesT>> {
  template <typename ScannerT>
  struct result {
    using type = typename sp::match_result<ScannerT, sp::nil_t>::type;
  };

  SIfStatement(const CoreT& core, const EndifT& endif, const OtherT& other, const NamesT& names)
      : core_(core), endif_(endif), other_(other), names_(names) {}

  template <typename ScannerT>
  typename result<ScannerT>::type parse(const ScannerT& scan) const {
    SParseDepth* depth = ActiveParseDepth();
    const typename ScannerT::iterator_t start = scan.first;
    if (depth == nullptr || depth->discarding > 0 || depth->lastThen == nullptr || depth->lastThen < &*start ||
        !WordIfAhead(start, scan.last, true))
      return other_.parse(scan);
    const bool lowerCase = WordIfAhead(start, scan.last, false);
    if (!lowerCase && (depth->lastEndif == nullptr || depth->lastEndif < &*start)) {
      if (auto name = names_.parse(scan)) return name;
      scan.first = start;
      auto hit = core_.parse(scan);
      if (!hit || hit.trees.size() != 1) {
        scan.first = start;
        return scan.no_match();
      }
      WithoutEndif(hit);
      return hit;
    }
    // The counts of the shared reading stay only where it is the reading
    // taken (parse_depth.h).
    const SParseFrame before = depth->frames.back();
    auto hit = core_.parse(scan);
    if (!hit || hit.trees.size() != 1) {
      depth->frames.back() = before;
      scan.first = start;
      return lowerCase ? other_.parse(scan) : names_.parse(scan);
    }
    const typename ScannerT::iterator_t afterCore = scan.first;
    if (auto end = endif_.parse(scan)) {
      scan.concat_match(hit, end);
      return hit;
    }
    if (!lowerCase) {
      const SParseFrame withCore = depth->frames.back();
      depth->frames.back() = before;
      scan.first = start;
      if (auto name = names_.parse(scan)) return name;
      depth->frames.back() = withCore;
    }
    scan.first = afterCore;
    WithoutEndif(hit);
    return hit;
  }

 private:
  // The shared reading `hit` as the if form without "endif": the tokens
  // "then" and "else" are the children that no rule claimed; every other
  // child is the tree of a rule.
  template <typename MatchT>
  static void WithoutEndif(MatchT& hit) {
    auto& root = hit.trees.front();
    auto& children = root.children;
    const auto tokens = std::count_if(children.begin(), children.end(),
                                      [](const auto& child) { return child.value.id().to_long() == 0; });
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [](const auto& child) { return child.value.id().to_long() == 0; }),
                   children.end());
    root.value.id(sp::parser_id(tokens > 1 ? kRuleIfElseWithoutEndif : kRuleIfWithoutEndif));
    root.value.is_root(false);
  }

  CoreT core_;
  EndifT endif_;
  OtherT other_;
  NamesT names_;
};

template <typename CoreT, typename EndifT, typename OtherT, typename NamesT>
SIfStatement<CoreT, EndifT, OtherT, NamesT> IfStatement(const CoreT& core, const EndifT& endif, const OtherT& other,
                                                        const NamesT& names) {
  return SIfStatement<CoreT, EndifT, OtherT, NamesT>(core, endif, other, names);
}

// The expression's test of whether an if form without "endif" begins where
// the expression does, and how long it is: "if E then B", and "else B" where
// one follows (`core`, read once for both shapes), in any case, where "if"
// is a word of its own and a "then" lies ahead. Only its length counts: it
// is a level of the nesting like the if form, and none of its counts or
// trees stay. An expression is tried at every operand that begins with such
// a name (IF, If), so the test costs a few steps where no if form can begin:
// where nothing that can begin a condition follows the word, it fails at
// once, with the levels that the if form and its condition would have
// opened counted as they would have been.
template <typename CoreT>
struct SIfFormTried : sp::parser<SIfFormTried<CoreT>> {
  template <typename ScannerT>
  struct result {
    using type = typename sp::parser_result<CoreT, ScannerT>::type;
  };

  explicit SIfFormTried(const CoreT& core) : core_(core) {}

  template <typename ScannerT>
  typename sp::parser_result<CoreT, ScannerT>::type parse(const ScannerT& scan) const {
    SParseDepth* depth = ActiveParseDepth();
    const char* first = &*scan.first;
    const char* last = first + (scan.last - scan.first);
    if (!WordIfAhead(first, last, true)) return scan.no_match();
    if (depth != nullptr && (depth->workSpent || depth->lastThen == nullptr || depth->lastThen < first))
      return scan.no_match();
    CParseFrameScope tried(EFrameEnd::kDiscard, ENesting::kNone, first);
    CParseFrameScope level(EFrameEnd::kReport, ENesting::kLevel, first);
    const char* afterIf = SkipBlanks(first, last) + 2;
    if (!ExpressionMayBeginAt(afterIf, last)) {
      CParseFrameScope condition(EFrameEnd::kReport, ENesting::kBoundLevel, afterIf);
      return scan.no_match();
    }
    if (depth != nullptr) ++depth->ifFormsTried;
    return core_.parse(scan);
  }

 private:
  CoreT core_;
};

template <typename CoreT>
SIfFormTried<CoreT> IfFormTried(const CoreT& core) {
  return SIfFormTried<CoreT>(core);
}

// The expression's own reading, where it begins with the word "if" in any
// case, a "then" lies ahead and something that can begin a condition
// follows the word: the if form tried after it (SIfFormTried) reads the
// same text after the word, one or two levels deeper. The rules parsed right
// inside the reading are remembered at their first parse (memo_parser.h),
// so that the if form takes them again instead of reading them anew.
template <typename SubjectT>
struct SIfLed : sp::unary<SubjectT, sp::parser<SIfLed<SubjectT>>> {
  using Base = sp::unary<SubjectT, sp::parser<SIfLed<SubjectT>>>;
  template <typename ScannerT>
  struct result {
    using type = typename sp::parser_result<SubjectT, ScannerT>::type;
  };

  explicit SIfLed(const SubjectT& subject) : Base(subject) {}

  template <typename ScannerT>
  typename sp::parser_result<SubjectT, ScannerT>::type parse(const ScannerT& scan) const {
    SParseDepth* depth = ActiveParseDepth();
    if (depth == nullptr) return this->subject().parse(scan);
    const char* first = &*scan.first;
    const char* last = first + (scan.last - scan.first);
    const int saved = depth->ifLedNesting;
    depth->ifLedNesting = -1;
    if (depth->lastThen != nullptr && depth->lastThen >= first &&
        WordIfAhead(first, last, true) && ExpressionMayBeginAt(SkipBlanks(first, last) + 2, last))
      depth->ifLedNesting = depth->nesting;
    auto hit = this->subject().parse(scan);
    depth->ifLedNesting = saved;
    return hit;
  }
};

template <typename SubjectT>
SIfLed<SubjectT> IfLed(const SubjectT& subject) {
  return SIfLed<SubjectT>(subject);
}

}  // namespace NKelcomp
