// The configuration records of the program file, taken from the settings.
#pragma once

#include <ostream>

// Writes LOG/BRK/RFM/RFR/PRR/XWS, "# ", SNC, the FTP records, IFT with the
// RS232 block, LNG/LAT/TTO and the mail records, each followed by gLineEnd.
// A value the controller does not accept ends the run with its application
// error (92, 99, 100, 69 to 73). Cleans blanks, tabs and carriage returns out
// of the RS232 entries of gSettings.
void WriteConfigurationRecords(std::ostream& out);
