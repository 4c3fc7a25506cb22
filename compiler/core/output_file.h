// Output files of Kelcomp: the program file, the Kelbench tables and the
// macro logs.
//
// A file is written into a temporary file beside its target and moved over
// the target only by CloseOutputFile, once it is complete. A run that ends
// early (an error exit, a standard exception) removes the temporary file, so
// an earlier file of the same name stays as it was. Where no file can be
// made beside an existing target, or none moved over it (the folder owner's
// file in a sticky folder), the finished file is written into the target in
// place where a plain open for writing could open it (made in the temporary
// folder until then). Write, flush, close and rename failures end the run
// with the file's status-8 message.
#pragma once

#include <sys/types.h>

#include <fstream>
#include <string>
#include <utility>

class COutputFile {
 public:
  COutputFile() = default;
  COutputFile(const COutputFile&) = delete;
  COutputFile& operator=(const COutputFile&) = delete;
  // Removes the temporary file when the file was never closed.
  ~COutputFile();

  bool IsOpen() const { return stream_.is_open(); }
  std::ofstream& Stream() { return stream_; }
  // The path as opened: working directory followed by the file name.
  const std::string& Path() const { return path_; }

  // Creates the temporary file for `path` (or opens `path` itself when it
  // exists and is no regular file, such as a device; in the temporary
  // folder when no file can be made beside it and it may be written in
  // place). False on failure,
  // where another file being written goes to the same place, and where
  // `path` is a file the run has read.
  bool Begin(const std::string& path);
  // Flushes and tests the stream; false after any write error.
  bool Flush();
  // Flushes, closes and moves the temporary file over the target, unless the
  // target is now a file the run has read.
  bool Commit();
  // Closes the stream and removes the temporary file.
  void Discard();

 private:
  std::ofstream stream_;
  std::string path_;      // target as the user named it
  std::string target_;    // where the finished file goes (symlinks resolved)
  std::string tempPath_;  // empty when writing to the target directly
  std::string targetKey_;  // the target's place while it is being written
  bool inPlace_ = false;   // made in the temporary folder, to be written into the target
  std::pair<dev_t, ino_t> inPlaceFile_{};  // the target file then
  // Makes the temporary file beside `beside` into tempPath_ and lists it.
  int MakeListedTempFile(const std::string& beside);
};

// A regular file the run has read (the configuration, what it includes, the
// macro libraries, the ETS export). No output file replaces it: an output
// named like an input, in any spelling, would lose what the user wrote, and
// is refused like an output that cannot be created.
// True where it was not noted yet.
bool NoteInputFile(dev_t device, ino_t inode);
// Forgets one file noted: one that the run was to read, noted ahead of its
// reading for an output written before it (which the reading notes again).
void ForgetInputFile(dev_t device, ino_t inode);
// Forgets every file noted, for a new run in the same process.
void ForgetInputFiles();

// A run that a signal ends from outside (SIGHUP, SIGINT, SIGTERM), or that
// writes to a console pipe whose reader has gone (SIGPIPE), removes its
// temporary files before the signal ends it as before; signals the caller
// ignores stay ignored. Called once, at the start of the run.
void RemoveTempFilesAtEndingSignals();
// The end of a signal handler that lets `signal` end the process: removes
// the temporary files, restores the signal's default action and raises it.
void EndBySignalRemovingTempFiles(int signal);

// Prints "Datei: <path> konnte nicht angelegt werden", an empty line and
// "EC:8", and ends the run with status 8.
[[noreturn]] void OutputFileFailed(COutputFile& file, const std::string& path);

// Opens workDir + name for `file`, writes the three header lines unless
// `noHeader`, announces the file on the console and flushes. Returns only with
// the file open; a file that cannot be created ends the run with status 8.
int OpenOutputFile(const std::string& name, COutputFile& file, bool noHeader);

// Ends the run with status 8 when a write to `file` has failed so far.
void CheckOutputFile(COutputFile& file);

// Completes `file`: flush, close and move over the target. Any failure ends
// the run with status 8 and leaves an earlier target unchanged.
void CloseOutputFile(COutputFile& file);

// The guard of the table and record writers for a stream that is not open:
// "Datei konnte nicht angelegt werden", an empty line, "EC:8", status 8.
void RequireOpenOutputFile(COutputFile& file);
