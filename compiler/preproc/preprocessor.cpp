#include "preproc/preprocessor.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <unordered_map>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/lexical_cast.hpp>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/exit_codes.h"
#include "core/output_file.h"
#include "core/settings.h"
#include "language/define_set.h"
#include "language/predefined_constants.h"
#include "preproc/expansion_budget.h"
#include "preproc/line_utilities.h"

namespace {

PreprocessorFileReader& InstalledReader() {
  static PreprocessorFileReader reader;
  return reader;
}

// A directory opens but does not read: that is a failure too. Reading stops
// once more than `limit` bytes are read: the lines in them pass the bound of
// expanded text before the rest would be needed.
bool ReadFileFromDisk(const std::string& path, std::string& content, uint64_t limit, bool noted = true) {
  // Plain reads: a file included many times costs its open, one fstat, its
  // reads and its close, and no buffer of its own.
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  // The file is kept while its lines are read: room for it at once.
  struct stat status;
  if (fstat(file, &status) == 0 && S_ISREG(status.st_mode)) {
    if (noted) NoteInputFile(status.st_dev, status.st_ino);
    if (status.st_size > 0) {
      content.reserve(static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(status.st_size), limit + 1)));
    }
  }
  char buffer[65536];
  bool ok = true;
  while (content.size() <= limit) {
    const ssize_t count = ::read(file, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      ok = count == 0;
      break;
    }
    content.append(buffer, static_cast<size_t>(count));
  }
  ::close(file);
  return ok;
}

// The newest version of the development environment this compiler serves.
const char* const kCompilerVersion = "2.312";

enum class EDirective { kNone, kIfdef, kIfndef, kEndif, kInclude, kDefine, kUndef, kBreakIfOlder };

struct SDirectiveText {
  EDirective kind;
  const char* text;
};

// In test order; the first three are recognised even in skipped regions.
const SDirectiveText kDirectives[] = {
    {EDirective::kIfdef, "#ifdef "},
    {EDirective::kIfndef, "#ifndef "},
    {EDirective::kEndif, "#endif"},
    {EDirective::kInclude, "#include "},
    {EDirective::kDefine, "#define "},
    {EDirective::kUndef, "#undef "},
    {EDirective::kBreakIfOlder, "#break_if_older_version"},
};

// The directive that `line` is (blanks and tabs, then the directive text),
// and in `argument` the rest of the line.
EDirective RecognizeDirective(const std::string& line, bool active, std::string& argument) {
  size_t start = line.find_first_not_of(" \t");
  // Every directive begins with "#".
  if (start == std::string::npos || line[start] != '#') return EDirective::kNone;
  for (const SDirectiveText& directive : kDirectives) {
    bool conditional = directive.kind == EDirective::kIfdef || directive.kind == EDirective::kIfndef ||
                       directive.kind == EDirective::kEndif;
    if (!conditional && !active) break;
    const size_t length = std::strlen(directive.text);
    if (line.compare(start, length, directive.text) == 0) {
      argument = line.substr(start + length);
      return directive.kind;
    }
  }
  return EDirective::kNone;
}

// Removes from `text` every character of `characters`, and NUL bytes too
// (strchr finds the set's own terminating NUL).
std::string RemoveCharacters(std::string text, const char* characters) {
  const auto removed = [characters](char c) { return std::strchr(characters, c) != nullptr; };
  if (std::none_of(text.begin(), text.end(), removed)) return text;
  text.erase(std::remove_if(text.begin(), text.end(), removed), text.end());
  return text;
}

bool IsDefined(const std::string& name) { return gPreprocessorDefines->IsDefined(name); }

// One call per file: the file's own reading state.
// A piece of a statement being joined: the place of its last character
// that is no blank, and where it begins.
struct SJoinedPiece {
  size_t last;
  size_t start;
};

// The place of the last character of a statement being joined that is no
// blank, kept as lines are appended and the continuation markers at its end
// erased: read back from the end each time, a statement that takes many
// blank lines inside braces was read over all of them at every line. The
// pieces are kept in a list the preprocessor lends, so that a statement
// costs no allocation.
class CLastNonBlank {
 public:
  CLastNonBlank(std::vector<SJoinedPiece>& pieces, const std::string& text) : pieces_(pieces) {
    pieces_.clear();
    Appended(text, 0);
  }

  // npos while the text is all blanks.
  size_t Last() const { return pieces_.empty() ? std::string::npos : pieces_.back().last; }

  // `text` has had its characters from `from` on appended.
  void Appended(const std::string& text, size_t from) {
    const size_t at = LastIn(text, from, text.size());
    if (at != std::string::npos) pieces_.push_back({at, from});
  }

  // `text` has been cut to its first `size` characters.
  void Cut(const std::string& text, size_t size) {
    size_t start = std::string::npos;
    while (!pieces_.empty() && pieces_.back().last >= size) {
      start = pieces_.back().start;
      pieces_.pop_back();
    }
    if (start == std::string::npos) return;
    // What is left of the last piece cut: the pieces between are blanks.
    const size_t at = LastIn(text, start, size);
    if (at != std::string::npos) pieces_.push_back({at, start});
  }

 private:
  // The last character in [from, end) of `text` that is no blank.
  static size_t LastIn(const std::string& text, size_t from, size_t end) {
    for (size_t k = end; k > from; --k) {
      switch (text[k - 1]) {
        case ' ': case '\t': case '\n': case '\v': case '\f': case '\r':
          break;
        default:
          return k - 1;
      }
    }
    return std::string::npos;
  }

  std::vector<SJoinedPiece>& pieces_;
};

class CFilePreprocessor {
 public:
  CFilePreprocessor(std::vector<std::string>& lines, const std::string& fileName,
                    std::vector<SLineOrigin>& origins, PhysicalLineLengths& lengths, int depth)
      : lines_(lines), fileName_(fileName), sharedName_(fileName), origins_(origins), lengths_(lengths), depth_(depth) {}

  void Run() {
    ReadPhysicalLines();
    while (!AtEnd()) {
      std::string line = ReadLine();
      balance_ += CountBraceBalance(line);
      if (line.empty()) {
        SLineOrigin origin = StartOrigin();
        ++lineCounter_;
        RecordLength(0);
        origin.lengthCount = 1;
        EndStatement("", origin);
        continue;
      }
      std::string statement = balance_ != 0 ? WrapLineComment(line) : line;
      bool wasActive = active_;
      std::string argument;
      EDirective directive = RecognizeDirective(statement, wasActive, argument);
      if (directive != EDirective::kNone || !wasActive) {
        if (directive != EDirective::kNone) ApplyDirective(directive, argument, active_, lineCounter_ + 1);
        SLineOrigin origin = StartOrigin();
        ++lineCounter_;
        RecordLength(line.size());
        origin.lengthCount = 1;
        lines_.push_back("//" + statement);
        origins_.push_back(std::move(origin));
        continue;
      }
      SLineOrigin origin = StartOrigin();
      ++lineCounter_;
      // A "//" line read while braces are open is wrapped into a block
      // comment, which is what the statement holds.
      RecordLength(statement.size());
      wrapped_.clear();
      if (statement.size() != line.size()) wrapped_.push_back({0, statement.size()});
      textEntries_.clear();
      if (!statement.empty()) textEntries_.push_back(static_cast<int32_t>(lengths_.size()) - 1);
      Join(statement, origin);
      KeepWrappedCommentsWhole(statement, wrapped_);
      origin.lengthCount = static_cast<int32_t>(lengths_.size()) - origin.lengthIndex;
      AppendIncludedLengths();
      EndStatement(std::move(statement), std::move(origin));
    }
    if (conditional_) {
      ApplicationError(93, gCatalog.TranslateFile("#endif fehlt in Datei ") + fileName_);
    }
  }

 private:
  void ReadPhysicalLines() {
    std::string path = gSettings.workDir + fileName_;
    std::string& content = content_;
    const PreprocessorFileReader& reader = InstalledReader();
    bool ok = reader ? reader(path, content) : ReadFileFromDisk(path, content, ExpandedTextRoom());
    if (!ok) {
      std::cout << gCatalog.TranslateFile("Datei: \"") << path << gCatalog.TranslateFile("\" nicht gefunden")
                << "\n";
      ExitWithError(2);
    }
    // A final line feed leaves one more, empty, line; an empty file is one
    // empty line. The lines stay in `content_`; each is where it begins.
    // What was read beyond the bound of expanded text is never reached.
    const size_t readable = static_cast<size_t>(std::min<uint64_t>(content.size(), ExpandedTextRoom() + 1));
    size_t start = 0;
    for (;;) {
      const void* found = std::memchr(content.data() + start, '\n', readable - start);
      if (found == nullptr) {
        physical_.push_back(start);
        break;
      }
      physical_.push_back(start);
      start = static_cast<size_t>(static_cast<const char*>(found) - content.data()) + 1;
    }
    physical_.push_back(content.size() + 1);
    // Room for a line and an origin per physical line at once, so that the
    // lists do not grow by steps that leave half of them unused.
    const size_t physicalLines = physical_.size() - 1;
    Reserve(lines_, physicalLines);
    Reserve(origins_, physicalLines);
    Reserve(lengths_, physicalLines);
  }

  template <typename List>
  static void Reserve(List& list, size_t more) {
    const size_t needed = list.size() + more;
    if (needed > list.capacity()) list.reserve(std::max(needed, 2 * list.capacity()));
  }

  bool AtEnd() const { return next_ + 1 >= physical_.size(); }

  // The next physical line without its carriage returns; it counts towards
  // the bound of expanded text, and the line that passes it ends the run.
  std::string ReadLine() {
    const size_t begin = physical_[next_];
    const size_t end = std::min(physical_[next_ + 1] - 1, content_.size());
    ++next_;
    gExpandedText += ExpandedLineCount(end - begin);
    if (gExpandedText > kMaxExpandedText) {
      ApplicationError(kExitTooManyObjects, ExpandedTextTooLargeMessage() + gCatalog.TranslateMacro(" in Zeile [") +
                                                std::to_string(next_) + "]" +
                                                gCatalog.TranslateSyntax(" in der Datei \"") + fileName_ + "\"");
    }
    std::string line = RemoveCharacters(content_.substr(begin, end - begin), "\r");
    lastRead_ = line;
    return line;
  }

  SLineOrigin StartOrigin() const {
    SLineOrigin origin;
    origin.line = lineCounter_;
    origin.file = sharedName_;
    origin.lengthIndex = static_cast<int32_t>(lengths_.size());
    return origin;
  }

  void RecordLength(size_t length) { lengths_.push_back(static_cast<uint32_t>(length)); }

  // `active` is the main loop's flag or, inside a joined statement, the
  // loop's own; `lineNumber` counts from 1.
  void ApplyDirective(EDirective directive, const std::string& argument, bool& active, int32_t lineNumber) {
    switch (directive) {
      case EDirective::kIfdef:
        active = active && IsDefined(RemoveCharacters(argument, " \t"));
        conditional_ = true;
        break;
      case EDirective::kIfndef:
        active = active && !IsDefined(RemoveCharacters(argument, " \t"));
        conditional_ = true;
        break;
      case EDirective::kEndif:
        if (!conditional_) {
          ApplicationError(90, gCatalog.TranslateSyntax("#endif ohne vorangehendes #ifdef") + "\n" +
                                   gCatalog.TranslateSyntax("Syntaxfehler in Zeile:") + "[" +
                                   std::to_string(lineNumber) + "]" +
                                   gCatalog.TranslateSyntax(" in der Datei \"") + fileName_ + "\"");
        }
        conditional_ = false;
        active = true;
        break;
      case EDirective::kInclude:
        if (depth_ >= kMaxIncludeDepth) {
          ApplicationError(kExitIncludeTooDeep, gCatalog.TranslateSyntax("#include zu tief verschachtelt: ") + argument);
        }
        if (joining_) {
          // Kept apart until the statement is complete, so that the
          // statement's own length entries stay together.
          SIncludedLengths included;
          included.firstOrigin = origins_.size();
          CFilePreprocessor(lines_, argument, origins_, included.lengths, depth_ + 1).Run();
          included.endOrigin = origins_.size();
          includedWhileJoining_.push_back(std::move(included));
        } else {
          CFilePreprocessor(lines_, argument, origins_, lengths_, depth_ + 1).Run();
        }
        break;
      case EDirective::kDefine:
        gPreprocessorDefines->Define(RemoveCharacters(argument, " \t"));
        break;
      case EDirective::kUndef:
        gPreprocessorDefines->Undefine(RemoveCharacters(argument, " \t"));
        break;
      case EDirective::kBreakIfOlder: {
        // Only a plain number is a version: bad_lexical_cast for anything
        // else, "inf" and "nan" included, which the conversion would take.
        std::string version = RemoveCharacters(argument, " ");
        if (version.find_first_of("iInN") != std::string::npos) throw boost::bad_lexical_cast();
        float wanted = boost::lexical_cast<float>(version);
        if (wanted > boost::lexical_cast<float>(kCompilerVersion)) {
          ApplicationError(89, gCatalog.TranslateDriver(
                                   "\n\n !!**!! Falsche Version Kelbench (Kelcomp). Upgrade erforderlich !!**!! \n\n"));
        }
        break;
      }
      case EDirective::kNone:
        break;
    }
  }

  // Appends the continuation lines and, while braces are open, every
  // following line to `statement`; marks in `origin` the entries of the
  // lines that add no text.
  void Join(std::string& statement, SLineOrigin& origin) {
    bool loopActive = active_;
    joining_ = true;
    CLastNonBlank lastNonBlank(joinedPieces_, statement);
    for (;;) {
      size_t last = lastNonBlank.Last();
      if (last == std::string::npos) last = 0;
      bool marker = !statement.empty() && statement[last] == '\\';
      if (!marker && balance_ <= 0) break;
      if (AtEnd()) break;
      ++lineCounter_;
      if (balance_ == 0) {
        if (last + 1 != statement.size() || statement == "\\") {
          ApplicationError(31, gCatalog.TranslateSyntax(
                                   "Zeilenumbruch mit exakt zwei >\\<-Zeichen am Ende (Leerzeichen beachten)") +
                                   " in >" + lastRead_ + "<");
        }
        if (last > 0 && statement[last - 1] != '\\') {
          ApplicationError(31, gCatalog.TranslateSyntax("Zeilenumbruch erfolgt mit zwei >\\<-Zeichen am Ende ") +
                                   " in >" + lastRead_ + "<");
        }
      }
      if (marker && last > 0 && statement[last - 1] == '\\') {
        // What is cut (the two marker characters, and inside braces the
        // blanks after them) does not count. A single backslash stays in
        // the statement and counts.
        TakeOffCut(statement.size() - (last - 1));
        statement.erase(last - 1);
        lastNonBlank.Cut(statement, statement.size());
      }

      std::string next = ReadLine();
      int32_t braces = CountBraceBalance(next);
      const bool wrapped = balance_ != 0 && IsLineComment(next);
      if (wrapped) next = WrapLineComment(next);
      lastRead_ = next;
      RecordLength(next.size());
      std::string argument;
      EDirective directive = RecognizeDirective(next, loopActive, argument);
      if (directive != EDirective::kNone || !loopActive) {
        origin.textlessEntries.push_back(static_cast<int32_t>(lengths_.size()) - 1 - origin.lengthIndex);
      }
      if (directive != EDirective::kNone) {
        ApplyDirective(directive, argument, loopActive, lineCounter_);
      } else if (loopActive) {
        if (wrapped) wrapped_.push_back({statement.size(), next.size()});
        if (!next.empty()) textEntries_.push_back(static_cast<int32_t>(lengths_.size()) - 1);
        const size_t from = statement.size();
        statement += next;
        lastNonBlank.Appended(statement, from);
      }
      balance_ += braces;
    }
    joining_ = false;
    active_ = loopActive;
  }

  // Takes `cut` characters cut off the statement's end off the entries of
  // the lines that gave them, from the last one back: a marker left over
  // from the line before, with blanks, an empty line or a directive line
  // after it, reaches back into that line. Each entry leaves the list once
  // it is used up, so every cut costs the entries it empties and one more.
  void TakeOffCut(size_t cut) {
    while (cut > 0 && !textEntries_.empty()) {
      uint32_t& length = lengths_[textEntries_.back()];
      const uint32_t taken = static_cast<uint32_t>(std::min<size_t>(cut, length));
      length -= taken;
      cut -= taken;
      if (length == 0) textEntries_.pop_back();
    }
  }

  // The length entries of files included inside the statement just joined
  // follow the statement's own entries; their origins are moved along.
  void AppendIncludedLengths() {
    for (SIncludedLengths& included : includedWhileJoining_) {
      const int32_t base = static_cast<int32_t>(lengths_.size());
      lengths_.insert(lengths_.end(), included.lengths.begin(), included.lengths.end());
      for (size_t i = included.firstOrigin; i < included.endOrigin; ++i) origins_[i].lengthIndex += base;
    }
    includedWhileJoining_.clear();
  }

  // The brace check; a "//" comment line is exempt (the balance stays).
  void EndStatement(std::string statement, SLineOrigin origin) {
    if (!IsLineComment(statement)) {
      if (balance_ > 0) {
        ApplicationError(65, gCatalog.TranslateSyntax("Syntaxfehler in Zeile:") + " [" +
                                 std::to_string(lineCounter_) + "] > \n" + "\"{}\"-" +
                                 gCatalog.TranslateSyntax("Klammern nicht geschlossen") + " in >" + statement + "<");
      }
      if (balance_ < 0) {
        ApplicationError(64, gCatalog.TranslateSyntax("Syntaxfehler in Zeile:") + " [" +
                                 std::to_string(lineCounter_) + "] >\n " +
                                 gCatalog.TranslateSyntax("Zu viele \"{}\"-Klammern geschlossen") + " in >" +
                                 lastRead_ + "<");
      }
    }
    lines_.push_back(std::move(statement));
    origins_.push_back(std::move(origin));
  }

  std::vector<std::string>& lines_;
  std::vector<SJoinedPiece> joinedPieces_;  // lent to the joining of each statement
  const std::string fileName_;
  const CFileName sharedName_;  // the name as every origin of the file holds it
  std::vector<SLineOrigin>& origins_;
  PhysicalLineLengths& lengths_;
  const int depth_;

  // What a file included inside a joined statement recorded.
  struct SIncludedLengths {
    size_t firstOrigin = 0;
    size_t endOrigin = 0;
    PhysicalLineLengths lengths;
  };

  std::string content_;
  // Where each physical line begins in content_, and one past the end.
  std::vector<size_t> physical_;
  size_t next_ = 0;
  int32_t lineCounter_ = 0;
  int32_t balance_ = 0;
  bool active_ = true;
  bool conditional_ = false;
  std::string lastRead_;
  bool joining_ = false;
  std::vector<SIncludedLengths> includedWhileJoining_;
  // The "//" comment lines wrapped into the statement being joined.
  std::vector<SWrappedComment> wrapped_;
  // The entries of the statement being joined whose lines gave it text and
  // still count some of it, in order.
  std::vector<int32_t> textEntries_;
};

}  // namespace

void PreprocessFile(std::vector<std::string>& lines, const std::string& fileName,
                    std::vector<SLineOrigin>& origins, PhysicalLineLengths& lengths, EPreprocessMode mode) {
  (void)mode;  // every kind of input is processed alike
  CFilePreprocessor(lines, fileName, origins, lengths, 0).Run();
}

std::vector<std::pair<dev_t, ino_t>> NoteFilesToBeRead(const std::vector<std::string>& fileNames) {
  std::vector<std::pair<dev_t, ino_t>> noted;
  if (InstalledReader()) return noted;  // files served from memory: none on disk
  // The files are gone through as the preprocessor will go through them:
  // in order, each include where it stands, the conditionals on a copy of
  // the names defined so far, each line counted against the bound of
  // expanded text left, up to where the run would end (a file that is not
  // there, an include too deep, an #endif without #ifdef or an #ifdef
  // without #endif, the bound). The errors of a line's braces and joins,
  // and #break_if_older_version, are passed over: the files after them are
  // noted as well.
  struct SLevel {
    std::shared_ptr<const std::string> content;
    size_t next = 0;  // where the next line begins; past the end when read
    bool active = true;
    bool conditional = false;
  };
  std::vector<SLevel> levels;
  // Each file is read once, however often it is included (the run reads it
  // each time): by its name, its content or null for a pipe or a device.
  std::unordered_map<std::string, std::shared_ptr<const std::string>> readByName;
  CDefineSet defines = *gPreprocessorDefines;
  uint64_t expanded = 0;
  const uint64_t room = ExpandedTextRoom();
  // False where the run ends at this file.
  const auto open = [&](const std::string& name) {
    const std::string path = gSettings.workDir + name;
    auto known = readByName.find(path);
    if (known == readByName.end()) {
      struct stat status;
      if (stat(path.c_str(), &status) != 0) return false;
      std::shared_ptr<std::string> content;
      // A pipe or device is not read ahead: what it gives is for the run.
      if (S_ISREG(status.st_mode)) {
        if (NoteInputFile(status.st_dev, status.st_ino)) noted.push_back({status.st_dev, status.st_ino});
        content = std::make_shared<std::string>();
        if (!ReadFileFromDisk(path, *content, room - std::min(room, expanded), false)) return false;
      }
      known = readByName.emplace(path, std::move(content)).first;
    }
    if (known->second == nullptr) return true;
    SLevel level;
    level.content = known->second;
    levels.push_back(std::move(level));
    return true;
  };
  for (const std::string& library : fileNames) {
    if (library.empty()) continue;
    if (!open(library)) return noted;
    while (!levels.empty()) {
      SLevel& level = levels.back();
      if (level.next > level.content->size()) {
        if (level.conditional) return noted;  // #endif missing: the run ends
        levels.pop_back();
        continue;
      }
      size_t end = level.content->find('\n', level.next);
      if (end == std::string::npos) end = level.content->size();
      const size_t begin = level.next;
      level.next = end + 1;
      expanded += ExpandedLineCount(end - begin);
      if (expanded > room) return noted;
      const size_t first = level.content->find_first_not_of(std::string(" \t\r\0", 4), begin);
      if (first >= end || (*level.content)[first] != '#') continue;
      // Most lines are told by their start, without a copy of the whole line:
      // one long enough for every directive's text once what the run takes
      // out of it is gone.
      std::string argument;
      const size_t window = std::min<size_t>(end - first, 64);
      const std::string start = RemoveCharacters(level.content->substr(first, window), "\r");
      if ((window == end - first || start.size() >= 24) &&
          RecognizeDirective(start, level.active, argument) == EDirective::kNone) {
        continue;
      }
      const std::string line = RemoveCharacters(level.content->substr(begin, end - begin), "\r");
      switch (RecognizeDirective(line, level.active, argument)) {
        case EDirective::kIfdef:
          level.active = level.active && defines.IsDefined(RemoveCharacters(argument, " \t"));
          level.conditional = true;
          break;
        case EDirective::kIfndef:
          level.active = level.active && !defines.IsDefined(RemoveCharacters(argument, " \t"));
          level.conditional = true;
          break;
        case EDirective::kEndif:
          if (!level.conditional) return noted;
          level.conditional = false;
          level.active = true;
          break;
        case EDirective::kDefine:
          defines.Define(RemoveCharacters(argument, " \t"));
          break;
        case EDirective::kUndef:
          defines.Undefine(RemoveCharacters(argument, " \t"));
          break;
        case EDirective::kInclude:
          if (levels.size() > static_cast<size_t>(kMaxIncludeDepth) || !open(argument)) return noted;
          break;
        default:
          break;
      }
    }
  }
  return noted;
}

void SetPreprocessorFileReader(PreprocessorFileReader reader) { InstalledReader() = std::move(reader); }
