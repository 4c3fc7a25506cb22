// The status file kelnet.out: the outcome of the run or the upload progress.
//
// Each line replaces the file whole: it is written into a spare file beside
// it, which is then exchanged with it (renameat2 RENAME_EXCHANGE) or, where
// the file system cannot exchange or there is no status file yet, moved over
// it. The status file so holds the line before or the new one, never part
// of one, also on a full disk or under a file-size limit. During an upload
// the two files are kept and swap places at every progress line: writing
// into a file that exists and exchanging two names costs no more than
// writing the line in place, while a new file for every line (created,
// moved over, the old one removed) costs ten times as much and more on ext4,
// which flushes a file moved over another to the disk.
#include "kelnet.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace NKelnet {

namespace {

void (*gRunEndHook)(int exitStatus) = nullptr;

// The spare file's name, for the signal handlers: plain data, since a
// signal handler reaches no run state.
char gSpareName[PATH_MAX + 32];
volatile sig_atomic_t gSpareNamed = 0;

// The signals whose default action ends kelnet and that may come while a
// spare file is named: their handler removes it first. SIGXFSZ and SIGPIPE
// have a handler of their own once RunKelnet has begun (held_signals.cpp),
// which does the same, and which CatchSignal then leaves as it is; the
// signals of a fault of kelnet itself are left alone.
const int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2,
                              SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSTKFLT};
constexpr int kEndingSignalCount = int(sizeof kEndingSignals / sizeof kEndingSignals[0]);
constexpr int kRealTimeSignalLimit = 64;  // room for SIGRTMIN to SIGRTMAX

struct SSavedAction {
  int signal;
  struct sigaction before;
};
constexpr int kSavedActionLimit = kEndingSignalCount + kRealTimeSignalLimit;
SSavedAction gSavedActions[kSavedActionLimit];
int gSavedActionCount = 0;

// Removes the spare file and lets the signal act as it would have.
void OnEndingSignal(int signal) {
  RemoveStatusSpare();
  raise(signal);  // acts once the handler returns: the action is the default again
}

void CatchSignal(int signal) {
  struct sigaction before;
  if (sigaction(signal, nullptr, &before) != 0 || before.sa_handler != SIG_DFL ||
      (before.sa_flags & SA_SIGINFO) != 0) {
    return;  // ignored, or someone else's handler: left as it is
  }
  struct sigaction caught = {};
  caught.sa_handler = OnEndingSignal;
  caught.sa_flags = SA_RESTART | SA_RESETHAND;
  sigemptyset(&caught.sa_mask);
  if (sigaction(signal, &caught, nullptr) == 0) gSavedActions[gSavedActionCount++] = {signal, before};
}

// While a spare file is named, the signals that end kelnet remove it first.
void CatchEndingSignals() {
  if (gSavedActionCount > 0) return;
  for (int signal : kEndingSignals) CatchSignal(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX && gSavedActionCount < kSavedActionLimit; ++signal) {
    CatchSignal(signal);
  }
}

void RestoreEndingSignals() {
  for (int i = 0; i < gSavedActionCount; ++i) sigaction(gSavedActions[i].signal, &gSavedActions[i].before, nullptr);
  gSavedActionCount = 0;
}

// Blocks every signal that can wait while names are made or removed.
struct SHeldHere {
  sigset_t before;
  SHeldHere() {
    sigset_t held;
    FillHeldSignals(held);
    LeaveOutWriteSignals(held);  // the kernel's own must reach their handler at once
    sigprocmask(SIG_BLOCK, &held, &before);
  }
  ~SHeldHere() { sigprocmask(SIG_SETMASK, &before, nullptr); }
};

bool WriteWhole(int fd, const char* bytes, size_t length) {
  off_t at = 0;
  while (length > 0) {
    const ssize_t written = ::pwrite(fd, bytes, length, at);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    length -= size_t(written);
    at += written;
  }
  return true;
}

// Whether the name `path` (its lstat in `status`) may be used: not where
// another user has put it into a folder that everyone may write in and that
// keeps its files to their owners (the sticky bit, as /tmp), unless that
// user owns the folder too. This is the rule the system applies there to a
// symbolic link that it follows and to an existing file that an open which
// may create it opens (fs.protected_symlinks and fs.protected_regular), and
// using the name here must not be a way round it.
bool MayUseSharedName(const char* path, const struct stat& status) {
  if (status.st_uid == ::geteuid()) return true;
  char folder[PATH_MAX + 16];
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) {
    std::strcpy(folder, ".");
  } else if (slash == path) {
    std::strcpy(folder, "/");
  } else {
    std::snprintf(folder, sizeof folder, "%.*s", int(slash - path), path);
  }
  struct stat folderStatus;
  if (::stat(folder, &folderStatus) != 0) return false;
  const mode_t shared = S_ISVTX | S_IWOTH;
  return (folderStatus.st_mode & shared) != shared || folderStatus.st_uid == status.st_uid;
}

// Follows the status path's symbolic links one by one into statusTarget,
// each link's target read against the link's folder. The folders on the
// way are left to the system, which applies its own rules to them. False
// where a link may not be followed, or the links go round or too far.
bool FollowStatusLinks(SRunState& state) {
  char at[sizeof state.statusTarget];
  std::strcpy(at, state.stPathFileKelnet);
  for (int hops = 0; hops < 40; ++hops) {
    struct stat status;
    if (::lstat(at, &status) != 0 || !S_ISLNK(status.st_mode)) {
      std::strcpy(state.statusTarget, at);
      return true;
    }
    if (!MayUseSharedName(at, status)) return false;
    char next[PATH_MAX];
    const ssize_t length = ::readlink(at, next, sizeof next);
    if (length <= 0 || size_t(length) >= sizeof next) return false;
    next[length] = '\0';
    const char* slash = next[0] == '/' ? nullptr : std::strrchr(at, '/');
    const int folderLength = slash == nullptr ? 0 : int(slash - at) + 1;
    char joined[sizeof at];
    if (std::snprintf(joined, sizeof joined, "%.*s%s", folderLength, at, next) >= int(sizeof joined)) return false;
    std::strcpy(at, joined);
  }
  return false;
}

// Finds the file the status path names (through symbolic links) and the
// permissions a new one gets: those of the file there, else 0666 less the
// umask. A name that is no regular file (a device, a pipe) is written into.
void CheckStatusPath(SRunState& state) {
  if (state.statusChecked) return;
  state.statusChecked = true;
  std::strcpy(state.statusTarget, state.stPathFileKelnet);
  state.statusRefused = !FollowStatusLinks(state);
  if (state.statusRefused) return;
  struct stat status;
  if (::stat(state.statusTarget, &status) == 0) {
    state.statusDirect = !S_ISREG(status.st_mode);
    state.statusFifo = S_ISFIFO(status.st_mode);
    state.statusMode = status.st_mode & 07777;
    return;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  state.statusMode = 0666 & ~unsigned(mask);
}

// Lets the signals that the run holds (HoldSignals) through for as long as
// it stands.
struct SLetThrough {
  sigset_t before;
  explicit SLetThrough(const SRunState& state) { sigprocmask(SIG_SETMASK, &state.maskBeforeHold, &before); }
  ~SLetThrough() { sigprocmask(SIG_SETMASK, &before, nullptr); }
};

// Writes the line into the status path directly (a device or pipe). A pipe
// waits for a reader when it is opened, and for room when it is full. Where
// the run holds its signals (a download being put in place), the line goes
// in with them held when the pipe takes it at once; a wait lets them
// through, so that Ctrl-C still ends a run whose status pipe nobody reads.
bool WriteDirectly(const SRunState& state, const char* line, size_t length) {
  const int flags = O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC;
  const bool waitFree = state.signalsHeld && state.statusFifo;
  int fd = ::open(state.statusTarget, waitFree ? flags | O_NONBLOCK : flags);
  if (fd < 0 && waitFree && errno == ENXIO) {
    SLetThrough through(state);
    fd = ::open(state.statusTarget, flags);
  }
  if (fd < 0) return false;
  bool written = true;
  while (length > 0 && written) {
    const ssize_t done = ::write(fd, line, length);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0 && waitFree && errno == EAGAIN) {
      SLetThrough through(state);
      struct pollfd room = {fd, POLLOUT, 0};
      ::poll(&room, 1, -1);
      continue;
    }
    written = done > 0;
    if (written) {
      line += done;
      length -= size_t(done);
    }
  }
  return ::close(fd) == 0 && written;
}

// Where no spare file can be made (a folder kelnet may not write in) or
// moved into the status file's place (another user's file in a sticky
// folder), the line is written over the status file in place and the file
// cut after it, unless the file-size limit would cut the line.
bool WriteInPlace(const SRunState& state, const char* line, size_t length) {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && rlim_t(length) > limit.rlim_cur) {
    return false;
  }
  const int fd = ::open(state.statusTarget, O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool written = WriteWhole(fd, line, length) && ::ftruncate(fd, off_t(length)) == 0;
  return ::close(fd) == 0 && written;
}

// Makes a spare file beside the status file, named TARGET.tmpXXXXXX.
bool OpenSpare(SRunState& state) {
  if (state.spareOpen) return true;
  char name[sizeof gSpareName];
  if (std::snprintf(name, sizeof name, "%s.tmpXXXXXX", state.statusTarget) >= int(sizeof name)) return false;
  CatchEndingSignals();
  SHeldHere held;
  const int fd = ::mkostemp(name, O_CLOEXEC);
  if (fd < 0) return false;
  std::strcpy(gSpareName, name);
  gSpareNamed = 1;
  ::fchmod(fd, mode_t(state.statusMode));
  state.spareOpen = true;
  state.spareFile = fd;
  state.spareLength = 0;
  return true;
}

void CloseCurrent(SRunState& state) {
  if (state.currentOpen) ::close(state.currentFile);
  state.currentOpen = false;
}

// The spare file has taken the status file's place and no longer has a name
// of its own: it becomes the current file.
void SpareBecomesCurrent(SRunState& state) {
  gSpareNamed = 0;
  CloseCurrent(state);
  state.currentOpen = true;
  state.currentFile = state.spareFile;
  state.currentLength = state.spareLength;
  state.spareOpen = false;
}

// Removes the spare file and closes it.
void DropSpare(SRunState& state) {
  {
    SHeldHere held;
    RemoveStatusSpare();
  }
  if (state.spareOpen) ::close(state.spareFile);
  state.spareOpen = false;
}

// Whether `path` names the file open as `fd`.
bool NamesFile(const char* path, int fd) {
  struct stat named;
  struct stat open;
  return ::lstat(path, &named) == 0 && ::fstat(fd, &open) == 0 && named.st_dev == open.st_dev &&
         named.st_ino == open.st_ino;
}

// Puts the spare file, which holds the new line, at the status path.
bool MoveSpareIntoPlace(SRunState& state) {
  if (::renameat2(AT_FDCWD, gSpareName, AT_FDCWD, state.statusTarget, RENAME_EXCHANGE) == 0) {
    // Another run in the same folder may have put its own file at the
    // status path since this run's line before: only where the file that
    // came out is this run's do the two keep swapping places.
    if (state.currentOpen && NamesFile(gSpareName, state.currentFile)) {
      // The file of the line before is the spare now.
      const int file = state.currentFile;
      const int length = state.currentLength;
      state.currentFile = state.spareFile;
      state.currentLength = state.spareLength;
      state.spareFile = file;
      state.spareLength = length;
      return true;
    }
    // An earlier or another run's status file now has the spare's name:
    // removed (a run still writing it holds it open and notices as above).
    {
      SHeldHere held;
      ::unlink(gSpareName);
      SpareBecomesCurrent(state);
    }
    return true;
  }
  // No status file yet, or a file system that cannot exchange two names.
  SHeldHere held;
  if (::rename(gSpareName, state.statusTarget) != 0) return false;
  SpareBecomesCurrent(state);
  return true;
}

// Replaces the status file by the line; false when it cannot be written,
// and the status file is then as before.
bool ReplaceStatusFile(SRunState& state, const char* line, size_t length) {
  CheckStatusPath(state);
  if (state.statusRefused) return false;
  if (state.statusDirect) return WriteDirectly(state, line, length);
  if (state.statusInPlace || !OpenSpare(state)) return WriteInPlace(state, line, length);
  if (!WriteWhole(state.spareFile, line, length)) {
    state.spareLength = -1;
    return false;
  }
  if (state.spareLength < 0 || size_t(state.spareLength) > length) {
    if (::ftruncate(state.spareFile, off_t(length)) != 0) {
      state.spareLength = -1;
      return false;
    }
  }
  state.spareLength = int(length);
  if (MoveSpareIntoPlace(state)) return true;
  // The name may not be replaced (another user's file in a sticky folder):
  // the spare goes, and this line and the next ones are written in place,
  // where the system lets an open that may create the file open it.
  DropSpare(state);
  struct stat status;
  if (::lstat(state.statusTarget, &status) != 0 || !MayUseSharedName(state.statusTarget, status)) {
    state.statusRefused = true;
    return false;
  }
  state.statusInPlace = true;
  return WriteInPlace(state, line, length);
}

// Removes the spare file and closes both files.
void CloseStatusFiles(SRunState& state) {
  DropSpare(state);
  CloseCurrent(state);
  RestoreEndingSignals();
}

void EmptyFile(const char* path) {
  const int fd = ::open(path, O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) ::close(fd);
}

// Writes the outcome line. Where it cannot be written, the run says so on
// standard error; a failed run then removes the status file (or, where it
// cannot, empties it), so that no earlier "Uebertragung Ok" stands, while a
// successful one leaves the line before.
void RecordOutcome(SRunState& state, ETransferResult result) {
  if (state.stPathFileKelnet[0] == '\0') {
    // A -D folder too long for any path to a file in it.
    if (state.statusFolderTooLong != nullptr) {
      std::fprintf(stderr, "Fehler beim Schreiben von %s/kelnet.out!\n", state.statusFolderTooLong);
    }
    return;
  }
  const char* line = result == eTransferOk ? "Uebertragung Ok" : "Uebertragungsfehler";
  // A pipe or device is written into as it is, and opening a pipe waits for
  // its reader: no signals are held here for it, and those the run holds
  // are let through for such a wait (WriteDirectly), so that Ctrl-C can end
  // a run whose status pipe nobody reads. No name is made or removed for it.
  CheckStatusPath(state);
  bool written = state.statusDirect && WriteDirectly(state, line, std::strlen(line));
  SHeldHere held;
  if (!state.statusDirect) written = ReplaceStatusFile(state, line, std::strlen(line));
  CloseStatusFiles(state);
  if (written) return;
  // The name is removed, a link as a link; the file a link leads to is
  // emptied, as the line would have emptied it. A link that may not be
  // followed leads nowhere here.
  const bool linked = std::strcmp(state.statusTarget, state.stPathFileKelnet) != 0;
  if (result != eTransferOk && !state.statusDirect && ::unlink(state.stPathFileKelnet) == 0) {
    if (linked && !state.statusRefused) EmptyFile(state.statusTarget);
    std::fprintf(stderr, "Fehler beim Schreiben von %s! Die Datei wurde geloescht.\n", state.stPathFileKelnet);
    return;
  }
  if (result != eTransferOk && !state.statusDirect && !state.statusRefused) EmptyFile(state.statusTarget);
  std::fprintf(stderr, "Fehler beim Schreiben von %s!\n", state.stPathFileKelnet);
}

}  // namespace

void RemoveStatusSpare() {
  if (!gSpareNamed) return;
  const int saved = errno;
  ::unlink(gSpareName);
  gSpareNamed = 0;
  errno = saved;
}

void SetRunEndHook(void (*hook)(int exitStatus)) { gRunEndHook = hook; }

// Output that could not be written (a full disk, the file-size limit) makes
// the run a failure.
void EndRun(SRunState& state, ETransferResult result, int exitStatus) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs("Fehler beim Schreiben der Ausgabe!\n", stderr);
    result = eTransferError;
    if (exitStatus == 0) exitStatus = -1;
  }
  RecordOutcome(state, result);
  ReleaseSignals(state);
  if (gRunEndHook != nullptr) gRunEndHook(exitStatus);
  std::exit(exitStatus);
}

void WriteStatusFile(SRunState& state, ETransferResult result) {
  EndRun(state, result, result == eTransferOk ? 0 : -1);
}

// Progress is best effort: a line that cannot be written leaves the one
// before, and the outcome line replaces it at the end.
void WriteTransferProgress(SRunState& state, double percent) {
  if (state.stPathFileKelnet[0] == '\0') return;
  char line[512];
  const int length = std::snprintf(line, sizeof line, "%3.2f%%\n", percent);
  if (length < 0 || length >= int(sizeof line)) return;
  ReplaceStatusFile(state, line, size_t(length));
}

}  // namespace NKelnet
