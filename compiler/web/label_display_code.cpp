/*
 * Finishes a button that has no graphics part, and a plink, from their closing label. Both compare
 * the label with the "label" entry of gWebTextLimits and end the run through ApplicationError when
 * it is longer. The plink also rebuilds its start-up call from the row values pushed by its
 * earlier parts.
 */
#include "web/label_display_code.h"

#include <string>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/exit_codes.h"
#include "core/messages.h"
#include "web/web_arguments.h"
#include "web/web_records.h"
#include "web/web_state.h"
#include "web/web_tables.h"

namespace {

// Id, icon and target page of the plink, then its label.
constexpr std::size_t kPLinkRowValues = 4;

[[noreturn]] void FailLabelTooLong(const std::string& quoted) {
  ApplicationError(kExitWebTextTooLong,
                   gCatalog.TranslateWeb("Maximale L\xE4nge des eingebauten WebInterfaces: 31 Zeichen") + " :>" +
                       quoted + "<");
}

std::size_t LabelLimit() { return static_cast<std::size_t>(gWebTextLimits.at("label")); }

// A row value (hexadecimal digits) in decimal.
std::string RowValueInDecimal(const std::string& value) {
  unsigned number = 0;
  // Row values are hexadecimal text, so "0a" becomes "10". Anything ParseWebHex rejects is
  // internal error 143.
  if (!ParseWebHex(value, number)) InternalError(kExitInternalWebCodeGenerator143);
  return std::to_string(number);
}

}  // namespace

void EmitDisplayCode(const char* first, const char* last) {
  const std::string text(first, last);
  const std::string label = WithoutEnds(text);
  const unsigned id = ReadWebRecordHeadId();
  if (!gWebLinkElement) gWebCodeLines->push_back("display(" + std::to_string(id) + ",$ $c14,0,1,0)");
  // The label reaches the record before the length check. The error message quotes the label with
  // its dollar signs.
  CurrentWebRecord() += ":" + label;
  if (label.size() > LabelLimit()) FailLabelTooLong(text);
  gWebRowValues->push_back(label);
}

void EmitPLinkDisplayCode(const char* first, const char* last) {
  const std::string label = WithoutEnds(std::string(first, last));
  if (label.size() > LabelLimit()) FailLabelTooLong(label);
  if (label.empty()) {
    throw NMeldungen::CSyntaxError(gCatalog.TranslateWeb("Beschriftungstext fehlt"), kExitWebLabelMissing);
  }
  CurrentWebRecord() += ":" + label;
  gWebRowValues->push_back(label);
  const WebTextList& values = *gWebRowValues;
  // Any other count means the row was not cleared and then filled by the plink's own parts.
  if (values.size() != kPLinkRowValues) InternalError(kExitInternalWebCodeGenerator143);
  // With row values "0a", "03" and "02", label "Home" and page text "1", this adds
  // "pdisplay(10,$Home$,3,1,1,1,2)".
  gWebCodeLines->push_back("pdisplay(" + RowValueInDecimal(values[0]) + ",$" + label + "$," +
                           RowValueInDecimal(values[1]) + ",1,1," + *gWebPageNumberText + "," +
                           RowValueInDecimal(values[2]) + ")");
}
