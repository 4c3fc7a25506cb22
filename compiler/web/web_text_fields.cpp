/*
 * Turns each text the parser hands over as a [first, last) range into one field of the [WebServer]
 * record being built. Most actions strip the text with WithoutEnds or WithoutDollarSigns and check
 * its length against the gWebTextLimits entry of its kind before anything is appended; some also
 * pad it with spaces to that limit. AppendField then appends the field to CurrentWebRecord() and
 * pushes the matching value onto gWebRowValues, so each action adds one field and one row value
 * together. SetFastInit only sets the shared gWebFastInit flag.
 */
#include "web/web_text_fields.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/messages.h"
#include "web/web_records.h"
#include "web/web_state.h"
#include "web/web_tables.h"

namespace {

// Chart series labels use this fixed limit, not gWebTextLimits: 15 characters pass, 16 throw a
// syntax error.
constexpr std::size_t kChartLabelLimit = 15;

// Returned as size_t so it compares directly with string sizes.
std::size_t LimitOf(const char* kind) { return static_cast<std::size_t>(gWebTextLimits.at(kind)); }

// Ends the run for a text over its limit; `message` (translated) states the
// limit.
[[noreturn]] void FailTextTooLong(const std::string& message, const std::string& text) {
  ApplicationError(kExitWebTextTooLong, message + " :>" + text + "<");
}

// A text already at or over `width` comes back unchanged; "ab" with width 4 becomes "ab" plus two
// spaces.
std::string Padded(const std::string& text, std::size_t width) {
  std::string padded = text;
  if (padded.size() < width) padded.append(width - padded.size(), ' ');
  return padded;
}

// Appends `field` to the record being built and pushes `value` onto the row.
void AppendField(const std::string& field, const std::string& value) {
  // The field may differ from the value: it carries the ":" prefix and sometimes a length, while
  // the row gets the bare or padded text.
  CurrentWebRecord() += field;
  gWebRowValues->push_back(value);
}

std::string WithoutDollarSigns(const std::string& text) {
  // Only a leading '$' triggers WithoutEnds; any other text, and the empty text, passes unchanged.
  return !text.empty() && text[0] == '$' ? WithoutEnds(text) : text;
}

std::string LabelMessage() {
  return gCatalog.TranslateWeb("Maximale L\xE4nge des eingebauten WebInterfaces: 31 Zeichen");
}
std::string LinkMessage() {
  return gCatalog.TranslateWeb("Maximale L\xE4nge des eingebauten WebInterfaces: 2048 Zeichen");
}
std::string ItemMessage() { return gCatalog.TranslateWeb("Maximale L\xE4nge der Beschriftung: 31 Zeichen"); }

// A padded label with its length as a field: ":" + padded + ":" + length.
void AppendPaddedLabel(const char* first, const char* last, std::string (*message)()) {
  // The check runs on the unpadded label. The length field also counts it unpadded: "Licht" gives
  // ":" + "Licht" + 26 spaces + ":" + FormatWebHex2(5).
  const std::string label = WithoutEnds(std::string(first, last));
  if (label.size() > LimitOf("label")) FailTextTooLong(message(), label);
  const std::string padded = Padded(label, LimitOf("label"));
  AppendField(":" + padded + ":" + FormatWebHex2(static_cast<unsigned>(label.size())), padded);
}

}  // namespace

void AppendElementLabel(const char* first, const char* last) {
  const std::string label = WithoutEnds(std::string(first, last));
  // Length is checked before emptiness, and the label is not padded; an empty label is a syntax
  // error, not an application error.
  if (label.size() > LimitOf("label")) FailTextTooLong(LabelMessage(), label);
  if (label.empty()) {
    throw NMeldungen::CSyntaxError(gCatalog.TranslateWeb("Beschriftungstext fehlt"), kExitWebLabelMissing);
  }
  AppendField(":" + label, label);
}

// Same field form as AppendListItemLabel; only the translated message differs.
void AppendSliderLabel(const char* first, const char* last) { AppendPaddedLabel(first, last, LabelMessage); }

void AppendListItemLabel(const char* first, const char* last) { AppendPaddedLabel(first, last, ItemMessage); }

void AppendSliderUnit(const char* first, const char* last) {
  const std::string unit = WithoutEnds(std::string(first, last));
  if (unit.size() > LimitOf("sliderlabel")) {
    FailTextTooLong(gCatalog.TranslateWeb("Maximale L\xE4nge der Slidereinheit: 2 Zeichen"), unit);
  }
  // Units are padded to the "sliderlabel" limit, so every unit field has the same width.
  const std::string padded = Padded(unit, LimitOf("sliderlabel"));
  AppendField(":" + padded, padded);
}

void AppendLineLabel(const char* first, const char* last) {
  const std::string text(first, last);
  // Unlike the other actions, the limit applies to the text as received, its ends included, before
  // WithoutEnds strips them.
  if (text.size() > LimitOf("labelline")) {
    FailTextTooLong(gCatalog.TranslateWeb("Maximale L\xE4nge des Zeilentextes: 253 Zeichen"), text);
  }
  const std::string label = WithoutEnds(text);
  AppendField(":" + label, label);
}

void AppendLinkText(const char* first, const char* last) {
  const std::string url = WithoutDollarSigns(std::string(first, last));
  if (url.size() > LimitOf("http")) FailTextTooLong(LinkMessage(), url);
  // The link is padded to the "http" limit. AppendFreeText below uses the same limit and message
  // but appends without padding.
  const std::string padded = Padded(url, LimitOf("http"));
  AppendField(":" + padded, padded);
}

void AppendFreeText(const char* first, const char* last) {
  const std::string text = WithoutDollarSigns(std::string(first, last));
  if (text.size() > LimitOf("http")) FailTextTooLong(LinkMessage(), text);
  AppendField(":" + text, text);
}

void AppendChartSeriesLabel(const char* first, const char* last) {
  const std::string label = WithoutEnds(std::string(first, last));
  if (label.size() > kChartLabelLimit) {
    throw NMeldungen::CSyntaxError(
        gCatalog.TranslateWeb("Die Beschriftung muss kleiner 16 Zeichen sein.") + " => >" + label + "<",
        kExitWebLabelTooLong);
  }
  const std::string padded = Padded(label, kChartLabelLimit);
  // The length 0..15 prints as one lower-case hex digit, so four bytes are enough; a 12-character
  // label gives ":" + padded + ":c".
  char length[4];
  std::snprintf(length, sizeof length, "%x", static_cast<unsigned>(label.size()));
  AppendField(":" + padded + ":" + length, padded);
}

void AppendDesignCode(const char* first, const char* last) {
  std::string name = WithoutEnds(std::string(first, last));
  // Names are lower-cased before lookup, so only lower-case keys in gWebDesignCodes can ever
  // match.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto design = gWebDesignCodes.find(name);
  if (design == gWebDesignCodes.end()) {
    throw NMeldungen::CSyntaxError(gCatalog.TranslateWeb("Das Design ist nicht vorhanden:") + " => >" + name + "<",
                                   kExitWebDesignMissing);
  }
  // The code is appended with no ":" separator and also serves as the row value.
  AppendField(design->second, design->second);
}

// The text range is ignored; only the shared flag changes.
void SetFastInit(const char*, const char*) { gWebFastInit = true; }
