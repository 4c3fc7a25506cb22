#include "backend/address_table.h"

#include <map>
#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "backend/object_records.h"
#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/output_file.h"
#include "core/settings.h"
#include "language/language_tables.h"

namespace {

using Comparator = bool (*)(const SProgramObject*, const SProgramObject*);

// An attribute read for sorting; a missing one counts as empty.
const std::string& AttributeOf(const SProgramObject* o, EEtsColumn column) {
  static const std::string kEmpty;
  const std::map<std::string, std::string>& attributes = o->Attributes();
  auto it = attributes.find(gEtsColumnNames->at(column));
  return it == attributes.end() ? kEmpty : it->second;
}

bool CompareByObjectName(const SProgramObject* a, const SProgramObject* b) { return a->name < b->name; }
bool CompareByBitLength(const SProgramObject* a, const SProgramObject* b) { return a->bitLength < b->bitLength; }
bool CompareByDataType(const SProgramObject* a, const SProgramObject* b) { return a->dataType < b->dataType; }
bool CompareByMainGroupName(const SProgramObject* a, const SProgramObject* b) {
  return AttributeOf(a, kEtsMainGroup) < AttributeOf(b, kEtsMainGroup);
}
bool CompareByMiddleGroupName(const SProgramObject* a, const SProgramObject* b) {
  return AttributeOf(a, kEtsMiddleGroup) < AttributeOf(b, kEtsMiddleGroup);
}
bool CompareByEtsName(const SProgramObject* a, const SProgramObject* b) {
  return AttributeOf(a, kEtsName) < AttributeOf(b, kEtsName);
}
bool CompareByAddressMain(const SProgramObject* a, const SProgramObject* b) {
  return (a->GroupAddress() >> 11) < (b->GroupAddress() >> 11);
}
bool CompareByAddressMiddle(const SProgramObject* a, const SProgramObject* b) {
  return ((a->GroupAddress() >> 8) & 7) < ((b->GroupAddress() >> 8) & 7);
}

// Sort keys of columns 1 to 8; the ninth column has none.
const Comparator kColumnComparators[] = {
    nullptr,
    CompareByObjectName,
    CompareByBitLength,
    CompareByDataType,
    CompareByMainGroupName,
    CompareByMiddleGroupName,
    CompareByEtsName,
    CompareByAddressMain,
    CompareByAddressMiddle,
};
constexpr int kSortableColumns = 8;

void SortRows(std::vector<SProgramObject*>& rows) {
  for (int32_t column : gSettings.addressTableSort) {
    const int32_t key = std::abs(column);
    if (column == 0 || key == gSettings.addressTableColumns) continue;
    if (key > kSortableColumns) InternalError(kExitInternalSortColumn);
    const Comparator less = kColumnComparators[key];
    if (column > 0) {
      std::stable_sort(rows.begin(), rows.end(), less);
    } else {
      std::stable_sort(rows.begin(), rows.end(),
                       [less](const SProgramObject* a, const SProgramObject* b) { return less(b, a); });
    }
  }
}

}  // namespace

int WriteAddressTable(const AddressTableRows& rows, const std::string& fileName) {
  COutputFile file;
  if (!file.Begin(gSettings.workDir + fileName)) OutputFileFailed(file, fileName);
  std::ostream& out = file.Stream();
  out << "#\n# Eib-ETS3 Adresses imported by " << gSettings.programName << " " << gSettings.versionText << "\n#\n"
      << "# Name \t BitLen \t Datatype \t MainGroup\t MiddleGroup\t Name \tAdress-Main \tAdress-Middle "
         "\tAdress-Under \n";

  std::vector<SProgramObject*> sorted(rows.begin(), rows.end());
  SortRows(sorted);
  for (size_t i = 0; i < sorted.size(); ++i) {
    out << FormatProgramObject(sorted[i], kFormatAddressRow, static_cast<unsigned>(i)) << "\n";
  }

  std::cout << " " << gCatalog.TranslateFile("Datei: ") << "\"" << fileName << "\""
            << gCatalog.TranslateFile(" wurde geschrieben") << std::endl;
  CloseOutputFile(file);
  return 1;
}
