// A fake Kelbox for kelnet tests: binds 127.0.0.N:4805, logs every datagram
// it receives and answers from a per-test script. Each test uses its own N
// so that tests run in parallel. Only loopback addresses are ever used.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kelnet_test {

using Bytes = std::vector<uint8_t>;

// "80 09 00 00" -> bytes.
Bytes HexBytes(const std::string& hex);
Bytes Word(uint32_t word);
std::string ToHex(const Bytes& bytes);

struct Datagram {
  Bytes bytes;
  std::string fromAddress;
  uint16_t fromPort = 0;
};

struct Reply {
  Reply(Bytes replyBytes, int delay = 0, std::string fromAddress = {})
      : bytes(std::move(replyBytes)), delayMs(delay), from(std::move(fromAddress)) {}
  Bytes bytes;
  int delayMs = 0;       // waited before this reply is sent
  std::string from;      // empty: the controller's own socket; else sent from this loopback address
};

// Called for every datagram received (index counts from 0); returns the replies.
using Script = std::function<std::vector<Reply>(const Datagram& received, size_t index)>;

// Script helpers.
Script Silent();
Script AnswerEach(const std::vector<Reply>& replies);  // the same replies to every datagram

class FakeController {
 public:
  FakeController(int n, Script script);
  ~FakeController();
  FakeController(const FakeController&) = delete;
  FakeController& operator=(const FakeController&) = delete;

  std::string Address() const { return address_; }
  // Everything received so far, once what is queued has been handled.
  std::vector<Datagram> Received();
  // Sends bytes to a kelnet socket as if from this controller.
  void SendTo(const Bytes& bytes, const std::string& address, uint16_t port);

 private:
  void Serve();

  std::string address_;
  Script script_;
  int socket_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<bool> busy_{false};
  std::mutex mutex_;
  std::vector<Datagram> received_;
  std::thread thread_;
};

// Sends bytes from an ephemeral port of a loopback address.
void SendFrom(const std::string& fromAddress, const Bytes& bytes, const std::string& toAddress, uint16_t toPort);

struct KelnetRun {
  int status = -1;         // the exit status, or 1000 + the signal that ended the program
  std::string stdoutText;
  std::string pipeText;    // what the program wrote into the pipe of RunOptions
};

// How RunProgram starts the program.
struct RunOptions {
  // Words put before the program, a command that runs it (as another user, say).
  std::vector<std::string> prefix;
  // This descriptor of the program is the writing end of a pipe whose bytes
  // are read into KelnetRun::pipeText while it runs; 1 is standard output
  // (then nothing is captured in stdoutText).
  int pipeDescriptor = -1;
  // Called with the process id once the program is started; the program is
  // waited for when it returns.
  std::function<void(pid_t)> started;
};

// Runs the real kelnet in directory dir with KELNET_BROADCAST_ADDRESS set.
KelnetRun RunKelnet(const std::vector<std::string>& args, const std::string& dir,
                    const std::string& broadcastAddress);
// The same for any program of the project.
KelnetRun RunProgram(const std::string& binary, const std::vector<std::string>& args, const std::string& dir,
                     const std::string& broadcastAddress, const RunOptions& options = {});

// A temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  // In base instead of the system's temporary directory.
  explicit TempDir(const std::string& base);
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace kelnet_test
