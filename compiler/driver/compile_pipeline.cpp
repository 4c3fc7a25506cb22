#include "driver/compile_pipeline.h"

#include <iostream>
#include <string>
#include <vector>

#include "backend/address_table.h"
#include "backend/kelbench_tables.h"
#include "backend/object_block_counts.h"
#include "backend/optimiser.h"
#include "backend/post_passes.h"
#include "backend/predefined_list.h"
#include "backend/program_file.h"
#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/output_file.h"
#include "core/settings.h"
#include "driver/ets_export_import.h"
#include "driver/initial_read_section.h"
#include "driver/performance_location_sections.h"
#include "driver/record_sections.h"
#include "driver/section_map.h"
#include "driver/section_readers.h"
#include "language/predefined_constants.h"
#include "parser/compile_drivers.h"
#include "parser/compile_state.h"
#include "parser/objects/object_placement.h"
#include "parser/type_checker.h"
#include "preproc/macro_call_lines.h"
#include "preproc/macro_definitions.h"
#include "preproc/macro_log_files.h"
#include "preproc/preprocessor.h"
#include "web/web_server_section.h"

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
  std::vector<std::string> webRecords;

  // The predefined constants but the last one, the version constant, which
  // is compiled after everything else.
  gCompilePhase = kPhasePredefined;
  const std::vector<std::string>& predefined = gPredefinedConstants;
  CompileStatementList(std::vector<std::string>(predefined.begin(), predefined.end() - 1), objects);

  if (commandLine.predefGiven) {
    WritePredefinedVariableList(gSettings.predefinesFile, predefined);
    return kExitSuccess;
  }

  // An empty name is a file that cannot be opened, not a run without one.
  const bool withConfig = commandLine.configGiven;
  if (withConfig) {
    PreprocessFile(configLines, commandLine.configFile, lineOrigins, lineLengths, kPreprocessConfiguration);
    SplitSections(configLines);
  }

  std::string esfFile = gSettings.esfFile;
  if (esfFile.empty()) esfFile = ReadSectionEtsEsf();
  if (!esfFile.empty()) {
    gCompilePhase = kPhaseImport;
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
      // The macro libraries are read after this table is written: it must
      // not replace one of them, nor a file one includes. They are inputs
      // for this table only; the run notes them as it reads them.
      std::vector<std::pair<dev_t, ino_t>> readLater;
      if (withConfig) {
        std::vector<std::string> macroLibraries;
        ReadSectionMacroLibs(macroLibraries);
        readLater = NoteFilesToBeRead(macroLibraries);
      }
      std::cout << gCatalog.TranslateDriver(" Gruppenadressen-Import:") << std::endl;
      WriteAddressTable(addressTableRows, addressTableName);
      for (const auto& [device, inode] : readLater) ForgetInputFile(device, inode);
    }
    CompileStatementList(*gImportDefinitions, objects);
  }
  gObjectsAfterImport = static_cast<int>(objects.size());

  if (withConfig) {
    gCompilePhase = kPhaseUserProgram;
    gMacroFunctionExpansions = 0;
    std::vector<std::string> macroLibraries;
    std::vector<std::string> macroLines;
    std::vector<std::string> macroExpansion;
    ReadSectionMacroLibs(macroLibraries);
    std::vector<std::size_t> macroCallLines;
    const int macroFirstLine = ReadSectionMacros(macroLines, &macroCallLines);
    // A configuration without any line has no origin to copy: line 0 of
    // the configuration file stands for it.
    SLineOrigin macroOrigin{0, commandLine.configFile};
    if (static_cast<std::size_t>(macroFirstLine) < lineOrigins.size()) macroOrigin = lineOrigins[macroFirstLine];
    // Each call is reported at its own line: comment, directive and joined
    // lines before it count.
    std::vector<SLineOrigin> macroCallOrigins;
    for (std::size_t index : macroCallLines) {
      macroCallOrigins.push_back(index < lineOrigins.size() ? lineOrigins[index] : macroOrigin);
    }
    LoadMacroLibraries(macroLibraries);
    ExpandMacroCallLines(macroLines, macroExpansion, macroCallOrigins);
    InsertExpandedMacros(configLines, macroExpansion, lineOrigins);
    gMacroLineCount = static_cast<int>(macroExpansion.size());
    ReadSectionMailConf();
    ReadSectionRs232();
    ReadSectionPerformance();
    ReadSectionFtp();
    if (gSettings.ntp.empty()) ReadSectionNtp();
    const SSectionRange* program = FindSection(kSectionKelbox);
    if (program == nullptr) {
      ApplicationError(kExitProgramSectionMissing, gCatalog.TranslateDriver("\n  Sektion [Kelbox] fehlt"));
    }
    CompileProgramSection(configLines, program->first, program->end, objects, lineOrigins, lineLengths);
    std::vector<std::string> webLines;
    const int webFirstLine = ReadSectionWebServer(webLines);
    CompileWebServerSection(webLines, webRecords, lineOrigins, lineLengths, webFirstLine);
    gObjectsAfterWebSection = static_cast<int>(objects.size());
    CompileStatementList(webLines, objects);
    gObjectsAfterWebCode = static_cast<int>(objects.size());
    WriteExpandedFunctions();

    CompileStatementList({predefined.back()}, objects);
    EndGraphBuilding(objects);

    OptimizeProgram(objects);
    CheckProgramTypes(objects);
    FillMissingDataTypes(objects);
    CheckProgramTypes(objects);
    FoldSourceObjects(objects);
    if (!commandLine.locationGiven) ReadSectionLocation();
    if (!addressTableName.empty()) {
      std::cout << std::endl
                << gCatalog.TranslateDriver(" Gruppenadressen - Konvertierung Datentypen:") << std::endl;
      WriteAddressTable(addressTableRows, addressTableName);
      addressTableName.clear();
    }
    if (gSettings.outputFile.empty()) gSettings.outputFile = ReadSectionOutput();
    if (!gSettings.debugTableFile.empty()) {
      COutputFile debugTable;
      OpenOutputFile(gSettings.debugTableFile, debugTable, false);
      WriteDebugTable(objects, debugTable);
      CloseOutputFile(debugTable);
    }
    if (!gSettings.eventLogFile.empty()) {
      COutputFile eventLog;
      OpenOutputFile(gSettings.eventLogFile, eventLog, true);
      WriteEventLogTable(objects, eventLog);
      CloseOutputFile(eventLog);
    }
    ReadSectionInitGa(objects);
    if (gSettings.outputFile.empty()) {
      std::cout << "\n "
                << gCatalog.TranslateDriver("!! Fehler !!\n  Ausgabedatei muss in [Output] definiert werden.")
                << " EC:" << kExitNoOutputFile << std::flush;
      return kExitNoOutputFile;
    }
    // Both files are written beside their targets and replace them only
    // when complete: the program file first, then the assignment table.
    COutputFile assignmentTable;
    OpenOutputFile(gSettings.assignmentTableFile, assignmentTable, true);
    WriteAssignmentTable(objects, assignmentTable);
    COutputFile programFile;
    OpenOutputFile(gSettings.outputFile, programFile, false);
    WriteWebServerRecords(webRecords, programFile);
    WriteProgramRecords(objects, programFile);
    CloseOutputFile(programFile);
    CloseOutputFile(assignmentTable);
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
