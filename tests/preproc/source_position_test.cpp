#include "preproc/source_position.h"

#include <gtest/gtest.h>

namespace {

SLineOrigin Origin(int32_t line, int32_t index, int32_t count) {
  SLineOrigin origin;
  origin.line = line;
  origin.file = "k.txt";
  origin.lengthIndex = index;
  origin.lengthCount = count;
  return origin;
}

}  // namespace

TEST(SourcePosition, LocatesThePhysicalLineOfAPosition) {
  // A statement on the file's lines 10 and 11 (stored line 9), 20 and 30
  // characters long, behind an unrelated entry.
  const PhysicalLineLengths lengths = {7, 20, 30};
  const SLineOrigin origin = Origin(9, 1, 2);
  struct Case {
    uint64_t position;
    EPositionRule rule;
    bool continued;
    int32_t line;
    uint64_t column;
  } cases[] = {
      {25, EPositionRule::kPastLineEnd, true, 11, 5},
      {20, EPositionRule::kPastLineEnd, false, 10, 20},
      {0, EPositionRule::kPastLineEnd, false, 10, 0},
      {50, EPositionRule::kPastLineEnd, true, 11, 30},
      {20, EPositionRule::kAtOrPastLineEnd, true, 11, 0},
      {19, EPositionRule::kAtOrPastLineEnd, false, 10, 19},
      // The walk would leave the statement's lines: no continuation.
      {51, EPositionRule::kPastLineEnd, false, 10, 51},
      {50, EPositionRule::kAtOrPastLineEnd, false, 10, 50},
  };
  for (const Case& c : cases) {
    SStatementSpot spot = LocateStatementPosition(lengths, origin, c.position, c.rule);
    EXPECT_EQ(spot.continued, c.continued) << c.position;
    EXPECT_EQ(spot.lineNumber, c.line) << c.position;
    EXPECT_EQ(spot.column, c.column) << c.position;
  }
}

TEST(SourcePosition, NeverReadsOutsideTheList) {
  const PhysicalLineLengths lengths = {5, 5};
  const SLineOrigin origins[] = {
      Origin(3, -1, 0),  // not read by the preprocessor
      Origin(3, 2, 1),   // index past the end
      Origin(3, 1, 2),   // count past the end
      Origin(-3, 0, 2),  // a line of the macro expansion
      Origin(3, 0, 0),
  };
  for (const SLineOrigin& origin : origins) {
    SStatementSpot spot = LocateStatementPosition(lengths, origin, 8, EPositionRule::kPastLineEnd);
    EXPECT_FALSE(spot.continued) << origin.lengthIndex << " " << origin.lengthCount;
    EXPECT_EQ(spot.column, 8u);
    EXPECT_EQ(spot.lineNumber, origin.line + 1);
  }
}
