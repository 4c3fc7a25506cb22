// The status file kelnet.out: the outcome of the run or the upload progress.
#include "kelnet.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace NKelnet {

namespace {

void (*gRunEndHook)(int exitStatus) = nullptr;

void CloseProgressFile(SRunState& state) {
  if (state.progressOpen) ::close(state.progressFile);
  state.progressOpen = false;
}

}  // namespace

void SetRunEndHook(void (*hook)(int exitStatus)) { gRunEndHook = hook; }

void EndRun(SRunState& state, ETransferResult result, int exitStatus) {
  CloseProgressFile(state);
  if (state.stPathFileKelnet[0] != '\0') {
    // An outcome that cannot be recorded leaves the exit status unchanged.
    if (std::FILE* file = std::fopen(state.stPathFileKelnet, "w")) {
      std::fputs(result == eTransferOk ? "Uebertragung Ok" : "Uebertragungsfehler", file);
      std::fclose(file);
    }
  }
  std::fflush(stdout);
  ReleaseSignals(state);
  if (gRunEndHook != nullptr) gRunEndHook(exitStatus);
  std::exit(exitStatus);
}

void WriteStatusFile(SRunState& state, ETransferResult result) {
  EndRun(state, result, result == eTransferOk ? 0 : -1);
}

void WriteTransferProgress(SRunState& state, double percent) {
  if (state.stPathFileKelnet[0] == '\0') return;
  char line[512];
  const int length = std::snprintf(line, sizeof line, "%3.2f%%\n", percent);
  if (length < 0 || length >= int(sizeof line)) return;
  // The line is written over the old one and the file cut after it: a file
  // truncated to empty and written again is flushed to disk on every close
  // by some file systems, which would cost more than the block itself. The
  // file stays open from block to block, and once it holds a line of its own
  // it is cut only after a line shorter than that one.
  if (!state.progressOpen) {
    const int fd = ::open(state.stPathFileKelnet, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return;
    state.progressOpen = true;
    state.progressFile = fd;
    state.progressLength = -1;  // unknown: whatever an earlier run left
  }
  if (::pwrite(state.progressFile, line, size_t(length), 0) != length) {
    // Progress is best effort: the outcome line replaces it at the end.
    CloseProgressFile(state);
    return;
  }
  if (state.progressLength < 0 || length < state.progressLength) {
    if (::ftruncate(state.progressFile, length) != 0) {
      CloseProgressFile(state);
      return;
    }
  }
  state.progressLength = length;
}

}  // namespace NKelnet
