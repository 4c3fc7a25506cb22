// Packrat memory for the statement grammar: remembers, for one parse, what a
// parser did at each start position. The grammar's alternatives and its
// "expression but not an if statement" test try the same rule at the same
// place again and again; without the memory a short line of nested calls and
// ifs takes time exponential in its nesting. The rules remembered are the
// ones the grammar recurses through, so each is also where the parse counts
// its depth (parse_depth.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include <boost/spirit/include/classic_core.hpp>

#include "parser/parse_depth.h"

namespace NKelcomp {

// Number of the parse under way; every new parse makes the memories of the
// previous one stale.
inline std::uint64_t& CurrentParseNumber() {
  static std::uint64_t number = 0;
  return number;
}

// Parses like its subject. A failure is remembered at once with the position
// it left the scanner at, so a repeated try fails the same way without
// work. A success is remembered with its length and end; its trees are kept
// only when the same place is parsed a second time, so lines without repeated
// tries pay no tree copies. Each parse of the subject is a frame of the
// parse's depth count (parse_depth.h) that adds `Nesting`; a success also
// remembers the chained operators below it, which a repeated try hands on
// to the rule around it as the first one did.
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
        std::unordered_map<Iterator, SEntry>().swap(entries_);
      else
        entries_.clear();
      parseNumber_ = CurrentParseNumber();
    }
    const Iterator start = scan.first;
    auto found = entries_.find(start);
    if (found == entries_.end()) {
      int chained = 0;
      Match hit = ParseInFrame(scan, chained);
      SEntry entry;
      entry.matched = static_cast<bool>(hit);
      entry.length = hit.length();
      entry.end = scan.first;
      entry.chained = chained;
      entries_.emplace(start, std::move(entry));
      if (hit) AddInnerRule(chained);
      return hit;
    }
    // Element references stay valid while nested parses add entries.
    SEntry& entry = found->second;
    if (!entry.matched) {
      scan.first = entry.end;
      return scan.no_match();
    }
    if (!entry.treesKept) {
      int chained = 0;
      Match hit = ParseInFrame(scan, chained);
      entry.trees = hit.trees;
      entry.treesKept = true;
      AddInnerRule(chained);
      return hit;
    }
    scan.first = entry.end;
    Match hit(static_cast<std::size_t>(entry.length));
    hit.trees = entry.trees;
    AddInnerRule(entry.chained);
    return hit;
  }

 private:
  Match ParseInFrame(const ScannerT& scan, int& chained) const {
    const CParseFrameScope frame(Nesting, scan.first);
    Match hit = this->subject().parse(scan);
    chained = frame.Chained();
    return hit;
  }

  struct SEntry {
    bool matched = false;
    bool treesKept = false;
    int chained = 0;
    std::ptrdiff_t length = 0;
    Iterator end{};
    typename Match::container_t trees;
  };

  mutable std::unordered_map<Iterator, SEntry> entries_;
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

}  // namespace NKelcomp
