// The parser of the statement grammar's comments, block and line comments
// alike (SComment).
#pragma once

#include <cstddef>
#include <cstdint>

#include <boost/spirit/include/classic_core.hpp>

#include "parser/grammar/parse_depth.h"

namespace NKelcomp {

namespace sp = boost::spirit::classic;

// comment_p("/*", "*/") and comment_p("//") of the grammar, with their trees:
// the opening mark, a node for each character, and the closing mark (a line
// comment ends with its line, "\r", "\n" or both, or with the text; the end
// of the text makes no node). A block comment without its "*/" does not
// match. The nodes are made in one list of the comment's size: a long
// comment is a node per character, and a list grown one node at a time
// takes several times the room.
template <bool Block>
struct SComment : sp::parser<SComment<Block>> {
  template <typename ScannerT>
  struct result {
    using type = typename sp::match_result<ScannerT, sp::nil_t>::type;
  };

  template <typename ScannerT>
  typename result<ScannerT>::type parse(const ScannerT& scan) const {
    using Match = typename result<ScannerT>::type;
    using Container = typename Match::container_t;
    using Node = typename Container::value_type;
    if (scan.at_end()) return scan.no_match();  // skips the blanks before it
    const char* open = &*scan.first;
    const char* last = open + (scan.last - scan.first);
    if (last - open < 2 || open[0] != '/' || open[1] != (Block ? '*' : '/')) return scan.no_match();
    const char* text = open + 2;
    const char* textEnd = text;
    const char* close = nullptr;
    if (Block) {
      while (textEnd != last && !(*textEnd == '*' && last - textEnd >= 2 && textEnd[1] == '/')) ++textEnd;
      if (textEnd == last) {
        AddParseWork(static_cast<std::uint64_t>(last - open));
        return scan.no_match();
      }
      close = textEnd + 2;
    } else {
      while (textEnd != last && *textEnd != '\r' && *textEnd != '\n') ++textEnd;
      close = textEnd;
      if (close != last && *close == '\r') ++close;
      if (close != last && *close == '\n') ++close;
    }
    SParseDepth* depth = ActiveParseDepth();
    if (depth != nullptr && depth->furthest < close) depth->furthest = close;
    const std::size_t nodes = static_cast<std::size_t>(textEnd - text) + (close != textEnd ? 2 : 1);
    AddParseWork(static_cast<std::uint64_t>(close - open) + nodes * kWorkPerNode);
    Container trees;
    trees.reserve(nodes);
    trees.emplace_back(typename Node::parse_node_t(open, text));
    for (const char* c = text; c != textEnd; ++c) trees.emplace_back(typename Node::parse_node_t(c, c + 1));
    if (close != textEnd) trees.emplace_back(typename Node::parse_node_t(textEnd, close));
    scan.first += close - open;
    return Match(static_cast<std::size_t>(close - open), trees);
  }
};

}  // namespace NKelcomp
