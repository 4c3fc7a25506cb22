#include "backend/address_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>

#include "backend/object_records.h"
#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/output_file.h"
#include "core/settings.h"
#include "language/language_tables.h"

namespace {

// An attribute read for sorting; a missing one counts as empty.
const std::string& AttributeOf(const SProgramObject* o, EEtsColumn column) {
  static const std::string kEmpty;
  const std::map<std::string, std::string>& attributes = o->Attributes();
  auto it = attributes.find(gEtsColumnNames->at(column));
  return it == attributes.end() ? kEmpty : it->second;
}

// A row with its key in one column: a text (the name columns) or a number.
struct SKeyedRow {
  std::string text;
  int64_t number = 0;
  SProgramObject* row = nullptr;
};

// The key of columns 1 to 8; the ninth column has none.
constexpr int kSortableColumns = 8;

void ReadKey(int column, SKeyedRow& keyed) {
  const SProgramObject* o = keyed.row;
  switch (column) {
    case 1: keyed.text.assign(o->name.view()); break;
    case 2: keyed.number = o->bitLength; break;
    case 3: keyed.number = o->dataType; break;
    case 4: keyed.text = AttributeOf(o, kEtsMainGroup); break;
    case 5: keyed.text = AttributeOf(o, kEtsMiddleGroup); break;
    case 6: keyed.text = AttributeOf(o, kEtsName); break;
    case 7: keyed.number = o->GroupAddress() >> 11; break;
    default: keyed.number = (o->GroupAddress() >> 8) & 7; break;
  }
}

bool KeyLess(const SKeyedRow& a, const SKeyedRow& b) {
  return a.number != b.number ? a.number < b.number : a.text < b.text;
}

// The sorts that decide the order: a stable sort by a column makes the rows
// equal in it keep their order from before, and an earlier sort by the same
// column ordered only among rows that differ in it. So of the values given
// for one column (in either direction) only the last one counts, and the
// passes are at most one per column, however long the list given. Columns 7
// and 8 read each row's address, and the first malformed one in the order
// of that moment ends the run naming it: the values up to the first of them
// are sorted by first, as they were given, so that it is the same row.
std::vector<int32_t> DecidingSorts() {
  std::vector<int32_t> sorts;
  auto take = [&](int32_t column) {
    const int32_t key = std::abs(column);
    if (column == 0 || key == gSettings.addressTableColumns) return false;
    if (key > kSortableColumns) InternalError(kExitInternalSortColumn);
    sorts.erase(std::remove_if(sorts.begin(), sorts.end(), [&](int32_t s) { return std::abs(s) == key; }),
                sorts.end());
    sorts.push_back(column);
    return true;
  };
  const std::vector<int32_t>& given = gSettings.addressTableSort;
  std::vector<int32_t> first;
  for (int32_t column : given) {
    if (take(column) && std::abs(column) >= 7) {
      first.swap(sorts);
      break;
    }
  }
  sorts.clear();
  for (int32_t column : given) take(column);
  // Sorting by columns that the last passes sort by again leaves their
  // result as it is.
  first.insert(first.end(), sorts.begin(), sorts.end());
  return first;
}

// Each deciding column is one stable sort of the whole list, the last
// deciding most. The keys are read once a pass, not at every comparison: the
// name columns are looked up in each object's attribute map, and the
// comparisons of a large table would chase those maps all over memory.
void SortRows(std::vector<SProgramObject*>& rows) {
  std::vector<SKeyedRow> keyed;
  for (int32_t column : DecidingSorts()) {
    const int32_t key = std::abs(column);
    keyed.assign(rows.size(), SKeyedRow());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      keyed[i].row = rows[i];
      ReadKey(key, keyed[i]);
    }
    if (column > 0) {
      std::stable_sort(keyed.begin(), keyed.end(), KeyLess);
    } else {
      std::stable_sort(keyed.begin(), keyed.end(),
                       [](const SKeyedRow& a, const SKeyedRow& b) { return KeyLess(b, a); });
    }
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = keyed[i].row;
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
