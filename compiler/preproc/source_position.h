// Source positions of preprocessed lines and the lengths of the physical
// lines they were read from.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// A file name that every line read from the file shares: a copy costs no
// copy of the name, so a long name costs once per file, not once per line.
class CFileName {
 public:
  CFileName() = default;
  CFileName(std::string name) : name_(std::make_shared<const std::string>(std::move(name))) {}  // NOLINT: a name
  CFileName(const char* name) : CFileName(std::string(name)) {}                                  // NOLINT: a name
  const std::string& str() const { return name_ ? *name_ : Empty(); }
  operator const std::string&() const { return str(); }  // NOLINT: read as the name
  friend bool operator==(const CFileName& a, const std::string& b) { return a.str() == b; }
  friend std::ostream& operator<<(std::ostream& out, const CFileName& name) { return out << name.str(); }

 private:
  static const std::string& Empty() {
    static const std::string empty;
    return empty;
  }
  std::shared_ptr<const std::string> name_;
};

// Where one preprocessed line came from.
struct SLineOrigin {
  // 0 or more: index of the statement's first physical line in `file`.
  // Negative: -(j+1) for line j of the [Macros] expansion.
  int32_t line = 0;
  // The file name as handed to PreprocessFile, without the working directory.
  CFileName file;
  // The statement's own entries in PhysicalLineLengths: `lengthCount`
  // entries from `lengthIndex` on (-1 and 0 where the line was not read by
  // the preprocessor).
  int32_t lengthIndex = -1;
  int32_t lengthCount = 0;
  // Offsets (from `lengthIndex`) of own entries whose line put no text into
  // the statement: directive and dropped lines inside a joined statement.
  // The position walk counts them as lines of no length.
  std::vector<int32_t> textlessEntries = {};
};

// One entry per physical line read, in reading order; the entries of a file
// included inside a joined statement follow that statement's own entries.
using PhysicalLineLengths = std::vector<uint32_t>;

// How a position is walked over the physical lines of a statement.
enum class EPositionRule {
  kPastLineEnd,    // move to the next line while the position exceeds the line's length
  kAtOrPastLineEnd // move on while the position is at least the line's length
};

// The physical line of a statement in which a position (characters from
// the statement's start) lies.
struct SStatementSpot {
  bool continued = false;  // beyond the statement's first physical line
  int32_t lineNumber = 0;  // that line in the origin's file, counted from 1
  uint64_t column = 0;     // the position within that line
};

// Walks the statement's own length entries, never outside them or outside
// `lengths`; a textless entry has no length there. When the walk would leave them (or the origin has none, as for
// lines of the macro expansion) the spot is the first line, `continued`
// false and the column the whole position, so no continuation is reported.
SStatementSpot LocateStatementPosition(const PhysicalLineLengths& lengths, const SLineOrigin& origin,
                                       uint64_t position, EPositionRule rule);
