/*
 * Writes the three Kelbench text tables from the object list. Each function checks the file is
 * open, then streams one formatted row per object. An object without a row in that mode writes
 * nothing. The event-log table then appends its fixed sources, and only the assignment table
 * checks the file again after writing.
 */
#include "backend/kelbench_tables.h"

#include "backend/object_records.h"
#include "core/catalog.h"

namespace {

// The event sources that end the event-log table, numbered above every
// object number.
struct SEventSource {
  const char* number;
  const char* name;
};

const SEventSource kEventSources[] = {
    {"fff9", "Sonnenstandberechnung"},
    {"fffa", "Web Schnittstelle"},
    {"fffb", "UDP/TCP Schnittstelle"},
    {"fffc", "Zeitschaltuhren"},
    {"fffd", "Pr\xE4zisionstimer"},
    {"fffe", "KNX Schnittstelle"},
};

void WriteRows(const ProgramObjectVector& objects, EObjectFormat mode, std::ostream& out) {
  for (size_t i = 0; i < objects.size(); ++i) {
    // The index i is the number that debug and event-log rows print. Null entries format as empty
    // but still use up an index, so each printed number stays the object's position in the list.
    out << FormatProgramObject(objects[i], mode, static_cast<unsigned>(i));
  }
}

}  // namespace

int WriteDebugTable(const ProgramObjectVector& objects, COutputFile& file) {
  RequireOpenOutputFile(file);
  WriteRows(objects, kFormatDebugRow, file.Stream());
  return 1;
}

int WriteEventLogTable(const ProgramObjectVector& objects, COutputFile& file) {
  RequireOpenOutputFile(file);
  WriteRows(objects, kFormatEventLogRow, file.Stream());
  for (const SEventSource& source : kEventSources) {
    // Each source name is passed through the catalog's type translation before it is written.
    file.Stream() << source.number << "\t" << gCatalog.TranslateTypes(source.name) << "\n";
  }
  return 1;
}

int WriteAssignmentTable(const ProgramObjectVector& objects, COutputFile& file) {
  RequireOpenOutputFile(file);
  WriteRows(objects, kFormatAssignmentEntry, file.Stream());
  CheckOutputFile(file);
  return 1;
}
