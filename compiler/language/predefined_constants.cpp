#include "language/predefined_constants.h"

#include <algorithm>

namespace {

// In list order; each group marked sorted is kept in ascending byte order.
const char* const kNumberAndWordRows[] = {
    // numbers
    "PI=3.141592653590f32", "E=2.718281828459f32",
    // switch words
    "EIN=1b01", "AUS=0b01", "HELL=1b01", "DUNKEL=0b01", "RAUF=0b01", "RUNTER=1b01", "ZU=1b01", "AUF=0b01",
    "ON=1b01", "OFF=0b01",
    // modes, German then English
    "NACHTMODUS=3", "KOMFORT=1", "STANDBY=2", "NIGHTMODE=3", "COMFORT=1",
    // end markers
    "END=1399u16", "EOS=1400u16",
    // weekdays and day groups, German
    "MONTAG=1", "DIENSTAG=2", "MITTWOCH=3", "DONNERSTAG=4", "FREITAG=5", "SAMSTAG=6", "SONNTAG=0",
    "WERKTAGS=7", "WOCHENENDE=8",
    // weekdays and day groups, English
    "MONDAY=1", "TUESDAY=2", "WEDNESDAY=3", "THURSDAY=4", "FRIDAY=5", "SATURDAY=6", "SUNDAY=0",
    "WEEKDAY=7", "WEEKEND=8",
    // colours
    "GREY=0", "GREEN=1", "BLINKRED=2", "BLINKBLUE=3",
};

// Icons (sorted).
const char* const kIconRows[] = {
    "ABSENT=21", "BLIND=8",  "CLOCK=16",   "DATE=19",   "DOWN=3",        "EJECT=28", "FORWARD=25", "HALT=27",
    "ICE=14",    "INFO=0",   "LIGHT=6",    "MAIL=10",   "MINUS=5",       "MONITOR=12", "NIGHT=15", "PAUSE=24",
    "PLAY=23",   "PLUS=4",   "PRESENT=20", "RECORD=26", "REWIND=22",     "SCENES=11", "STOP=9",    "SWITCH=1",
    "TEMPERATURE=7", "UP=2", "WEATHER=13", "WIND=17",   "WINDOW=18",
};

// Display states (sorted).
const char* const kDisplayStateRows[] = {
    "ACTIVE=2", "BRIGHTRED=9", "DARKRED=0", "DISPLAY=3", "INACTIVE=1",
    "STATE4=4", "STATE5=5",    "STATE6=6",  "STATE7=7",  "STATE8=8",
};

// Chart sizes, modes and styles (sorted).
const char* const kChartRows[] = {
    "CENTERGRAF=1", "COLUMN=3", "DOTS=1", "DOUBLE=1", "LEFTGRAF=0", "LINE=0",
    "LINEDOTS=2",   "SINGLE=0", "SXY=9",  "XY=8",     "ZOOMGRAF=2",
};

template <size_t N>
void AppendSortedGroup(StatementList& list, const char* const (&rows)[N]) {
  const size_t first = list.size();
  list.insert(list.end(), rows, rows + N);
  std::sort(list.begin() + static_cast<std::ptrdiff_t>(first), list.end());
}

StatementList* MakePredefinedConstants() {
  auto* list = new StatementList(std::begin(kNumberAndWordRows), std::end(kNumberAndWordRows));
  AppendSortedGroup(*list, kIconRows);
  AppendSortedGroup(*list, kDisplayStateRows);
  AppendSortedGroup(*list, kChartRows);
  list->push_back(std::string("KelcompVersion=") + kKelcompVersionNumber + "f32");
  return list;
}

}  // namespace

namespace predefined_detail {

// Each list is built on first use and never destroyed, so that no static
// object of another unit can see it unbuilt.
const StatementList& PredefinedConstants() {
  static const StatementList* const list = MakePredefinedConstants();
  return *list;
}

StatementList& ImportDefinitions() {
  static StatementList* const list = new StatementList;
  return *list;
}

CDefineSet& PreprocessorDefines() {
  static CDefineSet* const defines = new CDefineSet{"WIN32"};
  return *defines;
}

}  // namespace predefined_detail

void BuildPredefinedConstants() {
  predefined_detail::PredefinedConstants();
  predefined_detail::PreprocessorDefines();
}

bool IsPredefinedConstantName(const std::string& name) {
  for (const std::string& statement : gPredefinedConstants.get()) {
    if (statement.size() > name.size() && statement[name.size()] == '=' && statement.compare(0, name.size(), name) == 0)
      return true;
  }
  return false;
}

void AddInternalAssignment(const std::string& text, int32_t n) {
  gImportDefinitions->push_back("$x_" + std::to_string(n) + "=" + text);
}

namespace {
[[maybe_unused]] const bool kPredefinedConstantsBuilt = (BuildPredefinedConstants(), true);
}
