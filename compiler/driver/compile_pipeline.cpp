#include "driver/compile_pipeline.h"

#include <iostream>
#include <string>
#include <vector>

#include "backend/address_table.h"
#include "driver/catalog.h"
#include "driver/error_exits.h"
#include "driver/ets_export_import.h"
#include "driver/initial_read_section.h"
#include "driver/performance_location_sections.h"
#include "driver/record_sections.h"
#include "driver/section_map.h"
#include "driver/section_readers.h"
#include "driver/settings.h"
#include "preproc/preprocessor.h"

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
  std::vector<std::string> configLines;
  std::vector<SLineOrigin> lineOrigins;
  PhysicalLineLengths lineLengths;
  ProgramObjectVector objects;
  AddressTableRows addressTableRows;

  // Phase: gCompilePhase = 3; CompileStatementList on the predefined
  // constants without the last one (the version constant).

  // Phase: with --predef, WritePredefinedVariableList with
  // gSettings.predefinesFile and all predefined constants, then return 0
  // without the success line.

  const bool withConfig = !commandLine.configFile.empty();
  if (withConfig) {
    PreprocessFile(configLines, commandLine.configFile, lineOrigins, lineLengths, kPreprocessConfiguration);
    SplitSections(configLines);
  }

  std::string esfFile = gSettings.esfFile;
  if (esfFile.empty()) esfFile = ReadSectionEtsEsf();
  if (!esfFile.empty()) {
    // Phase: gCompilePhase = 4.
    {
      std::vector<std::string> etsLines;
      std::vector<SLineOrigin> etsOrigins;
      PhysicalLineLengths etsLengths;
      PreprocessFile(etsLines, esfFile, etsOrigins, etsLengths, kPreprocessEtsExport);
      ImportEsfExport(etsLines, objects, addressTableRows);
    }
    addressTableName = gSettings.addressTableFile;
    if (addressTableName.empty()) addressTableName = ReadSectionShowEtsAddresses();
    if (!addressTableName.empty()) {
      std::cout << gCatalog.TranslateDriver(" Gruppenadressen-Import:") << std::endl;
      WriteAddressTable(addressTableRows, addressTableName);
    }
    // Phase: compile gImportDefinitions with CompileStatementList.
  }
  // Phase: gObjectsAfterImport = number of objects.

  if (withConfig) {
    // Phase: gCompilePhase = 1, gMacroFunctionExpansions = 0.
    std::vector<std::string> macroLibraries;
    std::vector<std::string> macroLines;
    std::vector<std::string> macroExpansion;
    ReadSectionMacroLibs(macroLibraries);
    const int macroFirstLine = ReadSectionMacros(macroLines);
    // A configuration without any line has no origin to copy: line 0 of
    // the configuration file stands for it.
    SLineOrigin macroOrigin{0, commandLine.configFile};
    if (static_cast<std::size_t>(macroFirstLine) < lineOrigins.size()) macroOrigin = lineOrigins[macroFirstLine];
    // Phase: LoadMacroLibraries with macroLibraries; ExpandMacroCallLines
    // with macroLines, macroExpansion and macroOrigin.
    InsertExpandedMacros(configLines, macroExpansion, lineOrigins);
    // Phase: gMacroLineCount = macroExpansion.size().
    ReadSectionMailConf();
    ReadSectionRs232();
    ReadSectionPerformance();
    ReadSectionFtp();
    if (gSettings.ntp.empty()) ReadSectionNtp();
    // Phase: CompileProgramSection; a result of 0 is ApplicationError 41
    // with the translated "\n  Sektion [Kelbox] fehlt".
    std::vector<std::string> webLines;
    [[maybe_unused]] const int webFirstLine = ReadSectionWebServer(webLines);
    // Phase: CompileWebServerSection with webLines, the web records,
    // lineOrigins, lineLengths and webFirstLine; gObjectsAfterWebSection; CompileStatementList on the generated lines,
    // gObjectsAfterWebCode; WriteExpandedFunctions.
    // Phase: CompileStatementList on the version constant alone.
    // Phase: OptimizeProgram, CheckProgramTypes, FillMissingDataTypes,
    // CheckProgramTypes, FoldSourceObjects.
    if (!commandLine.locationGiven) ReadSectionLocation();
    if (!addressTableName.empty()) {
      std::cout << std::endl
                << gCatalog.TranslateDriver(" Gruppenadressen - Konvertierung Datentypen:") << std::endl;
      WriteAddressTable(addressTableRows, addressTableName);
      addressTableName.clear();
    }
    if (gSettings.outputFile.empty()) gSettings.outputFile = ReadSectionOutput();
    // Phase: the debug table (OpenOutputFile with header, WriteDebugTable)
    // and the event-log table (OpenOutputFile without header,
    // WriteEventLogTable) when named.
    ReadSectionInitGa(objects);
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

  // Only after an import without --config: the write after folding clears
  // the name.
  if (!addressTableName.empty()) WriteAddressTable(addressTableRows, addressTableName);

  std::cout << "\n\n " << gSettings.programName << gCatalog.TranslateDriver(" wurde ohne Fehler beendet.")
            << std::endl;
  return kExitSuccess;
}
