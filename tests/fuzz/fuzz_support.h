// Shared by the fuzz harnesses: the process exits unwind back to the harness
// (an orderly error exit is no finding) and the output goes nowhere. An exit
// with an internal-error status is a finding: no input may reach one, except
// 101, the status of an export line of four or five fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/large_stack.h"
#include "core/settings.h"
#include "parser/objects/program_object.h"
#include "preproc/source_position.h"

namespace fuzz_support {

struct SProcessEnded {
  int status;
};

constexpr int kFirstInternalStatus = 100;
constexpr int kShortExportLineStatus = 101;

[[noreturn]] inline void ThrowOnExit(int status) {
  if (status >= kFirstInternalStatus && status != kShortExportLineStatus) {
    std::fprintf(stderr, "internal error exit %d\n", status);
    std::abort();
  }
  throw SProcessEnded{status};
}

// Runs `body` with the exit hook installed and std::cout discarded, on the
// large stack as kelcomp runs its compile (so the parses inside it do not
// each switch to that stack); an error exit ends it early. scripts/fuzz
// raises the stack limit (ulimit -s) above the large stack's size, so that
// the body runs in place on the main thread's own stack, as a direct call.
template <typename Body>
void RunGuarded(Body body) {
  gSettings = SSettings();
  gSettings.programName = "Kelcomp";
  gCatalog = NMeldungen::CKatalog();
  std::ostringstream sink;
  std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
  SetExitHook(&ThrowOnExit);
  try {
    RunOnLargeStack([&] { body(); });
  } catch (const SProcessEnded&) {
  }
  SetExitHook(nullptr);
  std::cout.rdbuf(old);
}

// The program keeps its objects until it ends; a harness frees them after
// each input (the tables that point at them are cleared first).
inline void DeleteObjects(ProgramObjectVector& objects) {
  std::set<SProgramObject*> unique(objects.begin(), objects.end());
  for (SProgramObject* object : unique) delete object;
  objects.clear();
}

// The input split into lines at '\n' as the preprocessor hands them on:
// carriage returns and NUL bytes removed.
inline std::vector<std::string> SplitLines(const uint8_t* data, size_t size) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (data[i] != '\r' && data[i] != '\0') {
      line += static_cast<char>(data[i]);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Every line its own physical line of cfg.txt, as the section drivers expect
// their origins and lengths.
inline void OneOriginPerLine(const std::vector<std::string>& lines, std::vector<SLineOrigin>& origins,
                             PhysicalLineLengths& lengths) {
  for (size_t i = 0; i < lines.size(); ++i) {
    SLineOrigin origin;
    origin.line = static_cast<int32_t>(i);
    origin.file = "cfg.txt";
    origin.lengthIndex = static_cast<int32_t>(i);
    origin.lengthCount = 1;
    origins.push_back(origin);
    lengths.push_back(static_cast<uint32_t>(lines[i].size()));
  }
}

}  // namespace fuzz_support
