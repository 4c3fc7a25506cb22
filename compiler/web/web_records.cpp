/*
 * Small helpers the grammar's actions use to format numbers as hexadecimal text and to append to,
 * or edit, the last record in gWebLineRecords, which the page parser collects after each line.
 */
#include "web/web_records.h"

#include <cstdio>

#include "web/web_state.h"

std::string FormatWebHex2(unsigned value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02x", value);
  return buffer;
}

void OpenWebRecord(const std::string& head) { gWebLineRecords->push_back(head); }

std::string& CurrentWebRecord() {
  if (gWebLineRecords->empty()) gWebLineRecords->emplace_back();
  return gWebLineRecords->back();
}

std::string WithoutEnds(const std::string& text) {
  if (text.size() < 2) return std::string();
  return text.substr(1, text.size() - 2);
}
