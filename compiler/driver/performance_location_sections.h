// Readers of [Performance] (four performance settings of the Kelbox) and
// [Location] (longitude and latitude) into the settings record.
#pragma once

// Replaces SSettings::performance with the section's entries, each of the
// first four range-checked, and appends "95000". Ends the run on a value out
// of range (16, 17) or fewer than 3 or more than 4 entries (77).
void ReadSectionPerformance();

// Sets longitude and latitude from the section's first two numbers. Ends the
// run on a line that is no real number (38) or a single number (39).
void ReadSectionLocation();
