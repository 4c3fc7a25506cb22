#include "parser/objects/joined_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <utility>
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
// are released and spelt out without a stack of their depth: of long words
// (joins of two parts) and of short ones (joins that keep the word).
TEST(JoinedText, DeepTextsAreWalkedAndReleasedWithoutRecursion) {
  const std::size_t before = JoinedTextPartCount();
  const std::size_t charactersBefore = JoinedTextCharacterCount();
  for (const std::string& spelt : {std::string(30, 'a'), std::string("+b")}) {
    {
      CJoinedText chain;
      CJoinedText nest;
      const CJoinedText word(spelt);
      for (int i = 0; i < 100000; ++i) {
        chain += word;
        nest = word + nest;
      }
      EXPECT_EQ(chain.size(), 100000 * spelt.size());
      const std::string flat = chain.str();
      EXPECT_EQ(nest.str(), flat);
      EXPECT_TRUE(chain.Equals(flat));
      EXPECT_EQ(chain.Prefix(flat.size() - 1), flat.substr(0, flat.size() - 1));
    }
    EXPECT_EQ(JoinedTextPartCount(), before) << spelt;
    EXPECT_EQ(JoinedTextCharacterCount(), charactersBefore) << spelt;
  }
}

// A join keeps a tail of up to 8 characters in its own block: appending one
// adds one part and no leaf, whatever the head; a longer tail stays a part
// of its own. The text reads the same either way, and the characters kept
// are counted once wherever they are kept.
TEST(JoinedText, AShortTailIsKeptInTheJoin) {
  struct SHead {
    CJoinedText text;
    bool merges;  // a leaf short enough to become one leaf with the tail
  };
  const std::vector<SHead> heads = {
      {CJoinedText(std::string(30, 'h')), false},
      {CJoinedText(std::string(40, 'h')) + std::string(40, 'i'), false},  // a join of two parts
      {CJoinedText(std::string(40, 'h')) + "ij", false},                  // a join with a short tail
      {CJoinedText("h") + "i", true},
  };
  for (const auto& [head, merged] : heads) {
    for (std::size_t length = 1; length <= 10; ++length) {
      const std::string spelt = head.str();
      std::string tail;
      for (std::size_t i = 0; i < length; ++i) tail += static_cast<char>('0' + i);
      const std::size_t parts = JoinedTextPartCount();
      const std::size_t characters = JoinedTextCharacterCount();
      CJoinedText text = head;
      text += CJoinedText(tail);
      const std::size_t expectedParts = merged || length <= 8 ? 1 : 2;
      EXPECT_EQ(JoinedTextPartCount() - parts, expectedParts) << spelt.size() << " " << length;
      EXPECT_EQ(JoinedTextCharacterCount() - characters, merged ? spelt.size() + length : length);
      const std::string flat = spelt + tail;
      EXPECT_EQ(text.size(), flat.size());
      EXPECT_EQ(text.str(), flat);
      EXPECT_TRUE(text == flat);
      EXPECT_FALSE(text == spelt + tail.substr(1) + "x");
      EXPECT_FALSE(text == flat.substr(0, flat.size() - 1));
      for (std::size_t count = 0; count <= flat.size() + 1; ++count) {
        EXPECT_EQ(text.Prefix(count), flat.substr(0, count)) << spelt.size() << " " << length << " " << count;
      }
      std::ostringstream out;
      out << text;
      EXPECT_EQ(out.str(), flat);
    }
  }
}

// x = a+a+...+a, level by level as the operator rule builds it: the
// operator and the operand make one short tail, kept in the level's join.
TEST(JoinedText, ASumOfShortOperandsCostsOneJoinPerLevel) {
  const std::size_t parts = JoinedTextPartCount();
  {
    CJoinedText sum = "a";
    std::string flat = "a";
    for (int i = 0; i < 1000; ++i) {
      const std::string op = i % 3 == 0 ? "+" : i % 3 == 1 ? " or " : "*";
      const std::string operand = i % 2 == 0 ? "a" : "bcd";
      CJoinedText tail = op;
      tail += CJoinedText(operand);
      sum += tail;
      flat += op + operand;
    }
    EXPECT_LE(JoinedTextPartCount() - parts, 1000u + 1);
    EXPECT_EQ(sum.str(), flat);
    EXPECT_TRUE(sum.Equals(flat));
    for (std::size_t count = 0; count < 70; ++count) EXPECT_EQ(sum.Prefix(count), flat.substr(0, count));
    EXPECT_EQ(sum.Prefix(flat.size() / 2), flat.substr(0, flat.size() / 2));
  }
  EXPECT_EQ(JoinedTextPartCount(), parts);
}

// Joins with short tails, shared as the heads of other texts, read the same
// through every text that holds them and outlive the texts that made them.
TEST(JoinedText, ShortTailJoinsAreSharedAndNeverChange) {
  const std::size_t parts = JoinedTextPartCount();
  {
    CJoinedText base = CJoinedText(std::string(30, 'w')) + "+x";
    const std::string flat = std::string(30, 'w') + "+x";
    std::vector<CJoinedText> texts;
    for (const char* tail : {"-y", "*zz", "/123456789", ""}) texts.push_back(base + tail);
    CJoinedText twice = base;
    twice += base;
    base = CJoinedText();
    EXPECT_EQ(texts[0].str(), flat + "-y");
    EXPECT_EQ(texts[1].str(), flat + "*zz");
    EXPECT_EQ(texts[2].str(), flat + "/123456789");
    EXPECT_EQ(texts[3].str(), flat);
    EXPECT_EQ(twice.str(), flat + flat);
    texts.erase(texts.begin());
    EXPECT_EQ(texts[0].Prefix(33), (flat + "*zz").substr(0, 33));
    EXPECT_TRUE(texts[2] == flat);
  }
  EXPECT_EQ(JoinedTextPartCount(), parts);
}

// Texts built by random appends of short, long, empty and joined texts
// (themselves, too) read as the same appends of plain strings.
TEST(JoinedText, RandomAppendsReadAsTheStringsAppended) {
  const std::size_t parts = JoinedTextPartCount();
  const std::size_t characters = JoinedTextCharacterCount();
  {
    std::mt19937 random(63);
    const auto below = [&](std::size_t bound) { return static_cast<std::size_t>(random() % bound); };
    const auto word = [&]() {
      // Mostly around the lengths where a tail is kept in the join or
      // two leaves merge.
      const std::size_t lengths[] = {0, 1, 2, 7, 8, 9, 15, 23, 24, 25, 31, 32, 33, 60};
      std::string spelt(lengths[below(sizeof(lengths) / sizeof(lengths[0]))], ' ');
      for (char& c : spelt) c = static_cast<char>('a' + below(26));
      return spelt;
    };
    std::vector<std::pair<CJoinedText, std::string>> texts(12);
    for (int step = 0; step < 20000; ++step) {
      auto& [text, flat] = texts[below(texts.size())];
      const auto& [other, otherFlat] = texts[below(texts.size())];
      switch (below(5)) {
        case 0: {
          const std::string spelt = word();
          text += CJoinedText(spelt);
          flat += spelt;
          break;
        }
        case 1:
          text += other;  // may be itself
          flat += otherFlat;
          break;
        case 2:
          text = other + text;
          flat = otherFlat + flat;
          break;
        case 3:
          text = other;
          flat = otherFlat;
          break;
        default:
          text = CJoinedText(word()) + CJoinedText(word());
          flat = text.str();
          break;
      }
      if (flat.size() > 3000) {
        text = CJoinedText(word());
        flat = text.str();
      }
      ASSERT_EQ(text.size(), flat.size()) << step;
      ASSERT_EQ(text.str(), flat) << step;
      ASSERT_TRUE(text.Equals(flat)) << step;
      if (!flat.empty()) {
        std::string changed = flat;
        changed[below(changed.size())] ^= 1;
        ASSERT_FALSE(text.Equals(changed)) << step;
      }
      for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{31}, std::size_t{32}, std::size_t{33},
                                below(flat.size() + 2), flat.size(), flat.size() + 1}) {
        ASSERT_EQ(text.Prefix(count), flat.substr(0, std::min(count, flat.size()))) << step << " " << count;
      }
    }
  }
  EXPECT_EQ(JoinedTextPartCount(), parts);
  EXPECT_EQ(JoinedTextCharacterCount(), characters);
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
