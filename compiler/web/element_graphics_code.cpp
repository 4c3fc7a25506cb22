/*
 * Reads the icon from the bracketed list of a form that has a graphics part, resolves it through
 * the icon table or as a decimal number, and adds the start-up code that shows it. The element id
 * is read back from the record being built, so the keyword's record writer and the id action must
 * already have run. The flags that writer set decide which piece is added, if any.
 */
#include "web/element_graphics_code.h"

#include <string>
#include <vector>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/exit_codes.h"
#include "core/messages.h"
#include "preproc/line_utilities.h"
#include "web/web_arguments.h"
#include "web/web_records.h"
#include "web/web_state.h"
#include "web/web_tables.h"
#include "web/web_value_conversion.h"

namespace {

constexpr std::size_t kMostArguments = 2;

// The element id: the third ":"-separated field of the record.
unsigned ElementIdOfRecord() {
  const std::string& record = CurrentWebRecord();
  std::string::size_type start = 0;
  std::string::size_type fieldStart = 0;
  for (int field = 0; field < 3; ++field) {
    while (start < record.size() && record[start] == ':') ++start;
    if (start == record.size()) InternalError(kExitInternalWebCodeGenerator139);
    fieldStart = start;
    start = record.find(':', start);
    if (start == std::string::npos) start = record.size();
  }
  return ReadWebRecordId(fieldStart, start - fieldStart);
}

// Id and icon are written in decimal. An empty result means no piece, and the caller then adds
// nothing.
std::string CodePiece(unsigned id, unsigned icon) {
  const std::string ids = std::to_string(id);
  const std::string icons = std::to_string(icon);
  const std::string& page = *gWebPageNumberText;
  // The link flag is set for both link and plink, so neither gets a piece, just like an eslider.
  if (gWebLinkElement || gWebESliderElement) return std::string();
  if (gWebSliderElement) {
    return gWebPageVariant ? "setpslider(" + ids + ",0," + icons + ",0," + page + ")"
                           : "setslider(" + ids + ",0," + icons + ",0)";
  }
  return gWebPageVariant ? "pdisplay(" + ids + ",$ $," + icons + ",1,0," + page + ")"
                         : "display(" + ids + ",$ $," + icons + ",1,0)";
}

}  // namespace

void EmitElementGraphicsCode(const char* first, const char* last) {
  const std::string list = WithoutEnds(std::string(first, last));
  const std::vector<std::string> arguments = SplitWebArgumentList(list);
  if (arguments.empty()) {
    throw NMeldungen::CSyntaxError(gCatalog.TranslateWeb("Zu wenig Argumente.") + " => >" + list + "<",
                                   kExitWebTooFewArguments);
  }
  // Only the first argument is read; a second one is accepted and ignored.
  std::string icon = arguments.front();
  TrimWhitespace(icon);
  gWebRowValues->push_back(ConvertWebIdValue(icon));
  icon = LowerCaseWebText(icon);
  unsigned number = 0;
  if (!ResolveWebWordValue(icon, *gWebIconNumbers, number)) {
    throw NMeldungen::CSyntaxError(
        gCatalog.TranslateWeb("Das Grafik-Element ist nicht vorhanden.") + " => >" + icon + "<",
        kExitWebElementMissing);
  }
  const std::string piece = CodePiece(ElementIdOfRecord(), number);
  if (!piece.empty()) gWebCodeLines->push_back(piece);
  if (arguments.size() > kMostArguments) {
    throw NMeldungen::CSyntaxError(gCatalog.TranslateWeb("Zu viele Argumente."), kExitWebTooManyArguments);
  }
}
