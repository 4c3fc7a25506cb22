#include "driver/ets_export_import.h"

#include <map>
#include <algorithm>
#include <boost/tokenizer.hpp>
#include <iostream>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "driver/section_line_forms.h"
#include "language/esf_type_column.h"
#include "language/language_tables.h"
#include "language/predefined_constants.h"
#include "parser/objects/imported_addresses.h"

namespace {

using Tokenizer = boost::tokenizer<boost::char_separator<char>>;

// Cuts one export line into its fields. The first tab field is split at its
// full stops into main group, middle group and address; the tab fields after
// it (name, type, priority, ...) follow. Double quotes become "^" in the
// address and in the later fields, the ones that make up the address's name
// (a quote there would end the name's literal in its import statement).
// Empty tokens are dropped, so irregular lines shift their fields forward.
std::vector<std::string> CutIntoFields(const std::string& line) {
  std::string copy = line;
  copy.erase(std::remove(copy.begin(), copy.end(), '\r'), copy.end());

  std::vector<std::string> fields;
  const boost::char_separator<char> tabsAndStops("\t.");
  for (std::string token : Tokenizer(copy, tabsAndStops)) {
    if (fields.size() == 3) break;
    if (fields.size() == static_cast<std::size_t>(kEtsAddress)) {
      std::replace(token.begin(), token.end(), '"', '^');
    }
    fields.push_back(token);
  }

  std::size_t counter = fields.size();
  const boost::char_separator<char> tabs("\t");
  for (std::string token : Tokenizer(copy, tabs)) {
    // The tab field met at the fourth position is the one already taken apart.
    if (counter != 3) {
      std::replace(token.begin(), token.end(), '"', '^');
      fields.push_back(token);
    }
    ++counter;
  }
  return fields;
}

}  // namespace

void ImportEtsAddress(SProgramObject& object, const std::vector<std::string>& fields) {
  object.kind = kKindGroupAddress;
  const std::vector<std::string>& columns = *gEtsColumnNames;
  if (fields.size() < columns.size()) InternalError(kExitInternalEtsLineTooShort);
  std::map<std::string, std::string>& attributes = object.Extras().attributes;
  for (std::size_t i = 0; i < columns.size(); ++i) attributes[columns[i]] = fields[i];

  const std::string& name = fields[kEtsName];
  const std::string spelled = "\"" + name + "-" + fields[kEtsAddress] + "\"";
  object.name = spelled;
  object.text = fields[kEtsMainGroup] + "." + fields[kEtsMiddleGroup] + "." + name;

  if (gImportedAddresses.count(spelled) != 0) {
    std::cout << gCatalog.TranslateSyntax("Doppelte Eib-Variablendefinition von") << " >" << object.name << "<"
              << std::endl
              << "ID:" << kExitDuplicateImportedAddress;
    ExitWithError(kExitDuplicateImportedAddress);
  }
  gImportedAddresses[spelled] = &object;

  const std::string& type = fields[kEtsType];
  object.bitLength = BitLenFromSizeText(type);
  object.dataType = DataTypeFromEisText(type);
  if (object.dataType != 0) object.dataTypeSet = true;
  if (object.bitLength == 0) {
    std::cout << std::endl
              << " " << gCatalog.TranslateTypes("Warnung: Import einer Adresse nicht m\xF6glich") << " :>"
              << object.name << "<" << std::endl;
  }
  object.bitLengthSet = true;
}

// A line that begins with "//" is a comment, as in the sections: the
// preprocessor makes its directives and the lines a conditional leaves out
// such lines, which would otherwise still be imported by their tab fields.
void ImportEsfExport(const std::vector<std::string>& lines, ProgramObjectVector& objects, AddressTableRows& rows) {
  for (const std::string& line : lines) {
    if (IsLineCommentLine(line)) continue;
    const std::vector<std::string> fields = CutIntoFields(line);
    if (fields.size() <= 3) continue;
    SProgramObject* object = new SProgramObject();
    objects.push_back(object);
    ImportEtsAddress(*object, fields);
    rows.push_back(object);
    AddInternalAssignment(object->name.str(), object->bitLength);
  }
}
