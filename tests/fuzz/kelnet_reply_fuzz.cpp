// Fuzz harness: kelnet's reply handling. The first byte picks a command line;
// the rest is what the Kelbox side sends, a sequence of datagrams, each a flag
// byte, a two-byte big-endian length and that many bytes (fewer at the end of
// the input). Flag bits: 1 the datagram comes from a foreign sender; 2 it is
// longer than any reply (its full length exceeds the receive buffer); 4 it
// starts with the word of the last request with the reply bit set, so that
// acknowledgements and sequence numbers are easy to reach. Silence follows
// the last datagram: receives time out, and after kSilentReceives of them the
// run is stopped as a user would stop it (the upload start handshake and the
// broadcast loops repeat until the device answers). The commands run through
// the program's own frame and receive path; only the socket under them is
// replaced.
#include <arpa/inet.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kelnet.h"

namespace {

struct SRunEnded {
  int status;
};

[[noreturn]] void ThrowOnEnd(int status) { throw SRunEnded{status}; }

constexpr int kSilentReceives = 64;
int gSilentReceives = 0;

const uint8_t* gInput = nullptr;
size_t gInputSize = 0;
size_t gInputAt = 0;
uint8_t gLastRequest[4] = {0, 0, 0, 0};

void SendNowhere(NKelnet::SRunState& state, int length) {
  std::memset(gLastRequest, 0, sizeof gLastRequest);
  std::memcpy(gLastRequest, state.sendBuffer, size_t(std::clamp(length, 0, 4)));
}

long ReceiveFromInput(NKelnet::SRunState& state, int, sockaddr_in& from) {
  if (gInputAt + 3 > gInputSize) {
    if (++gSilentReceives > kSilentReceives) throw SRunEnded{-1};
    return -1;
  }
  const uint8_t flags = gInput[gInputAt];
  const size_t declared = size_t(gInput[gInputAt + 1]) << 8 | gInput[gInputAt + 2];
  gInputAt += 3;
  const size_t taken = std::min(declared, gInputSize - gInputAt);
  std::vector<uint8_t> datagram;
  if (flags & 4) {
    datagram.assign(gLastRequest, gLastRequest + 4);
    datagram[0] |= 0x80;
  }
  datagram.insert(datagram.end(), gInput + gInputAt, gInput + gInputAt + taken);
  gInputAt += taken;
  if (!datagram.empty())
    std::memcpy(state.receiveBuffer, datagram.data(), std::min(datagram.size(), sizeof state.receiveBuffer));
  from.sin_family = AF_INET;
  from.sin_addr.s_addr = htonl((flags & 1) ? 0x7F000002u : 0x7F000001u);
  from.sin_port = htons(NKelnet::kKelboxPort);
  long length = long(datagram.size());
  if (flags & 2) length = std::max(length, long(NKelnet::kReceiveBufferSize) + 1);
  return length;
}

const NKelnet::SDatagramTransport kInputTransport = {SendNowhere, ReceiveFromInput};

// The Kelbox is 127.0.0.1; nothing is ever sent anywhere. "@name" is a local
// file in the work directory.
const std::vector<std::vector<std::string>> kCommandLines = {
    {"-p"}, {"-r"}, {"-n", "dhcp"}, {"-n", "127.0.0.5", "255.0.0.0", "127.0.0.1"},
    {"-d", "127.0.0.9", "127.0.0.1"}, {"-f", "127.0.0.1"},
    {"-c", "@program.txt", "127.0.0.1"}, {"-u", "@firmware.bin", "127.0.0.1"}, {"-y", "@patch.bin", "127.0.0.1"},
    {"-q", "12", "127.0.0.1"}, {"-j", "12", "127.0.0.1"}, {"-v", "12", "0102", "127.0.0.1"},
    {"-v", "12", "float16:21.5", "127.0.0.1"}, {"-o", "12", "01", "127.0.0.1"},
    {"-t", "127.0.0.1"}, {"-b", "127.0.0.1"}, {"-l", "127.0.0.1"}, {"-g", "127.0.0.1"},
    {"-i", "127.0.0.1"}, {"-z0", "127.0.0.1"}, {"-z1", "127.0.0.1"}, {"-z2", "127.0.0.1"},
    {"-z3", "127.0.0.1"}, {"-z4", "127.0.0.1"}, {"-X", "127.0.0.1"}, {"-s0", "1", "127.0.0.1"},
    {"-s1", "2024:01:02", "03:04:05", "1", "127.0.0.1"}, {"-s2", "1", "127.0.0.1"},
    {"-s4", "127.0.0.7", "127.0.0.8", "127.0.0.1"}, {"-R", "@read.txt", "kelbox.txt", "127.0.0.1"},
    {"-W", "@write.txt", "kelbox.txt", "127.0.0.1"}, {"-a", "127.0.0.1"}, {"-h", "127.0.0.1"},
    {"-e", "127.0.0.1"}, {"-E", "127.0.0.1"}, {"-k", "127.0.0.1"}, {"-S", "127.0.0.1"},
    {"-A", "127.0.0.1"}, {"-C", "127.0.0.1"},
};

void WriteFile(const std::string& path, size_t size) {
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    for (size_t i = 0; i < size; ++i) std::fputc(int('a' + i % 26), file);
    std::fclose(file);
  }
}

// A directory for the status file and the local files of the transfers,
// removed when the process ends.
struct SWorkDir {
  std::string path;
  SWorkDir() {
    char pattern[] = "/tmp/kelnet_fuzz_XXXXXX";
    path = mkdtemp(pattern) != nullptr ? pattern : "";
    WriteFile(path + "/program.txt", 2500);
    WriteFile(path + "/firmware.bin", 1500);
    WriteFile(path + "/patch.bin", 300);
    WriteFile(path + "/write.txt", 2100);
  }
  ~SWorkDir() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

const std::string& WorkDir() {
  static const SWorkDir dir;
  return dir.path;
}

NKelnet::SRunState gState;

// The descriptors open now, so that what a stopped run left open (a file
// being uploaded) can be closed afterwards.
std::vector<bool> OpenDescriptors() {
  std::vector<bool> open(256);
  for (int fd = 0; fd < int(open.size()); ++fd) open[size_t(fd)] = fcntl(fd, F_GETFD) != -1;
  return open;
}

void CloseDescriptorsOpenedSince(const std::vector<bool>& before) {
  for (int fd = 0; fd < int(before.size()); ++fd)
    if (!before[size_t(fd)] && fcntl(fd, F_GETFD) != -1) close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string& dir = WorkDir();
  if (dir.empty()) return 0;
  setenv("KELNET_BROADCAST_ADDRESS", "127.0.0.1", 1);
  const std::vector<std::string>& words = kCommandLines[data[0] % kCommandLines.size()];
  std::vector<std::string> line = {"kelnet", "-D", dir};
  line.insert(line.end(), words.begin(), words.end());
  for (std::string& word : line)
    if (word[0] == '@') word = dir + "/" + word.substr(1);
  std::vector<const char*> argv;
  for (const std::string& word : line) argv.push_back(word.c_str());

  gInput = data;
  gInputSize = size;
  gInputAt = 1;
  gSilentReceives = 0;
  std::memset(&gState, 0, sizeof gState);
  const std::vector<bool> openBefore = OpenDescriptors();
  std::fflush(stdout);
  const int savedOut = dup(1);
  const int devNull = open("/dev/null", O_WRONLY);
  dup2(devNull, 1);
  close(devNull);
  NKelnet::SetDatagramTransport(&kInputTransport);
  NKelnet::SetRunEndHook(&ThrowOnEnd);
  try {
    NKelnet::RunKelnet(gState, int(argv.size()), argv.data());
  } catch (const SRunEnded&) {
  }
  NKelnet::SetRunEndHook(nullptr);
  NKelnet::SetDatagramTransport(nullptr);
  std::fflush(stdout);
  dup2(savedOut, 1);
  close(savedOut);
  CloseDescriptorsOpenedSince(openBefore);
  return 0;
}
