#include "driver/section_map.h"

#include <iostream>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/settings.h"

SectionMap gSectionMap;
std::map<std::string, int32_t> gSectionStartLines;

namespace {

bool BeginsWithBracket(const std::string& line) { return !line.empty() && line[0] == '['; }

// The first line at or after `from` that begins with "[", else the end.
std::size_t NextBracketLine(const std::vector<std::string>& lines, std::size_t from) {
  while (from < lines.size() && !BeginsWithBracket(lines[from])) ++from;
  return from;
}

void PrintSectionTrace(const std::vector<std::string>& lines) {
  for (const auto& [name, range] : gSectionMap) {
    std::cout << "Section: " << name << "\n Start: >";
    // A header on the last line leaves the section without a first line.
    if (range.first < lines.size()) std::cout << lines[range.first];
    std::cout << "< Stop: >";
    if (range.end < lines.size())
      std::cout << lines[range.end] << "<" << "\n";
    else
      std::cout << " End of File<";
  }
}

}  // namespace

const std::string& SectionName(ESection section) {
  return gSectionNames->at(static_cast<std::size_t>(section));
}

const SSectionRange* FindSection(ESection section) {
  auto it = gSectionMap.find(SectionName(section));
  return it == gSectionMap.end() ? nullptr : &it->second;
}

bool IsSectionHeader(const std::string& line, const std::string& name) {
  return line.size() >= name.size() + 2 && line[0] == '[' && line.compare(1, name.size(), name) == 0 &&
         line[name.size() + 1] == ']';
}

int SplitSections(std::vector<std::string>& lines) {
  for (int s = 0; s < kSectionCount; ++s) {
    const std::string& name = SectionName(static_cast<ESection>(s));
    std::size_t h = 0;
    while (h < lines.size()) {
      if (!IsSectionHeader(lines[h], name)) {
        ++h;
        continue;
      }
      std::size_t end = NextBracketLine(lines, h + 1);
      if (gSectionMap.count(name)) {
        ApplicationError(94, gCatalog.TranslateSyntax("Sektion [") + name + "] wurde mehrfach definiert.");
      }
      gSectionMap[name] = SSectionRange{&lines, h + 1, end};
      gSectionStartLines[name] = static_cast<int32_t>(h + 1);
      // The line that ended the section may itself be a second header of it.
      h = end;
    }
  }
  // The level is compared without sign: a negative level is above 3 too.
  if (static_cast<uint32_t>(gSettings.verbose) > 3) PrintSectionTrace(lines);
  return 1;
}

int InsertExpandedMacros(std::vector<std::string>& lines, const std::vector<std::string>& expanded,
                         std::vector<SLineOrigin>& origins) {
  if (expanded.empty() || lines.empty()) return 0;
  const std::string& program = SectionName(kSectionKelbox);
  std::size_t header = 0;
  while (header < lines.size() && !IsSectionHeader(lines[header], program)) ++header;
  if (header == lines.size()) return 0;
  if (header + 1 == lines.size()) {
    ApplicationError(85, gCatalog.TranslateSyntax("Nach der Sektion [") + program +
                             gCatalog.TranslateSyntax("] muss ein 'Return'-Zeichen eingef\xFC" "gt werden."));
  }
  // Before the next bracketed line; without one, before the last line.
  std::size_t p = NextBracketLine(lines, header + 1);
  if (p == lines.size()) p = lines.size() - 1;

  // The file name of the last origin is read before the lists change.
  const CFileName file = origins.empty() ? CFileName() : origins.back().file;
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(p), expanded.begin(), expanded.end());

  std::vector<SLineOrigin> inserted(expanded.size());
  for (std::size_t j = 0; j < inserted.size(); ++j) {
    inserted[j].line = -1 - static_cast<int32_t>(j);
    inserted[j].file = file;
  }
  // A short origin list takes the new entries at its end rather than past it.
  std::size_t at = p < origins.size() ? p : origins.size();
  origins.insert(origins.begin() + static_cast<std::ptrdiff_t>(at), inserted.begin(), inserted.end());

  gSectionMap.clear();
  SplitSections(lines);
  return 1;
}
