// The statement grammar and the parse of a line with it: the grammar's
// rules, and the parse that runs them on the large stack within the line's
// bounds, work budget and hard limits (grammar.h). The parsers that the
// rules are made of besides Spirit's own stand in headers of their own: the
// look-ahead guards, the assignment's run of names, comments, the if
// statement, the packrat memory and the tree policy.
#include "parser/grammar/grammar.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>
#include <vector>

#include <boost/spirit/include/classic_chset.hpp>
#include <boost/spirit/include/classic_confix.hpp>
#include <boost/spirit/include/classic_core.hpp>
#include <boost/spirit/include/classic_directives.hpp>

#include "core/large_stack.h"
#include "parser/grammar/comment_parser.h"
#include "parser/grammar/if_statement_parser.h"
#include "parser/grammar/lookahead_guards.h"
#include "parser/grammar/memo_parser.h"
#include "parser/grammar/name_runs.h"
#include "parser/grammar/tree_match_policy.h"

namespace NKelcomp {

namespace sp = boost::spirit::classic;

// The context of the grammar's rules: each rule entered counts in the work
// of the parse (EParseCount::kRulesEntered). Otherwise Spirit's plain context.
struct SCountedRule : sp::parser_context<> {
  using context_linker_t = sp::parser_context_linker<SCountedRule>;

  template <typename ParserT>
  explicit SCountedRule(const ParserT& parser) : sp::parser_context<>(parser) {}

  template <typename ParserT, typename ScannerT>
  void pre_parse(const ParserT&, const ScannerT&) {
    ++ParseCount(EParseCount::kRulesEntered);
  }
};

// The grammar of one statement line. No semantic actions: the tree walker
// gives the nodes their meaning through the rule ids.
struct SGrammatik : sp::grammar<SGrammatik> {
  template <typename ScannerT>
  struct definition {
    template <int Id>
    using Rule = sp::rule<ScannerT, SCountedRule, sp::parser_tag<Id>>;

    Rule<kRuleInteger> integer;
    Rule<kRuleReal> real;
    Rule<kRuleIdentifier> identifier;
    Rule<kRuleString> string;
    Rule<kRuleCall> call;
    Rule<kRuleFactor> factor;
    Rule<kRuleUnary> unary;
    Rule<kRuleProduct> product;
    Rule<kRuleSum> sum;
    Rule<kRuleComparison> comparison;
    Rule<kRuleAnd> andExpression;
    Rule<kRuleExpression> expression;
    Rule<kRuleAssignment> assignment;
    Rule<kRuleStatement> statement;
    Rule<kRuleComment> comment;
    Rule<kRuleStatementList> statementList;
    Rule<kRuleLine> line;
    Rule<kRuleTypedInteger> typedInteger;
    Rule<kRuleTypedReal> typedReal;
    Rule<kRulePercent> percent;
    Rule<kRuleGroupAddress> groupAddress;
    Rule<kRuleDollarName> dollarName;
    Rule<kRuleEmptyLine> emptyLine;
    Rule<kRuleTypedString> typedString;
    Rule<kRuleShortText> shortText;
    Rule<kRuleText> text;
    Rule<kRuleDottedQuad> dottedQuad;
    Rule<kRuleIfElseWithoutEndif> ifElseWithoutEndif;
    Rule<kRuleIfWithoutEndif> ifWithoutEndif;
    Rule<kRuleBlock> block;
    Rule<kRuleShortHex> shortHex;
    Rule<kRuleTypedHex> typedHex;
    Rule<kRuleUnderscoreName> underscoreName;
    Rule<kRulePhysicalAddress> physicalAddress;
    Rule<kRuleLineBody> lineBody;
    Rule<kRuleAddressCall> addressCall;

    explicit definition(const SGrammatik&) {
      using sp::alnum_p;
      using sp::alpha_p;
      using sp::anychar_p;
      using sp::as_lower_d;
      using sp::ch_p;
      using sp::chset_p;
      using sp::comment_p;
      using sp::confix_p;
      using sp::digit_p;
      using sp::eps_p;
      using sp::leaf_node_d;
      using sp::lexeme_d;
      using sp::longest_d;
      using sp::no_node_d;
      using sp::root_node_d;
      using sp::str_p;
      using sp::xdigit_p;

      // Real number: sign, digits with an optional fraction (a leading or a
      // trailing dot allowed), optional exponent. Spelt out rather than taken
      // from real_p, whose match length is short for "1." and ".5".
      const auto sign = ch_p('+') | ch_p('-');
      const auto mantissa = (+digit_p >> !(ch_p('.') >> *digit_p)) | (ch_p('.') >> +digit_p);
      const auto exponent = (chset_p("eE") >> !sign >> +digit_p) | ~eps_p(chset_p("eE"));
      const auto realNumber = !sign >> mantissa >> exponent;
      const auto name = +alpha_p >> *(alnum_p | ch_p('_'));
      const auto typeLetter = chset_p("ytdsubfc");
      // Every number form begins with one of these: a look at the next
      // character spares trying each form on a name or a bracket.
      const auto numberStart = eps_p(chset_p("0-9.+-"));

      integer = lexeme_d[leaf_node_d[!ch_p('-') >> +digit_p]];
      real = lexeme_d[leaf_node_d[realNumber]];
      identifier = lexeme_d[leaf_node_d[name - (str_p("else") | str_p("endif") | str_p("if"))]];
      string = lexeme_d[leaf_node_d[confix_p('"', *anychar_p, '"')]];
      // A call, an address call and a bracket are attempts whose counts go
      // with them when they fail after an argument matched (memo_parser.h).
      // An empty argument list is a level as an argument is.
      call = Counted(root_node_d[lexeme_d[leaf_node_d[name - (str_p("else") | str_p("endif") | str_p("if") |
                                                              str_p("address"))]]] >>
                     no_node_d[ch_p('(')] >> kEmptyArgumentsLevel >> !expression >>
                     *(no_node_d[ch_p(',')] >> expression) >> no_node_d[ch_p(')')]);
      factor = *comment >>
               ((numberStart >> longest_d[dottedQuad | physicalAddress | integer | typedInteger | typedReal |
                                          percent | shortHex | typedHex]) |
                longest_d[text | shortText] | call | addressCall | identifier | underscoreName |
                longest_d[string | typedString] | groupAddress |
                Counted(kInnerNode[ch_p('(') >> expression >> ch_p(')')])) >>
               *comment;
      unary = (numberStart >> longest_d[dottedQuad | physicalAddress | shortHex | typedHex | real | integer |
                                        typedInteger | typedReal | percent]) |
              (!root_node_d[as_lower_d[ch_p('-') | ch_p('!')]] >> factor);
      // Each chain of operators counts its links and the operands below
      // them, path by path (parse_depth.h).
      product = Counted(unary >> *Link(root_node_d[ch_p('*') | ch_p('/')] >> unary));
      sum = Counted(product >> *Link(root_node_d[ch_p('+') | ch_p('-')] >> product));
      comparison = Counted(sum >> *Link(root_node_d[str_p("==") | str_p("!=") | str_p("<=") | str_p(">=") |
                                                    str_p("=<") | str_p("=>") | str_p("<") | str_p(">")] >>
                                        sum));
      andExpression =
          Counted(comparison >> *Link(root_node_d[as_lower_d[str_p("and") | str_p("&&")]] >> comparison));
      // Memorised: tried at the same place by calls, brackets and the if
      // rules below (see memo_parser.h), as are the if forms and blocks.
      // Expressions and the if forms are where the grammar nests: each opens
      // a level of the parse's depth (parse_depth.h); a block is part of the
      // level of its if. The expression's frame counts the chain of "or";
      // the if form after "-" is tried only to see whether it matches.
      // An expression loses to an if form only where "if" is a word of its
      // own: a name that begins with "if" (ifx, iffy, IFa) is a name.
      // The if form is read once for both its shapes (if_statement_parser.h).
      expression = MemoExpression<ScannerT>(
          IfLed(andExpression >>
                *Link(root_node_d[as_lower_d[str_p("or") | str_p("xor") | str_p("||")]] >> andExpression)) -
          IfFormTried(root_node_d[as_lower_d[str_p("if")]] >> expression >> no_node_d[as_lower_d[str_p("then")]] >>
                      block >> !(no_node_d[as_lower_d[str_p("else")]] >> block)));
      assignment = Assignment(root_node_d[ch_p('=')] >> expression >> *comment);
      statement = *comment >>
                  IfStatement(MemoIf<ScannerT>(root_node_d[as_lower_d[str_p("if")]] >> expression >>
                                               as_lower_d[str_p("then")] >> block >>
                                               !(as_lower_d[str_p("else")] >> block)),
                              as_lower_d[str_p("endif")],
                              WordAhead<EWordAhead::kEndif>(MemoIf<ScannerT>(
                                  root_node_d[as_lower_d[str_p("if")]] >> expression >> as_lower_d[str_p("then")] >>
                                  block >>
                                  ((as_lower_d[str_p("else")] >> block >> as_lower_d[str_p("endif")]) |
                                   as_lower_d[str_p("endif")]))) |
                                  assignment | expression | ifElseWithoutEndif,
                              assignment | expression) >>
                  *comment;
      comment = SComment<false>() | (SComment<true>() >> *ch_p(';'));
      // Each ";" that the tree makes a root (of "a;;;", and the first of
      // "a; b; c") is a link of the list's chain.
      statementList = Counted(
          statement >> LongestLinks(*Link(root_node_d[ch_p(';')]) >> *comment,
                                    *Link(root_node_d[ch_p(';')] >> statement >>
                                          *((no_node_d[ch_p(';')] >> statement) | no_node_d[ch_p(';')]) >>
                                          *comment)));
      line = lineBody | emptyLine;
      typedInteger = lexeme_d[leaf_node_d[!ch_p('-') >> +digit_p >> chset_p("sub") >> digit_p >> digit_p]];
      typedReal = lexeme_d[leaf_node_d[realNumber >> ch_p('f') >> digit_p >> digit_p]];
      // The "%" stays outside the leaf so that the node text is the number.
      percent = lexeme_d[leaf_node_d[!ch_p('-') >> +digit_p >> !ch_p('.') >> !digit_p] >> no_node_d[ch_p('%')]];
      groupAddress = lexeme_d[leaf_node_d[+ch_p('\'') >> digit_p >> !digit_p >> ch_p('/') >> digit_p >>
                                          !digit_p >> ch_p('/') >> digit_p >> !digit_p >> !digit_p >>
                                          +ch_p('\'') >> typeLetter >> digit_p >> digit_p]];
      dollarName = lexeme_d[leaf_node_d[+ch_p('$') >> +alpha_p >> *(alnum_p | ch_p('_'))]];
      emptyLine = *ch_p(' ');
      typedString = lexeme_d[leaf_node_d[confix_p('"', *anychar_p, '"') >> typeLetter >> digit_p >> digit_p]];
      shortText = lexeme_d[leaf_node_d[confix_p('$', *anychar_p, '$')] >> no_node_d[ch_p('c')] >>
                           no_node_d[ch_p('1')] >> no_node_d[ch_p('4')]];
      text = lexeme_d[leaf_node_d[confix_p('$', *anychar_p, '$')] >>
                      !(no_node_d[ch_p('c')] >> no_node_d[ch_p('1')] >> no_node_d[ch_p('4')] >>
                        no_node_d[ch_p('0')] >> no_node_d[ch_p('0')])];
      dottedQuad = lexeme_d[leaf_node_d[+digit_p >> ch_p('.') >> +digit_p >> ch_p('.') >> +digit_p >>
                                        ch_p('.') >> +digit_p]];
      // Every if form needs a "then", and one with "else" an "else".
      ifElseWithoutEndif = WordAhead<EWordAhead::kThen>(
          Memo<ScannerT>(WordAhead<EWordAhead::kElse>(MemoIf<ScannerT>(
                             root_node_d[as_lower_d[str_p("if")]] >> expression >>
                             no_node_d[as_lower_d[str_p("then")]] >> block >> no_node_d[as_lower_d[str_p("else")]] >> block)) |
                         ifWithoutEndif));
      ifWithoutEndif = WordAhead<EWordAhead::kThen>(MemoIf<ScannerT>(
          root_node_d[as_lower_d[str_p("if")]] >> expression >> no_node_d[as_lower_d[str_p("then")]] >> block));
      block = Memo<ScannerT>(confix_p(ch_p('{'), statementList, ch_p('}')) | statementList);
      shortHex = lexeme_d[leaf_node_d[str_p("0x") >> xdigit_p >> !xdigit_p]];
      typedHex = lexeme_d[leaf_node_d[str_p("0x") >> +xdigit_p >> ch_p('u') >> digit_p >> digit_p]];
      underscoreName = lexeme_d[leaf_node_d[str_p("__") >> *(alnum_p | ch_p('_'))]];
      physicalAddress = lexeme_d[leaf_node_d[digit_p >> !digit_p >> ch_p('.') >> digit_p >> !digit_p >>
                                             ch_p('.') >> digit_p >> !digit_p >> !digit_p]];
      lineBody = (*comment >> block >> *comment) | (call >> *comment) | (addressCall >> *comment) | comment;
      addressCall = Counted(root_node_d[lexeme_d[str_p("address")]] >> no_node_d[ch_p('(')] >> kEmptyArgumentsLevel >>
                            !expression >> *(no_node_d[ch_p(',')] >> expression) >> no_node_d[ch_p(')')]);
    }

    const Rule<kRuleLine>& start() const { return line; }
  };
};

}  // namespace NKelcomp

namespace {

// The skipper of the statement grammar: a whole run of blanks (isspace in the
// C locale) in one step. Skipping blank by blank builds and drops a tree node
// per blank, and every token tried after a long run of blanks skips it anew.
struct SBlankRun : boost::spirit::classic::parser<SBlankRun> {
  template <typename ScannerT>
  typename boost::spirit::classic::parser_result<SBlankRun, ScannerT>::type parse(const ScannerT& scan) const {
    std::size_t skipped = 0;
    while (!scan.at_end() && std::isspace(static_cast<unsigned char>(*scan))) {
      ++scan.first;
      ++skipped;
    }
    if (skipped != 0) NKelcomp::AddParseWork(skipped);
    // The skipper's match only says whether blanks were skipped: it carries
    // no tree.
    using Match = typename boost::spirit::classic::parser_result<SBlankRun, ScannerT>::type;
    return skipped != 0 ? Match(skipped) : scan.no_match();
  }
};

// GCC 12 reports a use after free inside Spirit's grammar clean-up, where
// the helper that owns the grammar's definitions releases itself last: a
// false alarm of its flow analysis, raised for this grammar's scanner types
// where the one grammar object below is destroyed. That clean-up is compiled
// at the end of the file, so the warning stays off from here on.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
const NKelcomp::SGrammatik& Grammar() {
  static const NKelcomp::SGrammatik grammar;
  return grammar;
}

// The parser's own level around the outermost bracket: the expression of
// the statement.
constexpr int kStatementNestingLevels = 1;

#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
#define KELCOMP_STACK_FRAMES_GROWN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELCOMP_STACK_FRAMES_GROWN 1
#endif
#endif
// The stack that a parse and the passes over its tree take per level at most
// (a level of nesting the parser tries, an operator chained on a path, a
// level of the tree walked), measured on the deepest lines and raised by a
// half or more: about 4.6 KB, 0.1 KB and 0.6 KB in the release build; frames
// are several times larger under AddressSanitizer and without optimisation.
// With the large stack (core/large_stack.h) the hard limits and the walk
// depth hold as they are. Where only a smaller stack could be had, they are
// lowered to what it holds, and where a lowered limit refuses something that
// the full one would not have, the line has no answer of its own: the run
// ends for want of stack (CStackExhausted), so that a lowered limit never
// changes an answer.
#ifdef KELCOMP_STACK_FRAMES_GROWN
constexpr std::size_t kStackPerNestingLevel = std::size_t{24} << 10;
constexpr std::size_t kStackPerChainedOperator = std::size_t{2} << 10;
constexpr std::size_t kStackPerWalkLevel = std::size_t{4} << 10;
#else
constexpr std::size_t kStackPerNestingLevel = std::size_t{7} << 10;
constexpr std::size_t kStackPerChainedOperator = std::size_t{1} << 9;
constexpr std::size_t kStackPerWalkLevel = std::size_t{1} << 10;
#endif

// The stack that a parse at the hard limits takes (its levels of nesting and
// its chains at once), and the walk of a tree as deep as kMaxWalkDepth, below
// which a macro line's parse runs: the large stack holds both, also under an
// address-space limit.
constexpr std::size_t kFullParseStack = (kStatementNestingLevels + kParseNestingLimit) * kStackPerNestingLevel +
                                        kParseChainLimit * kStackPerChainedOperator;
static_assert(kFullParseStack + kMaxWalkDepth * kStackPerWalkLevel + (std::size_t{1} << 20) <= kLimitedLargeStackBytes,
              "the large stack under an address-space limit holds the full hard limits");

// `limit`, or fewer where `stack` bytes do not hold `limit` levels of `perLevel`.
int LevelsWithin(int limit, std::size_t stack, std::size_t perLevel) {
  return static_cast<int>(std::min(static_cast<std::size_t>(limit), stack / perLevel));
}

// The hard limits of the parses of this process (SetParseHardLimits).
struct SHardLimits {
  int nesting = kParseNestingLimit;
  int chained = kParseChainLimit;
};

SHardLimits& HardLimits() {
  static SHardLimits limits;
  return limits;
}

// The work done by every parse of this process.
std::uint64_t& ParseWorkCount() {
  static std::uint64_t work = 0;
  return work;
}

// The counts of one parse, active while it runs, and the decision on its
// result. A line parsed inside the walk of another (a macro call's lines)
// has the same bounds; its tree is walked below the walk's levels, which
// together stay within kMaxWalkDepth. On a stack smaller than
// kFullParseStack the hard limits of the nesting and of the chains are
// lowered alike, in proportion to it, and the walk depth to the levels the
// stack holds; where one of them decides, the run ends for want of stack.
class CBoundedParse {
 public:
  CBoundedParse(const char* line, int depthInUse)
      : saved_(NKelcomp::ActiveParseDepth()),
        depthInUse_(depthInUse),
        stack_(UsableStackBytes()),
        walkLevels_(LevelsWithin(kMaxWalkDepth, stack_, kStackPerWalkLevel)) {
    depth_.line = line;
    depth_.maxNesting = kStatementNestingLevels + kMaxStatementNesting;
    depth_.maxChained = kMaxStatementOperators;
    depth_.hardNesting =
        kStatementNestingLevels + HardLimit(HardLimits().nesting, kParseNestingLimit, kStackPerNestingLevel);
    depth_.hardChained = HardLimit(HardLimits().chained, kParseChainLimit, kStackPerChainedOperator);
    depth_.frames.emplace_back();
    const std::size_t length = std::strlen(line);
    depth_.workLimit = kParseWorkPerCharacter * length + kParseWorkPerLine;
    depth_.memoryLimit = kParseMemoryPerCharacter * length + kParseMemoryPerLine;
    depth_.lastThen = LastWord(line, "then");
    depth_.lastElse = LastWord(line, "else");
    depth_.lastEndif = LastWord(line, "endif");
    NKelcomp::ActiveParseDepth() = &depth_;
  }
  ~CBoundedParse() {
    ParseWorkCount() += depth_.Work();
    NKelcomp::ActiveParseDepth() = saved_;
  }
  CBoundedParse(const CBoundedParse&) = delete;
  CBoundedParse& operator=(const CBoundedParse&) = delete;

  // Replaces the nodes that hold runs of names in `trees` (SAssignment).
  template <typename Container>
  void Complete(Container& trees) const {
    if (!depth_.workSpent && !depth_.namesHeld.empty()) NKelcomp::ReplaceHeldNames(trees, depth_.namesHeld);
  }

  // Where a parse whose reading is `full` (or not) with `trees` is refused
  // for its depth or its work, or null when the result stands as it is: a
  // full reading within the bounds, or a line that does not parse and never
  // went beyond a bound. A parse that passed its work budget is refused where
  // it first went beyond a bound, or else at the furthest place a token of
  // any attempt reached.
  template <typename Container>
  const char* RefusedAt(bool full, const Container& trees) const {
    if (stack_ < kFullParseStack && depth_.hardLimitRefused) throw CStackExhausted();
    if (depth_.workSpent) return depth_.spentAt;
    const NKelcomp::SReadingDepth reading = depth_.frames.front().Reading();
    const bool within = reading.nesting <= depth_.maxNesting && reading.chained <= depth_.maxChained;
    if (full && within) return Fits(trees) ? nullptr : depth_.line;
    if (depth_.overrun != nullptr) return depth_.overrun;
    return full ? depth_.line : nullptr;
  }

 private:
  // `limit` on the full stack, and in proportion to a smaller one.
  int Lowered(int limit) const {
    if (stack_ >= kFullParseStack) return limit;
    return static_cast<int>(static_cast<std::size_t>(limit) * stack_ / kFullParseStack);
  }

  // The hard limit `limit` whose usual value is `usual`: lowered as Lowered
  // does; a limit raised above the usual one (SetParseHardLimits, for tests)
  // holds as far as half the stack holds its levels of `perLevel`.
  int HardLimit(int limit, int usual, std::size_t perLevel) const {
    if (limit <= usual) return Lowered(limit);
    return std::max(Lowered(usual), LevelsWithin(limit, stack_ / 2, perLevel));
  }

  // Whether the trees, walked below `depthInUse` levels, stay within
  // kMaxWalkDepth; where they do but their own levels go beyond what the
  // stack holds, the run ends for want of stack. Counted without recursion;
  // comments and the nodes that group them with an operand or a statement
  // are no levels.
  template <typename Container>
  bool Fits(const Container& trees) const {
    using Node = typename Container::value_type;
    std::vector<std::pair<const Node*, int>> open;
    for (const Node& tree : trees) open.emplace_back(&tree, depthInUse_);
    int deepest = depthInUse_;
    while (!open.empty()) {
      const auto [node, above] = open.back();
      open.pop_back();
      if (node->value.id().to_long() == kRuleComment) continue;
      const int level = IsCommentGroup(*node) ? above : above + 1;
      if (level > kMaxWalkDepth) return false;
      deepest = std::max(deepest, level);
      for (const Node& child : node->children) open.emplace_back(&child, level);
    }
    if (deepest - depthInUse_ > walkLevels_) throw CStackExhausted();
    return true;
  }

  // Where the last `word` (lower case) begins in `line`, in any case, or null.
  static const char* LastWord(const char* line, const char* word) {
    const char* last = nullptr;
    const std::size_t size = std::strlen(word);
    for (const char* at = line; *at != '\0'; ++at) {
      std::size_t i = 0;
      while (i < size && at[i] != '\0' && std::tolower(static_cast<unsigned char>(at[i])) == word[i]) ++i;
      if (i == size) last = at;
    }
    return last;
  }

  NKelcomp::SParseDepth depth_;
  NKelcomp::SParseDepth* saved_;
  int depthInUse_;
  std::size_t stack_;  // the stack left to the parse and the walk of its tree
  int walkLevels_;     // the levels of the tree that stack holds
};

// Runs `parse` on the large stack (core/large_stack.h): the parser may
// recurse to its hard limits.
template <typename Parse>
auto OnLargeStack(Parse parse) {
  decltype(parse()) result;
  RunOnLargeStack([&] { result = parse(); });
  return result;
}

}  // namespace

ParseResult ParseStatementLine(const char* text, int depthInUse) {
  return OnLargeStack([&] {
    const size_t length = std::strlen(text);
    ++NKelcomp::ParseCount(NKelcomp::EParseCount::kParses);
    const CBoundedParse bounds(text, depthInUse);
    ParseResult result;
    try {
      result = NKelcomp::AstParse<boost::spirit::classic::node_val_data_factory<boost::spirit::classic::nil_t>>(
          text, text + length, Grammar(), SBlankRun());
      bounds.Complete(result.trees);
    } catch (const NKelcomp::SParseWorkSpent&) {
      result = ParseResult();
      result.stop = text;
    }
    // The parser leaves blanks after the last token unconsumed.
    while (*result.stop != '\0' && std::isspace(static_cast<unsigned char>(*result.stop))) ++result.stop;
    result.full = result.match && *result.stop == '\0';
    if (const char* refused = bounds.RefusedAt(result.full, result.trees)) {
      result = ParseResult();
      result.stop = refused;
      result.match = false;
      result.full = false;
      result.length = 0;
    }
    return result;
  });
}

std::uint64_t RememberedRuleParses() {
  return NKelcomp::ParseCount(NKelcomp::EParseCount::kRememberedRuleParses);
}

std::uint64_t ParseWorkDone() { return ParseWorkCount(); }

void SetParseHardLimits(int nesting, int chained) {
  HardLimits().nesting = nesting > 0 ? nesting : kParseNestingLimit;
  HardLimits().chained = chained > 0 ? chained : kParseChainLimit;
}

std::vector<PositionTreeNode> ParseStatementPositions(const char* text, int depthInUse) {
  return OnLargeStack([&] {
    const size_t length = std::strlen(text);
    namespace sp = boost::spirit::classic;
    ++NKelcomp::ParseCount(NKelcomp::EParseCount::kParses);
    const CBoundedParse bounds(text, depthInUse);
    sp::tree_parse_info<const char*, sp::node_iter_data_factory<sp::nil_t>> result;
    try {
      result = NKelcomp::AstParse<sp::node_iter_data_factory<sp::nil_t>>(text, text + length, Grammar(), SBlankRun());
      bounds.Complete(result.trees);
    } catch (const NKelcomp::SParseWorkSpent&) {
      return std::vector<PositionTreeNode>();
    }
    const char* stop = result.stop;
    while (*stop != '\0' && std::isspace(static_cast<unsigned char>(*stop))) ++stop;
    const bool full = result.match && *stop == '\0';
    if (bounds.RefusedAt(full, result.trees) != nullptr || !full) return std::vector<PositionTreeNode>();
    return std::move(result.trees);
  });
}
