/*
 * Converts the bracketed id once and appends that same text to the record and to the row values.
 */
#include "web/element_id.h"

#include <string>

#include "web/web_records.h"
#include "web/web_state.h"
#include "web/web_value_conversion.h"

void AppendElementId(const char* first, const char* last) {
  const std::string id = ConvertWebIdValue(WithoutEnds(std::string(first, last)));
  CurrentWebRecord() += id;
  gWebRowValues->push_back(id);
}
