/*
 * Builds the Spirit Classic grammar of one [WebServer] line, and ParseWebLine matches a line with
 * it. A line is a comment or a sequence of element forms. Each form starts with a keyword whose
 * action opens the element's record and sets its flags. Then the form's parts run actions that
 * append to that record, the row values and the start-up code lines, in the order they match.
 * Actions run as soon as their part matches and are not undone if a later part of the form fails.
 */
#include "web/web_grammar.h"

#include <algorithm>

#include <boost/spirit/include/classic_chset.hpp>
#include <boost/spirit/include/classic_confix.hpp>
#include <boost/spirit/include/classic_core.hpp>
#include <boost/spirit/include/classic_directives.hpp>

#include "preproc/line_utilities.h"
#include "web/chart_code.h"
#include "web/chart_format.h"
#include "web/element_graphics_code.h"
#include "web/element_id.h"
#include "web/element_record_writers.h"
#include "web/label_display_code.h"
#include "web/page_record_writers.h"
#include "web/shifter_icon_list.h"
#include "web/web_rows.h"
#include "web/web_tables.h"
#include "web/web_text_fields.h"
#include "web/web_value_conversion.h"

namespace {

// The keyword parsers point into the keyword table, which never changes
// (the table holds every word asked for here).
const char* Keyword(const char* word) {
  // Returning the table's own string keeps the pointer held by str_p valid. A word not in the
  // table falls back to the literal passed in, which lives for the whole run.
  const WebKeywordList& keywords = gWebKeywords;
  auto found = std::find(keywords.begin(), keywords.end(), word);
  return found == keywords.end() ? word : found->c_str();
}

}  // namespace

namespace NWebIntern {

namespace sp = boost::spirit::classic;

// The grammar of one [WebServer] line. It holds no data; every effect of a
// line comes from the actions bound to its parts.
struct SWebParser : sp::grammar<SWebParser> {
  template <typename ScannerT>
  struct definition {
    using Rule = sp::rule<ScannerT>;

    Rule webLine, elementSequence, item, lineComment, blockComment;
    // The element forms.
    Rule button, pbutton, mbutton, mpbutton, shifter, pshifter, mshifter, mpshifter, slider, pslider, eslider,
        peslider, chart, pchart, mchart, mpchart, picture, link, plink, frame, dframe, none, line, header, footer,
        page, design, fastinit;
    // The parts shared by several forms.
    Rule elementId, linkId, pageNumber, elementLabel, displayLabel, itemLabel, sliderLabel, sliderUnit, lineLabel,
        plinkLabel, designName, freeText, urlPart, graphicsPart, iconPart, chartArguments, linkTarget, itemList,
        groupPart, pageName, chartFormat, chartSeries, pictureTexts, esliderValue, esliderRange;

    // Rules refer to one another by reference, so a rule may be used here before it is assigned.
    explicit definition(const SWebParser&) {
      using sp::anychar_p;
      using sp::as_lower_d;
      using sp::ch_p;
      using sp::chset_p;
      using sp::comment_p;
      using sp::digit_p;
      using sp::longest_d;
      using sp::str_p;

      // Keywords match in any letter case and need no delimiter after them.
      auto key = [](const char* word) { return as_lower_d[str_p(Keyword(word))]; };
      // "(" ... ")" and "$" ... "$": the body may be empty or must hold at
      // least one character that is not white space.
      const auto parenthesised = ch_p('(') >> *(anychar_p - ch_p(')')) >> ch_p(')');
      // dollarText accepts "$$", while dollarFilled needs at least one character.
      const auto dollarText = ch_p('$') >> *(anychar_p - ch_p('$')) >> ch_p('$');
      const auto dollarFilled = ch_p('$') >> +(anychar_p - ch_p('$')) >> ch_p('$');
      const auto bracketed = ch_p('[') >> +(anychar_p - ch_p(']')) >> ch_p(']');
      // "-12.5", "7" and "3." all match; ".5" does not start a number.
      const auto number = !ch_p('-') >> +digit_p >> !ch_p('.') >> *digit_p;

      lineComment = comment_p("//");
      blockComment = comment_p("/*", "*/");
      // A line beginning with a comment is matched by that comment alone. EndWebRow then does not
      // run, and any text after a block comment leaves the match not full.
      webLine = lineComment | blockComment | elementSequence;
      // The star also matches no item, so EndWebRow runs once for an empty line too.
      elementSequence = (*item)[&EndWebRow];
      // Alternatives are tried in this order. No keyword listed earlier is the start of one listed
      // later, so a longer keyword is never cut short.
      item = button | shifter | none | line | header | chart | footer | page | slider | design | mbutton | mshifter |
             picture | link | plink | mchart | pbutton | pshifter | pchart | pslider | mpbutton | mpshifter |
             mpchart | frame | dframe | eslider | peslider | lineComment | blockComment | fastinit;

      elementId = parenthesised[&AppendElementId];
      linkId = (ch_p('(') >> +(anychar_p - ch_p(')')) >> ch_p(')'))[&AppendElementId];
      pageNumber = parenthesised[&AppendPageNumber];
      elementLabel = dollarText[&AppendElementLabel];
      displayLabel = dollarText[&EmitDisplayCode];
      itemLabel = dollarText[&AppendListItemLabel];
      sliderLabel = dollarText[&AppendSliderLabel];
      sliderUnit = dollarText[&AppendSliderUnit];
      lineLabel = dollarText[&AppendLineLabel];
      plinkLabel = dollarText[&EmitPLinkDisplayCode];
      designName = dollarFilled[&AppendDesignCode];
      // Only the text between the dollar signs reaches AppendFreeText.
      freeText = ch_p('$') >> (+(anychar_p - ch_p('$')))[&AppendFreeText] >> ch_p('$');
      // The link text may hold "$" and "]" but ends at the first "$]".
      urlPart = str_p("[$") >> (+(anychar_p - str_p("$]")))[&AppendLinkText] >> str_p("$]");
      graphicsPart = bracketed[&EmitElementGraphicsCode];
      iconPart = bracketed[&EmitShifterGraphicsCode];
      chartArguments = bracketed[&EmitChartCode];
      // The target may hold neither "$" nor "]"; the action receives it with its brackets.
      linkTarget = (ch_p('[') >> +(anychar_p - chset_p("$]")) >> ch_p(']'))[&AppendLinkTargetPage];
      itemList = ch_p('[') >> itemLabel >> *(ch_p(',') >> itemLabel) >> ch_p(']');
      // The action receives "[$" + group + "$" and strips those ends itself.
      groupPart = (str_p("[$") >> *(anychar_p - ch_p('$')) >> ch_p('$'))[&WriteGroupRecord];
      pageName = (ch_p('$') >> *(anychar_p - str_p("$]")) >> str_p("$]"))[&AppendPageName];
      // The size runs to the first "," and the mode to the "]"; each action receives only its own
      // text.
      chartFormat = ch_p('[') >> (+(anychar_p - ch_p(',')))[&AppendChartSize] >> ch_p(',') >>
                    (+(anychar_p - ch_p(']')))[&AppendChartMode] >> ch_p(']');
      const auto series =
          dollarText[&AppendChartSeriesLabel] >> ch_p(',') >> (+(anychar_p - chset_p("),")))[&AppendChartLineStyle];
      // One or more label-and-style pairs, all separated by commas; a style ends at ")" or ",".
      chartSeries = series >> *(ch_p(',') >> series);
      pictureTexts = dollarText[&AppendChartSeriesLabel] >> ch_p(',') >> freeText;
      // A value that begins like a number is taken as one, up to its last
      // digit; anything else up to the next delimiter is a constant's name.
      esliderValue = (number | +(anychar_p - chset_p("),(")))[&AppendESliderValue];
      // Exactly three values, each handed to AppendESliderValue in order.
      esliderRange = ch_p('(') >> esliderValue >> ch_p(',') >> esliderValue >> ch_p(',') >> esliderValue >> ch_p(')');

      // Only button chooses by length: a graphics part with a label, or a
      // label alone whose text is shown through generated code.
      button = key("button")[&WriteButtonRecord] >> elementId >>
               longest_d[(graphicsPart >> elementLabel) | displayLabel];
      pbutton = key("pbutton")[&WritePButtonRecord] >> elementId >> graphicsPart >> elementLabel;
      mbutton = key("mbutton")[&WriteMButtonRecord] >> elementId >> itemList >> graphicsPart >> elementLabel;
      mpbutton = key("mpbutton")[&WriteMPButtonRecord] >> elementId >> itemList >> graphicsPart >> elementLabel;
      shifter = key("shifter")[&WriteShifterRecord] >> elementId >> iconPart >> elementLabel;
      pshifter = key("pshifter")[&WritePShifterRecord] >> elementId >> iconPart >> elementLabel;
      mshifter = key("mshifter")[&WriteMShifterRecord] >> elementId >> itemList >> iconPart >> elementLabel;
      mpshifter = key("mpshifter")[&WriteMPShifterRecord] >> elementId >> itemList >> iconPart >> elementLabel;
      // The unit is optional on slider and pslider but required on eslider and peslider.
      slider = key("slider")[&WriteSliderRecord] >> elementId >> graphicsPart >> sliderLabel >> !sliderUnit;
      pslider = key("pslider")[&WritePSliderRecord] >> elementId >> graphicsPart >> sliderLabel >> !sliderUnit;
      eslider = key("eslider")[&WriteESliderRecord] >> elementId >> graphicsPart >> esliderRange >> sliderLabel >>
                sliderUnit;
      peslider = key("peslider")[&WritePESliderRecord] >> elementId >> graphicsPart >> esliderRange >>
                 sliderLabel >> sliderUnit;
      chart = key("chart")[&WriteChartRecord] >> elementId >> chartArguments;
      pchart = key("pchart")[&WritePChartRecord] >> elementId >> chartArguments;
      mchart = key("mchart")[&WriteMChartRecord] >> elementId >> chartFormat >> ch_p('(') >> chartSeries >>
               ch_p(')');
      mpchart = key("mpchart")[&WriteMPChartRecord] >> elementId >> chartFormat >> ch_p('(') >> chartSeries >>
                ch_p(')');
      // picture opens its record through the mpchart writer, so it gets the marked ":M:" record of
      // an mpchart.
      picture = key("picture")[&WriteMPChartRecord] >> elementId >> chartFormat >> ch_p('(') >> pictureTexts >>
                ch_p(')');
      link = key("link")[&WriteLinkRecord] >> linkId >> graphicsPart >> urlPart >> elementLabel;
      // WritePLinkRecord clears the row values first, so the values that the plink label action
      // checks come only from this form's own parts.
      plink = key("plink")[&WritePLinkRecord] >> linkId >> graphicsPart >> linkTarget >> plinkLabel;
      frame = key("frame")[&WriteFrameRecord] >> urlPart;
      dframe = key("dframe")[&WriteDFrameRecord] >> urlPart;
      none = key("none")[&WriteNoneRecord];
      line = key("line")[&WriteLineRecord] >> !lineLabel;
      header = key("header")[&WriteHeaderRecord] >> elementId >> !freeText;
      footer = key("footer")[&WriteFooterRecord] >> elementId >> !freeText;
      // The group part's action reads the page number that AppendPageNumber has already appended.
      page = key("page")[&WritePageRecord] >> pageNumber >> groupPart >> ch_p(',') >> pageName;
      design = key("design")[&WriteDesignRecord] >> designName;
      fastinit = key("fastinit")[&SetFastInit];
    }

    // Asked for once per parse, so the per-line state is reset exactly once
    // before each line is matched.
    const Rule& start() const {
      ResetWebLine();
      return webLine;
    }
  };
};

}  // namespace NWebIntern

namespace {

NWebIntern::SWebParser& WebParserInstance() {
  // Built on first use and kept, so the rule definitions are built once rather than for every
  // line.
  static NWebIntern::SWebParser parser;
  return parser;
}

}  // namespace

SWebLineMatch ParseWebLine(const char* first, const char* last) {
  namespace sp = boost::spirit::classic;
  // The space_p skipper passes over white space between tokens, so blanks around keywords and
  // punctuation do not matter.
  const sp::parse_info<const char*> info = sp::parse(first, last, WebParserInstance(), sp::space_p);
  SWebLineMatch match;
  match.hit = info.hit;
  match.length = info.hit ? static_cast<long>(info.length) : -1;
  match.stop = info.stop;
  while (match.stop != last && IsWhiteSpace(*match.stop)) ++match.stop;
  match.full = info.hit && match.stop == last;
  return match;
}
