// Block upload of program, firmware and patch files.
#pragma once

#include "kelnet.h"

#include <cstddef>
#include <cstdint>

namespace NKelnet {

constexpr int kMd5Size = 16;
constexpr int kMaxBlockData = 1024;
constexpr uint8_t kProgramFamily = 0x01;
constexpr uint8_t kFirmwareFamily = 0x02;
constexpr uint8_t kPatchFamily = 0x0F;

// MD5 of length bytes; false (and a zero digest) if libcrypto fails.
bool ComputeMd5(const uint8_t* data, size_t length, uint8_t digest[kMd5Size]);

// Completes the data packet whose length data bytes stand at packet + 8:
// word, length, zero field, zero padding to a multiple of 4 and the digest.
// Returns the packet length (24 + padded length), or -1 if no digest.
int FinishDataBlock(uint8_t* packet, uint32_t word, int length);

// Uploads the file in blocks and ends the run through the status file.
[[noreturn]] void UploadFileBlocks(SRunState& state, const char* fileName, uint8_t family);

}  // namespace NKelnet
