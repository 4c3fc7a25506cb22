// The statement grammar's tree building: the AST parse's own match and tree
// policies, with the trees of a match handed over instead of copied. When a
// sequence or a repetition joins the match of its next part to the match so
// far, the AST policy copies the next part's trees (every node, every child,
// every text), and the next part's match is dropped right after; deep in a
// statement each token's node was copied once per rule around it. Spirit's
// matches already hand their trees over when they are copied (the trees
// member is mutable for this), so taking them over here follows its own
// rules. The trees built are the AST parse's, node for node.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

#include <boost/spirit/include/classic_ast.hpp>

#include "parser/grammar/parse_depth.h"

namespace NKelcomp {

namespace tree_policy_detail {

namespace sp = boost::spirit::classic;

// Moves every tree of `from` to the end of `to`. The room grows at least
// twofold: a list that takes one tree at a time (a comment's characters, the
// arguments of a call, the statements of a block) is copied a bounded number
// of times in all, not once per tree.
template <typename ContainerT>
void MoveAppend(ContainerT& from, ContainerT& to) {
  const std::size_t needed = to.size() + from.size();
  if (needed > to.capacity()) to.reserve(std::max(needed, 2 * to.capacity()));
  for (auto& tree : from) to.push_back(std::move(tree));
  from.clear();
}

template <typename MatchPolicyT, typename NodeFactoryT, typename T>
struct SAstTreePolicy : sp::ast_tree_policy<MatchPolicyT, NodeFactoryT, T> {
  // As the AST policy joins b to a, moving b's trees.
  template <typename MatchAT, typename MatchBT>
  static void concat(MatchAT& a, MatchBT const& b) {
    using Container = typename sp::tree_match<typename MatchPolicyT::iterator_t, NodeFactoryT, T>::container_t;
    if (!b.trees.empty() && b.trees.begin()->value.is_root()) {
      // b's root becomes the root; a's trees go in front of the children of
      // its innermost root.
      Container before;
      std::swap(a.trees, before);
      std::swap(b.trees, a.trees);
      Container* children = &a.trees;
      while (!children->empty() && children->begin()->value.is_root()) children = &children->begin()->children;
      MoveAppend(*children, before);
      std::swap(*children, before);
    } else if (!a.trees.empty() && a.trees.begin()->value.is_root()) {
      MoveAppend(b.trees, a.trees.begin()->children);
    } else {
      MoveAppend(b.trees, a.trees);
    }
  }
};

}  // namespace tree_policy_detail

template <typename IteratorT, typename NodeFactoryT, typename T = boost::spirit::classic::nil_t>
struct SAstMatchPolicy;

namespace tree_policy_detail {

template <typename IteratorT, typename NodeFactoryT, typename T>
using MatchPolicyBase = sp::common_tree_match_policy<
    SAstMatchPolicy<IteratorT, NodeFactoryT, T>, IteratorT, NodeFactoryT,
    SAstTreePolicy<SAstMatchPolicy<IteratorT, NodeFactoryT, T>, NodeFactoryT, T>, T>;

}  // namespace tree_policy_detail

template <typename IteratorT, typename NodeFactoryT, typename T>
struct SAstMatchPolicy : tree_policy_detail::MatchPolicyBase<IteratorT, NodeFactoryT, T> {
  using Base = tree_policy_detail::MatchPolicyBase<IteratorT, NodeFactoryT, T>;
  using TreePolicy = typename Base::tree_policy_t;

  SAstMatchPolicy() = default;
  template <typename PolicyT>
  SAstMatchPolicy(const PolicyT& policies) : Base(policies) {}  // NOLINT: Spirit converts policies implicitly

  // A new match holds just its node, where the AST policy's match
  // constructor makes room for ten. Its characters and its node count in the
  // work of the parse (parse_depth.h).
  template <typename AttrT, typename Iterator1T, typename Iterator2T>
  static boost::spirit::classic::tree_match<IteratorT, NodeFactoryT, AttrT> create_match(
      std::size_t length, const AttrT& value, const Iterator1T& first, const Iterator2T& last) {
    if (SParseDepth* depth = ActiveParseDepth()) {
      const char* end = last;
      if (depth->furthest < end) depth->furthest = end;
      AddParseWork(kWorkPerNode);
    }
    typename boost::spirit::classic::tree_match<IteratorT, NodeFactoryT, AttrT>::container_t trees;
    trees.emplace_back(TreePolicy::create_node(length, first, last, true));
    return boost::spirit::classic::tree_match<IteratorT, NodeFactoryT, AttrT>(length, value, trees);
  }

  // An empty match holds no node where the AST policy's holds an empty one:
  // joined to a match it is dropped, and a rule whose whole match is empty
  // makes the same empty node of its own. The optional parts and the
  // repetitions the grammar tries at every token match empty most of the
  // time, and each would make and drop a node.
  static const typename Base::match_t empty_match() {
    AddParseWork(kWorkPerEmptyMatch);
    return typename Base::match_t(0);
  }
};

// inner_node_d with a match length that never drops the match. The
// directive's own operation counts only the texts of the nodes it keeps, so
// a bracketed operand whose kept node has no text of its own (an operand
// grouped with a comment, "(a /* n */)") gets the length 0, and a sequence
// throws away a part of length 0 together with its trees. Such a match takes
// the length of the whole bracket instead; every other match keeps the length
// the directive gives it, so that no other tree and no reported position
// changes.
struct SInnerNodeOp {
  template <typename MatchT>
  void operator()(MatchT& m) const {
    const std::size_t matched = m.length();
    boost::spirit::classic::inner_node_op()(m);
    if (m.length() == 0 && matched != 0) {
      typename MatchT::container_t trees;
      std::swap(trees, m.trees);
      m = MatchT(matched, trees);
    }
  }
};

const boost::spirit::classic::node_parser_gen<SInnerNodeOp> kInnerNode{};

// Spirit's iteration over the characters, counting each character a
// scanner steps over (EParseCount::kCharactersStepped): every character a
// token reads, whether the token matches or not, and inside a leaf, where
// the trees are not built, too.
struct SCountingIteration : boost::spirit::classic::iteration_policy {
  template <typename ScannerT>
  void advance(const ScannerT& scan) const {
    ++scan.first;
    ++ParseCount(EParseCount::kCharactersStepped);
  }

  // A parse that passed its budget stands at the end of its line.
  template <typename ScannerT>
  bool at_end(const ScannerT& scan) const {
    return scan.first == scan.last || ParseStopped();
  }
};

// The AST parse of [first, last) with `skip` between tokens, built with the
// policies above. Same result as the AST parse with the same arguments.
template <typename NodeFactoryT, typename ParserT, typename SkipT>
boost::spirit::classic::tree_parse_info<const char*, NodeFactoryT> AstParse(
    const char* first, const char* last, const boost::spirit::classic::parser<ParserT>& parser, const SkipT& skip) {
  namespace sp = boost::spirit::classic;
  using IterationPolicy = sp::skip_parser_iteration_policy<SkipT, SCountingIteration>;
  using Policies = sp::scanner_policies<IterationPolicy, SAstMatchPolicy<const char*, NodeFactoryT>>;
  IterationPolicy iterationPolicy(skip);
  Policies policies(iterationPolicy);
  const char* at = first;
  sp::scanner<const char*, Policies> scan(at, last, policies);
  sp::tree_match<const char*, NodeFactoryT> hit = parser.derived().parse(scan);
  return sp::tree_parse_info<const char*, NodeFactoryT>(at, hit, hit && at == last, hit.length(), std::move(hit.trees));
}

}  // namespace NKelcomp

namespace boost::spirit::classic::impl {

// The node directives (leaf_node_d, root_node_d, ...) find the tree policy
// of a match policy here.
template <typename IteratorT, typename NodeFactoryT, typename T>
struct tree_policy_selector<NKelcomp::SAstMatchPolicy<IteratorT, NodeFactoryT, T>> {
  using type = typename NKelcomp::SAstMatchPolicy<IteratorT, NodeFactoryT, T>::TreePolicy;
};

}  // namespace boost::spirit::classic::impl
