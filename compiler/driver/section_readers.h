// Readers of the sections that name files or carry raw text. None fails: a
// missing section gives an empty result.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The first line of [ShowETSAdresses] that does not begin with "//".
std::string ReadSectionShowEtsAddresses();
// The first line of [Output] that is no leading-comment line.
std::string ReadSectionOutput();
// The first line of [ETS-ESF] that is no leading-comment line.
std::string ReadSectionEtsEsf();

// Appends the lines of [MacroLibs] that are no leading-comment lines;
// returns 1 when the section exists, else 0.
int ReadSectionMacroLibs(std::vector<std::string>& names);
// Appends the lines of [Macros] that are no leading-comment lines; returns
// the index of the section's first line, 0 when there is no section.
// `callLines`, when given, receives the index of each call line in the
// configuration-line list.
int ReadSectionMacros(std::vector<std::string>& calls, std::vector<std::size_t>* callLines = nullptr);
// Appends every line of [WebServer]; returns the index of the section's
// first line, 0 when there is no section.
int ReadSectionWebServer(std::vector<std::string>& lines);
