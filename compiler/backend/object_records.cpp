#include "backend/object_records.h"

#include <algorithm>
#include <boost/lexical_cast.hpp>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <string_view>

#include "backend/number_text.h"
#include "backend/object_numbers.h"
#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/pointer_set.h"
#include "core/settings.h"
#include "language/data_types.h"
#include "language/language_tables.h"
#include "parser/objects/imported_addresses.h"

namespace {

// The number of an object that a record names; internal error 102 without one.
unsigned NumberOf(const SProgramObject* o) {
  if (gObjectNumberMap.count(o) == 0) InternalError(102);
  return o->number;
}

bool IsDigitOrPoint(char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; }

// A type suffix at the end of a value: a type letter and two digits ("u08").
bool EndsWithTypeSuffix(const std::string& v) {
  if (v.size() < 3) return false;
  int letter = std::tolower(static_cast<unsigned char>(v[v.size() - 3]));
  return letter != 0 && std::strchr("bustfcdy", letter) != nullptr &&
         std::isdigit(static_cast<unsigned char>(v[v.size() - 2])) &&
         std::isdigit(static_cast<unsigned char>(v[v.size() - 1]));
}

// A float value in general notation with 20 significant digits, read as an
// 80-bit long double (a text that is no number raises the library's
// conversion exception, which main reports).
std::string FloatValueText(const std::string& number) {
  long double value = boost::lexical_cast<long double>(number);
  std::ostringstream out;
  out.precision(20);
  out << value;
  return out.str();
}

// The "DEF:" value of an object, false when it has none.
bool DefinitionValue(const SProgramObject& o, std::string& def) {
  const std::string v = o.value.str();
  size_t n = v.size();
  if (n == 0) return false;
  if (o.dataType == kTypeString) {
    // A string constant's name holds its text between "$" marks; a 14-byte
    // one ends with "$c14".
    size_t cut = o.bitLength == NEibHelfer::kBitLen14Byte ? 5 : 2;
    if (o.name.size() < 2 || o.name.size() < cut) InternalError(129);
    def = o.name.substr(1, o.name.size() - cut);
    return true;
  }
  if (n <= 3) {
    def = v;
    return true;
  }
  if (IsDigitOrPoint(v[n - 3]) || !EndsWithTypeSuffix(v)) {
    // No type suffix: only a constant writes its value.
    if (o.kind != kKindConstant) return false;
    def = v;
    return true;
  }
  def = v.substr(0, n - 3);
  if (o.dataType == kTypeFloat) def = FloatValueText(def);
  return true;
}

// Appends one record: the line end, the tag and the value.
void AppendRecord(std::string& r, const char* tag, const std::string& value) {
  r += gLineEnd;
  r += tag;
  r += value;
}

std::string ProgramRecords(const SProgramObject& o) {
  std::string r;
  // Room for the records of a usual object, grown only by long names.
  r.reserve(160 + 11 * (o.dependents.size() + o.inputs.size()));
  const int k = o.kind;
  if (gSettings.developerMode || k == 0 || k == kKindGroupAddress || k == kKindInput ||
      k == kKindConstant || k == kKindVariable) {
    AppendRecord(r, "NAM:", o.SpelledName());
  } else if (o.text.size() > 32) {
    AppendRecord(r, "NAM:", o.text.Prefix(30) + "..");
  }
  AppendRecord(r, "TYP:0x", Hex4(static_cast<unsigned>(k)));
  if (o.gate != nullptr) AppendRecord(r, "GTE:0x", Hex4(NumberOf(o.gate)));
  if (k < 1 || k >= 0xFFFF) InternalError(117);

  unsigned address = o.GroupAddress();
  // Every dependent needs a number; those that are also in the branch list
  // are not written.
  std::string dependents;
  dependents.reserve(11 * o.dependents.size());
  // A condition that many ifs test has as many branches as dependents:
  // those are looked up in a set.
  const std::vector<SProgramObject*>& branches = o.Branches();
  CPointerSet<SProgramObject> branchSet;
  const bool branchSetUsed = branches.size() > 16;
  if (branchSetUsed) {
    for (const SProgramObject* b : branches) branchSet.Insert(b);
  }
  for (const SProgramObject* d : o.dependents) {
    unsigned number = NumberOf(d);
    if (branchSetUsed ? branchSet.Contains(d) : std::find(branches.begin(), branches.end(), d) != branches.end()) {
      continue;
    }
    AppendRecord(dependents, "DEP:0x", Hex4(number));
  }

  if (address <= 0xFFFF) {
    AppendRecord(r, "LEN:0x0005", "");
    AppendRecord(r, "CAL:0x0002", dependents);
    AppendRecord(r, "DEF:", Dec5(address));
    if (o.initialRead) AppendRecord(r, "IRD:1", "");
    return r;
  }

  if (gSettings.developerMode && !o.text.empty()) AppendRecord(r, "AUS:", o.text.str());

  int type = o.dataType;
  if (o.bitLength == NEibHelfer::kBitLenNoValue) {
    AppendRecord(r, "LEN:0x0004", "");
    AppendRecord(r, "CAL:0x0002", "");
  } else {
    if (type == 0) type = DefaultDataTypeForBitLen(o.bitLength);
    AppendRecord(r, "LEN:0x", Hex4(static_cast<unsigned>(o.bitLength)));
    AppendRecord(r, "CAL:0x", Hex4(static_cast<unsigned>(type)));
  }
  r += dependents;

  for (const SProgramObject* in : o.inputs) {
    unsigned number = NumberOf(in);
    if (in->bitLength == NEibHelfer::kBitLenNoValue && k != kKindMessageOut) {
      ApplicationError(
          28, gCatalog.TranslateTypes("Funktion oder Ausdruck hat keinen R\xFC" "ckgabewert") +
                  ": " + o.text.str() + " <=" + in->SpelledName());
    }
    AppendRecord(r, "INP:0x", Hex4(number));
  }

  std::string def;
  if (DefinitionValue(o, def)) AppendRecord(r, "DEF:", def);

  if (k != kKindInput && k != kKindMessageOut && k != kKindGroupAddress &&
      (o.name.empty() || o.name[0] != '$')) {
    for (const SProgramObject* in : o.inputs) {
      if (in->dataType == 0 && in->kind != kKindGroupAddress) {
        ApplicationError(30, gCatalog.TranslateTypes("Datentyp der Adresse konnte nicht "
                                                     "vollst\xE4ndig importiert werden. Bitte "
                                                     "erg\xE4nzen.") +
                                 "\n  in " + o.text.str());
      }
    }
  }
  return r;
}

std::string DebugRow(const SProgramObject& o, unsigned number) {
  std::string name;
  if (o.kind == kKindVariable) {
    if ((!o.name.empty() && o.name[0] == '$') || o.name == "comobject") return "";
    name = o.name.str();
  } else if (o.kind == kKindInput) {
    if (o.inputs.empty() || o.inputs.front() == nullptr) return "";
    name = o.inputs.front()->name.str();
  } else {
    return "";
  }
  return name + "\t0x" + Hex4(number) + "\n";
}

std::string EventLogRow(const SProgramObject& o, unsigned number) {
  if (o.text.empty()) return "";
  std::string row = Hex4(number) + "\t";
  o.text.AppendTo(row);
  return row + "\n";
}

std::string AssignmentEntry(const SProgramObject& o) {
  if (o.kind != kKindInput || o.inputs.empty() || o.inputs.front() == nullptr) return "";
  const SProgramObject& p = *o.inputs.front();
  return std::to_string(p.GroupAddress()) + " { {" + p.name + "} \t0x" + Hex4(static_cast<unsigned>(o.bitLength)) +
         " \t0x" + Hex4(static_cast<unsigned>(o.dataType)) + " } ";
}

}  // namespace

unsigned SProgramObject::GroupAddress() const {
  if (kind != kKindGroupAddress) return 0x10000;
  std::string text;
  auto it = Attributes().find("Adresse");
  if (it != Attributes().end()) {
    text = it->second;
  } else if (!name.empty() && name[0] == '\'') {
    // A typed literal such as ''1/2/3''b01: the address stands between the
    // runs of apostrophes.
    const std::string_view spelled = name.view();
    const size_t first = spelled.find_first_not_of('\'');
    if (first != std::string_view::npos) text = std::string(spelled.substr(first, spelled.find('\'', first) - first));
    if (text.empty()) InternalError(114);
  } else {
    if (name.size() > 2) text = name.substr(1, name.size() - 2);
    if (text.empty()) InternalError(114);
  }

  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= text.size()) {
    size_t slash = text.find('/', start);
    if (slash == std::string::npos) slash = text.size();
    if (slash > start) pieces.push_back(text.substr(start, slash - start));
    start = slash + 1;
  }
  // Main group 0..31, middle group 0..7, sub group 0..255: a part beyond its
  // field, or one that does not begin with a number (read as 0), would
  // silently name another address.
  const long limits[3] = {31, 7, 255};
  long parts[3] = {0, 0, 0};
  bool valid = pieces.size() >= 3;
  for (size_t i = 0; valid && i < 3; ++i) {
    const char* begin = pieces[i].c_str();
    char* end = nullptr;
    parts[i] = std::strtol(begin, &end, 10);
    valid = end != begin && parts[i] >= 0 && parts[i] <= limits[i];
  }
  if (!valid) {
    std::cout << gCatalog.TranslateSyntax("EIB-Adresse fehlerhaft importiert oder falsche ETS3 "
                                          "Version")
              << ":>" << name << "<\nID:" << 9;
    ExitWithError(9);
  }
  return static_cast<unsigned>((parts[0] << 11) + (parts[1] << 8) + parts[2]);
}

std::string FormatAddressTableRow(SProgramObject& object) {
  const unsigned address = object.GroupAddress();
  // The input() object compiled for the address carries the converted type.
  const SProgramObject* typed = &object;
  auto it = gVariableTable->find("input(" + object.name + ")");
  if (it != gVariableTable->end() && it->second != nullptr) typed = it->second;

  const std::vector<std::string>& columns = *gEtsColumnNames;
  std::string row = object.name.str();
  row += "\t" + BitLenText(typed->bitLength);
  row += "\t" + DataTypeName(typed->dataType, object.bitLength);
  std::map<std::string, std::string>& attributes = object.Extras().attributes;
  for (EEtsColumn column : {kEtsMainGroup, kEtsMiddleGroup, kEtsName}) row += "\t" + attributes[columns[column]];
  row += "\t";
  row += "\t" + std::to_string(address >> 11);
  row += "\t" + std::to_string((address >> 8) & 7);
  row += "\t" + std::to_string(address & 0xFF);
  return row;
}

std::string FormatProgramObject(SProgramObject* object, EObjectFormat mode, unsigned number) {
  if (object == nullptr) return "";
  switch (mode) {
    case kFormatAddressRow:
      return FormatAddressTableRow(*object);
    case kFormatProgramRecords:
      return ProgramRecords(*object);
    case kFormatDebugRow:
      return DebugRow(*object, number);
    case kFormatEventLogRow:
      return EventLogRow(*object, number);
    case kFormatAssignmentEntry:
      return AssignmentEntry(*object);
    default:
      return "";
  }
}
