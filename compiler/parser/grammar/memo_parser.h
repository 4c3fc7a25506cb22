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
#include <functional>
#include <vector>

#include <boost/spirit/include/classic_core.hpp>

#include "parser/grammar/parse_depth.h"

namespace NKelcomp {

// What copying `trees` costs in work, at `perNode` for each node and one for
// each character of their texts; only their top nodes where `topsOnly`.
template <typename Container>
std::uint64_t TreeWork(const Container& trees, std::uint64_t perNode, bool topsOnly = false) {
  std::uint64_t work = 0;
  std::vector<const Container*> open{&trees};
  while (!open.empty()) {
    const Container* list = open.back();
    open.pop_back();
    for (const auto& node : *list) {
      work += perNode + static_cast<std::uint64_t>(node.value.end() - node.value.begin());
      if (!topsOnly && !node.children.empty()) open.push_back(&node.children);
    }
  }
  return work;
}

// The top nodes of `trees`, without their children.
template <typename Container>
Container TopsOf(const Container& trees) {
  Container tops;
  tops.reserve(trees.size());
  for (const auto& tree : trees) tops.emplace_back(tree.value);
  return tops;
}

// Parses like its subject. Most places are parsed once, so the first parse
// of the rule at a place only marks the place; from the second on, the
// result is remembered: a failure with the position it left the scanner at,
// so a repeated try fails the same way without work, and a success with its
// length, its end, its top nodes without their children and, where its
// trees were asked for at the place before, a copy of them. Two kinds of
// place are remembered at their first parse, since the grammar reaches them
// again: a rule that holds an expression also tried as an if form, and a
// rule read right inside an expression that begins with a word "if" that
// may begin an if form (SIfFormTried, SIfLed). A try made only to see
// whether a rule matches, and a rule deeper than the bound of the nesting,
// whose trees no reading the line keeps can hold, take the top nodes, which
// give the length, and no copy at all; a try that wants the trees where none
// were kept parses again, and keeps them where they were asked for before:
// a place tried first only to see whether a rule matches and then read once
// for the line's trees keeps no copy, which in a nest would hold every
// level below it at each level. Each parse of the subject is a frame of
// the parse's depth count (parse_depth.h) that adds `Nesting`; a success also
// remembers the counts of its reading, which a repeated try hands on to the
// rule around it as the first one did. Every parse, every reuse and every
// node copied counts in the work of the line, and what is kept in its memory
// (parse_depth.h).
//
// What a rule does at a place depends on the levels open around it only
// where the hard limit of the nesting admits or refuses a level inside it:
// everything else it reads (tokens, chains of operators) is its own. A
// result is taken again at any level where that limit decides each of those
// levels as it did (SEntry::HoldsAt): where it still admits the deepest level
// the result opened and, for a result the limit cut, still refuses the
// shallowest level it refused. A place reached at many levels near the limit
// is parsed again at each of them; the work budget of the line bounds what
// that costs.
template <typename ScannerT, typename SubjectT, ENesting Nesting>
struct SMemoParser
    : boost::spirit::classic::unary<SubjectT,
                                    boost::spirit::classic::parser<SMemoParser<ScannerT, SubjectT, Nesting>>> {
  using Base =
      boost::spirit::classic::unary<SubjectT, boost::spirit::classic::parser<SMemoParser<ScannerT, SubjectT, Nesting>>>;
  using Iterator = typename ScannerT::iterator_t;
  using Match = typename boost::spirit::classic::match_result<ScannerT, boost::spirit::classic::nil_t>::type;
  using Trees = typename Match::container_t;

  explicit SMemoParser(const SubjectT& subject) : Base(subject) {}

  Match parse(const ScannerT& scan) const {
    SParseDepth* depth = ActiveParseDepth();
    if (depth != nullptr && depth->workSpent) return scan.no_match();
    if (parseNumber_ != ParseCount(EParseCount::kParses)) Forget(scan, depth);
    const int level = depth != nullptr ? depth->nesting : 0;
    const Iterator start = scan.first;
    // Most places are parsed once: the first parse at a place only marks
    // it, and the second is remembered.
    const bool again = Seen(start, depth);
    SEntry* entry = again ? Find(start, level, depth) : nullptr;
    if (entry == nullptr) return ParseFresh(scan, depth, level, again);
    AddParseWork(kWorkPerRuleReuse);
    if (depth != nullptr) {
      if (entry->admitted != SParseDepth::kNoLevel)
        depth->deepestAdmitted = std::max(depth->deepestAdmitted, level + entry->admitted);
      if (entry->cut != SParseDepth::kNoCut) depth->shallowestCut = std::min(depth->shallowestCut, level + entry->cut);
    }
    if (!entry->matched) {
      scan.first = start + entry->end;
      return scan.no_match();
    }
    if (depth != nullptr && depth->TreesUnused()) {
      // Its trees are dropped: the top nodes give the length that the rules
      // around it compute from them. Beyond the bound this also keeps the
      // memory from holding a copy of each level's trees at every level.
      scan.first = start + entry->end;
      Match hit(entry->length);
      hit.trees.assign(tops_.begin() + entry->tops, tops_.begin() + entry->tops + entry->topCount);
      AddParseWork(TreeWork(hit.trees, kWorkPerNodeCopied));
      ReportReading(*depth, entry->reading, start, scan.first);
      return hit;
    }
    if (entry->kept == kNone) {
      // Its trees were not kept: parsed again, and kept only where they were
      // asked for before. Nested parses may add entries and move this one:
      // it is found again by its index.
      const std::uint32_t index = static_cast<std::uint32_t>(entry - store_.data());
      const bool keep = Wanted(start, depth);
      MarkWanted(start, depth);
      SEntry again;
      Match hit = ParseAndCount(scan, again, level);
      if (keep) store_[index].kept = Keep(hit.trees);
      return hit;
    }
    const SKept& kept = kept_[entry->kept];
    AddParseWork(kept.work);
    scan.first = start + entry->end;
    Match hit(entry->length);
    hit.trees = kept.trees;
    if (depth != nullptr) ReportReading(*depth, entry->reading, start, scan.first);
    return hit;
  }

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // What is remembered of a parse, beside the place and the level it is
  // remembered for: whether and how far it matched, where the hard limit
  // decided, the counts of its reading, its top nodes (in tops_) and, once
  // kept, its trees (in kept_).
  struct SEntry {
    bool matched = false;
    // Relative to the levels open where it was parsed: the deepest level it
    // admitted and the shallowest it refused for the hard limit.
    int admitted = SParseDepth::kNoLevel;
    int cut = SParseDepth::kNoCut;
    SReadingDepth reading;
    std::uint32_t length = 0;
    std::uint32_t end = 0;  // where it left the scanner, from the place
    std::uint32_t tops = 0;
    std::uint32_t topCount = 0;
    std::uint32_t kept = kNone;

    // Whether the result stands for the rule parsed with `level` levels
    // open: the hard limit still admits the deepest level it admitted, and
    // still refuses the shallowest level it refused.
    bool HoldsAt(int level, int hardNesting) const {
      return (admitted == SParseDepth::kNoLevel || level + admitted <= hardNesting) &&
             (cut == SParseDepth::kNoCut || level + cut > hardNesting);
    }
  };

  // A copy of a result's trees, and what taking it again costs.
  struct SKept {
    Trees trees;
    std::uint64_t work = 0;
  };

  // Parses a place for which nothing stands, and remembers the result if the
  // rule was parsed there before (`again`).
  Match ParseFresh(const ScannerT& scan, SParseDepth* depth, int level, bool again) const {
    const Iterator start = scan.first;
    if (!again) Mark(start, depth);
    // Trees are kept only where they were asked for before at this place: a
    // place tried first only to see whether a rule matches and then read
    // once for the line's trees keeps no copy. In a nest each level's copy
    // would hold every level below it.
    const bool treesUsed = depth == nullptr || !depth->TreesUnused();
    const bool keep = treesUsed && Wanted(start, depth);
    if (treesUsed) MarkWanted(start, depth);
    const std::uint64_t ifFormsBefore = depth != nullptr ? depth->ifFormsTried : 0;
    SEntry fresh;
    Match hit = ParseAndCount(scan, fresh, level);
    // A rule that holds an expression that was also tried as an if form is
    // reached again at its place, once as the if form's and once as the
    // expression's reading of the text after the "if": it is remembered at
    // once.
    if (!again && depth != nullptr && depth->ifFormsTried != ifFormsBefore) again = true;
    // So is a rule read right inside an expression that may be an if form
    // (SIfLed): the if form reads the same text after its "if".
    if (!again && depth != nullptr && depth->ifLedNesting == level) again = true;
    // Beyond the bound its trees go no further than the lengths; in a try
    // only to see whether a rule matches they are dropped at the try's end
    // anyway, and replacing them would only cost a copy.
    const bool beyond = depth != nullptr && depth->nesting > depth->maxNesting;
    if (hit && beyond) {
      Trees tops = TopsOf(hit.trees);
      AddParseWork(TreeWork(tops, kWorkPerNodeCopied));
      std::swap(hit.trees, tops);
    }
    if (!again) return hit;
    AddParseWork(kWorkPerResultKept, kMemoryPerResultKept);
    fresh.matched = static_cast<bool>(hit);
    fresh.length = static_cast<std::uint32_t>(hit.length());
    fresh.end = static_cast<std::uint32_t>(scan.first - start);
    if (hit) {
      fresh.tops = static_cast<std::uint32_t>(tops_.size());
      fresh.topCount = static_cast<std::uint32_t>(hit.trees.size());
      for (const auto& tree : hit.trees) tops_.emplace_back(tree.value);
      AddParseWork(TreeWork(hit.trees, kWorkPerNodeCopied, true), TreeWork(hit.trees, kMemoryPerNodeKept, true));
      if (keep) fresh.kept = Keep(hit.trees);
    }
    const int key = depth == nullptr || fresh.cut == SParseDepth::kNoCut ? kAnyLevel : level;
    Put(start, key, fresh);
    return hit;
  }

  // Keeps a copy of `trees`; its index in kept_.
  std::uint32_t Keep(const Trees& trees) const {
    const std::uint64_t work = TreeWork(trees, kWorkPerNodeCopied);
    AddParseWork(work, TreeWork(trees, kMemoryPerNodeKept));
    kept_.push_back(SKept{trees, work});
    return static_cast<std::uint32_t>(kept_.size() - 1);
  }

  // Parses the subject in a frame of its own, noting in `entry` where the
  // hard limit decided, relative to `level`.
  Match ParseAndCount(const ScannerT& scan, SEntry& entry, int level) const {
    ++ParseCount(EParseCount::kRememberedRuleParses);
    AddParseWork(kWorkPerRuleParse);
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

  // A result the hard limit never cut stands wherever that limit admits the
  // deepest level it opened, and is remembered for any level (kAnyLevel); a
  // result it cut is remembered for the level it was parsed at. A place
  // holds at most one of the first kind: parsed where the limit decides
  // nothing, a rule reads the same at every level.
  static constexpr int kAnyLevel = -1;

  // The results are kept in store_ and found through slots_, a table of
  // open addressing whose size is a power of two, at most half full: a
  // search reads one or two neighbouring slots instead of following the
  // nodes of a hash map.
  struct SSlot {
    Iterator place{};
    int level = 0;
    std::uint32_t index = kNone;  // in store_; kNone: the slot is free
  };

  static std::size_t SlotHash(Iterator place, int level) {
    std::uint64_t h = static_cast<std::uint64_t>(std::hash<Iterator>()(place)) * 0x9e3779b97f4a7c15u;
    h ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(level)) * 0xc2b2ae3d27d4eb4fu;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }

  // The slot of `place` and `level`: the one that holds them, or the free
  // slot where they would go.
  SSlot& SlotOf(Iterator place, int level) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = SlotHash(place, level) & mask;; at = (at + 1) & mask) {
      SSlot& slot = slots_[at];
      if (slot.index == kNone || (slot.place == place && slot.level == level)) return slot;
    }
  }

  // Remembers `entry` for `place` and `level`, in place of any before it.
  void Put(Iterator place, int level, const SEntry& entry) const {
    if (2 * (store_.size() + 1) > slots_.size()) Grow();
    SSlot& slot = SlotOf(place, level);
    if (slot.index != kNone) {
      store_[slot.index] = entry;
      return;
    }
    slot = SSlot{place, level, static_cast<std::uint32_t>(store_.size())};
    store_.push_back(entry);
  }

  void Grow() const {
    std::vector<SSlot> old(std::max<std::size_t>(64, 2 * slots_.size()));
    old.swap(slots_);
    for (const SSlot& slot : old) {
      if (slot.index != kNone) SlotOf(slot.place, slot.level) = slot;
    }
  }

  // Drops the results and marks of the previous parse. Clearing costs the
  // number of buckets, which the longest line so far set; once a short line
  // left them mostly empty (the lines of macro calls inside a long line),
  // they are dropped instead, and so are the other stores.
  void Forget(const ScannerT& scan, const SParseDepth* depth) const {
    const std::size_t places = depth != nullptr ? static_cast<std::size_t>(&*scan.last - depth->line) + 1 : 0;
    if (slots_.size() > 1024 && slots_.size() > 8 * store_.size()) {
      decltype(slots_)().swap(slots_);
      decltype(store_)().swap(store_);
      Trees().swap(tops_);
      decltype(kept_)().swap(kept_);
      decltype(seen_)().swap(seen_);
      decltype(wanted_)().swap(wanted_);
    }
    std::fill(slots_.begin(), slots_.end(), SSlot());
    store_.clear();
    tops_.clear();
    kept_.clear();
    seen_.assign(places / 64 + 1, 0);
    wanted_.assign(places / 64 + 1, 0);
    parseNumber_ = ParseCount(EParseCount::kParses);
  }

  // Whether the rule was parsed at `place` before in this parse (always,
  // for a place the marks do not cover).
  bool Seen(Iterator place, const SParseDepth* depth) const {
    const std::size_t at = MarkAt(place, depth);
    return at == kNoMark || (seen_[at / 64] & (std::uint64_t{1} << (at % 64))) != 0;
  }

  void Mark(Iterator place, const SParseDepth* depth) const {
    const std::size_t at = MarkAt(place, depth);
    if (at != kNoMark) seen_[at / 64] |= std::uint64_t{1} << (at % 64);
  }

  // Whether the rule's trees were asked for at `place` before in this parse
  // (always, for a place the marks do not cover).
  bool Wanted(Iterator place, const SParseDepth* depth) const {
    const std::size_t at = MarkAt(place, depth);
    return at == kNoMark || (wanted_[at / 64] & (std::uint64_t{1} << (at % 64))) != 0;
  }

  void MarkWanted(Iterator place, const SParseDepth* depth) const {
    const std::size_t at = MarkAt(place, depth);
    if (at != kNoMark) wanted_[at / 64] |= std::uint64_t{1} << (at % 64);
  }

  // The bit of `place` in seen_, or kNoMark.
  static constexpr std::size_t kNoMark = SIZE_MAX;
  std::size_t MarkAt(Iterator place, const SParseDepth* depth) const {
    if (depth == nullptr || &*place < depth->line) return kNoMark;
    const std::size_t at = static_cast<std::size_t>(&*place - depth->line);
    return at / 64 < seen_.size() ? at : kNoMark;
  }

  // The result that stands for the rule at `place` with `level` levels open,
  // or null.
  SEntry* Find(Iterator place, int level, const SParseDepth* depth) const {
    AddParseWork(kWorkPerLookup);
    if (slots_.empty()) return nullptr;
    const SSlot& any = SlotOf(place, kAnyLevel);
    if (any.index != kNone && (depth == nullptr || store_[any.index].HoldsAt(level, depth->hardNesting)))
      return &store_[any.index];
    if (depth == nullptr) return nullptr;
    const SSlot& at = SlotOf(place, level);
    return at.index != kNone ? &store_[at.index] : nullptr;
  }

  mutable std::vector<SSlot> slots_;
  mutable std::vector<SEntry> store_;
  mutable Trees tops_;                       // the top nodes of every result, without children
  mutable std::vector<SKept> kept_;
  mutable std::vector<std::uint64_t> seen_;    // a bit for each place of the line
  mutable std::vector<std::uint64_t> wanted_;  // the same, for the places whose trees were asked for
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
// counts go with it when it fails, or an operator with its operand. Parses
// like its subject otherwise.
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
