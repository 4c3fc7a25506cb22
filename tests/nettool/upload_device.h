// A fake Kelbox that takes block uploads (program, firmware, patch), with
// knobs for misbehaviour; used by the upload tests and the upload benchmark.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fake_controller.h"

namespace kelnet_test {

// A Kelbox that takes uploads, with knobs for misbehaviour. Packets are
// numbered in the order the Kelbox acknowledges them (0 = first data block).
struct UploadDevice {
  uint8_t family = 0x01;
  bool askSequenceMode = false;
  int gatheredStarts = 1;        // start words unanswered until this many arrived, then all answered
  int dropFirstCopyOf = -1;      // this packet's first copy goes unanswered
  int duplicateAckOf = -1;       // this packet's acknowledgement is sent twice
  int wrongRepliesTo = -1;       // this packet is always answered with wrongReply
  Bytes wrongReply;
  std::string statusPath;        // kelnet.out, read when each packet first arrives (if set)

  // What happened.
  int startWords = 0;
  int confirmations = 0;
  int acknowledged = 0;
  int copies = 0;                // copies of the packet in flight
  std::vector<std::string> statusAtPacket;
  std::vector<unsigned> sequences;  // of each acknowledged packet
  Bytes reassembled;
  bool digestsOk = true;
  bool ended = false;
};

// The script of a fake controller that plays `device`.
Script UploadScript(std::shared_ptr<UploadDevice> device);

}  // namespace kelnet_test
