#include "driver/command_line.h"

#include <cctype>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/settings.h"

namespace po = boost::program_options;

namespace {

std::string LowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool IsNegativeNumber(const std::string& word) {
  size_t i = 1;
  auto digits = [&] {
    size_t start = i;
    while (i < word.size() && std::isdigit(static_cast<unsigned char>(word[i]))) ++i;
    return i > start;
  };
  if (word.size() < 2 || word[0] != '-' || !digits()) return false;
  if (i < word.size() && word[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  return i == word.size();
}

// Whether an option word ("-s", "-s3", "--sort", "--timeout") names one of
// the options whose values may be negative numbers. `follows` is true when
// the negative word comes directly after the option word.
bool TakesNegativeValues(const std::string& word, bool follows, const po::options_description& table) {
  if (word.size() >= 2 && word[0] == '-' && word[1] != '-') return word[1] == 's' || word[1] == 'l';
  if (word.size() < 3 || word.compare(0, 2, "--") != 0) return false;
  size_t equals = word.find('=');
  std::string name = word.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
  const po::option_description* option = nullptr;
  try {
    option = table.find_nothrow(name, true);
  } catch (const po::error&) {
    return false;  // ambiguous: the parser reports it
  }
  if (!option) return false;
  const std::string& longName = option->long_name();
  if (longName == "sortaddresstable" || longName == "location") return true;
  return longName == "timeout" && follows && equals == std::string::npos;
}

// Whether the option library leaves `word` to the positional values when it
// stands at the front of the words still to parse: it is no long option
// ("--x"), no short option ("-x") and no terminator ("--").
bool IsPlainWord(const std::string& word) { return word.empty() || word[0] != '-' || word == "-"; }

// The default style reads "-2" as an option. A negative number that stands
// among the values of --sortaddresstable, --location or --timeout is handed
// over as a plain value word instead, so the library gives it to the option
// like "2".
//
// Every word that ends up as a plain value word (such a negative number, or
// a word the library would leave to the positional values anyway) is
// decided once, when the parser is made, from the words before it. A call
// then takes the whole run of such words at the front in one step and gives
// back one positional value per word, as the library would have made them
// one at a time; it merges them into the option in front afterwards. So
// the parse costs the length of the command line, not the square of the
// number of values.
class NegativeValueParser {
 public:
  NegativeValueParser(std::vector<std::string> words, const po::options_description& table)
      : words_(std::make_shared<const Words>(Classify(std::move(words), table))) {}

  std::vector<po::option> operator()(std::vector<std::string>& rest) const {
    const Words& words = *words_;
    size_t count = words.text.size();
    if (rest.empty() || rest.size() > count) return {};
    size_t at = count - rest.size();
    if (words.text[at] != rest[0]) return {};
    // The library also asks its style parsers about one word alone (the
    // value after an option); such a call only ever took a negative value.
    size_t end = at;
    if (rest.size() == 1) {
      if (words.negativeValue[at]) end = at + 1;
    } else {
      while (end < count && (words.negativeValue[end] || IsPlainWord(words.text[end]))) ++end;
    }
    if (end == at) return {};
    std::vector<po::option> values(end - at);
    for (size_t i = 0; i < values.size(); ++i) {
      values[i].value.push_back(rest[i]);
      values[i].original_tokens.push_back(rest[i]);
    }
    rest.erase(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(values.size()));
    return values;
  }

 private:
  struct Words {
    std::vector<std::string> text;
    std::vector<bool> negativeValue;  // a negative number taken as a value
  };

  // A negative number is a value when the nearest word before it that looks
  // like an option (starts with '-' and is no negative number) is one of the
  // options that take negative values; "--" and any other option make it
  // an option word itself.
  static Words Classify(std::vector<std::string> text, const po::options_description& table) {
    Words words{std::move(text), {}};
    words.negativeValue.assign(words.text.size(), false);
    size_t anchor = words.text.size();  // none yet
    bool anchorTakesLater = false;      // for the words after the first behind it
    for (size_t i = 0; i < words.text.size(); ++i) {
      const std::string& word = words.text[i];
      bool negative = IsNegativeNumber(word);
      if (negative && anchor < i && words.text[anchor] != "--") {
        words.negativeValue[i] =
            anchor + 1 == i ? TakesNegativeValues(words.text[anchor], true, table) : anchorTakesLater;
      }
      if (!word.empty() && word[0] == '-' && !negative) {
        anchor = i;
        anchorTakesLater = word != "--" && TakesNegativeValues(word, false, table);
      }
    }
    return words;
  }

  std::shared_ptr<const Words> words_;
};

// The option whose value the next word is, where `word` is an option word
// without a value of its own ("-o", "--output", "--out", the last letter of
// "-hd"); null otherwise.
const po::option_description* OptionTakingNextWord(const std::string& word, const po::options_description& table) {
  if (word.size() < 2 || word[0] != '-') return nullptr;
  try {
    if (word[1] == '-') {
      if (word.size() == 2 || word.find('=') != std::string::npos) return nullptr;
      const po::option_description* option = table.find_nothrow(word.substr(2), true);
      return option != nullptr && option->semantic()->min_tokens() > 0 ? option : nullptr;
    }
    // Short options run together: those without a value, then at most one
    // that takes the rest of the word, or else the next word, as its value.
    for (size_t i = 1; i < word.size(); ++i) {
      const po::option_description* option = table.find_nothrow(std::string("-") + word[i], false);
      if (option == nullptr) return nullptr;
      if (option->semantic()->max_tokens() == 0) continue;
      return i + 1 == word.size() && option->semantic()->min_tokens() > 0 ? option : nullptr;
    }
  } catch (const po::error&) {
    // ambiguous: the parser reports it
  }
  return nullptr;
}

// Whether `word` names a known long option ("--nolog", "--conf=x"), or
// more than one of them.
bool IsLongOptionWord(const std::string& word, const po::options_description& table) {
  if (word.size() < 3 || word.compare(0, 2, "--") != 0 || word[2] == '=') return false;
  try {
    return table.find_nothrow(word.substr(2, word.find('=') - 2), true) != nullptr;
  } catch (const po::error&) {
    return true;
  }
}

// The option library refuses an option word as the value of the option in
// front of it ("-o -d" is a missing value), but it looks the word up by its
// whole text, which finds a short option only: "-o --nolog" wrote the
// program file to a file named "--nolog", and "-d --config house.cfg" (an
// empty variable before --config) compiled nothing and ended with status 0.
// A long option word in the place of a text value is refused the same way.
void RefuseLongOptionsAsValues(const std::vector<std::string>& words, const po::options_description& table) {
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i] == "--") return;  // only positional words follow
    const po::option_description* option = OptionTakingNextWord(words[i], table);
    if (option == nullptr) continue;
    // A number option refuses such a word as a value that is no number.
    const bool takesText = dynamic_cast<const po::typed_value<std::string>*>(option->semantic().get()) != nullptr;
    if (takesText && IsLongOptionWord(words[i + 1], table)) {
      throw po::invalid_command_line_syntax(po::invalid_command_line_syntax::missing_parameter,
                                            option->long_name(), words[i], po::command_line_style::allow_long);
    }
    ++i;  // the value
  }
}

}  // namespace

void SetFixedSettings() {
  gSettings.versionText = std::string("v") + "2.312" + " (Windows Win32 Version)";
  gSettings.programName = "Kelcomp";
  gSettings.verbose = 0;
  gSettings.predefinesFile = "KelcompPredefines.txt";
}

void PrintBanner() {
  std::cout << "\n   +---+ " << gSettings.programName << "  - " << gSettings.versionText
            << " +---+  \n"
            << std::endl;
}

po::options_description BuildOptionTable() {
  po::options_description table("Options", 80);
  // clang-format off
  table.add_options()
    ("help,h", "produce help message")
    ("config,c", po::value<std::string>(), "'arg'= name (and path) to config file: Complete Run of Kelcomp")
    ("output,o", po::value<std::string>(), "'arg'= name (and path) to output file")
    ("importESF,i", po::value<std::string>(), "'arg'= name (and path) to ETS Import File (and import it)")
    ("develpassword,p", po::value<std::string>(), "'arg'= developer passxword for debugging of config file")
    ("location,l", po::value<std::vector<double>>()->multitoken(), "'arg'= LNG (as float) LAT (as float)")
    ("addresstable,a", po::value<std::string>(), "'arg'= name (and path) to adresstable file for Kelbench")
    ("asignmenttable,t", po::value<std::string>(), "'arg'= name (and path) to asignmenttable file for Kelbench")
    ("debugtable,d", po::value<std::string>(), "'arg'= name (and path) to debugtable file for Kelbench")
    ("workdir,w", po::value<std::string>(), "'arg'= relative path to all file inputs and outputs")
    ("macroout,m", po::value<std::string>(), "'arg'= name (and path) to output of macro-expander")
    ("macrofuncout", po::value<std::string>(), "'arg'= name (and path) to output of macro-function-expander")
    ("eventlog,e", po::value<std::string>(), "'arg'= name (and path) to output for eventlog debugger.")
    ("timeout", po::value<int>(), "'arg'= Timeout between two sending messages at KNX Bus in milliseconds [0...500]")
    ("sortaddresstable,s", po::value<std::vector<int>>()->multitoken(), "'arg'= num1 [num2 ... numN]\n  adresstable-sorting refering to columns in the adresstable \n \t   numX > 0 sort ascending \n \t   numX < 0 sort descending")
    ("nolog", "disable LAN-Logging")
    ("version", "show version info")
    ("predef", po::value<std::string>(), "Write internal pre-defined variables of Kelcomp")
    ("noDupe", "Developersupport for Internal Checks")
    ("verbose", po::value<int>(), "'arg'= number (verbose level)")
    ("ntpsync", po::value<std::string>(), "'arg'= 0 or 1 (1 = wait for ntp before start)")
    ("interface,f", po::value<std::string>(), "use IP Interface with 'arg'= IP adress (nnn.nnn.nnn.nnn) or use FT1.2 Groupmonitor with 'arg'=GM")
    ("language", po::value<std::string>(), "DE (default): German messages, USA = English messages")
    ("noLF", "do not generate LF in Unix-enviroments");
  // clang-format on
  return table;
}

po::variables_map ParseCommandLine(int argc, const char* const argv[], const po::options_description& table) {
  std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  RefuseLongOptionsAsValues(words, table);
  po::variables_map options;
  po::store(po::command_line_parser(argc, argv)
                .options(table)
                .extra_style_parser(NegativeValueParser(words, table))
                .run(),
            options);
  po::notify(options);
  return options;
}

void PrintUsage(bool withOptionTable, const po::options_description& table) {
  if (withOptionTable) std::cout << table << "\n";
  std::string program = LowerCase(gSettings.programName);
  std::cout << gCatalog.TranslateDriver(" Gebrauch: ") << program << " -c File [Options] " << std::endl;
  std::cout << "            " << program << " -h help info     " << std::endl;
  std::cout << "\n\n " << gSettings.programName << gCatalog.TranslateDriver(" wurde ohne Fehler beendet.")
            << std::endl;
}

bool IsDottedAddress(const std::string& text) {
  size_t i = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (i >= text.size() || text[i] != '.') return false;
      ++i;
    }
    size_t start = i;
    unsigned value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      value = value * 10 + static_cast<unsigned>(text[i] - '0');
      if (value > 255) return false;
      ++i;
    }
    if (i == start) return false;
  }
  return i == text.size();
}

std::string ConfiguredDeveloperPassword() {
  const char* password = std::getenv("KELCOMP_DEVELPASSWORD");
  return password ? password : "";
}

void ApplyOptions(const po::variables_map& options, SCommandLine& commandLine) {
  auto given = [&](const char* name) { return options.count(name) > 0; };
  auto text = [&](const char* name) { return options[name].as<std::string>(); };

  if (given("config")) {
    commandLine.configFile = text("config");
    commandLine.configGiven = true;
  }
  if (given("interface")) {
    gSettings.interface = text("interface");
    if (!IsDottedAddress(gSettings.interface) && gSettings.interface != "GM") {
      ApplicationError(kExitInterfaceSyntax,
                       gCatalog.TranslateDriver("-f [--interface] erwartet IP Adresse in der Syntax "
                                                "NNN.NNN.NNN.NNN (NNN=0..255)"));
    }
  }
  if (given("noLF")) gLineEnd = "\n";
  if (given("language")) SelectMessageLanguage(LowerCase(text("language")));
  if (given("timeout")) {
    int timeout = options["timeout"].as<int>();
    gSettings.sendTimeoutMs = timeout > 500 ? 500 : timeout < 0 ? 0 : timeout;
  }
  if (given("ntpsync")) gSettings.ntp.push_back(text("ntpsync"));
  if (given("workdir")) gSettings.workDir = text("workdir");
  if (given("addresstable")) gSettings.addressTableFile = text("addresstable");
  if (given("asignmenttable")) gSettings.assignmentTableFile = text("asignmenttable");
  if (given("eventlog")) gSettings.eventLogFile = text("eventlog");
  if (given("debugtable")) gSettings.debugTableFile = text("debugtable");
  if (given("develpassword")) {
    // No built-in password: without a configured one, developer mode stays off.
    std::string configured = ConfiguredDeveloperPassword();
    gSettings.developerMode = !configured.empty() && text("develpassword") == configured;
  }
  if (given("noDupe")) gSettings.duplicateCheck = false;
  if (given("sortaddresstable")) {
    gSettings.addressTableSort = options["sortaddresstable"].as<std::vector<int>>();
    int bound = gSettings.addressTableColumns;
    for (int column : gSettings.addressTableSort) {
      if (column > bound || column < -bound) {
        ApplicationError(kExitSortColumnInvalid,
                         gCatalog.TranslateDriver("\n  Ung\xFCltige Spalte in der Adresstabelle gew\xE4hlt. "
                                                  "Erlaubt ist [-9:9]"));
      }
    }
  }
  if (given("verbose")) gSettings.verbose = options["verbose"].as<int>();
  if (given("nolog")) gSettings.lanLogging = false;
  if (given("macroout")) gSettings.macroOutFile = text("macroout");
  if (given("macrofuncout")) gSettings.macroFuncOutFile = text("macrofuncout");
  if (given("importESF")) gSettings.esfFile = text("importESF");
  if (given("location")) {
    const auto& location = options["location"].as<std::vector<double>>();
    if (location.size() != 2) {
      ApplicationError(kExitLocationArgumentCount, gCatalog.TranslateDriver("-l [--location] erwartet 2 Argumente"));
    }
    gSettings.longitude = location[0];
    gSettings.latitude = location[1];
    commandLine.locationGiven = true;
  }
  if (given("output")) gSettings.outputFile = text("output");
  if (given("predef")) {
    gSettings.predefinesFile = text("predef");
    commandLine.predefGiven = true;
  }
}

bool RunCommandLineStage(int argc, const char* const argv[], SCommandLine& commandLine) {
  SetFixedSettings();
  SelectMessageLanguage("de");
  PrintBanner();
  po::options_description table = BuildOptionTable();
  po::variables_map options = ParseCommandLine(argc, argv, table);
  bool help = options.count("help") > 0;
  if (help || argc <= 1 || options.count("version") > 0) {
    PrintUsage(help, table);
    return false;
  }
  ApplyOptions(options, commandLine);
  return true;
}
