/*
 * Plays the user-file side of a Kelbox for the fake controller. The Script from FileKelbox answers
 * each datagram by its command word. It stores written blocks in a KelboxFiles shared with the
 * test and serves that object's served text in blocks. Intercept overrides one command, and
 * NewFiles and Listing prepare and inspect the test's folder.
 */
#include "file_kelbox.h"

#include <algorithm>
#include <filesystem>

namespace kelnet_test {

const std::string kOk = "Uebertragung Ok";
const std::string kError = "Uebertragungsfehler";

uint32_t WordOf(const Bytes& bytes) {
  // Big-endian; a shorter datagram gives 0, which matches no command below.
  return bytes.size() < 4 ? 0 : uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = char(i * 7 % 251);
  return bytes;
}

Script FileKelbox(std::shared_ptr<KelboxFiles> files) {
  return [files](const Datagram& d, size_t) -> std::vector<Reply> {
    // Read before answering, so each entry shows kelnet.out as kelnet left it when this datagram
    // arrived.
    files->statusAtDatagram.push_back(ReadFile(files->statusPath));
    const uint32_t word = WordOf(d.bytes);
    // The 0xF000 bits are a sequence number: e.g. 0x00143001 switches as 0x00140001 and is
    // answered 0x80143002.
    const uint32_t sequence = word & 0xF000u;
    switch (word & ~0xF000u) {
      case 0x00130000u: return {Word(0x80130000u)};
      case 0x00140000u: return {Word(0x80140000u)};
      case 0x40140000u: return {Word(0xC0140000u)};
      case 0x00140001u: {
        size_t length = size_t(d.bytes[4]) << 8 | d.bytes[5];
        files->written.append(d.bytes.begin() + 8, d.bytes.begin() + 8 + long(length));
        return {Word(0x80140002u | sequence)};
      }
      case 0x00140002u: return {Word(0x80140003u | sequence)};
      case 0x40140001u: {
        // Once servedOffset reaches the end, or at once when nothing is served, the reply is the
        // end word.
        if (files->servedOffset >= files->served.size()) return {Word(0xC0140003u | sequence)};
        std::string block = files->served.substr(files->servedOffset, 1024);
        files->servedOffset += block.size();
        Bytes reply = Word(0xC0140002u | sequence);
        reply.push_back(uint8_t(block.size() >> 8));
        reply.push_back(uint8_t(block.size()));
        reply.push_back(0);
        reply.push_back(0);
        reply.insert(reply.end(), block.begin(), block.end());
        // Pads to a multiple of 4: a 50-byte block gives 4 + 4 + 50 = 58 bytes, padded to 60.
        reply.resize((reply.size() + 3) / 4 * 4, 0);
        return {reply};
      }
    }
    return {};
  };
}

Script Intercept(std::shared_ptr<KelboxFiles> files, uint32_t intercepted, std::vector<Reply> replies) {
  Script base = FileKelbox(files);
  return [base, intercepted, replies](const Datagram& d, size_t index) {
    // Any sequence number matches. An intercepted datagram never reaches base, so no status
    // snapshot is recorded for it.
    if ((WordOf(d.bytes) & ~0xF000u) == intercepted) return replies;
    return base(d, index);
  };
}

std::shared_ptr<KelboxFiles> NewFiles(const TempDir& dir, const std::string& served) {
  auto files = std::make_shared<KelboxFiles>();
  files->statusPath = dir.File("kelnet.out");
  files->served = served;
  return files;
}

std::vector<std::string> Listing(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    std::string name = entry.path().filename().string();
    if (name != "kelnet.out" && name != ".stdout") names.push_back(name);
  }
  // directory_iterator order is unspecified; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Listing(const TempDir& dir) { return Listing(dir.path()); }

}  // namespace kelnet_test
