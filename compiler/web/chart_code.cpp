/*
 * Checks a web chart's argument list and writes its code. The list must hold exactly four labels,
 * each framed by dollar signs. Each label is padded to a fixed field and appended with its length
 * in hex to the current web record and to the row values. One webchart line is then added carrying
 * the record head's id. Any error throws a syntax error with a translated message and the
 * offending text.
 */
#include "web/chart_code.h"

#include <string>
#include <vector>

#include "core/catalog.h"
#include "core/exit_codes.h"
#include "core/messages.h"
#include "web/web_arguments.h"
#include "web/web_records.h"
#include "web/web_state.h"

namespace {

constexpr std::size_t kLabelCount = 4;
constexpr std::size_t kLabelWidth = 15;
// With its two dollar signs: the label itself stays within the field and
// its length within one hex digit.
constexpr std::size_t kLargestArgument = 15;

// The quoted text follows the translated message as " => >text<"; the call always throws.
[[noreturn]] void Fail(const char* message, const std::string& quoted, int code) {
  throw NMeldungen::CSyntaxError(gCatalog.TranslateWeb(message) + " => >" + quoted + "<", code);
}

}  // namespace

void EmitChartCode(const char* first, const char* last) {
  const std::string list = WithoutEnds(std::string(first, last));
  const std::vector<std::string> arguments = SplitWebArgumentList(list);
  // Holds the last padded label, so a count error quotes it; with no checked label it is the whole
  // list.
  std::string current = list;
  for (std::size_t i = 0; i < arguments.size() && i < kLabelCount; ++i) {
    const std::string& argument = arguments[i];
    if (argument.size() < 2 || argument.front() != '$' || argument.back() != '$') {
      Fail("Beschriftungstext muss  mit $-Zeichen eingerahmt werden.", argument, kExitWebLabelSyntax);
    }
    // Fifteen characters with both dollars leave at most thirteen for the label, so the padding
    // below never underflows; "$Temp$" gives "Temp", eleven spaces and hex length 4.
    if (argument.size() > kLargestArgument) {
      Fail("Beschriftung mit max. 16 Zeichen erlaubt.", argument, kExitWebLabelSyntax);
    }
    const std::string label = WithoutEnds(argument);
    std::string padded = label;
    padded.append(kLabelWidth - label.size(), ' ');
    CurrentWebRecord() += ":" + padded + ":" + FormatWebHex(static_cast<unsigned>(label.size()));
    gWebRowValues->push_back(padded);
    current = padded;
  }
  // The counts are checked after the loop, so a bad label among the first four is reported before
  // them.
  if (arguments.size() < kLabelCount) Fail("Zu wenig Argumente.", current, kExitWebTooFewArguments);
  if (arguments.size() > kLabelCount) Fail("Zu viele Argumente.", current, kExitWebTooManyArguments);
  const unsigned id = ReadWebRecordHeadId();
  gWebCodeLines->push_back("webchart(" + std::to_string(id) + ",0,$x1$c14,$x2$c14)");
}
