/*
 * Reads the one to four icons of a shifter form and writes their count into the record code. Every
 * icon but one is appended to the record, and the remaining display icon becomes a start-up line.
 * The id for that line is read from the record head, so the record writer and the id action must
 * have run first.
 */
#include "web/shifter_icon_list.h"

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

constexpr std::size_t kMostIcons = 4;

// Position (from 1) of the icon shown by the start-up line, by icon count.
std::size_t DisplayIconPosition(std::size_t count) {
  switch (count) {
    case 1:
      return 1;
    case 4:
      return 4;
    default:
      return 2;
  }
}

[[noreturn]] void Fail(const char* message, const std::string& quoted, int code) {
  throw NMeldungen::CSyntaxError(gCatalog.TranslateWeb(message) + " => >" + quoted + "<", code);
}

void AddStartUpLine(unsigned icon, std::size_t count) {
  if (gWebLinkElement) return;
  const std::string id = std::to_string(ReadWebRecordHeadId());
  const std::string icons = std::to_string(icon);
  if (!gWebPageVariant) {
    gWebCodeLines->push_back("display(" + id + ",$ $," + icons + ",1,0)");
    return;
  }
  // In the page variant, one or two icons use "$ $c14" and three or four use "$ $".
  const char* text = count <= 2 ? ",$ $c14," : ",$ $,";
  gWebCodeLines->push_back("pdisplay(" + id + text + icons + ",1,0," + *gWebPageNumberText + ")");
}

}  // namespace

void EmitShifterGraphicsCode(const char* first, const char* last) {
  const std::string list = WithoutEnds(std::string(first, last));
  const std::vector<std::string> tokens = SplitWebArgumentList(list);
  if (tokens.empty()) Fail("Zu wenig Argumente.", list, kExitWebTooFewArguments);
  if (tokens.size() > kMostIcons) Fail("Zu viele Argumente.", list, kExitWebTooManyArguments);

  // The record: "W" + number + ":DX:" (or ":EX:") + id; the X becomes the
  // icon count.
  std::string& record = CurrentWebRecord();
  // Field 1 is the code "DX" or "EX", and its second character is the X. For "W03:DX:0a" with
  // three icons, the record becomes "W03:D3:0a".
  const std::string::size_type countPosition = WebRecordFieldStart(1) + 1;
  if (record.size() <= countPosition) InternalError(kExitInternalWebCodeGenerator139);
  record[countPosition] = static_cast<char>('0' + tokens.size());

  const std::size_t display = DisplayIconPosition(tokens.size());
  for (std::size_t p = 1; p <= tokens.size(); ++p) {
    const std::string& token = tokens[p - 1];
    // Each token is converted and pushed before its name is checked, and it is converted
    // untrimmed.
    gWebRowValues->push_back(ConvertWebIdValue(token));
    std::string name = LowerCaseWebText(token);
    TrimWhitespace(name);
    unsigned icon = 0;
    if (!ResolveWebWordValue(name, *gWebIconNumbers, icon)) {
      Fail("Das Grafik-Element ist nicht vorhanden.", name, kExitWebElementMissing);
    }
    // With four icons, icons 1 to 3 go into the record in order and the 4th makes the start-up
    // line.
    if (p == display) {
      AddStartUpLine(icon, tokens.size());
    } else {
      CurrentWebRecord() += ":" + FormatWebHex2(icon) + ":1";
    }
  }
}
