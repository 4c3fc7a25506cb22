// Macro libraries: reading the definitions of the files named in
// [MacroLibs] into the one macro table.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "preproc/source_position.h"

struct SLocalTrie;

// One macro definition of a library.
struct SMacroDefinition {
  std::string name;                  // first token of the head
  CFileName file;                    // library name as listed in [MacroLibs], shared by its macros
  std::vector<SLineOrigin> origins;  // last body-count + 1 library lines, ending with ":end"
  std::vector<std::string> body;     // body lines in file order
  int returnIndex = -1;              // the ":return" line, else the last body line; -1 without body
  std::vector<std::string> parameters;
  std::vector<std::string> locals;   // each ends in "@"
  // How the locals are found in the lines of an expansion; made at the
  // first expansion that needs it.
  mutable std::shared_ptr<const SLocalTrie> localTrie;
};

// Macro name -> definition, in byte order of the names: the order in which
// the expanders try the macros. Filled only by LoadMacroLibraries.
using MacroTable = std::map<std::string, SMacroDefinition>;
extern MacroTable gMacroTable;

// Reads every named library (empty names skipped) through the preprocessor
// into gMacroTable. 0 for an empty list, else 1. A definition error is
// reported with its library line and ends the run with its code.
int LoadMacroLibraries(const std::vector<std::string>& libraries);

// Reads the definitions of one preprocessed library into `table`; entry k of
// `origins` is the position of line k. Definition errors are thrown as
// NMeldungen::CMakroError; a name already in the table is application
// error 45. Returns 1.
int ReadMacroDefinitions(const std::vector<std::string>& lines, MacroTable& table, const std::string& file,
                         const std::vector<SLineOrigin>& origins);

// Stores body and value index into `definition`, parses the head into name
// and parameters, checks the ":var" texts into locals; returns the name.
std::string ParseMacroHead(SMacroDefinition& definition, const std::vector<std::string>& body,
                           const std::string& head, const std::vector<std::string>& varTexts, int returnIndex);
