// The status file kelnet.out: the outcome of the run or the upload progress.
#include "kelnet.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace NKelnet {

namespace {

void (*gRunEndHook)(int exitStatus) = nullptr;

}  // namespace

void SetRunEndHook(void (*hook)(int exitStatus)) { gRunEndHook = hook; }

void EndRun(SRunState& state, ETransferResult result, int exitStatus) {
  if (state.stPathFileKelnet[0] != '\0') {
    // An outcome that cannot be recorded leaves the exit status unchanged.
    if (std::FILE* file = std::fopen(state.stPathFileKelnet, "w")) {
      std::fputs(result == eTransferOk ? "Uebertragung Ok" : "Uebertragungsfehler", file);
      std::fclose(file);
    }
  }
  std::fflush(stdout);
  if (gRunEndHook != nullptr) gRunEndHook(exitStatus);
  std::exit(exitStatus);
}

void WriteStatusFile(SRunState& state, ETransferResult result) {
  EndRun(state, result, result == eTransferOk ? 0 : -1);
}

void WriteTransferProgress(const SRunState& state, double percent) {
  if (state.stPathFileKelnet[0] == '\0') return;
  char line[512];
  const int length = std::snprintf(line, sizeof line, "%3.2f%%\n", percent);
  if (length < 0 || length >= int(sizeof line)) return;
  // The line is written over the old one and the file cut after it: a file
  // truncated to empty and written again is flushed to disk on every close
  // by some file systems, which would cost more than the block itself.
  const int fd = ::open(state.stPathFileKelnet, O_WRONLY | O_CREAT, 0666);
  if (fd < 0) return;
  if (::pwrite(fd, line, size_t(length), 0) == length && ::ftruncate(fd, length) != 0) {
    // Progress is best effort: the outcome line replaces it at the end.
  }
  ::close(fd);
}

}  // namespace NKelnet
