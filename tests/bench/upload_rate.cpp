// Benchmark of kelnet's block upload: measures the round trip of one block
// datagram to a fake controller that answers at once, then times kelnet
// uploading a file to the fake Kelbox of the upload tests and prints the
// rate against the bound of (round trips x round-trip time), with and without
// the start of the kelnet process (timed as a run without words), as medians
// of several rounds. Loopback only:
// the controllers are 127.0.0.2 (upload) and 127.0.0.3 (round trip), and
// kelnet's broadcast address is 127.0.0.2. Built only for scripts/bench.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "block_upload.h"
#include "fake_controller.h"
#include "upload_device.h"

using namespace kelnet_test;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kBlockDatagram = 1048;  // 8 header bytes, 1024 data bytes, 16 digest bytes

// Round trip in seconds of a block-sized datagram to `controller`, over
// `count` exchanges in a row: the median, and the mean (an upload is a sum of
// round trips, so the slow ones count too). Negative when replies do not come.
struct SRoundTrip {
  double median = -1;
  double mean = -1;
};

SRoundTrip MeasureRoundTrip(const std::string& controller, int count) {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return {};
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, "127.0.0.1", &local.sin_addr);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(4805);
  inet_pton(AF_INET, controller.c_str(), &to.sin_addr);
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    close(fd);
    return {};
  }
  std::vector<uint8_t> block(kBlockDatagram, 0);
  block[3] = 1;
  std::vector<double> times;
  times.reserve(size_t(count));
  uint8_t reply[64];
  for (int i = 0; i < count; ++i) {
    const Clock::time_point start = Clock::now();
    sendto(fd, block.data(), block.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    pollfd ready = {fd, POLLIN, 0};
    if (poll(&ready, 1, 1000) <= 0 || recv(fd, reply, sizeof reply, 0) < 0) {
      close(fd);
      return {};
    }
    times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  close(fd);
  SRoundTrip result;
  result.mean = 0;
  for (double time : times) result.mean += time / count;
  std::sort(times.begin(), times.end());
  result.median = times[times.size() / 2];
  return result;
}

// The same from a child process: kelnet is a process of its own, and every
// exchange then switches between two processes instead of two threads.
SRoundTrip MeasureRoundTripFromProcess(const std::string& controller, int count) {
  int results[2];
  if (pipe(results) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(results[0]);
    MeasureRoundTrip(controller, 50);  // warm-up
    const SRoundTrip roundTrip = MeasureRoundTrip(controller, count);
    const bool written = write(results[1], &roundTrip, sizeof roundTrip) == ssize_t(sizeof roundTrip);
    _exit(written ? 0 : 1);
  }
  close(results[1]);
  SRoundTrip roundTrip;
  if (child < 0 || read(results[0], &roundTrip, sizeof roundTrip) != ssize_t(sizeof roundTrip)) roundTrip = {};
  close(results[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return roundTrip;
}

// One round: the round trips, the start of kelnet alone and the upload.
struct SRound {
  SRoundTrip here;     // seconds, measured from this process's main thread
  SRoundTrip process;  // seconds, measured from a child process
  double start = 0;    // a kelnet run without words: process start, usage text, exit
  double upload = 0;   // the upload, kelnet's start included
  int roundTrips = 0;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Runs one round; false (with the reason printed) when something fails.
bool RunRound(const std::string& content, SRound& round) {
  {
    FakeController echo(3, AnswerEach({Reply(Word(0x80010001u))}));
    MeasureRoundTrip(echo.Address(), 50);  // warm-up
    round.here = MeasureRoundTrip(echo.Address(), 500);
    round.process = MeasureRoundTripFromProcess(echo.Address(), 1000);
  }
  if (round.here.median < 0 || round.process.median < 0) {
    std::printf("kelnet upload: the round-trip controller does not answer\n");
    return false;
  }

  TempDir dir;
  WriteFile(dir.File("data.bin"), content);
  // kelnet without words prints its usage text and ends without a datagram.
  Clock::time_point start = Clock::now();
  RunKelnet({}, dir.path(), "127.0.0.2");
  round.start = std::chrono::duration<double>(Clock::now() - start).count();

  auto device = std::make_shared<UploadDevice>();
  FakeController kelbox(2, UploadScript(device));
  start = Clock::now();
  KelnetRun run = RunKelnet({"-c", "data.bin", kelbox.Address()}, dir.path(), kelbox.Address());
  round.upload = std::chrono::duration<double>(Clock::now() - start).count();
  kelbox.Received();  // everything handled
  const bool intact = device->digestsOk && device->ended &&
                      std::string(device->reassembled.begin(), device->reassembled.end()) == content;
  if (run.status != 0 || !intact) {
    std::printf("kelnet upload failed: status %d, data %s\n", run.status, intact ? "intact" : "not intact");
    return false;
  }
  // Every acknowledged packet and the start word cost one round trip each.
  round.roundTrips = device->acknowledged + 1;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const long size = argc > 1 ? std::atol(argv[1]) : 1L << 20;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  if (size < 0 || rounds < 1) {
    std::printf("usage: upload_rate [BYTES [ROUNDS]]\n");
    return 2;
  }
  std::string content(static_cast<size_t>(size), '\0');
  for (long i = 0; i < size; ++i) content[static_cast<size_t>(i)] = static_cast<char>(i % 251);
  // The fake Kelbox checks every digest with libcrypto: its one-time set-up in
  // this process happens here, not in the first block kelnet waits for.
  uint8_t digest[NKelnet::kMd5Size];
  NKelnet::ComputeMd5(reinterpret_cast<const uint8_t*>(content.data()), 0, digest);

  std::vector<SRound> results;
  for (int i = 0; i < rounds; ++i) {
    SRound round;
    if (!RunRound(content, round)) return 1;
    results.push_back(round);
  }
  // Medians over the rounds; each ratio is taken within its round.
  auto median = [&results](auto figure) {
    std::vector<double> values;
    for (const SRound& round : results) values.push_back(figure(round));
    return Median(values);
  };
  const int roundTrips = results.front().roundTrips;
  const double upload = median([](const SRound& r) { return r.upload; });
  std::printf("kelnet upload of %ld bytes, median of %d rounds: %d round trips; upload %.3f s with kelnet's start "
              "(%.2f MB/s), %.3f s without it (a run without words takes %.3f s)\n",
              size, rounds, roundTrips, upload, size / upload / 1e6,
              median([](const SRound& r) { return r.upload - r.start; }), median([](const SRound& r) { return r.start; }));
  std::printf("  round trip %.1f us (median of 500) from a thread of the fake's process: bound %.3f s; upload %.2f "
              "times the bound, %.2f without kelnet's start\n",
              median([](const SRound& r) { return r.here.median; }) * 1e6,
              roundTrips * median([](const SRound& r) { return r.here.median; }),
              median([](const SRound& r) { return r.upload / (r.roundTrips * r.here.median); }),
              median([](const SRound& r) { return (r.upload - r.start) / (r.roundTrips * r.here.median); }));
  std::printf("  round trip from a process of its own, as kelnet, 1000 in a row: median %.1f us, mean %.1f us; bound "
              "with the mean %.3f s; upload %.2f times the bound, %.2f without kelnet's start (target <= 2)\n",
              median([](const SRound& r) { return r.process.median; }) * 1e6,
              median([](const SRound& r) { return r.process.mean; }) * 1e6,
              roundTrips * median([](const SRound& r) { return r.process.mean; }),
              median([](const SRound& r) { return r.upload / (r.roundTrips * r.process.mean); }),
              median([](const SRound& r) { return (r.upload - r.start) / (r.roundTrips * r.process.mean); }));
  return 0;
}
