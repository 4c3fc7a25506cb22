// The fixed tables of the [WebServer] section: keyword texts, value ranges,
// icon numbers, chart words, text limits and design codes. Each is built on
// first use and read-only afterwards; keys are exact, case-sensitive texts.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "language/language_tables.h"
#include "language/static_table.h"

using WebKeywordList = std::vector<std::string>;
using WebNumberMap = std::map<std::string, int>;
using WebTextMap = std::map<std::string, std::string>;
using WebRangeMap = std::map<std::string, SValueLimits>;

namespace web_table_detail {
WebKeywordList& Keywords();
WebRangeMap& ValueRanges();
WebNumberMap& IconNumbers();
WebNumberMap& ChartSizes();
WebNumberMap& ChartModes();
WebNumberMap& LineStyles();
WebNumberMap& TextLimits();
WebTextMap& DesignCodes();
}  // namespace web_table_detail

// The four text-kind keys ("http", "label", "sliderlabel", "labelline"),
// then the 28 element keywords of the section language, in this order.
inline constexpr CStaticTable<WebKeywordList, &web_table_detail::Keywords> gWebKeywords{};
// Range kind ("web", "page", "f32") -> {minimum; maximum} texts.
inline constexpr CStaticTable<WebRangeMap, &web_table_detail::ValueRanges> gWebValueRanges{};
// Icon name -> icon number 0..28.
inline constexpr CStaticTable<WebNumberMap, &web_table_detail::IconNumbers> gWebIconNumbers{};
// Chart size, chart mode and graph line style words -> their values.
inline constexpr CStaticTable<WebNumberMap, &web_table_detail::ChartSizes> gWebChartSizes{};
inline constexpr CStaticTable<WebNumberMap, &web_table_detail::ChartModes> gWebChartModes{};
inline constexpr CStaticTable<WebNumberMap, &web_table_detail::LineStyles> gWebLineStyles{};
// Text kind -> greatest allowed length in characters.
inline constexpr CStaticTable<WebNumberMap, &web_table_detail::TextLimits> gWebTextLimits{};
// Design name -> design code text.
inline constexpr CStaticTable<WebTextMap, &web_table_detail::DesignCodes> gWebDesignCodes{};
