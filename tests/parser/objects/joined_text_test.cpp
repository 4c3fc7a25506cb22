#include "parser/objects/joined_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "parser/compile_state.h"
#include "parser/symbol_tables.h"
#include "parser/statement_compiler_support.h"

namespace {

TEST(JoinedText, ReadsAsTheTextsJoined) {
  CJoinedText text;
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(text.str(), "");
  text += "a";
  text += CJoinedText();
  text += std::string(30, 'b');  // past the length up to which leaves merge
  text = "(" + text + ")";
  const std::string flat = "(a" + std::string(30, 'b') + ")";
  EXPECT_EQ(text.size(), flat.size());
  EXPECT_EQ(text.str(), flat);
  EXPECT_TRUE(text == flat);
  EXPECT_FALSE(text == flat.substr(1));
  EXPECT_FALSE(text == "(a" + std::string(30, 'c') + ")");
  EXPECT_EQ(text.Prefix(5), flat.substr(0, 5));
  EXPECT_EQ(text.Prefix(1000), flat);
  std::ostringstream out;
  out << text;
  EXPECT_EQ(out.str(), flat);
  std::string appended = "x";
  text.AppendTo(appended);
  EXPECT_EQ(appended, "x" + flat);
}

// Every prefix of texts of every shape reads as the start of the whole
// text: sums nested to the left and to the right, short parts that merge
// into one leaf, long parts, empty parts, and joins whose first characters
// come from both sides.
TEST(JoinedText, EveryPrefixIsTheStartOfTheText) {
  std::vector<CJoinedText> texts;
  CJoinedText left = "a";
  CJoinedText right = "z";
  for (int i = 0; i < 300; ++i) {
    left = left + "+" + "a";
    right = "z" + ("-" + right);
  }
  texts.push_back(left);
  texts.push_back(right);
  texts.push_back(CJoinedText(std::string(40, 'l')) + "|" + std::string(3, 's'));
  texts.push_back(CJoinedText("ab") + CJoinedText(std::string(31, 'c')) + CJoinedText("") + std::string(50, 'd'));
  texts.push_back(CJoinedText(std::string(20, 'e')) + CJoinedText(std::string(20, 'f')));
  texts.push_back(CJoinedText(std::string(32, 'g')) + "h");
  texts.push_back(CJoinedText("i") + (CJoinedText(std::string(25, 'j')) + (CJoinedText(std::string(25, 'k')) + "m")));
  texts.push_back(CJoinedText());
  for (const CJoinedText& text : texts) {
    const std::string flat = text.str();
    for (std::size_t count = 0; count <= flat.size() + 2 && count < 80; ++count) {
      EXPECT_EQ(text.Prefix(count), flat.substr(0, count)) << flat.substr(0, 40) << " " << count;
    }
  }
}

TEST(JoinedText, PartsAreSharedAndNeverChange) {
  const CJoinedText word(std::string(40, 'w'));
  CJoinedText a = word;
  a += "+";
  CJoinedText b = a;
  b += word;
  a += "-";
  EXPECT_EQ(word.str(), std::string(40, 'w'));
  EXPECT_EQ(a.str(), std::string(40, 'w') + "+-");
  EXPECT_EQ(b.str(), std::string(40, 'w') + "+" + std::string(40, 'w'));
}

// A text appended to a hundred thousand times, and a text nested as deep,
// are released and spelt out without a stack of their depth.
TEST(JoinedText, DeepTextsAreWalkedAndReleasedWithoutRecursion) {
  const std::size_t before = JoinedTextPartCount();
  {
    CJoinedText chain;
    CJoinedText nest;
    const CJoinedText word(std::string(30, 'a'));
    for (int i = 0; i < 100000; ++i) {
      chain += word;
      nest = word + nest;
    }
    EXPECT_EQ(chain.size(), 3000000u);
    EXPECT_EQ(nest.str(), chain.str());
  }
  EXPECT_EQ(JoinedTextPartCount(), before);
}

// x = a+a+...+a and x = abs(abs(...)): what the compile keeps of the texts
// grows by a constant per operator or call, whatever the length of the text
// below it (each level kept its whole text twice: 400 operators on a name of
// 100 characters kept 16 MB).
TEST(JoinedText, AnOperatorOrCallKeepsAConstantPartOfItsText) {
  struct SKept {
    std::size_t parts;
    std::size_t characters;
  };
  const auto kept = [](const std::string& line) {
    statement_test::StatementCompiler compiler;
    const std::string name(100, 'n');
    compiler.Compile(name + " = 1");
    const std::size_t parts = JoinedTextPartCount();
    const std::size_t characters = JoinedTextCharacterCount();
    compiler.Compile(line);
    return SKept{JoinedTextPartCount() - parts, JoinedTextCharacterCount() - characters};
  };
  const std::string name(100, 'n');
  for (int levels : {50, 200}) {
    std::string sum = "x = " + name;
    std::string calls = "x = ";
    for (int i = 0; i < levels; ++i) {
      sum += "+" + name;
      calls += "abs(";
    }
    calls += name + std::string(static_cast<std::size_t>(levels), ')');
    for (const std::string& line : {sum, calls}) {
      const SKept k = kept(line);
      EXPECT_LE(k.parts, 8u * static_cast<std::size_t>(levels) + 16) << levels;
      EXPECT_LE(k.characters, 2 * line.size()) << levels;
    }
  }
}

}  // namespace
