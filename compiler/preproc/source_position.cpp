#include "preproc/source_position.h"

#include <algorithm>
#include <vector>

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
  // The entries of lines without text, in order, read along with the walk
  // over the lines: a search of all of them at every line made a statement
  // joined over many left-out lines cost their square.
  std::vector<int32_t> sortedCopy;
  const std::vector<int32_t>* textless = &origin.textlessEntries;
  if (!std::is_sorted(textless->begin(), textless->end())) {
    sortedCopy = *textless;
    std::sort(sortedCopy.begin(), sortedCopy.end());
    textless = &sortedCopy;
  }
  auto nextTextless = textless->begin();
  auto lengthAt = [&](size_t k) -> uint64_t {
    const int32_t entry = static_cast<int32_t>(k - begin);
    while (nextTextless != textless->end() && *nextTextless < entry) ++nextTextless;
    const bool noText = nextTextless != textless->end() && *nextTextless == entry;
    return noText ? 0 : lengths[k];
  };
  size_t k = begin;
  uint64_t pos = position;
  for (uint64_t length = lengthAt(k); movesOn(pos, length); length = lengthAt(k)) {
    pos -= length;
    if (++k == end) return first;
  }
  SStatementSpot spot;
  spot.continued = k > begin;
  spot.lineNumber = origin.line + 1 + static_cast<int32_t>(k - begin);
  spot.column = pos;
  return spot;
}
