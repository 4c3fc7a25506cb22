// A fake Kelbox that keeps user files: it stores the blocks -W writes and
// serves a file to -R in blocks; used by the user-file transfer tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fake_controller.h"

namespace kelnet_test {

extern const std::string kOk;     // the status file after a successful run
extern const std::string kError;  // and after a failed one

// The word that heads a datagram; 0 for a shorter one.
uint32_t WordOf(const Bytes& bytes);

// size bytes of a pattern that repeats only after 251 bytes.
std::string Pattern(size_t size);

// The Kelbox side of a transfer: what was written, what is served, and the
// status file as it stood when each datagram arrived.
struct KelboxFiles {
  std::string written;
  std::string served;
  size_t servedOffset = 0;
  std::string statusPath;
  std::vector<std::string> statusAtDatagram;
};

Script FileKelbox(std::shared_ptr<KelboxFiles> files);

// The file Kelbox, except that datagrams whose word without its sequence
// number is intercepted get these replies.
Script Intercept(std::shared_ptr<KelboxFiles> files, uint32_t intercepted, std::vector<Reply> replies);

// Files of a Kelbox that serves served, with the status file of dir.
std::shared_ptr<KelboxFiles> NewFiles(const TempDir& dir, const std::string& served = {});

// The names in a folder other than kelnet.out and the captured output, sorted.
std::vector<std::string> Listing(const std::string& path);
std::vector<std::string> Listing(const TempDir& dir);

}  // namespace kelnet_test
