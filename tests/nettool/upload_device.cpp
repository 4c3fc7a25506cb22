/*
 * Plays a Kelbox that takes a block upload, keeping all its state in the shared UploadDevice,
 * which the test reads after the run. Each datagram's first 4 bytes are read as a big-endian word.
 * The start word (family << 16) is answered after gatheredStarts copies, the word 0x00130001 is
 * only counted, and sub-codes 1 (data) and 2 (end) are checked and acknowledged. The word's bits
 * 12 to 15 carry a sequence number. The drop, duplicate and wrong-reply knobs are keyed by the
 * count of packets acknowledged so far.
 */
#include "upload_device.h"

#include <cstring>

#include "block_upload.h"

namespace kelnet_test {

Script UploadScript(std::shared_ptr<UploadDevice> device) {
  return [device](const Datagram& d, size_t) -> std::vector<Reply> {
    UploadDevice& dev = *device;
    const uint32_t base = uint32_t(dev.family) << 16;
    if (d.bytes.size() < 4) return {};
    uint32_t word = uint32_t(d.bytes[0]) << 24 | uint32_t(d.bytes[1]) << 16 | uint32_t(d.bytes[2]) << 8 | d.bytes[3];
    if (d.bytes.size() == 4 && word == base) {
      ++dev.startWords;
      // With gatheredStarts 3, the first two starts get no answer, the third gets three and any
      // later one gets one.
      if (dev.startWords < dev.gatheredStarts) return {};
      Reply answer(Word(dev.askSequenceMode ? 0x80130001u : (base | 0x80000000u)));
      return std::vector<Reply>(dev.startWords == dev.gatheredStarts ? size_t(dev.gatheredStarts) : 1, answer);
    }
    if (d.bytes.size() == 4 && word == 0x00130001u) {
      ++dev.confirmations;
      return {};
    }
    // Bits 12 to 15 are cleared to get the kind. With family 1, word 0x00013001 gives kind
    // 0x00010001 and sequence 3.
    const uint32_t kind = word & ~0xF000u;
    const unsigned sequence = (word >> 12) & 0xF;
    if (kind != (base | 1) && kind != (base | 2)) return {};
    if (++dev.copies == 1 && !dev.statusPath.empty()) dev.statusAtPacket.push_back(ReadFile(dev.statusPath));
    // copies has already counted this copy, so the next copy of the same packet gets through.
    if (dev.acknowledged == dev.dropFirstCopyOf && dev.copies == 1) return {};
    // Every copy gets wrongReply and acknowledged never advances, so this packet is never taken.
    if (dev.acknowledged == dev.wrongRepliesTo) return {Reply(dev.wrongReply)};
    if (kind == (base | 1)) {
      // Big-endian length at bytes 4 and 5. The payload starts at byte 8, padded to a multiple of
      // 4, and the 16-byte digest follows it. Length 5 gives padded 8 and a datagram of 32 bytes.
      size_t length = size_t(d.bytes[4]) << 8 | d.bytes[5];
      size_t padded = (length + 3) / 4 * 4;
      if (d.bytes.size() != 24 + padded) {
        dev.digestsOk = false;
        return {};
      }
      uint8_t digest[NKelnet::kMd5Size];
      NKelnet::ComputeMd5(d.bytes.data() + 8, length, digest);
      // A digest that differs only clears digestsOk; the payload is still kept and acknowledged.
      if (std::memcmp(digest, d.bytes.data() + 8 + padded, sizeof digest) != 0) dev.digestsOk = false;
      dev.reassembled.insert(dev.reassembled.end(), d.bytes.begin() + 8, d.bytes.begin() + 8 + long(length));
    } else {
      dev.ended = true;
    }
    dev.sequences.push_back(sequence);
    // Acknowledgement: the same word with the high bit set, keeping sub-code and sequence.
    std::vector<Reply> replies{Reply(Word(word | 0x80000000u))};  // same sub-code and number
    if (dev.acknowledged == dev.duplicateAckOf) replies.push_back(replies.front());
    ++dev.acknowledged;
    // The next packet's copies are counted from zero.
    dev.copies = 0;
    return replies;
  };
}

}  // namespace kelnet_test
