// Packrat memory for the statement grammar: remembers, for one parse, what a
// parser did at each start position. The grammar's alternatives and its
// "expression but not an if statement" test try the same rule at the same
// place again and again; without the memory a short line of nested calls and
// ifs takes time exponential in its nesting. The rules remembered are the
// ones the grammar recurses through, so each is also where the parse counts
// its depth (parse_depth.h).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <boost/spirit/include/classic_core.hpp>

#include "parser/parse_depth.h"

namespace NKelcomp {

// Number of the parse under way; every new parse makes the memories of the
// previous one stale.
inline std::uint64_t& CurrentParseNumber() {
  static std::uint64_t number = 0;
  return number;
}

// How many times, in this process, a remembered rule was parsed rather than
// taken from its memory.
inline std::uint64_t& RememberedRuleParseCount() {
  static std::uint64_t count = 0;
  return count;
}

// Parses like its subject. A failure is remembered at once with the position
// it left the scanner at, so a repeated try fails the same way without
// work. A success is remembered with its length, its end and its top nodes
// without their children; its whole trees are kept only when the same place
// is parsed a second time for them, so lines without repeated tries pay no
// tree copies. A try made only to see whether a rule matches (Tried), and a
// rule deeper than the bound of the nesting, whose trees no reading the line
// keeps can hold, take the top nodes, which give the length, and no copy at
// all. Each parse of the subject is a frame of the parse's depth count
// (parse_depth.h) that adds `Nesting`; a success also remembers the counts
// of its reading, which a repeated try hands on to the rule around it as the
// first one did.
//
// What a rule does at a place depends on the levels open around it only
// where the hard limit of the nesting refuses a level inside it: everything
// else it reads (tokens, chains of operators) is its own. A result the limit
// never cut is the grammar's, taken again at any level where the limit still
// admits the deepest level it opened. A result the limit cut is the one answer
// of the rule at that place for the rest of the parse, at whatever level the
// line tries it again (SEntry::HoldsAt): each place is parsed at most twice,
// once within the limit and once cut, however many levels it is reached at.
template <typename ScannerT, typename SubjectT, ENesting Nesting>
struct SMemoParser
    : boost::spirit::classic::unary<SubjectT,
                                    boost::spirit::classic::parser<SMemoParser<ScannerT, SubjectT, Nesting>>> {
  using Base =
      boost::spirit::classic::unary<SubjectT, boost::spirit::classic::parser<SMemoParser<ScannerT, SubjectT, Nesting>>>;
  using Iterator = typename ScannerT::iterator_t;
  using Match = typename boost::spirit::classic::match_result<ScannerT, boost::spirit::classic::nil_t>::type;

  explicit SMemoParser(const SubjectT& subject) : Base(subject) {}

  Match parse(const ScannerT& scan) const {
    if (parseNumber_ != CurrentParseNumber()) {
      // Clearing costs the number of buckets, which the longest line so far
      // set; once a short line left them mostly empty (the lines of macro
      // calls inside a long line), they are dropped instead.
      if (entries_.bucket_count() > 1024 && entries_.bucket_count() > 8 * entries_.size())
        decltype(entries_)().swap(entries_);
      else
        entries_.clear();
      parseNumber_ = CurrentParseNumber();
    }
    SParseDepth* depth = ActiveParseDepth();
    const int level = depth != nullptr ? depth->nesting : 0;
    const Iterator start = scan.first;
    std::vector<SEntry>& tried = entries_[start];
    SEntry* entry = nullptr;
    for (SEntry& candidate : tried) {
      if (depth != nullptr && !candidate.HoldsAt(level, depth->hardNesting)) continue;
      // A result the limit never cut goes before the one it cut.
      entry = &candidate;
      if (entry->cut == SParseDepth::kNoCut) break;
    }
    if (entry == nullptr) {
      SEntry fresh;
      Match hit = ParseAndCount(scan, fresh, level);
      fresh.matched = static_cast<bool>(hit);
      fresh.length = hit.length();
      fresh.end = scan.first;
      if (hit) {
        fresh.tops.reserve(hit.trees.size());
        for (const auto& tree : hit.trees) fresh.tops.emplace_back(tree.value);
        // Beyond the bound its trees go no further than the lengths; in a
        // try only to see whether a rule matches they are dropped at the
        // try's end anyway, and replacing them would only cost a copy.
        if (depth != nullptr && depth->nesting > depth->maxNesting) hit.trees = fresh.tops;
      }
      // Nested parses may have added entries at this place.
      entries_[start].push_back(std::move(fresh));
      return hit;
    }
    if (depth != nullptr) {
      if (entry->admitted != SParseDepth::kNoLevel)
        depth->deepestAdmitted = std::max(depth->deepestAdmitted, level + entry->admitted);
      if (entry->cut != SParseDepth::kNoCut) depth->shallowestCut = std::min(depth->shallowestCut, level + entry->cut);
    }
    if (!entry->matched) {
      scan.first = entry->end;
      return scan.no_match();
    }
    if (depth != nullptr && depth->TreesUnused()) {
      // Its trees are dropped: the top nodes give the length that the rules
      // around it compute from them. Beyond the bound this also keeps the
      // memory from holding a copy of each level's trees at every level.
      scan.first = entry->end;
      Match hit(static_cast<std::size_t>(entry->length));
      hit.trees = entry->tops;
      ReportReading(*depth, entry->reading, start, scan.first);
      return hit;
    }
    if (!entry->treesKept) {
      // Element references may move while nested parses add entries.
      const std::size_t index = static_cast<std::size_t>(entry - tried.data());
      SEntry again;
      Match hit = ParseAndCount(scan, again, level);
      SEntry& kept = entries_[start][index];
      kept.trees = hit.trees;
      kept.treesKept = true;
      return hit;
    }
    scan.first = entry->end;
    Match hit(static_cast<std::size_t>(entry->length));
    hit.trees = entry->trees;
    if (depth != nullptr) ReportReading(*depth, entry->reading, start, scan.first);
    return hit;
  }

 private:
  struct SEntry {
    bool matched = false;
    bool treesKept = false;
    // Relative to the levels open where it was parsed: the deepest level it
    // admitted and the shallowest it refused for the hard limit.
    int admitted = SParseDepth::kNoLevel;
    int cut = SParseDepth::kNoCut;
    SReadingDepth reading;
    std::ptrdiff_t length = 0;
    Iterator end{};
    typename Match::container_t trees;
    typename Match::container_t tops;  // the top nodes, without children

    // Whether the result stands for the rule parsed with `level` levels
    // open: one the hard limit never cut wherever that limit admits every
    // level it opened, one it cut everywhere.
    bool HoldsAt(int level, int hardNesting) const {
      if (cut != SParseDepth::kNoCut) return true;
      return admitted == SParseDepth::kNoLevel || level + admitted <= hardNesting;
    }
  };

  // Parses the subject in a frame of its own, noting in `entry` where the
  // hard limit decided, relative to `level`.
  Match ParseAndCount(const ScannerT& scan, SEntry& entry, int level) const {
    ++RememberedRuleParseCount();
    SParseDepth* depth = ActiveParseDepth();
    if (depth == nullptr) return this->subject().parse(scan);
    const int admitted = depth->deepestAdmitted;
    const int cut = depth->shallowestCut;
    depth->deepestAdmitted = SParseDepth::kNoLevel;
    depth->shallowestCut = SParseDepth::kNoCut;
    Match hit = ParseInFrame(scan, entry.reading);
    if (depth->deepestAdmitted != SParseDepth::kNoLevel) entry.admitted = depth->deepestAdmitted - level;
    if (depth->shallowestCut != SParseDepth::kNoCut) entry.cut = depth->shallowestCut - level;
    depth->deepestAdmitted = std::max(admitted, depth->deepestAdmitted);
    depth->shallowestCut = std::min(cut, depth->shallowestCut);
    return hit;
  }

  Match ParseInFrame(const ScannerT& scan, SReadingDepth& reading) const {
    CParseFrameScope frame(EFrameEnd::kReport, Nesting, scan.first);
    if (!frame.Admitted()) return scan.no_match();
    Match hit = this->subject().parse(scan);
    if (hit) {
      frame.Matched(scan.first);
      reading = frame.Reading();
    }
    return hit;
  }

  mutable std::unordered_map<Iterator, std::vector<SEntry>> entries_;
  mutable std::uint64_t parseNumber_ = 0;
};

// A remembered expression: a level of nesting, refused beyond the bound.
template <typename ScannerT, typename SubjectT>
SMemoParser<ScannerT, SubjectT, ENesting::kBoundLevel> MemoExpression(const SubjectT& subject) {
  return SMemoParser<ScannerT, SubjectT, ENesting::kBoundLevel>(subject);
}

// A remembered if form: a level of nesting.
template <typename ScannerT, typename SubjectT>
SMemoParser<ScannerT, SubjectT, ENesting::kLevel> MemoIf(const SubjectT& subject) {
  return SMemoParser<ScannerT, SubjectT, ENesting::kLevel>(subject);
}

// A remembered rule that adds no level (a block, part of the level of its
// if; the choice between the two if forms without "endif").
template <typename ScannerT, typename SubjectT>
SMemoParser<ScannerT, SubjectT, ENesting::kNone> Memo(const SubjectT& subject) {
  return SMemoParser<ScannerT, SubjectT, ENesting::kNone>(subject);
}

// A rule parsed in a frame of the depth count that ends as `End` says
// (parse_depth.h), adding no level: a chain of operators, an attempt whose
// counts go with it when it fails, an operator with its operand, or a rule
// tried only to see whether it matches. Parses like its subject otherwise.
template <typename SubjectT, EFrameEnd End>
struct SFramed : boost::spirit::classic::unary<SubjectT, boost::spirit::classic::parser<SFramed<SubjectT, End>>> {
  using Base = boost::spirit::classic::unary<SubjectT, boost::spirit::classic::parser<SFramed<SubjectT, End>>>;
  template <typename ScannerT>
  struct result {
    using type = typename boost::spirit::classic::parser_result<SubjectT, ScannerT>::type;
  };

  explicit SFramed(const SubjectT& subject) : Base(subject) {}

  template <typename ScannerT>
  typename boost::spirit::classic::parser_result<SubjectT, ScannerT>::type parse(const ScannerT& scan) const {
    const typename ScannerT::iterator_t start = scan.first;
    CParseFrameScope frame(End, ENesting::kNone, start);
    auto hit = this->subject().parse(scan);
    if (hit && !frame.Matched(scan.first)) {
      scan.first = start;
      return scan.no_match();
    }
    return hit;
  }
};

// A chain of operators, or an attempt that may fail after an inner rule
// matched: what it holds counts only when it matches.
template <typename SubjectT>
SFramed<SubjectT, EFrameEnd::kReport> Counted(const SubjectT& subject) {
  return SFramed<SubjectT, EFrameEnd::kReport>(subject);
}

// An operator and its operand: one more link of the chain around it, which
// fails where the chain would go beyond the hard limit.
template <typename SubjectT>
SFramed<SubjectT, EFrameEnd::kLink> Link(const SubjectT& subject) {
  return SFramed<SubjectT, EFrameEnd::kLink>(subject);
}

// A rule tried only to see whether it matches: none of its counts stay.
template <typename SubjectT>
SFramed<SubjectT, EFrameEnd::kDiscard> Tried(const SubjectT& subject) {
  return SFramed<SubjectT, EFrameEnd::kDiscard>(subject);
}

// The level of an empty argument list: a call without arguments is a level
// as one with arguments is, opened at its "(". Before a ")" it matches
// nothing and makes no node (it fails only where the level would go beyond
// the hard limit); before anything else it matches nothing and counts nothing.
struct SEmptyArgumentsLevel : boost::spirit::classic::parser<SEmptyArgumentsLevel> {
  template <typename ScannerT>
  struct result {
    using type = typename boost::spirit::classic::match_result<ScannerT, boost::spirit::classic::nil_t>::type;
  };

  template <typename ScannerT>
  typename result<ScannerT>::type parse(const ScannerT& scan) const {
    using Match = typename result<ScannerT>::type;
    typename ScannerT::iterator_t at = scan.first;
    while (at != scan.last && (*at == ' ' || (*at >= '\t' && *at <= '\r'))) ++at;
    if (at == scan.last || *at != ')') return Match(0);
    CParseFrameScope frame(EFrameEnd::kReport, ENesting::kBoundLevel, at);
    if (!frame.Admitted()) return scan.no_match();
    frame.Matched(at);
    return Match(0);
  }
};

inline constexpr SEmptyArgumentsLevel kEmptyArgumentsLevel{};

// longest_d over two alternatives that add links to the chain being parsed:
// each is tried from the chain as it stood, and the chain keeps the links
// of the one taken (the longer; the right one of two equally long).
template <typename LeftT, typename RightT>
struct SLongestLinks
    : boost::spirit::classic::binary<LeftT, RightT, boost::spirit::classic::parser<SLongestLinks<LeftT, RightT>>> {
  using Base =
      boost::spirit::classic::binary<LeftT, RightT, boost::spirit::classic::parser<SLongestLinks<LeftT, RightT>>>;
  template <typename ScannerT>
  struct result {
    using type = typename boost::spirit::classic::match_result<ScannerT, boost::spirit::classic::nil_t>::type;
  };

  SLongestLinks(const LeftT& left, const RightT& right) : Base(left, right) {}

  template <typename ScannerT>
  typename result<ScannerT>::type parse(const ScannerT& scan) const {
    using Match = typename result<ScannerT>::type;
    SParseDepth* depth = ActiveParseDepth();
    const SParseFrame before = depth != nullptr ? depth->frames.back() : SParseFrame();
    typename ScannerT::iterator_t save = scan.first;
    Match left = this->left().parse(scan);
    const SParseFrame afterLeft = depth != nullptr ? depth->frames.back() : SParseFrame();
    if (depth != nullptr) depth->frames.back() = before;
    std::swap(scan.first, save);
    Match right = this->right().parse(scan);
    if (left || right) {
      if (left.length() > right.length()) {
        scan.first = save;
        if (depth != nullptr) depth->frames.back() = afterLeft;
        return left;
      }
      return right;
    }
    if (depth != nullptr) depth->frames.back() = before;
    return scan.no_match();
  }
};

template <typename LeftT, typename RightT>
SLongestLinks<LeftT, RightT> LongestLinks(const LeftT& left, const RightT& right) {
  return SLongestLinks<LeftT, RightT>(left, right);
}

}  // namespace NKelcomp
