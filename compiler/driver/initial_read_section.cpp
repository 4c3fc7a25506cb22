#include "driver/initial_read_section.h"

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "driver/section_line_forms.h"
#include "driver/section_map.h"

namespace {

[[noreturn]] void UnknownAddress(const std::string& what) {
  ApplicationError(kExitInitGaUnknownAddress,
                   gCatalog.TranslateDriver("\n  Sektion [InitGA] enth\xE4lt unbekannte Eib-Adresse") + ": >" +
                       what + "<");
}

bool IsLetterOrDigit(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// The address text an entry begins with: a double-quoted name after any
// spaces and tabs, or, from the first column, a single-quoted text followed
// by a run of letters and digits. False when the line begins with neither.
bool TakeAddressText(const std::string& line, std::string& address) {
  if (!line.empty() && line[0] == '\'') {
    const std::size_t close = line.find('\'', 1);
    if (close == std::string::npos) return false;
    std::size_t end = close + 1;
    while (end < line.size() && IsLetterOrDigit(line[end])) ++end;
    address = line.substr(0, end);
    return true;
  }
  const std::size_t open = line.find_first_not_of(" \t");
  if (open == std::string::npos || line[open] != '"') return false;
  const std::size_t close = line.find('"', open + 1);
  if (close == std::string::npos) return false;
  address = line.substr(open, close - open + 1);
  return true;
}

}  // namespace

void ReadSectionInitGa(ProgramObjectVector& objects) {
  const SSectionRange* range = FindSection(kSectionInitGa);
  if (range == nullptr) return;

  // Address text -> still unfound; byte-wise order decides which unknown
  // address is reported.
  std::map<std::string, bool> pending;
  for (std::size_t i = 0; i < range->size(); ++i) {
    const std::string& line = (*range)[i];
    if (IsFillerLine(line)) continue;
    std::string address;
    if (!TakeAddressText(line, address)) UnknownAddress(line);
    pending[address] = true;
  }

  // The first group address of each name in the list, found in one pass:
  // each entry marks that one.
  std::unordered_map<std::string_view, SProgramObject*> firstByName;
  for (SProgramObject* object : objects) {
    if (object != nullptr && object->kind == kKindGroupAddress) firstByName.emplace(object->name.view(), object);
  }
  for (auto& entry : pending) {
    const auto hit = firstByName.find(entry.first);
    if (hit != firstByName.end() && hit->second->MarkInitialRead(entry.first)) entry.second = false;
  }
  for (const auto& entry : pending) {
    if (entry.second) UnknownAddress(entry.first);
  }
}
