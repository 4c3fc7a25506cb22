/*
 * Prints the messages of the three error exits and ends the process. Internal and application
 * errors print their own text and code first, then share the common closing line.
 */
#include "core/error_exits.h"

#include <iostream>

#include "core/catalog.h"
#include "core/settings.h"

void ExitWithError(int code) {
  std::string text = gCatalog.TranslateDriver(" wurde mit Fehler beendet.");
  std::cout << "\n " << gSettings.programName << text << "\n" << std::flush;
  EndProcess(code);
}

void InternalError(int code) {
  // Not passed through the catalogue, so it reads the same in every language.
  std::cout << "\n Internal Error\n Please report this bug\n EC:" << code << "\n";
  ExitWithError(code);
}

void ApplicationError(int code, const std::string& message) {
  std::string heading = gCatalog.TranslateDriver("\n!! Anwendungsfehler !!\n");
  std::cout << "\n " << heading << "  " << message << "\n" << std::flush;
  std::cout << " EC:" << code << "\n";
  ExitWithError(code);
}
