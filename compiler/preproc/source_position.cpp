#include "preproc/source_position.h"

#include <algorithm>

SStatementSpot LocateStatementPosition(const PhysicalLineLengths& lengths, const SLineOrigin& origin,
                                       uint64_t position, EPositionRule rule) {
  SStatementSpot first;
  first.lineNumber = origin.line + 1;
  first.column = position;
  if (origin.line < 0 || origin.lengthIndex < 0 || origin.lengthCount <= 0) return first;
  size_t begin = static_cast<size_t>(origin.lengthIndex);
  size_t end = begin + static_cast<size_t>(origin.lengthCount);
  if (end > lengths.size()) return first;

  auto movesOn = [rule](uint64_t pos, uint64_t length) {
    return rule == EPositionRule::kPastLineEnd ? pos > length : pos >= length;
  };
  auto lengthAt = [&](size_t k) -> uint64_t {
    const auto& textless = origin.textlessEntries;
    const bool noText =
        std::find(textless.begin(), textless.end(), static_cast<int32_t>(k - begin)) != textless.end();
    return noText ? 0 : lengths[k];
  };
  size_t k = begin;
  uint64_t pos = position;
  while (movesOn(pos, lengthAt(k))) {
    pos -= lengthAt(k);
    if (++k == end) return first;
  }
  SStatementSpot spot;
  spot.continued = k > begin;
  spot.lineNumber = origin.line + 1 + static_cast<int32_t>(k - begin);
  spot.column = pos;
  return spot;
}
