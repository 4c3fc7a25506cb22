/*
 * Writes the body of the Kelbox program file into an output file that is already open. First come
 * the web records, framed by empty lines. Then come the configuration records and one block per
 * object, each headed by its index in hexadecimal. Last, it reports how full the controller's
 * object memory is. Each writer checks the file before returning.
 */
#include "backend/program_file.h"

#include <iomanip>
#include <iostream>
#include <string>

#include "backend/configuration_records.h"
#include "backend/number_text.h"
#include "backend/object_records.h"
#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/settings.h"

int WriteWebServerRecords(const std::vector<std::string>& records, COutputFile& file) {
  RequireOpenOutputFile(file);
  if (records.empty()) return 1;
  std::ostream& out = file.Stream();
  out << gLineEnd;
  for (const std::string& record : records) out << record << gLineEnd;
  out << gLineEnd;
  CheckOutputFile(file);
  return 1;
}

int WriteProgramRecords(const ProgramObjectVector& objects, COutputFile& file) {
  RequireOpenOutputFile(file);
  std::ostream& out = file.Stream();
  WriteConfigurationRecords(out);

  // The limit is inclusive: a list of exactly maxObjects objects still passes.
  if (objects.size() > static_cast<size_t>(gSettings.maxObjects)) {
    ApplicationError(29, gCatalog.TranslateTypes("Eibprogramm \xFC" "bersteigt die maximale "
                                                 "Anzahl der Objekte"));
  }
  // Each object block is put together first and written in one piece.
  std::string block;
  for (size_t i = 0; i < objects.size(); ++i) {
    // An object's number is its position in the list, so the order of the list fixes each number;
    // the same number goes into the header and to FormatProgramObject.
    unsigned number = static_cast<unsigned>(i);
    // assign rather than append clears the buffer each round while keeping its capacity.
    block.assign(gLineEnd).append(gLineEnd).append("OBJ:0x").append(Hex4(number));
    block += FormatProgramObject(objects[i], kFormatProgramRecords, number);
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  out << gLineEnd;
  // A failed write ends the run before the usage line claims success.
  CheckOutputFile(file);

  // Example: 150 objects against a maxObjects of 600 print 25, padded to a width of five.
  double usage = objects.size() * 100.0 / gSettings.maxObjects;
  std::string label = gCatalog.TranslateTypes("Speicher-Auslastung Kelbox ");
  // The format state of cout is saved and restored, so later output isn't printed with three
  // significant digits.
  std::ios::fmtflags flags = std::cout.flags();
  std::streamsize precision = std::cout.precision();
  std::cout << "\n " << label << std::setw(5) << std::setprecision(3) << usage << " %.";
  std::cout.flags(flags);
  std::cout.precision(precision);
  CheckOutputFile(file);
  return 1;
}
