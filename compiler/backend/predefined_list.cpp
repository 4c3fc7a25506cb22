/*
 * Writes the list of predefined variables to the work directory plus the given file name. It
 * prints a header naming the program and its version, then one NAME, tab, VALUE line per entry. It
 * then announces the file on standard output and closes it.
 */
#include "backend/predefined_list.h"

#include <boost/tokenizer.hpp>
#include <iostream>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/output_file.h"
#include "core/settings.h"

int WritePredefinedVariableList(const std::string& fileName,
                                const std::vector<std::string>& entries) {
  std::string path = gSettings.workDir + fileName;
  COutputFile file;
  if (!file.Begin(path)) OutputFileFailed(file, path);
  std::ostream& out = file.Stream();
  out << "#\n# Eib-ETS3 Predefined Variables included in " << gSettings.programName << " "
      << gSettings.versionText << "\n#\n# Name \t Value\n";

  // Split at every "=", dropping empty pieces.
  using Tokenizer = boost::tokenizer<boost::char_separator<char>>;
  boost::char_separator<char> equals("=");
  for (const std::string& entry : entries) {
    // For "A=1" the tokens are "A" and "1", and "A==1" gives the same. "=1" and "A" each yield a
    // single token and stop at the second check. For "A=1=2" the pieces after the second are
    // dropped.
    Tokenizer tokens(entry, equals);
    auto token = tokens.begin();
    if (token == tokens.end()) InternalError(122);
    out << *token << "\t";
    if (++token == tokens.end()) InternalError(122);
    out << *token << "\n";
  }

  std::string head = gCatalog.TranslateFile("Datei: ");
  std::string tail = gCatalog.TranslateFile(" wurde geschrieben");
  std::cout << " " << head << "\"" << fileName << "\"" << tail << std::flush;
  CloseOutputFile(file);
  return 1;
}
