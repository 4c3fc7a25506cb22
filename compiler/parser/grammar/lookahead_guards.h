// The look-ahead guards of the statement grammar: a parser that tries its
// subject only where a test of the text ahead holds (SWhere), and the tests
// the grammar guards its rules with: the word "if" at the start of the text
// ahead, a character that can begin an expression, and the words "then",
// "else" and "endif" somewhere after it. Where
// the test fails, the subject fails at once, without reading its way to
// the same failure.
#pragma once

#include <cctype>
#include <cstdint>

#include <boost/spirit/include/classic_core.hpp>

#include "parser/grammar/parse_depth.h"

namespace NKelcomp {

namespace sp = boost::spirit::classic;

// The first place at or after `at` that is no blank (isspace, as the
// skipper reads blanks). The blanks passed over count in the parse's work.
inline const char* SkipBlanks(const char* at, const char* last) {
  const char* start = at;
  while (at != last && std::isspace(static_cast<unsigned char>(*at))) ++at;
  AddParseWork(static_cast<std::uint64_t>(at - start));
  return at;
}

// Whether the text from `at` (after blanks) begins with the word "if", not
// followed by a letter, a digit or "_": in any case, or only in lower case.
inline bool WordIfAhead(const char* at, const char* last, bool anyCase) {
  at = SkipBlanks(at, last);
  for (const char lower : {'i', 'f'}) {
    if (at == last) return false;
    const char c = anyCase ? static_cast<char>(std::tolower(static_cast<unsigned char>(*at))) : *at;
    if (c != lower) return false;
    ++at;
  }
  return at == last || !IsNameChar(*at);
}

// Whether an expression can begin at `at` (after blanks): with a letter, a
// digit, a sign, "!", ".", "_", "$", a quote, a group address's "'", a
// bracket or a comment's "/" (a byte beyond ASCII too, to be safe). Any
// other character, or the end of the text, fails every expression at once.
inline bool ExpressionMayBeginAt(const char* at, const char* last) {
  at = SkipBlanks(at, last);
  if (at == last) return false;
  const unsigned char c = static_cast<unsigned char>(*at);
  if (c >= 0x80 || IsNameChar(*at)) return true;
  switch (c) {
    case '+':
    case '-':
    case '!':
    case '.':
    case '$':
    case '"':
    case '\'':
    case '(':
    case '/':
      return true;
    default:
      return false;
  }
}

// Its subject where `ConditionT::Holds(first, last)` says so for the text
// ahead; elsewhere no match, without parsing the subject.
template <typename ConditionT, typename SubjectT>
struct SWhere : sp::unary<SubjectT, sp::parser<SWhere<ConditionT, SubjectT>>> {
  using Base = sp::unary<SubjectT, sp::parser<SWhere<ConditionT, SubjectT>>>;
  template <typename ScannerT>
  struct result {
    using type = typename sp::parser_result<SubjectT, ScannerT>::type;
  };

  explicit SWhere(const SubjectT& subject) : Base(subject) {}

  template <typename ScannerT>
  typename sp::parser_result<SubjectT, ScannerT>::type parse(const ScannerT& scan) const {
    if (!ConditionT::Holds(scan.first, scan.last)) return scan.no_match();
    return this->subject().parse(scan);
  }
};

// The word `Word` ("then", "else" or "endif", in any case) begins somewhere
// at or after the place. The if forms that need one of them fail at once
// where none follows, the same failure as the parse would reach at the
// line's end, without parsing their condition and statements first.
enum class EWordAhead { kThen, kElse, kEndif };

template <EWordAhead Word>
struct SWordAhead {
  template <typename IteratorT>
  static bool Holds(IteratorT first, IteratorT) {
    const SParseDepth* depth = ActiveParseDepth();
    if (depth == nullptr) return true;
    const char* last = Word == EWordAhead::kThen   ? depth->lastThen
                       : Word == EWordAhead::kElse ? depth->lastElse
                                                   : depth->lastEndif;
    return last != nullptr && last >= &*first;
  }
};

template <EWordAhead Word, typename SubjectT>
SWhere<SWordAhead<Word>, SubjectT> WordAhead(const SubjectT& subject) {
  return SWhere<SWordAhead<Word>, SubjectT>(subject);
}

}  // namespace NKelcomp
