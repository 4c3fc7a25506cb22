/*
 * Fixed lookup tables for the web grammar, each a function-local static built on first use: the
 * keyword list, named value ranges as text pairs, and maps from words to numbers or text for
 * icons, chart sizes and modes, line styles, text limits and designs.
 */
#include "web/web_tables.h"

namespace web_table_detail {

WebKeywordList& Keywords() {
  // Many kinds come in plain, p, m and mp forms, such as button, pbutton, mbutton and mpbutton;
  // the plain and m forms are the kinds counted in the quota tables.
  static WebKeywordList keywords = {
      "http",    "label",   "sliderlabel", "labelline", "button",   "chart",    "none",    "header",
      "line",    "shifter", "mshifter",    "slider",    "eslider",  "mbutton",  "pbutton", "pchart",
      "pshifter", "mpshifter", "pslider",  "peslider",  "mpbutton", "footer",   "frame",   "dframe",
      "page",    "link",    "plink",       "mchart",    "mpchart",  "picture",  "design",  "fastinit",
  };
  return keywords;
}

WebRangeMap& ValueRanges() {
  // Each bound is kept as text, lower bound first.
  static WebRangeMap ranges = {
      {"web", {"0", "39"}},
      {"page", {"1", "100"}},
      {"f32", {"-1e39", "1e39"}},
  };
  return ranges;
}

WebNumberMap& IconNumbers() {
  // Icon numbers run without gaps from 0 to 28, in listing order.
  static WebNumberMap icons = {
      {"info", 0},      {"switch", 1},   {"up", 2},       {"down", 3},         {"plus", 4},
      {"minus", 5},     {"light", 6},    {"temperature", 7}, {"blind", 8},     {"stop", 9},
      {"mail", 10},     {"scenes", 11},  {"monitor", 12}, {"weather", 13},     {"ice", 14},
      {"night", 15},    {"clock", 16},   {"wind", 17},    {"window", 18},      {"date", 19},
      {"present", 20},  {"absent", 21},  {"rewind", 22},  {"play", 23},        {"pause", 24},
      {"forward", 25},  {"record", 26},  {"halt", 27},    {"eject", 28},
  };
  return icons;
}

WebNumberMap& ChartSizes() {
  static WebNumberMap sizes = {{"single", 0}, {"double", 1}};
  return sizes;
}

// No modes 3 to 7.
WebNumberMap& ChartModes() {
  static WebNumberMap modes = {{"leftgraf", 0}, {"centergraf", 1}, {"zoomgraf", 2}, {"xy", 8}, {"sxy", 9}};
  return modes;
}

WebNumberMap& LineStyles() {
  static WebNumberMap styles = {{"line", 0}, {"dots", 1}, {"linedots", 2}, {"column", 3}};
  return styles;
}

// The keys are the first four keywords.
WebNumberMap& TextLimits() {
  static WebNumberMap limits = {
      {"http", 2047},
      {"label", 31},
      {"sliderlabel", 2},
      {"labelline", 255},
  };
  return limits;
}

WebTextMap& DesignCodes() {
  // Unlike the other maps, the values are hexadecimal literals held as text.
  static WebTextMap designs = {{"blue", "0x1"}, {"black", "0x2"}};
  return designs;
}

}  // namespace web_table_detail
