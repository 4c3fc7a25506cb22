#include "core/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <set>
#include <utility>
#include <vector>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/settings.h"

namespace {

// The signals that end a run from outside (and SIGPIPE, which the kernel
// sends at a write to a console pipe whose reader has gone). Their handler
// removes the temporary files before the signal ends the process.
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGPIPE, SIGTERM};

// Holds the ending signals while the list of temporary files changes, so
// that their handler only ever reads a list that stands still.
class CHeldEndingSignals {
 public:
  CHeldEndingSignals() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : kEndingSignals) sigaddset(&held, signal);
    sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~CHeldEndingSignals() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  CHeldEndingSignals(const CHeldEndingSignals&) = delete;
  CHeldEndingSignals& operator=(const CHeldEndingSignals&) = delete;

 private:
  sigset_t before_;
};

struct STempFiles;
// The list while it exists, for the signal handler.
STempFiles* volatile gTempFiles = nullptr;

// Temporary files not yet moved over their target. The process ends through
// std::exit on every error path, which destroys this registry and so removes
// what a failed run leaves half written; a signal that ends it removes them
// in its handler.
struct STempFiles {
  std::set<std::string> paths;
  std::set<std::string> targets;  // where the files being written go (TargetKey)
  std::set<std::pair<dev_t, ino_t>> inputs;  // the regular files read
  // The files being written in place, not yet complete: another output to
  // one of them, by another name of it, would take the place of the first.
  std::set<std::pair<dev_t, ino_t>> inPlace;
  STempFiles() { gTempFiles = this; }
  ~STempFiles() {
    CHeldEndingSignals held;
    gTempFiles = nullptr;
    for (const std::string& p : paths) std::remove(p.c_str());
  }
  void AddPath(const std::string& path) {
    CHeldEndingSignals held;
    paths.insert(path);
  }
  void ErasePath(const std::string& path) {
    CHeldEndingSignals held;
    paths.erase(path);
  }
};

STempFiles& TempFiles() {
  static STempFiles files;
  return files;
}

// Removes the temporary files not yet moved over their targets; safe in a
// signal handler.
void RemoveTempFilesNow() {
  const STempFiles* files = gTempFiles;
  if (files == nullptr) return;
  for (const std::string& path : files->paths) unlink(path.c_str());
}

bool IsInputFile(const struct stat& status) {
  return S_ISREG(status.st_mode) && TempFiles().inputs.count({status.st_dev, status.st_ino}) != 0;
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The place a target names, the same for every way of naming it: its
// folder's real path and its name (the target's own links already
// followed). The target itself when the folder cannot be told.
std::string TargetKey(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  char* real = realpath(folder.c_str(), nullptr);
  if (real == nullptr) return target;
  std::string key = real;
  std::free(real);
  return key + "/" + target.substr(slash == std::string::npos ? 0 : slash + 1);
}

// The longest file name the folder of `target` (its first `base` characters)
// takes.
std::size_t LongestName(const std::string& target, std::size_t base) {
  const long longest = pathconf(base == 0 ? "." : target.substr(0, base).c_str(), _PC_NAME_MAX);
  return longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX;
}

// Makes the temporary file beside `target`: its name and ".tmpXXXXXX", or,
// where that is too long for the file system and the target is not, as much
// of the name as leaves room for the suffix. Its descriptor, -1 when none
// could be made. A name too long goes at once to what the folder's longest
// name leaves room for, then loses the suffix's length at a time, so a long
// name costs a few tries, not one per ten of its characters.
int MakeTempFile(const std::string& target, std::string& made) {
  const std::size_t slash = target.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  static const std::string kSuffix = ".tmpXXXXXX";
  std::size_t longest = 0;  // known after the first name too long
  for (std::size_t keep = target.size() - base;;) {
    std::vector<char> name(target.begin(), target.begin() + static_cast<std::ptrdiff_t>(base + keep));
    name.insert(name.end(), kSuffix.begin(), kSuffix.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd >= 0) {
      made = name.data();
      return fd;
    }
    if (errno != ENAMETOOLONG || keep == 0) return -1;
    if (longest == 0) longest = LongestName(target, base);
    keep = keep > kSuffix.size() ? keep - kSuffix.size() : 0;
    if (longest > kSuffix.size() && keep > longest - kSuffix.size()) keep = longest - kSuffix.size();
  }
}

// Whether the file or symbolic link `path` (its lstat in `status`) may be
// used where it is, by following the link or by writing the file in place:
// not where another user has put it into a folder that everyone may write in
// and that keeps its files to their owners (the sticky bit, as /tmp), unless
// that user owns the folder too. This is the system's own rule for such links
// when it follows them itself, and for such files when an open that may
// create a file opens them (fs.protected_symlinks, fs.protected_regular);
// using them here must not be a way round it, also where those settings are
// off.
bool MayUseSharedName(const std::string& path, const struct stat& status) {
  if (status.st_uid == geteuid()) return true;
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat folderStatus;
  if (stat(folder.c_str(), &folderStatus) != 0) return false;
  const mode_t shared = S_ISVTX | S_IWOTH;
  return (folderStatus.st_mode & shared) != shared || folderStatus.st_uid == status.st_uid;
}

// Opens the existing regular file `target` for writing in place, as a plain
// open for writing would, for a folder where no file can be made beside it or
// none be moved over it. Not through a link put there since (the target's
// links are already followed), and only where the file may be used where it
// is (MayUseSharedName). Its descriptor, or -1; `status` describes the file.
int OpenInPlace(const std::string& target, struct stat& status) {
  const int fd = open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && !IsInputFile(status) &&
      MayUseSharedName(target, status)) {
    return fd;
  }
  close(fd);
  return -1;
}

enum class ERoom { kReserved, kNotReservable, kMissing };

// Reserves the room for `size` bytes of the open target `fd` (`old` its
// status), whose length stays the same, so that writing the new content
// over the old cannot run out of room halfway and leave neither.
ERoom ReserveRoom(int fd, const struct stat& old, off_t size) {
  if (size <= 0) return ERoom::kReserved;
  int reserved;
  do {
    reserved = fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size);
  } while (reserved != 0 && errno == EINTR);
  if (reserved == 0) return ERoom::kReserved;
  if (errno == EOPNOTSUPP || errno == ENOSYS) return ERoom::kNotReservable;
  // What was reserved past the end goes again; the length, the content and
  // the times of change are those of the old file.
  const int error = errno;
  if (ftruncate(fd, old.st_size) == 0) {
    const struct timespec times[2] = {old.st_atim, old.st_mtim};
    futimens(fd, times);
  }
  errno = error;
  return ERoom::kMissing;
}

// Writes the finished temporary file `from` over the content of `target`,
// in place. The room for the new content is reserved first, and the old
// content is written over from the start and cut to the new length at the
// end, so that where the room is missing the target keeps the old content.
// Where the file system cannot reserve room, the target is emptied first and
// written as a plain open writes it: a failure leaves the start of the new
// content, never a mix of new and old.
bool CopyInPlace(const std::string& from, const std::string& target) {
  struct stat status;
  const int fd = OpenInPlace(target, status);
  if (fd < 0) return false;
  std::ifstream in(from, std::ios::binary);
  struct stat fromStatus;
  bool ok = in.is_open() && stat(from.c_str(), &fromStatus) == 0;
  if (ok) {
    const ERoom room = ReserveRoom(fd, status, fromStatus.st_size);
    ok = room == ERoom::kReserved || (room == ERoom::kNotReservable && ftruncate(fd, 0) == 0);
  }
  off_t length = 0;
  std::vector<char> buffer(1 << 16);
  while (ok && in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    for (std::streamsize done = 0; ok && done < in.gcount();) {
      const ssize_t wrote = write(fd, buffer.data() + done, static_cast<std::size_t>(in.gcount() - done));
      if (wrote < 0 && errno == EINTR) continue;
      ok = wrote > 0;
      if (ok) done += wrote;
    }
    length += in.gcount();
  }
  ok = ok && in.eof() && !in.bad() && ftruncate(fd, length) == 0;
  return close(fd) == 0 && ok;
}

// The folders for the temporary files of outputs written in place: TMPDIR,
// and /tmp where no file can be made there.
std::vector<std::string> TempFolders() {
  const char* folder = std::getenv("TMPDIR");
  if (folder == nullptr || folder[0] == '\0' || std::string(folder) == "/tmp") return {"/tmp"};
  return {folder, "/tmp"};
}

// Where the symbolic link `link` leads, links followed one by one, each
// link's target read against the link's folder: the file an open that
// creates it would write. The folders on the way are left to the system,
// which applies its own rules to the links among them when the path is
// used. False where a link may not be followed (MayUseSharedName), or the
// links go round or past the system's bound, where an open fails too.
bool LinkTarget(const std::string& link, std::string& target) {
  std::string at = link;
  std::vector<char> buffer(PATH_MAX + 1);
  struct stat st;
  if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
  for (int hops = 0; hops < 40; ++hops) {
    if (!MayUseSharedName(at, st)) return false;
    const ssize_t length = readlink(at.c_str(), buffer.data(), buffer.size());
    if (length < 0 || static_cast<std::size_t>(length) >= buffer.size()) return false;
    std::string next(buffer.data(), static_cast<std::size_t>(length));
    const std::size_t slash = at.rfind('/');
    if (next.empty()) return false;
    if (next[0] != '/' && slash != std::string::npos) next = at.substr(0, slash + 1) + next;
    if (lstat(next.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = next;
      return true;
    }
    at = next;
  }
  return false;
}

}  // namespace

void EndBySignalRemovingTempFiles(int signal) {
  RemoveTempFilesNow();
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal, &standard, nullptr);
  raise(signal);
}

void RemoveTempFilesAtEndingSignals() {
  for (int signal : kEndingSignals) {
    struct sigaction before {};
    // A signal the caller ignores stays ignored.
    if (sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = EndBySignalRemovingTempFiles;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int other : kEndingSignals) sigaddset(&action.sa_mask, other);
    sigaction(signal, &action, nullptr);
  }
}

bool NoteInputFile(dev_t device, ino_t inode) { return TempFiles().inputs.insert({device, inode}).second; }

void ForgetInputFile(dev_t device, ino_t inode) { TempFiles().inputs.erase({device, inode}); }

void ForgetInputFiles() {
  TempFiles().inputs.clear();
  TempFiles().inPlace.clear();
}

COutputFile::~COutputFile() {
  if (!tempPath_.empty()) Discard();
}

bool COutputFile::Begin(const std::string& path) {
  path_ = path;
  target_ = path;
  tempPath_.clear();
  if (path.empty()) return false;

  // Write through a symbolic link to the file it names, as an in-place write
  // would, also where that file does not exist yet.
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && !LinkTarget(path, target_)) return false;

  // A link to an open pipe or socket (/dev/stdout in a pipeline) names no
  // path that the link could be followed to ("pipe:[...]"): the system
  // finds what it leads to, and it is written directly as below.
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    // The pipe of kelcomp's own standard input (/dev/stdin) has no reader
    // but kelcomp: what went into it would be lost, or fill it for good.
    struct stat input;
    if (S_ISFIFO(st.st_mode) && fstat(STDIN_FILENO, &input) == 0 && input.st_dev == st.st_dev &&
        input.st_ino == st.st_ino) {
      return false;
    }
    stream_.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
    return stream_.is_open();
  }

  mode_t mode = NewFileMode();
  bool targetIsFile = false;
  if (stat(target_.c_str(), &st) == 0) {
    if (IsInputFile(st)) return false;
    if (!S_ISREG(st.st_mode)) {
      // A device or pipe cannot be replaced: write to it directly.
      stream_.open(target_, std::ios::out | std::ios::trunc | std::ios::binary);
      return stream_.is_open();
    }
    mode = st.st_mode & 0777;
    targetIsFile = true;
  }

  // Two files written at once to one target, such as an assignment table
  // named like the program file: the one moved there last would take the
  // other's place, and a run that reports success would lose a file.
  const std::string key = TargetKey(target_);
  if (TempFiles().targets.count(key) != 0) return false;
  int fd = MakeListedTempFile(target_);
  if (fd < 0 && targetIsFile) {
    // No file can be made beside the target: an existing one that may be
    // written, as a plain open would, is written in place once complete. The
    // file is made in the temporary folder until then.
    struct stat status;
    const int check = OpenInPlace(target_, status);
    if (check < 0) return false;
    close(check);
    // Two outputs written at once into one file by two names of it (hard
    // links): the one written last would take the other's place.
    const std::pair<dev_t, ino_t> file{status.st_dev, status.st_ino};
    if (!TempFiles().inPlace.insert(file).second) return false;
    inPlace_ = true;
    inPlaceFile_ = file;
    for (const std::string& folder : TempFolders()) {
      if (fd < 0) fd = MakeListedTempFile(folder + "/kelcomp");
    }
    mode = 0600;
  }
  if (fd < 0) {
    Discard();
    return false;
  }
  targetKey_ = key;
  TempFiles().targets.insert(targetKey_);
  bool ok = fchmod(fd, mode) == 0;
  ok = (close(fd) == 0) && ok;
  if (ok) stream_.open(tempPath_, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!stream_.is_open()) {
    Discard();
    return false;
  }
  return true;
}

int COutputFile::MakeListedTempFile(const std::string& beside) {
  // Made and listed while the ending signals wait, so that their handler
  // finds every temporary file there is.
  CHeldEndingSignals held;
  const int fd = MakeTempFile(beside, tempPath_);
  if (fd < 0) return -1;
  try {
    TempFiles().AddPath(tempPath_);
  } catch (...) {
    // No memory to list it: not left behind either.
    close(fd);
    unlink(tempPath_.c_str());
    tempPath_.clear();
    throw;
  }
  return fd;
}

bool COutputFile::Flush() {
  if (!stream_.is_open()) return false;
  stream_.flush();
  return !stream_.fail();
}

bool COutputFile::Commit() {
  if (!stream_.is_open()) return false;
  stream_.flush();
  bool ok = !stream_.fail();
  stream_.close();
  ok = ok && !stream_.fail();
  if (ok && !tempPath_.empty()) {
    // An input read after the file was begun (a macro library named like
    // the macro log) is not replaced either.
    struct stat st;
    ok = !(stat(target_.c_str(), &st) == 0 && IsInputFile(st));
    // Where the file may not be replaced (another user's file in a shared
    // folder), it is written in place if it may be, as a plain open would.
    if (ok && (inPlace_ || std::rename(tempPath_.c_str(), target_.c_str()) != 0)) {
      // Written in place: made elsewhere, or not to be moved over the target
      // (the folder owner's file in a shared folder), where it may be written.
      ok = stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
      const std::pair<dev_t, ino_t> file{st.st_dev, st.st_ino};
      ok = ok && ((inPlace_ && file == inPlaceFile_) || TempFiles().inPlace.count(file) == 0);
      // Not cut short by an ending signal once the target is emptied.
      CHeldEndingSignals held;
      ok = ok && CopyInPlace(tempPath_, target_);
      if (ok) std::remove(tempPath_.c_str());
    }
  }
  if (!ok) {
    Discard();
    return false;
  }
  if (!tempPath_.empty()) TempFiles().ErasePath(tempPath_);
  tempPath_.clear();
  if (inPlace_) TempFiles().inPlace.erase(inPlaceFile_);
  inPlace_ = false;
  TempFiles().targets.erase(targetKey_);
  targetKey_.clear();
  return true;
}

void COutputFile::Discard() {
  if (inPlace_) TempFiles().inPlace.erase(inPlaceFile_);
  inPlace_ = false;
  if (stream_.is_open()) stream_.close();
  if (!targetKey_.empty()) TempFiles().targets.erase(targetKey_);
  targetKey_.clear();
  if (tempPath_.empty()) return;
  std::remove(tempPath_.c_str());
  TempFiles().ErasePath(tempPath_);
  tempPath_.clear();
}

void OutputFileFailed(COutputFile& file, const std::string& path) {
  file.Discard();
  std::string head = gCatalog.TranslateFile("Datei: ");
  std::string tail = gCatalog.TranslateFile(" konnte nicht angelegt werden");
  std::cout << head << path << tail << "\n\nEC:" << 8;
  ExitWithError(8);
}

int OpenOutputFile(const std::string& name, COutputFile& file, bool noHeader) {
  std::string path = gSettings.workDir + name;
  if (!file.Begin(path)) OutputFileFailed(file, path);
  if (!noHeader) {
    file.Stream() << "#" << gLineEnd << "# Eib-Configuration by " << gSettings.programName << " "
                  << gSettings.versionText << gLineEnd << "#" << gLineEnd;
  }
  std::string head = gCatalog.TranslateFile("Datei: ");
  std::string tail = gCatalog.TranslateFile(" wurde geschrieben");
  std::cout << " " << head << "\"" << name << "\"" << tail << "\n";
  CheckOutputFile(file);
  return 1;
}

void CheckOutputFile(COutputFile& file) {
  if (!file.Flush()) OutputFileFailed(file, file.Path());
}

void CloseOutputFile(COutputFile& file) {
  if (!file.Commit()) OutputFileFailed(file, file.Path());
}

void RequireOpenOutputFile(COutputFile& file) {
  if (file.IsOpen()) return;
  std::string head = gCatalog.TranslateFile("Datei");
  std::string tail = gCatalog.TranslateFile(" konnte nicht angelegt werden");
  std::cout << head << tail << "\n\nEC:" << 8;
  ExitWithError(8);
}
