// Where one configuration line came from: kept beside the line so that
// messages can name the source position.
#pragma once

#include <cstdint>
#include <string>

struct SLineOrigin {
  int32_t line = 0;   // 0-based line in `file`; -1-j for the j-th line of the [Macros] expansion
  std::string file;
};
