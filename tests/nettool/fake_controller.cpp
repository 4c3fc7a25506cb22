#include "fake_controller.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace kelnet_test {

namespace {

sockaddr_in LoopbackAddress(const std::string& address, uint16_t port) {
  sockaddr_in result;
  std::memset(&result, 0, sizeof result);
  result.sin_family = AF_INET;
  result.sin_port = htons(port);
  if (inet_pton(AF_INET, address.c_str(), &result.sin_addr) != 1 ||
      (ntohl(result.sin_addr.s_addr) >> 24) != 127) {
    throw std::runtime_error("not a loopback address: " + address);
  }
  return result;
}

// Port 0 lets the system pick an ephemeral port, which SendFrom relies on. The descriptor is
// closed before the throw when bind fails.
int BoundSocket(const std::string& address, uint16_t port) {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) throw std::runtime_error("socket");
  sockaddr_in local = LoopbackAddress(address, port);
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    close(fd);
    throw std::runtime_error("cannot bind " + address + ":" + std::to_string(port));
  }
  return fd;
}

}  // namespace

// Tokens are split at white space and read as base 16, and std::stoul throws on a token with no
// hex digits. An empty text gives no bytes.
Bytes HexBytes(const std::string& hex) {
  Bytes bytes;
  std::istringstream in(hex);
  std::string pair;
  while (in >> pair) bytes.push_back(uint8_t(std::stoul(pair, nullptr, 16)));
  return bytes;
}

// Most significant byte first: 0x80090000 gives 80 09 00 00.
Bytes Word(uint32_t word) {
  return Bytes{uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)};
}

// Lower-case pairs separated by single spaces, with none before the first pair. digits holds " ff"
// plus its zero.
std::string ToHex(const Bytes& bytes) {
  std::string text;
  char digits[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(digits, sizeof digits, i == 0 ? "%02x" : " %02x", bytes[i]);
    text += digits;
  }
  return text;
}

Script Silent() {
  return [](const Datagram&, size_t) { return std::vector<Reply>{}; };
}

// replies is captured by value, so the caller's vector need not outlive the script.
Script AnswerEach(const std::vector<Reply>& replies) {
  return [replies](const Datagram&, size_t) { return replies; };
}

// A fresh socket on the other address makes the bytes arrive from that address and an ephemeral
// port, not from 4805. The result of sendto is not checked.
void SendFrom(const std::string& fromAddress, const Bytes& bytes, const std::string& toAddress, uint16_t toPort) {
  int fd = BoundSocket(fromAddress, 0);
  sockaddr_in to = LoopbackAddress(toAddress, toPort);
  sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  close(fd);
}

// The socket is bound before the thread starts, so Serve never sees -1. 8 << 20 is 8 MiB.
// SO_RCVBUFFORCE needs privilege on Linux, and SO_RCVBUF, which the kernel may cap, is the
// fallback.
FakeController::FakeController(int n, Script script)
    : address_("127.0.0." + std::to_string(n)), script_(std::move(script)) {
  socket_ = BoundSocket(address_, 4805);
  // kelnet repeats its upload start word every millisecond until answered: a
  // slow test machine must not lose the block that follows in a full queue.
  int size = 8 << 20;
  if (setsockopt(socket_, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0) {
    setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  }
  thread_ = std::thread([this] { Serve(); });
}

// Serve checks stop_ at least every 20 ms poll timeout. The socket is closed only after join, so
// the thread never uses a closed descriptor.
FakeController::~FakeController() {
  stop_ = true;
  thread_.join();
  close(socket_);
}

// Serve sets busy_ before recvfrom takes a datagram off the queue, so every datagram is seen
// either as queued or as busy. The log is copied under mutex_.
std::vector<Datagram> FakeController::Received() {
  // Queued first, then busy: a datagram taken off the queue is still being handled.
  for (;;) {
    int queued = 0;
    ioctl(socket_, FIONREAD, &queued);
    if (queued == 0 && !busy_) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

// The controller's own socket is used, so the bytes come from address_:4805.
void FakeController::SendTo(const Bytes& bytes, const std::string& address, uint16_t port) {
  sockaddr_in to = LoopbackAddress(address, port);
  sendto(socket_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

void FakeController::Serve() {
  // 65536 bytes hold any UDP datagram.
  std::vector<uint8_t> buffer(65536);
  size_t index = 0;
  while (!stop_) {
    pollfd ready = {socket_, POLLIN, 0};
    // A timeout or a poll error only leads back to the stop_ check.
    if (poll(&ready, 1, 20) <= 0) continue;
    busy_ = true;
    sockaddr_in from;
    socklen_t fromLength = sizeof from;
    ssize_t length = recvfrom(socket_, buffer.data(), buffer.size(), MSG_DONTWAIT,
                              reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (length < 0) {
      busy_ = false;
      continue;
    }
    Datagram datagram;
    datagram.bytes.assign(buffer.begin(), buffer.begin() + length);
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
    datagram.fromAddress = text;
    datagram.fromPort = ntohs(from.sin_port);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      received_.push_back(datagram);
    }
    // index counts only the datagrams that were read. Replies are sent in order, and their delays
    // add up one after another. busy_ is cleared only after the last reply.
    for (const Reply& reply : script_(datagram, index++)) {
      if (reply.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
      if (reply.from.empty()) {
        SendTo(reply.bytes, datagram.fromAddress, datagram.fromPort);
      } else {
        SendFrom(reply.from, reply.bytes, datagram.fromAddress, datagram.fromPort);
      }
    }
    busy_ = false;
  }
}

KelnetRun RunKelnet(const std::vector<std::string>& args, const std::string& dir,
                    const std::string& broadcastAddress) {
  return RunProgram(KELNET_BINARY, args, dir, broadcastAddress);
}

// argv[0] is the first prefix word if there is one, otherwise the binary. execve does no PATH
// search, so that word must be a path.
KelnetRun RunProgram(const std::string& binary, const std::vector<std::string>& args, const std::string& dir,
                     const std::string& broadcastAddress, const RunOptions& options) {
  std::vector<std::string> words = options.prefix;
  words.push_back(binary);
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    // 25 is the length of "KELNET_BROADCAST_ADDRESS=". Every inherited copy is dropped, so the
    // child sees only the value added below.
    if (std::strncmp(*entry, "KELNET_BROADCAST_ADDRESS=", 25) != 0) environment.push_back(*entry);
  }
  environment.push_back("KELNET_BROADCAST_ADDRESS=" + broadcastAddress);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  int pipeEnds[2] = {-1, -1};
  // O_CLOEXEC keeps both ends from reaching the program, except the copy dup2 places below.
  if (options.pipeDescriptor >= 0 && pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  std::string outPath = dir + "/.stdout";
  pid_t child = fork();
  if (child == 0) {
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = open("/dev/null", O_RDONLY);
    // Status 127 covers a failed open, a failed chdir and, below, a failed execve.
    if (out < 0 || in < 0 || chdir(dir.c_str()) != 0) _exit(127);
    dup2(out, 1);
    dup2(in, 0);
    // The copy made by dup2 stays open across exec; an end that already has
    // the number gets its flag cleared.
    if (options.pipeDescriptor >= 0) {
      if (pipeEnds[1] == options.pipeDescriptor ? fcntl(pipeEnds[1], F_SETFD, 0) != 0
                                                 : dup2(pipeEnds[1], options.pipeDescriptor) < 0) {
        _exit(127);
      }
    }
    // The stop signals act as they do by default, whatever the test runner
    // ignores or blocks.
    for (int stop : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) signal(stop, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  KelnetRun run;
  std::thread reader;
  if (options.pipeDescriptor >= 0) {
    // The parent closes its write end, so the reader sees end of file once the child and anything
    // sharing the pipe have closed it.
    close(pipeEnds[1]);
    reader = std::thread([&run, fd = pipeEnds[0]] {
      char buffer[4096];
      for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) run.pipeText.append(buffer, size_t(n));
      close(fd);
    });
  }
  if (options.started) options.started(child);
  int status = 0;
  waitpid(child, &status, 0);
  if (reader.joinable()) reader.join();
  // A run killed by signal 9 reports 1009.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  run.stdoutText = ReadFile(outPath);
  // .stdout is removed, so the directory holds only what the program left there.
  std::remove(outPath.c_str());
  return run;
}

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path().string()) {}

TempDir::TempDir(const std::string& base) {
  std::string pattern = base + "/kelnet_test.XXXXXX";
  // mkdtemp replaces XXXXXX inside pattern's own buffer, so pattern then holds the created path.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload lets the destructor finish without throwing when removal fails.
  std::filesystem::remove_all(path_, ignored);
}

// A file that cannot be opened gives an empty text.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

// The file is created or truncated and written byte for byte.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

}  // namespace kelnet_test
