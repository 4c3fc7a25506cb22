// Fuzz harness: the preprocessor over arbitrary file bytes. The input is the
// configuration file; every included file is served from memory.
#include <cstdint>
#include <string>
#include <vector>

#include <boost/lexical_cast.hpp>

#include "fuzz_support.h"
#include "language/predefined_constants.h"
#include "preproc/expansion_budget.h"
#include "preproc/preprocessor.h"

namespace {

// What an include reads: a short file with a directive and a continued line.
const char kIncludedFile[] = "#ifdef WIN32\nx = 1\n#endif\ny = {\n2 }\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  SetPreprocessorFileReader([&content](const std::string& path, std::string& text) {
    if (path == "k.txt") {
      text = content;
      return true;
    }
    if (path.find("missing") != std::string::npos) return false;
    text = kIncludedFile;
    return true;
  });
  const CDefineSet savedDefines = *gPreprocessorDefines;
  // Each input is a run of its own.
  gExpandedText = 0;
  fuzz_support::RunGuarded([] {
    std::vector<std::string> lines;
    std::vector<SLineOrigin> origins;
    PhysicalLineLengths lengths;
    try {
      PreprocessFile(lines, "k.txt", origins, lengths, kPreprocessConfiguration);
    } catch (const boost::bad_lexical_cast&) {
      // A "#break_if_older_version" argument that is no number: main reports it.
    }
  });
  *gPreprocessorDefines = savedDefines;
  SetPreprocessorFileReader(nullptr);
  return 0;
}
