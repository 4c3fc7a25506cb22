// Benchmark of kelnet's block upload: measures the round trip of one block
// datagram to a fake controller that answers at once, then times kelnet
// uploading a file to the fake Kelbox of the upload tests and prints the
// rate against the bound of (round trips x round-trip time). Loopback only:
// the controllers are 127.0.0.2 (upload) and 127.0.0.3 (round trip), and
// kelnet's broadcast address is 127.0.0.2. Built only for scripts/bench.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fake_controller.h"
#include "upload_device.h"

using namespace kelnet_test;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kBlockDatagram = 1048;  // 8 header bytes, 1024 data bytes, 16 digest bytes

// Median round trip in seconds of a block-sized datagram to `controller`,
// over `count` exchanges; a negative value when replies do not come.
double MeasureRoundTrip(const std::string& controller, int count) {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return -1;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, "127.0.0.1", &local.sin_addr);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(4805);
  inet_pton(AF_INET, controller.c_str(), &to.sin_addr);
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    close(fd);
    return -1;
  }
  std::vector<uint8_t> block(kBlockDatagram, 0);
  block[3] = 1;
  std::vector<double> times;
  uint8_t reply[64];
  for (int i = 0; i < count; ++i) {
    const Clock::time_point start = Clock::now();
    sendto(fd, block.data(), block.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    pollfd ready = {fd, POLLIN, 0};
    if (poll(&ready, 1, 1000) <= 0 || recv(fd, reply, sizeof reply, 0) < 0) {
      close(fd);
      return -1;
    }
    times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  close(fd);
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const long size = argc > 1 ? std::atol(argv[1]) : 1L << 20;
  if (size < 0) {
    std::printf("usage: upload_rate [BYTES]\n");
    return 2;
  }
  double roundTrip = 0;
  {
    FakeController echo(3, AnswerEach({Reply(Word(0x80010001u))}));
    MeasureRoundTrip(echo.Address(), 50);  // warm-up
    roundTrip = MeasureRoundTrip(echo.Address(), 500);
  }
  if (roundTrip < 0) {
    std::printf("kelnet upload: the round-trip controller does not answer\n");
    return 1;
  }

  TempDir dir;
  std::string content(static_cast<size_t>(size), '\0');
  for (long i = 0; i < size; ++i) content[static_cast<size_t>(i)] = static_cast<char>(i % 251);
  WriteFile(dir.File("data.bin"), content);
  auto device = std::make_shared<UploadDevice>();
  FakeController kelbox(2, UploadScript(device));
  const Clock::time_point start = Clock::now();
  KelnetRun run = RunKelnet({"-c", "data.bin", kelbox.Address()}, dir.path(), kelbox.Address());
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  kelbox.Received();  // everything handled
  const bool intact = device->digestsOk && device->ended &&
                      std::string(device->reassembled.begin(), device->reassembled.end()) == content;
  if (run.status != 0 || !intact) {
    std::printf("kelnet upload failed: status %d, data %s\n", run.status, intact ? "intact" : "not intact");
    return 1;
  }
  // Every acknowledged packet and the start word cost one round trip each.
  const int roundTrips = device->acknowledged + 1;
  const double bound = roundTrips * roundTrip;
  std::printf("kelnet upload of %ld bytes: %d round trips x %.1f us = %.3f s bound; upload %.3f s "
              "(with kelnet's start), %.2f MB/s, %.2f times the bound (target <= 2)\n",
              size, roundTrips, roundTrip * 1e6, bound, seconds, size / seconds / 1e6, seconds / bound);
  return 0;
}
