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

// A statement that begins with the word "if" (in lower case, as an own word,
// where neither an assignment nor an expression can begin):
// the if statement with "endif" and the if forms without it read "if E then
// B" and "else B" alike. The shared reading is parsed once, by `core`, with
// the "then" and "else" tokens as nodes; an "endif" after it makes it the if
// statement, and without one the tokens are dropped and it is the if form
// without "endif" ("else" or not), as `other` would have read it. Reading the
// branches once for both forms keeps an else chain that ends in one "endif"
// linear: each branch's tree is built once, not kept and copied at every
// level. Wherever the word does not begin the statement, where no "then"
// follows, in a try made only to see whether a rule matches, and where
// `core` fails, `other` (the forms one after another) decides alone.
template <typename CoreT, typename EndifT, typename OtherT>
struct SIfStatement : sp::parser<SIfStatement<CoreT, EndifT, OtherT>> {
  template <typename ScannerT>
  struct result {
    using type = typename sp::match_result<ScannerT, sp::nil_t>::type;
  };

  SIfStatement(const CoreT& core, const EndifT& endif, const OtherT& other)
      : core_(core), endif_(endif), other_(other) {}

  template <typename ScannerT>
  typename result<ScannerT>::type parse(const ScannerT& scan) const {
    const SParseDepth* depth = ActiveParseDepth();
    const typename ScannerT::iterator_t start = scan.first;
    if (depth == nullptr || depth->discarding > 0 || depth->lastThen == nullptr || depth->lastThen < &*start ||
        !WordIfAhead(start, scan.last, false))
      return other_.parse(scan);
    auto hit = core_.parse(scan);
    if (!hit || hit.trees.size() != 1) {
      scan.first = start;
      return other_.parse(scan);
    }
    const typename ScannerT::iterator_t afterCore = scan.first;
    if (auto end = endif_.parse(scan)) {
      scan.concat_match(hit, end);
      return hit;
    }
    scan.first = afterCore;
    // Without "endif": the tokens "then" and "else" are the children that
    // no rule claimed; every other child is the tree of a rule.
    auto& root = hit.trees.front();
    auto& children = root.children;
    const auto tokens = std::count_if(children.begin(), children.end(),
                                      [](const auto& child) { return child.value.id().to_long() == 0; });
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [](const auto& child) { return child.value.id().to_long() == 0; }),
                   children.end());
    root.value.id(sp::parser_id(tokens > 1 ? kRuleIfElseWithoutEndif : kRuleIfWithoutEndif));
    root.value.is_root(false);
    return hit;
  }

 private:
  CoreT core_;
  EndifT endif_;
  OtherT other_;
};

template <typename CoreT, typename EndifT, typename OtherT>
SIfStatement<CoreT, EndifT, OtherT> IfStatement(const CoreT& core, const EndifT& endif, const OtherT& other) {
  return SIfStatement<CoreT, EndifT, OtherT>(core, endif, other);
}

}  // namespace NKelcomp
