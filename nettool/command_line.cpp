// The command line: the argument table, -D and the status-file path.
#include "kelnet.h"

#include <cstdio>
#include <cstring>

namespace NKelnet {

namespace {

// Copies text into a fixed field; false when it does not fit.
bool CopyWord(char* field, size_t size, const char* text) {
  size_t length = std::strlen(text);
  if (length >= size) return false;
  std::memcpy(field, text, length + 1);
  return true;
}

void BuildStatusPath(SRunState& state, const char* directory) {
  int written = std::snprintf(state.stPathFileKelnet, sizeof state.stPathFileKelnet, "%s/kelnet.out",
                              directory);
  // A path that does not fit could not be opened either: no status file then.
  if (written < 0 || size_t(written) >= sizeof state.stPathFileKelnet) {
    state.stPathFileKelnet[0] = '\0';
    state.statusFolderTooLong = directory;
  }
}

}  // namespace

EParseResult ParseCommandLine(SRunState& state, int argc, const char* const* argv) {
  // -D and its directory may stand anywhere once; the first -D is taken. The
  // default directory "./" gives ".//kelnet.out", the same file.
  int directoryIndex = -1;
  bool directoryMissing = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-D") == 0) {
      if (i + 1 < argc) directoryIndex = i;
      else directoryMissing = true;
      break;
    }
  }
  // An empty folder (an unset variable in a script) is the current one, not
  // the root folder that "/kelnet.out" would name.
  const bool folderGiven = directoryIndex >= 0 && argv[directoryIndex + 1][0] != '\0';
  BuildStatusPath(state, folderGiven ? argv[directoryIndex + 1] : "./");

  state.argumentCount = 0;
  if (argc > kMaxArguments) return eParseUsage;
  bool fits = true;
  for (int i = 0; i < argc; ++i) {
    if (directoryIndex >= 0 && (i == directoryIndex || i == directoryIndex + 1)) continue;
    char* field = state.arguments[state.argumentCount++];
    if (i == 0) {
      // The program name is never evaluated: a long path is shortened.
      std::snprintf(field, kMaxArgumentLength + 1, "%s", argc > 0 ? argv[0] : "");
    } else if (!CopyWord(field, kMaxArgumentLength + 1, argv[i])) {
      field[0] = '\0';
      fits = false;
    }
  }
  if (argc == 0) state.argumentCount = 1, state.arguments[0][0] = '\0';
  if (!fits || directoryMissing) return eParseUsage;
  return eParseOk;
}

}  // namespace NKelnet
