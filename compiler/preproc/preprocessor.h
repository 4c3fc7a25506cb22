// The preprocessor: turns one text file into statements with source
// positions, applying the directives, line continuation and brace joining.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "preproc/source_position.h"

// What is read; the processing is the same for all three.
enum EPreprocessMode : int {
  kPreprocessEtsExport = 0,
  kPreprocessConfiguration = 1,  // also every included file
  kPreprocessMacroLibrary = 2,
};

// Files may include each other this deep; one more level is error 80.
constexpr int kMaxIncludeDepth = 32;

// Reads the working directory + `fileName` and appends its statements to
// `lines`, one origin per statement to `origins` and one length per physical
// line to `lengths`. Changes gPreprocessorDefines (#define, #undef). Every
// error ends the process; a "#break_if_older_version" argument that is no
// number throws boost::bad_lexical_cast.
void PreprocessFile(std::vector<std::string>& lines, const std::string& fileName,
                    std::vector<SLineOrigin>& origins, PhysicalLineLengths& lengths,
                    EPreprocessMode mode);

// Notes as inputs of the run (NoteInputFile) the regular files that
// preprocessing `fileNames`, one after the other, will read: each of them
// and the files they include, gone through as the preprocessor will go
// through them (conditionals on the names defined so far, switched-off
// lines passed over), as far as the bound of expanded text left reaches.
// Defines nothing, reports nothing and reads no pipe or device. An output
// written before these files are read (the address table after the ETS
// import, before the macro libraries) is then refused in place of replacing
// one. Returns the files noted that were not noted before, for
// ForgetInputFile once that output is written: the run notes what it reads.
std::vector<std::pair<dev_t, ino_t>> NoteFilesToBeRead(const std::vector<std::string>& fileNames);

// Reads the whole file at `path` into `content`; false when it cannot be
// opened or read.
using PreprocessorFileReader = std::function<bool(const std::string& path, std::string& content)>;

// Replaces the file reading (tests serve files from memory); an empty
// function restores reading from disk.
void SetPreprocessorFileReader(PreprocessorFileReader reader);
