// The left side of an assignment in the statement grammar: where a name of
// it ends, the run of names it begins, looked up once per place of the line
// in the table SParseDepth::nameRuns, and the assignment's parser built on
// them (SAssignment), which holds a run of several names in the tree as one
// node until the parse is done.
#pragma once

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include <boost/spirit/include/classic_core.hpp>

#include "parser/grammar/grammar_rule.h"
#include "parser/grammar/lookahead_guards.h"
#include "parser/grammar/parse_depth.h"

namespace NKelcomp {

namespace sp = boost::spirit::classic;

// Where the name of an assignment's left side that begins at `at` ends: a
// name other than "if", "else" and "endif", a $name or an __name, as the
// grammar reads them; null where none begins. The characters read count in
// the parse's work.
inline const char* LeftSideNameEnd(const char* at, const char* last) {
  const char* p = at;
  if (p == last) return nullptr;
  const char* end = nullptr;
  if (std::isalpha(static_cast<unsigned char>(*p))) {
    while (p != last && IsNameChar(*p)) ++p;
    const std::size_t size = static_cast<std::size_t>(p - at);
    end = p;
    for (const char* keyword : {"if", "else", "endif"}) {
      if (size == std::strlen(keyword) && std::equal(at, p, keyword)) end = nullptr;
    }
  } else if (*p == '$') {
    while (p != last && *p == '$') ++p;
    if (p != last && std::isalpha(static_cast<unsigned char>(*p))) {
      while (p != last && IsNameChar(*p)) ++p;
      end = p;
    }
  } else if (last - p >= 2 && p[0] == '_' && p[1] == '_') {
    p += 2;
    while (p != last && IsNameChar(*p)) ++p;
    end = p;
  }
  AddParseWork(static_cast<std::uint64_t>(p - at));
  return end;
}

// The rule of a left-side name that begins with `first`.
inline int LeftSideNameRule(char first) {
  return first == '$' ? kRuleDollarName : first == '_' ? kRuleUnderscoreName : kRuleIdentifier;
}

// Appends to `nodes` the node of each name of the run from `first` to `end`
// (blanks between them), as the grammar makes them: a leaf with the name's
// text and the rule of its kind.
template <typename Container>
void AppendNameNodes(Container& nodes, const char* first, const char* end) {
  using Node = typename Container::value_type;
  for (const char* name = SkipBlanks(first, end); name != end;) {
    const char* nameEnd = LeftSideNameEnd(name, end);
    nodes.emplace_back(typename Node::parse_node_t(name, nameEnd));
    nodes.back().value.id(boost::spirit::classic::parser_id(LeftSideNameRule(*name)));
    name = SkipBlanks(nameEnd, end);
  }
}

// The run of left-side names read from `at` (blanks before each name
// skipped): where it ends, after its last name (`at` where none begins), the
// characters of its names, which is the length the grammar gives it, and
// whether it holds more than one name. Where a run holds two names or more,
// each place is looked at once in a parse, so that the statements that
// begin inside one long run of names (after each "THEN" of "IF a THEN IF a
// THEN ...") do not read the rest of the run again.
struct SNameRun {
  const char* end;
  int characters;
  bool several;
};

inline SNameRun NameRun(SParseDepth* depth, const char* at, const char* last) {
  const char* first = SkipBlanks(at, last);
  const char* firstEnd = LeftSideNameEnd(first, last);
  if (firstEnd == nullptr) return {at, 0, false};
  if (LeftSideNameEnd(SkipBlanks(firstEnd, last), last) == nullptr)
    return {firstEnd, static_cast<int>(firstEnd - first), false};
  if (depth == nullptr || at < depth->line || last - depth->line >= INT_MAX) {
    SNameRun run{at, 0, true};
    for (const char* name = first; const char* end = LeftSideNameEnd(name, last); name = SkipBlanks(end, last)) {
      run.end = end;
      run.characters += static_cast<int>(end - name);
    }
    return run;
  }
  std::vector<SParseDepth::SNameRun>& runs = depth->nameRuns;
  const std::size_t places = static_cast<std::size_t>(last - depth->line) + 1;
  if (runs.size() != places) runs.assign(places, SParseDepth::SNameRun());
  // The places asked on the way, each with the length of its first name.
  std::vector<std::pair<const char*, int>> asked;
  const char* place = at;
  SNameRun run{at, 0, true};
  for (;;) {
    const SParseDepth::SNameRun& known = runs[static_cast<std::size_t>(place - depth->line)];
    if (known.end >= 0) {
      run.end = depth->line + known.end;
      run.characters = known.characters;
      break;
    }
    const char* name = SkipBlanks(place, last);
    const char* next = LeftSideNameEnd(name, last);
    if (next == nullptr) {
      run.end = place;
      asked.emplace_back(place, 0);
      break;
    }
    asked.emplace_back(place, static_cast<int>(next - name));
    place = next;
  }
  for (auto it = asked.rbegin(); it != asked.rend(); ++it) {
    run.characters += it->second;
    runs[static_cast<std::size_t>(it->first - depth->line)] = {static_cast<int>(run.end - depth->line),
                                                                run.characters};
  }
  return run;
}

// The first id of the nodes that hold a run of two names or more in a tree
// until the parse is done: kHeldNames + n stands for the run n of
// SParseDepth::namesHeld (ReplaceHeldNames).
constexpr long kHeldNames = 1000;

// An assignment, `rest` being the part after its left side ("=", its
// expression and comments): a run of names, an "=" after them, and the rest.
// It fails at once where no name begins or no "=" follows the run, as it
// would after reading them. A run of names can hold many statements' starts
// (after each "THEN" of "IF a THEN IF a THEN ..."), each trying an
// assignment: the run is found once per line (NameRun), and a run of two
// names or more is held in the tree as one node, which the parse replaces
// with the names' nodes once it is done (ReplaceHeldNames); so no
// statement's start reads or copies the rest of the run again. Where its
// trees are not used (parse_depth.h) the names make no node at all.
template <typename RestT>
struct SAssignment : sp::parser<SAssignment<RestT>> {
  template <typename ScannerT>
  struct result {
    using type = typename sp::match_result<ScannerT, sp::nil_t>::type;
  };

  explicit SAssignment(const RestT& rest) : rest_(rest) {}

  template <typename ScannerT>
  typename result<ScannerT>::type parse(const ScannerT& scan) const {
    using Match = typename result<ScannerT>::type;
    using Node = typename Match::container_t::value_type;
    const typename ScannerT::iterator_t start = scan.first;
    SParseDepth* depth = ActiveParseDepth();
    if (scan.at_end()) return scan.no_match();  // skips the blanks before the first name
    const char* at = &*scan.first;
    const char* last = at + (scan.last - scan.first);
    const SNameRun run = NameRun(depth, at, last);
    const char* after = SkipBlanks(run.end, last);
    if (run.characters == 0 || after == last || *after != '=') {
      scan.first = start;
      return scan.no_match();
    }
    scan.first += run.end - at;
    Match hit = rest_.parse(scan);
    if (!hit) {
      scan.first = start;
      return scan.no_match();
    }
    Match names(static_cast<std::size_t>(run.characters));
    if (depth == nullptr || !depth->TreesUnused()) {
      AddParseWork(kWorkPerNode);
      if (depth != nullptr && run.several) {
        names.trees.emplace_back(typename Node::parse_node_t());
        names.trees.back().value.id(sp::parser_id(kHeldNames + static_cast<long>(depth->namesHeld.size())));
        depth->namesHeld.emplace_back(at, run.end);
      } else {
        AppendNameNodes(names.trees, at, run.end);
      }
    }
    scan.concat_match(names, hit);
    return names;
  }

 private:
  RestT rest_;
};

template <typename RestT>
SAssignment<RestT> Assignment(const RestT& rest) {
  return SAssignment<RestT>(rest);
}

// Replaces each node that holds a run of names (SAssignment) in `trees` with
// the nodes of the run's names.
template <typename Container>
void ReplaceHeldNames(Container& trees, const std::vector<std::pair<const char*, const char*>>& held) {
  using Node = typename Container::value_type;
  std::vector<Container*> open{&trees};
  while (!open.empty()) {
    Container& list = *open.back();
    open.pop_back();
    const auto holds = [](const Node& node) { return node.value.id().to_long() >= kHeldNames; };
    if (std::any_of(list.begin(), list.end(), holds)) {
      Container expanded;
      for (Node& node : list) {
        const long id = node.value.id().to_long();
        if (id < kHeldNames) {
          expanded.push_back(std::move(node));
        } else {
          const auto& run = held[static_cast<std::size_t>(id - kHeldNames)];
          AppendNameNodes(expanded, run.first, run.second);
        }
      }
      list.swap(expanded);
    }
    for (Node& node : list) {
      if (!node.children.empty()) open.push_back(&node.children);
    }
  }
}

}  // namespace NKelcomp
