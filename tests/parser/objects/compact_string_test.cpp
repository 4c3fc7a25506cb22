#include "parser/objects/compact_string.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Texts on both sides of the seven characters kept in the word, with the
// characters that could be taken for the length or the end: NUL, 0xff, and
// a first character whose low bit is set or clear.
std::vector<std::string> Texts() {
  std::vector<std::string> texts;
  for (std::size_t length = 0; length <= 20; ++length) {
    texts.push_back(std::string(length, 'a'));
    std::string mixed;
    for (std::size_t i = 0; i < length; ++i) mixed += static_cast<char>(i % 3 == 0 ? '\0' : i % 3 == 1 ? '\xff' : 'b');
    texts.push_back(mixed);
  }
  texts.push_back("+");
  texts.push_back("'1/2/3'");
  texts.push_back("''1/2/3''b01");
  return texts;
}

void ExpectReads(const CCompactString& compact, const std::string& text) {
  EXPECT_EQ(compact.str(), text);
  EXPECT_EQ(compact.size(), text.size());
  EXPECT_EQ(compact.empty(), text.empty());
  EXPECT_TRUE(compact == text);
  EXPECT_TRUE(text == compact);
  EXPECT_FALSE(compact != text);
  for (std::size_t i = 0; i < text.size(); ++i) EXPECT_EQ(compact[i], text[i]);
}

}  // namespace

// Every way a text comes into a compact string (made, copied, moved and
// assigned from a string, an rvalue, a C text and another compact string,
// over each earlier length) reads back the text, whichever of the two
// forms the old and the new one take.
TEST(CompactString, EveryAssignmentReadsBackItsText) {
  const std::vector<std::string> texts = Texts();
  for (const std::string& before : texts) {
    for (const std::string& after : texts) {
      SCOPED_TRACE("from " + std::to_string(before.size()) + " to " + std::to_string(after.size()));
      CCompactString made(before);
      ExpectReads(made, before);
      CCompactString assigned(before);
      assigned = after;
      ExpectReads(assigned, after);
      CCompactString moved(before);
      moved = std::string(after);
      ExpectReads(moved, after);
      CCompactString fromOther(before);
      const CCompactString other(after);
      fromOther = other;
      ExpectReads(fromOther, after);
      ExpectReads(other, after);
      CCompactString taken(before);
      CCompactString source(after);
      taken = std::move(source);
      ExpectReads(taken, after);
      EXPECT_TRUE(source.empty());  // NOLINT: a moved-from string is empty
      CCompactString copied(taken);
      ExpectReads(copied, after);
      CCompactString built(std::move(copied));
      ExpectReads(built, after);
      if (after.find('\0') == std::string::npos) {
        CCompactString fromC(before);
        fromC = after.c_str();
        ExpectReads(fromC, after);
      }
    }
  }
}

// A string assigned to itself, or a part of its own characters, keeps
// them.
TEST(CompactString, AssignmentFromItsOwnCharacters) {
  for (const std::string& text : Texts()) {
    CCompactString compact(text);
    const CCompactString& same = compact;
    compact = same;
    ExpectReads(compact, text);
    for (std::size_t from = 0; from <= text.size(); ++from) {
      CCompactString part(text);
      part = std::string(part.view().substr(from));
      ExpectReads(part, text.substr(from));
      CCompactString view(text);
      view = CCompactString(view.view().substr(from));
      ExpectReads(view, text.substr(from));
    }
  }
}

// Comparisons, order and concatenation agree with std::string's, so
// tables sorted by name and keys built from names keep their order and
// their bytes.
TEST(CompactString, ComparesOrdersAndJoinsAsStdString) {
  const std::vector<std::string> texts = Texts();
  for (const std::string& a : texts) {
    for (const std::string& b : texts) {
      const CCompactString ca(a);
      const CCompactString cb(b);
      EXPECT_EQ(ca == cb, a == b);
      EXPECT_EQ(ca != cb, a != b);
      EXPECT_EQ(ca < cb, a < b);
      EXPECT_EQ(a + cb, a + b);
      EXPECT_EQ(ca + b, a + b);
    }
    const CCompactString compact(a);
    EXPECT_EQ("input(" + compact + ")", "input(" + a + ")");
    std::ostringstream out;
    out << compact;
    EXPECT_EQ(out.str(), a);
    for (std::size_t from = 0; from <= a.size(); ++from) EXPECT_EQ(compact.substr(from, 3), a.substr(from, 3));
  }
}

// Random assignments between a few strings follow a model of
// std::strings.
TEST(CompactString, RandomAssignmentsFollowStdString) {
  std::mt19937 random(64);
  std::vector<CCompactString> compact(8);
  std::vector<std::string> model(8);
  for (int step = 0; step < 50000; ++step) {
    const std::size_t i = random() % compact.size();
    const std::size_t j = random() % compact.size();
    switch (random() % 4) {
      case 0: {
        std::string text(random() % 24, 'x');
        for (char& c : text) c = static_cast<char>(random());
        compact[i] = text;
        model[i] = text;
        break;
      }
      case 1:
        compact[i] = compact[j];
        model[i] = model[j];
        break;
      case 2:
        if (i == j) break;
        compact[i] = std::move(compact[j]);
        model[i] = model[j];
        model[j].clear();
        break;
      default: {
        const std::size_t from = random() % (model[j].size() + 1);
        compact[i] = std::string(compact[j].view().substr(from));
        model[i] = model[j].substr(from);
        break;
      }
    }
    ASSERT_EQ(compact[i].str(), model[i]) << "step " << step;
    ASSERT_EQ(compact[j].str(), model[j]) << "step " << step;
  }
}
