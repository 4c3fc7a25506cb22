// The configuration text split into its named sections: per section name the
// range of its lines (header excluded) in main's configuration-line list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "language/language_tables.h"
#include "preproc/source_position.h"

// The lines [first, end) of one section, as positions in the list the split
// ran on. Positions become stale when that list changes.
struct SSectionRange {
  const std::vector<std::string>* lines = nullptr;
  std::size_t first = 0;
  std::size_t end = 0;

  std::size_t size() const { return end - first; }
  const std::string& operator[](std::size_t i) const { return (*lines)[first + i]; }
};

using SectionMap = std::map<std::string, SSectionRange>;

extern SectionMap gSectionMap;
// Index of each section's first line (header index + 1); entries are
// overwritten by later splits and never removed.
extern std::map<std::string, int32_t> gSectionStartLines;

// The name of section `section` without brackets (from gSectionNames).
const std::string& SectionName(ESection section);

// The section's range in gSectionMap, or nullptr when the text has none.
const SSectionRange* FindSection(ESection section);

// True when `line` is the header of section `name`: "[" name "]" from the
// first column, anything after the "]".
bool IsSectionHeader(const std::string& line, const std::string& name);

// Adds every section of `lines` to the maps; a section found twice ends the
// run with application error 94. Returns 1.
int SplitSections(std::vector<std::string>& lines);

// Inserts the [Macros] expansion at the end of the program section, keeps the
// line origins in step and splits again. Returns 1 when inserted, 0 when
// there was nothing to insert or no program section.
int InsertExpandedMacros(std::vector<std::string>& lines, const std::vector<std::string>& expanded,
                         std::vector<SLineOrigin>& origins);
