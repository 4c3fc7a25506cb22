// Every code block of docs/language.md compiled with the status its text
// gives it. A block is a run of lines indented by four spaces; the line
// before it is blank and the line before that is its marker:
//
//   <!-- check: KIND ARGS -->
//
//   config N             the block is a whole configuration (t.cfg) in a
//                        folder holding the first house's haus.esf and
//                        bibliothek.txt, the example house's house.esf and
//                        macros.txt, and the `file` blocks of the part;
//                        kelcomp ends with status N
//   kelbox N             statement lines appended to the [Kelbox] section
//                        of the first house's haus.cfg
//   web N                the lines of the first house's [WebServer] section
//   section NAME N       the body of section [NAME], replacing the first
//                        house's section of that name or added to it
//   sections N           whole sections, each replacing the first house's
//                        section of its name or added to it
//   file NAME            the file NAME, written into the folder of the
//                        checks that follow it in the same "## " part
//   excerpt FILE N       lines of examples/FILE, each found there; FILE
//                        itself compiles with status N
//   output               text kelcomp prints: when the block before it in
//                        the part was compiled, its lines (without their
//                        trailing blanks) are lines of that run's output,
//                        in their order; otherwise it is not checked
//   shell                a command line; not compiled
//
// After N the kinds kelbox, web, section and sections take `house` (the
// base is the example house, examples/house.cfg, instead of the first
// house), `lib=NAME` (the file NAME, a `file` block of the part, is added
// to the base's [MacroLibs]) and, last, `needs: LINE` (LINE is put into
// [Kelbox] before the block).
// A block without a marker, or a marker without a block, is a fault.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kelcomp_run.h"

namespace {

std::string ReadSourceFile(const std::string& relativePath) {
  return kelcomp_run::ReadFile(std::string(KELBOX_SOURCE_DIR) + "/" + relativePath);
}

struct SBlock {
  int line = 0;         // line of the document where the block begins
  std::string part;     // the "## " heading it stands under
  std::string kind;
  std::string name;     // section or file name
  int status = 0;
  bool house = false;
  std::string needs;
  std::vector<std::string> libraries;
  std::string text;     // the block without its indent, each line ending in '\n'
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

bool Indented(const std::string& line) { return line.compare(0, 4, "    ") == 0; }

bool Blank(const std::string& line) { return line.find_first_not_of(' ') == std::string::npos; }

// The index after the code block that begins at `first`: its indented lines
// and the blank lines between them, as Markdown takes them.
std::size_t BlockEnd(const std::vector<std::string>& lines, std::size_t first) {
  std::size_t end = first;
  for (std::size_t i = first; i < lines.size(); ++i) {
    if (Indented(lines[i]) && !Blank(lines[i]))
      end = i + 1;
    else if (!Blank(lines[i]))
      break;
  }
  return end;
}

// Parses "KIND ARGS" of a marker into `block`; false when it is no known form.
bool ParseMarker(const std::string& marker, SBlock& block) {
  std::string head = marker;
  const std::size_t needs = marker.find(" needs: ");
  if (needs != std::string::npos) {
    block.needs = marker.substr(needs + 8);
    head = marker.substr(0, needs);
  }
  std::istringstream in(head);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  if (words.empty()) return false;
  block.kind = words[0];
  std::size_t next = 1;
  if (block.kind == "output" || block.kind == "shell") return words.size() == 1 && needs == std::string::npos;
  if (block.kind == "file") {
    if (words.size() != 2 || needs != std::string::npos) return false;
    block.name = words[1];
    return true;
  }
  if (block.kind == "section" || block.kind == "excerpt") {
    if (words.size() < 2) return false;
    block.name = words[next++];
  } else if (block.kind != "config" && block.kind != "kelbox" && block.kind != "web" && block.kind != "sections") {
    return false;
  }
  if (next >= words.size() || !std::regex_match(words[next], std::regex("[0-9]+"))) return false;
  block.status = std::stoi(words[next++]);
  const bool fragment = block.kind != "config" && block.kind != "excerpt";
  if (next < words.size() && words[next] == "house" && fragment) {
    block.house = true;
    ++next;
  }
  for (; next < words.size() && words[next].compare(0, 4, "lib=") == 0 && fragment; ++next)
    block.libraries.push_back(words[next].substr(4));
  if (!fragment && needs != std::string::npos) return false;
  return next == words.size();
}

// The marked blocks of `document`; what is wrong with the markers goes to `faults`.
std::vector<SBlock> ReadBlocks(const std::string& document, std::vector<std::string>& faults) {
  static const std::regex markerLine("^<!-- check: (.*) -->$");
  const std::vector<std::string> lines = Lines(document);
  std::vector<SBlock> blocks;
  std::string part;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::smatch match;
    if (line.compare(0, 3, "## ") == 0) {
      part = line.substr(3);
    } else if (std::regex_match(line, match, markerLine)) {
      SBlock block;
      block.part = part;
      block.line = static_cast<int>(i + 3);
      if (i + 2 >= lines.size() || !lines[i + 1].empty() || !Indented(lines[i + 2]) || Blank(lines[i + 2])) {
        faults.push_back("line " + std::to_string(i + 1) + ": marker without a block after a blank line");
        continue;
      }
      const std::size_t end = BlockEnd(lines, i + 2);
      for (std::size_t k = i + 2; k < end; ++k) block.text += (Blank(lines[k]) ? "" : lines[k].substr(4)) + "\n";
      i = end - 1;
      if (ParseMarker(match[1], block))
        blocks.push_back(block);
      else
        faults.push_back("line " + std::to_string(block.line - 2) + ": unknown marker: " + line);
    } else if (Indented(line) && !Blank(line) && (i == 0 || Blank(lines[i - 1]))) {
      faults.push_back("line " + std::to_string(i + 1) + ": code block without a marker: " + line);
      i = BlockEnd(lines, i) - 1;
    }
  }
  return blocks;
}

// The body lines of section [name] in `config`: the index of its header
// line and of the line after its last one; header == lines.size() when absent.
void FindSection(const std::vector<std::string>& lines, const std::string& name, std::size_t& header,
                 std::size_t& end) {
  header = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].compare(0, name.size() + 2, "[" + name + "]") == 0) {
      header = i;
      break;
    }
  end = header;
  if (header == lines.size()) return;
  for (end = header + 1; end < lines.size() && lines[end].compare(0, 1, "[") != 0;) ++end;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// `config` with section [name]'s body replaced by `body` (added at the end when absent).
std::string WithSection(const std::string& config, const std::string& name, const std::string& body) {
  std::vector<std::string> lines = Lines(config);
  std::size_t header = 0;
  std::size_t end = 0;
  FindSection(lines, name, header, end);
  const std::vector<std::string> bodyLines = Lines(body);
  if (header == lines.size()) {
    lines.push_back("[" + name + "]");
    lines.insert(lines.end(), bodyLines.begin(), bodyLines.end());
  } else {
    lines.erase(lines.begin() + static_cast<long>(header) + 1, lines.begin() + static_cast<long>(end));
    lines.insert(lines.begin() + static_cast<long>(header) + 1, bodyLines.begin(), bodyLines.end());
  }
  return Join(lines);
}

// `config` with `text` appended to the end of its [Kelbox] section.
std::string WithKelboxLines(const std::string& config, const std::string& text) {
  std::vector<std::string> lines = Lines(config);
  std::size_t header = 0;
  std::size_t end = 0;
  FindSection(lines, "Kelbox", header, end);
  const std::vector<std::string> added = Lines(text);
  lines.insert(lines.begin() + static_cast<long>(end), added.begin(), added.end());
  return Join(lines);
}

// The files every check's folder holds: the first house (the `file` blocks and
// the configuration of the document's first part) and the example house.
struct SHouses {
  std::vector<std::pair<std::string, std::string>> files;
  std::string firstHouse;    // haus.cfg
  std::string exampleHouse;  // examples/house.cfg
};

SHouses ReadHouses(const std::vector<SBlock>& realBlocks) {
  SHouses houses;
  const std::string firstPart = realBlocks.empty() ? std::string() : realBlocks.front().part;
  for (const SBlock& block : realBlocks) {
    if (block.part != firstPart) break;
    if (block.kind == "file") houses.files.emplace_back(block.name, block.text);
    if (block.kind == "config" && houses.firstHouse.empty()) houses.firstHouse = block.text;
  }
  houses.files.emplace_back("house.esf", ReadSourceFile("examples/house.esf"));
  houses.files.emplace_back("macros.txt", ReadSourceFile("examples/macros.txt"));
  houses.exampleHouse = ReadSourceFile("examples/house.cfg");
  return houses;
}

// The configuration a compiled block stands for.
std::string ConfigurationOf(const SBlock& block, const SHouses& houses) {
  if (block.kind == "config") return block.text;
  std::string config = block.house ? houses.exampleHouse : houses.firstHouse;
  for (const std::string& library : block.libraries) {
    std::vector<std::string> lines = Lines(config);
    std::size_t header = 0;
    std::size_t end = 0;
    FindSection(lines, "MacroLibs", header, end);
    std::string body;
    for (std::size_t i = header + 1; i < end; ++i) body += lines[i] + "\n";
    config = WithSection(config, "MacroLibs", body + library + "\n");
  }
  if (!block.needs.empty()) config = WithKelboxLines(config, block.needs + "\n");
  if (block.kind == "kelbox") return WithKelboxLines(config, block.text);
  if (block.kind == "web") return WithSection(config, "WebServer", block.text);
  if (block.kind == "section") return WithSection(config, block.name, block.text);
  // sections: each section of the block in turn.
  static const std::regex header("^\\[([^\\]]+)\\].*");
  std::string name;
  std::string body;
  for (const std::string& line : Lines(block.text)) {
    std::smatch match;
    if (std::regex_match(line, match, header)) {
      if (!name.empty()) config = WithSection(config, name, body);
      name = match[1];
      body.clear();
    } else {
      body += line + "\n";
    }
  }
  if (!name.empty()) config = WithSection(config, name, body);
  return config;
}

// `text` from Windows-1252 to UTF-8, as far as the messages use it: the
// Latin-1 letters (umlauts, sharp s) and the replacement of the rest.
std::string Utf8FromWindows1252(const std::string& text) {
  std::string utf8;
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else if (byte >= 0xA0) {
      utf8 += static_cast<char>(0xC0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    } else {
      utf8 += "\xEF\xBF\xBD";
    }
  }
  return utf8;
}

std::string WithoutTrailingBlanks(std::string line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  return line;
}

// The first line of `frame` (without blank lines) that the lines of `output`
// do not hold in this order; empty when all are there.
std::string MissingFrameLine(const std::string& frame, const std::string& output) {
  const std::vector<std::string> outputLines = Lines(Utf8FromWindows1252(output));
  std::size_t next = 0;
  for (const std::string& line : Lines(frame)) {
    const std::string wanted = WithoutTrailingBlanks(line);
    if (wanted.empty()) continue;
    while (next < outputLines.size() && WithoutTrailingBlanks(outputLines[next]) != wanted) ++next;
    if (next == outputLines.size()) return line;
    ++next;
  }
  return std::string();
}

// Compiles every block of `document` that is compiled; one text per block
// whose status differs from its marker, or per fault of the markers.
std::vector<std::string> CheckDocument(const std::string& document, const SHouses& houses) {
  std::vector<std::string> faults;
  const std::vector<SBlock> blocks = ReadBlocks(document, faults);
  std::vector<std::pair<std::string, std::string>> partFiles;
  std::string part;
  bool compiled = false;  // the block before is a compiled one of the same part
  std::string output;     // its output
  for (const SBlock& block : blocks) {
    if (block.part != part) {
      part = block.part;
      partFiles.clear();
      compiled = false;
    }
    if (block.kind == "output" && compiled) {
      const std::string missing = MissingFrameLine(block.text, output);
      if (!missing.empty())
        faults.push_back("line " + std::to_string(block.line) + ": not in the output of the block before: " + missing +
                         "\n" + output);
    }
    compiled = false;
    if (block.kind == "file") partFiles.emplace_back(block.name, block.text);
    if (block.kind == "file" || block.kind == "output" || block.kind == "shell") continue;
    if (block.kind == "excerpt") {
      const std::string file = ReadSourceFile("examples/" + block.name);
      for (const std::string& line : Lines(file.empty() ? std::string() : block.text))
        if (("\n" + file).find("\n" + line + "\n") == std::string::npos)
          faults.push_back("line " + std::to_string(block.line) + ": not a line of examples/" + block.name + ": " +
                           line);
      if (file.empty()) faults.push_back("line " + std::to_string(block.line) + ": no examples/" + block.name);
    }
    const std::string dir = kelcomp_run::MakeWorkDirectory("doc_block_");
    if (dir.empty()) {
      faults.push_back("no work directory");
      break;
    }
    for (const auto& file : houses.files) std::ofstream(dir + "/" + file.first, std::ios::binary) << file.second;
    for (const auto& file : partFiles) std::ofstream(dir + "/" + file.first, std::ios::binary) << file.second;
    const bool excerpt = block.kind == "excerpt";
    std::ofstream(dir + "/t.cfg", std::ios::binary)
        << (excerpt ? ReadSourceFile("examples/" + block.name) : ConfigurationOf(block, houses));
    const int status = kelcomp_run::RunKelcomp(dir, "--config t.cfg");
    output = kelcomp_run::ReadFile(dir + "/out.txt");
    compiled = true;
    if (status != block.status)
      faults.push_back("line " + std::to_string(block.line) + " (" + block.kind + " " + block.name + "): status " +
                       std::to_string(status) + ", the document says " + std::to_string(block.status) + "\n" +
                       output);
    std::system(("rm -rf '" + dir + "'").c_str());
  }
  return faults;
}

std::string Report(const std::vector<std::string>& faults) {
  std::string text;
  for (const std::string& fault : faults) text += fault + "\n";
  return text;
}

const std::string& Document() {
  static const std::string text = ReadSourceFile("docs/language.md");
  return text;
}

SHouses Houses() {
  std::vector<std::string> ignored;
  return ReadHouses(ReadBlocks(Document(), ignored));
}

TEST(LanguageDocumentBlocks, EveryBlockCompilesWithTheStatusItsMarkerGives) {
  const SHouses houses = Houses();
  ASSERT_FALSE(houses.firstHouse.empty()) << "no configuration block in the document's first part";
  std::vector<std::string> faults;
  const std::vector<SBlock> blocks = ReadBlocks(Document(), faults);
  int compiled = 0;
  for (const SBlock& block : blocks)
    if (block.kind != "file" && block.kind != "output" && block.kind != "shell") ++compiled;
  EXPECT_GE(compiled, 19);
  EXPECT_EQ(Report(CheckDocument(Document(), houses)), "");
}

// The check sees a wrong status, a block without a marker, a marker without
// a block, and an unknown marker; a `file` block is there for the checks
// after it in its part only.
TEST(LanguageDocumentBlocks, CheckSeesAWrongStatusOrAMissingMarker) {
  const SHouses houses = Houses();
  const struct {
    std::string document;
    std::size_t faults;
  } cases[] = {
      {"## A\n\n<!-- check: kelbox 0 -->\n\n    x = 1u08\n", 0},
      {"## A\n\n<!-- check: kelbox 4 -->\n\n    x = 1u08\n", 1},
      {"## A\n\n<!-- check: kelbox 0 -->\n\n    x = 1u08 +\n", 1},
      {"## A\n\n<!-- check: kelbox 0 needs: y = 2u08 -->\n\n    x = y + 1u08\n", 0},
      {"## A\n\n<!-- check: kelbox 11 -->\n\n    x = y + 1u08\n", 0},
      {"## A\n\n    x = 1u08\n", 1},
      {"## A\n\n<!-- check: kelbox 4 -->\n\n    x = 1u08\n\n    y = 1u08 +\n", 0},
      {"## A\n\n<!-- check: kelbox 0 -->\n\n    x = 1u08\n\nText.\n\n    y = 1u08\n", 1},
      {"## A\n\n<!-- check: kelbox 0 -->\nx = 1u08\n", 1},
      {"## A\n\n<!-- check: kelbox -->\n\n    x = 1u08\n", 1},
      {"## A\n\n<!-- check: section Output 0 -->\n\n    other.prog\n", 0},
      {"## A\n\n<!-- check: web 4 -->\n\n    page(1) [$Haus$, $Licht$\n", 0},
      {"## A\n\n<!-- check: kelbox 0 house -->\n\n    if event(\"Taster Flur-1/1/0\") then read(\"Licht Flur-1/0/0\") endif\n", 0},
      {"## A\n\n<!-- check: kelbox 0 -->\n\n    if event(\"Taster Flur-1/1/0\") then read(\"Licht Flur-1/0/0\") endif\n", 1},
      {"## A\n\n<!-- check: file x.txt -->\n\n    x = 1\n\n<!-- check: config 0 -->\n\n    [Kelbox]\n    #include x.txt\n    [Output]\n    a.prog\n",
       0},
      {"## A\n\n<!-- check: file x.txt -->\n\n    x = 1\n\n## B\n\n<!-- check: config 0 -->\n\n    [Kelbox]\n    #include x.txt\n    [Output]\n    a.prog\n",
       1},
      {"## A\n\n<!-- check: sections 0 -->\n\n    [Output]\n    a.prog\n    [Location]\n    10.0\n    48.0\n", 0},
      {"## A\n\n<!-- check: output -->\n\n     ID:4\n", 0},
      {"## A\n\n<!-- check: kelbox 4 -->\n\n    y = 1 +\n\n<!-- check: output -->\n\n     >y = 1 +< in der Datei \"t.cfg\"\n\n     ID:4\n",
       0},
      {"## A\n\n<!-- check: kelbox 4 -->\n\n    y = 1 +\n\n<!-- check: output -->\n\n     ID:4\n     >y = 1 +<\n", 1},
      {"## A\n\n<!-- check: kelbox 4 -->\n\n    y = 1 +\n\n<!-- check: output -->\n\n     ID:5\n", 1},
      {"## A\n\n<!-- check: kelbox 4 -->\n\n    y = 1 +\n\n## B\n\n<!-- check: output -->\n\n     ID:5\n", 0},
      {"## A\n\n<!-- check: excerpt house.cfg 0 -->\n\n    [Location]\n    10.90\n", 0},
      {"## A\n\n<!-- check: excerpt house.cfg 0 -->\n\n    [Location]\n    10.91\n", 1},
      {"## A\n\n<!-- check: excerpt house.cfg 4 -->\n\n    [Location]\n", 1},
      {"## A\n\n<!-- check: file n.txt -->\n\n    :begin Halb(x)\n    :return x / 2\n    :end\n\n"
       "<!-- check: kelbox 0 lib=n.txt -->\n\n    h = Halb(4)\n", 0},
      {"## A\n\n<!-- check: kelbox 6 -->\n\n    h = Halb(4)\n", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckDocument(c.document, houses).size(), c.faults) << c.document;
}

}  // namespace
