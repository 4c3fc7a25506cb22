// The status file kelnet.out: the outcome of the run or the upload progress.
#include "kelnet.h"

#include <cstdio>
#include <cstdlib>

namespace NKelnet {

void EndRun(SRunState& state, ETransferResult result, int exitStatus) {
  if (state.stPathFileKelnet[0] != '\0') {
    // An outcome that cannot be recorded leaves the exit status unchanged.
    if (std::FILE* file = std::fopen(state.stPathFileKelnet, "w")) {
      std::fputs(result == eTransferOk ? "Uebertragung Ok" : "Uebertragungsfehler", file);
      std::fclose(file);
    }
  }
  std::fflush(stdout);
  std::exit(exitStatus);
}

void WriteStatusFile(SRunState& state, ETransferResult result) {
  EndRun(state, result, result == eTransferOk ? 0 : -1);
}

void WriteTransferProgress(const SRunState& state, double percent) {
  if (state.stPathFileKelnet[0] == '\0') return;
  if (std::FILE* file = std::fopen(state.stPathFileKelnet, "w")) {
    std::fprintf(file, "%3.2f%%\n", percent);
    std::fclose(file);
  }
}

}  // namespace NKelnet
