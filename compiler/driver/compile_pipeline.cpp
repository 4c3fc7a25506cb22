#include "driver/compile_pipeline.h"

#include <iostream>
#include <string>
#include <vector>

#include "driver/catalog.h"
#include "driver/error_exits.h"
#include "driver/settings.h"

// The phases are called in this order and no other. Each "Phase:" comment
// marks the place of a phase that lives in another folder; it is called from
// there once that folder provides it.
int RunCompileStage(const SCommandLine& commandLine) {
  std::cout << " "
            << gCatalog.TranslateDriver("Keine Haftung f\xFCr Sch\xE4" "den, die durch die Benutzung des "
                                        "Programms entstehen.")
            << std::endl;
  gSettings.duplicateCheck = false;

  // Containers of the run (configuration lines, origins, lengths, objects,
  // address-table rows, ...) live here and are handed to the phases by
  // reference. The address-table name stays empty until the ETS import
  // names one.
  std::string addressTableName;

  // Phase: gCompilePhase = 3; CompileStatementList on the predefined
  // constants without the last one (the version constant).

  // Phase: with --predef, WritePredefinedVariableList with
  // gSettings.predefinesFile and all predefined constants, then return 0
  // without the success line.

  const bool withConfig = !commandLine.configFile.empty();
  // Phase: with --config, PreprocessFile (mode 1) into the configuration
  // lines, origins and lengths, then SplitSections.

  std::string esfFile = gSettings.esfFile;
  // Phase: an empty esfFile is taken from ReadSectionEtsEsf.
  if (!esfFile.empty()) {
    // Phase: gCompilePhase = 4; PreprocessFile (mode 0) on the ETS file;
    // ImportEsfExport; the address-table name from --addresstable or
    // ReadSectionShowEtsAddresses; when named, print the translated
    // " Gruppenadressen-Import:" line and WriteAddressTable; compile
    // gImportDefinitions with CompileStatementList.
  }
  // Phase: gObjectsAfterImport = number of objects.

  if (withConfig) {
    // Phase: gCompilePhase = 1, gMacroFunctionExpansions = 0.
    // Phase: ReadSectionMacroLibs, ReadSectionMacros, LoadMacroLibraries,
    // ExpandMacroCallLines, InsertExpandedMacros; gMacroLineCount.
    // Phase: ReadSectionMailConf, ReadSectionRs232, ReadSectionPerformance,
    // ReadSectionFtp, and ReadSectionNtp while gSettings.ntp is empty.
    // Phase: CompileProgramSection; a result of 0 is ApplicationError 41
    // with the translated "\n  Sektion [Kelbox] fehlt".
    // Phase: ReadSectionWebServer, CompileWebServerSection,
    // gObjectsAfterWebSection; CompileStatementList on the generated lines,
    // gObjectsAfterWebCode; WriteExpandedFunctions.
    // Phase: CompileStatementList on the version constant alone.
    // Phase: OptimizeProgram, CheckProgramTypes, FillMissingDataTypes,
    // CheckProgramTypes, FoldSourceObjects.
    // Phase: ReadSectionLocation unless commandLine.locationGiven.
    if (!addressTableName.empty()) {
      std::cout << std::endl
                << gCatalog.TranslateDriver(" Gruppenadressen - Konvertierung Datentypen:") << std::endl;
      // Phase: WriteAddressTable with the rows, the objects and the name.
      addressTableName.clear();
    }
    // Phase: an empty gSettings.outputFile is taken from ReadSectionOutput.
    // Phase: the debug table (OpenOutputFile with header, WriteDebugTable)
    // and the event-log table (OpenOutputFile without header,
    // WriteEventLogTable) when named.
    // Phase: ReadSectionInitGa.
    if (gSettings.outputFile.empty()) {
      std::cout << "\n "
                << gCatalog.TranslateDriver("!! Fehler !!\n  Ausgabedatei muss in [Output] definiert werden.")
                << " EC:" << kExitNoOutputFile << std::flush;
      return kExitNoOutputFile;
    }
    // Phase: the assignment table (OpenOutputFile without header,
    // WriteAssignmentTable), then the program file (OpenOutputFile with
    // header, WriteWebServerRecords, WriteProgramRecords); close the
    // program file, then the assignment table.
  } else {
    std::cout << "\n "
              << gCatalog.TranslateDriver("\n  Warnung: Es wurde keine Datei mit --config definiert und verarbeitet")
              << std::flush;
  }

  if (!addressTableName.empty()) {
    // Phase: WriteAddressTable again (only after an import without
    // --config; the step after folding clears the name).
  }

  std::cout << "\n\n " << gSettings.programName << gCatalog.TranslateDriver(" wurde ohne Fehler beendet.")
            << std::endl;
  return kExitSuccess;
}
