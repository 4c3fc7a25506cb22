// The 32-bit command and status words that head every datagram.
//
// Bit 31 reply, bit 30 query, bits 23..16 family, bits 15..12 sequence
// number of block transfers, bits 11..0 sub-code. "+ s" words carry the
// sequence number; compare them through WithoutSequence / SequenceOf.
#pragma once

#include <cstdint>

namespace NKelnet {

enum ECommand : uint32_t {
  eReplyBit = 0x80000000u,
  eQueryBit = 0x40000000u,
  eSequenceMask = 0x0000F000u,

  // 0x00 network
  eAskAddress = 0x40000000u, eAddressReply = 0xC0000000u,
  eSetStaticAddress = 0x00000000u, eSetDhcp = 0x00000001u, eResetNetwork = 0x00000002u,
  eNetworkDone = 0x80000000u,
  // 0x01 program, 0x02 firmware, 0x0F patch upload
  eProgramStart = 0x00010000u, eProgramData = 0x00010001u, eProgramEnd = 0x00010002u,
  eProgramStartAck = 0x80010000u, eProgramDataAck = 0x80010001u, eProgramEndAck = 0x80010002u,
  eFirmwareStart = 0x00020000u, eFirmwareData = 0x00020001u, eFirmwareEnd = 0x00020002u,
  eFirmwareStartAck = 0x80020000u, eFirmwareDataAck = 0x80020001u, eFirmwareEndAck = 0x80020002u,
  ePatchStart = 0x000F0000u, ePatchData = 0x000F0001u, ePatchEnd = 0x000F0002u,
  ePatchStartAck = 0x800F0000u, ePatchDataAck = 0x800F0001u, ePatchEndAck = 0x800F0002u,
  // 0x03 object state
  eReadObject = 0x40030000u, eReadObjectReply = 0xC0030000u, eReadObjectMissing = 0xC0030001u,
  eWriteObject = 0x00030000u, eWriteObjectReply = 0x80030000u, eWriteObjectMissing = 0x80030001u,
  // 0x04 telegrams
  eClearLongTermBuffer = 0x00040000u, eClearLongTermDone = 0x80040000u,
  eGroupRead = 0x00040001u, eGroupReadMade = 0x80040001u, eGroupReadNotMade = 0x80040002u,
  eGroupWrite = 0x00040002u, eGroupWriteMade = 0x80040003u, eGroupWriteNotMade = 0x80040004u,
  eFetchShortTerm = 0x40040000u, eShortTermRecords = 0xC0040000u, eShortTermEmpty = 0xC0040001u,
  eCountLongTerm = 0x40040001u, eLongTermCount = 0xC0040002u,
  eFetchLongTerm = 0x40040002u, eLongTermRecords = 0xC0040003u, eLongTermEmpty = 0xC0040004u,
  // 0x05 device
  eDeviceInfo = 0x40050000u, eDeviceInfoReply = 0xC0050000u,
  // 0x06 program run
  eStopProgram = 0x00060000u, eStopProgramDone = 0x80060000u,
  // 0x07 error memory
  eLatestEvent = 0x40070000u, eLatestEventReply = 0xC0070000u, eNoLatestEvent = 0xC0070001u,
  eEventText = 0x40070001u, eEventTextReply = 0xC0070002u, eNoEventText = 0xC0070003u,
  // 0x08 time zone
  eReadTimeZone = 0x40080000u, eReadTimeZoneReply = 0xC0080000u,
  eSetTimeZone = 0x00080000u, eSetTimeZoneReply = 0x80080000u,
  // 0x09 restart, 0x0A scenes
  eRestart = 0x00090000u, eRestartDone = 0x80090000u,
  eDeleteScenes = 0x000A0000u, eDeleteScenesDone = 0x800A0000u,
  // 0x0B DNS
  eSetDns = 0x000B0000u, eSetDnsDone = 0x800B0000u,
  eTestDns = 0x400B0000u, eDnsPassed = 0xC00B0000u, eDnsFailed = 0xC00B0001u,
  // 0x0D program state
  eProgramState = 0x400D0000u, eBusy = 0xC00D0000u, eStartPhase1 = 0xC00D0001u,
  eStartPhase2 = 0xC00D0002u, eRegularRun = 0xC00D0003u,
  // 0x10 date and time
  eReadDateTime = 0x40100000u, eReadDateTimeReply = 0xC0100000u,
  eSetDateTime = 0x00100000u, eSetDateTimeReply = 0x80100000u,
  // 0x11 EIBnet/IP link
  eReadLink = 0x40110000u, eReadLinkReply = 0xC0110000u,
  eSetLink = 0x00110000u, eSetLinkReply = 0x80110000u,
  // 0x12 interface search
  eSearchInterfaces = 0x40120000u, eSearchInterfacesAck = 0xC0120000u,
  // 0x13 sequencing
  eAnnounceSequence = 0x00130000u, eAnnounceSequenceAck = 0x80130000u,
  eConfirmSequenceMode = 0x00130001u, eAskSequenceMode = 0x80130001u,
  // 0x14 user files
  eOpenWrite = 0x00140000u, eOpenWriteDone = 0x80140000u, eOpenWriteRefused = 0x80140001u,
  eWriteBlock = 0x00140001u, eWriteBlockAck = 0x80140002u,
  eWriteEnd = 0x00140002u, eWriteStored = 0x80140003u, eWriteNotStored = 0x80140004u,
  eOpenRead = 0x40140000u, eOpenReadDone = 0xC0140000u, eOpenReadRefused = 0xC0140001u,
  eReadBlock = 0x40140001u, eReadBlockData = 0xC0140002u, eReadEndOfFile = 0xC0140003u,
  // 0x15 VPN certificate
  eCreateCertificate = 0x40150000u, eCreateCertificateDone = 0xC0150000u,
  eAskCertificate = 0x40150001u, eCertificatePresent = 0xC0150001u,
  eCertificateAbsent = 0xC0150002u,
  // 0x16 NTP
  eSetNtpPeers = 0x00160000u, eSetNtpPeersDone = 0x80160000u,
  eNtpStatus = 0x40160000u, eNtpStatusReply = 0xC0160000u,
  // 0x17 time synchronisation
  eCancelTimeSync = 0x00170000u, eCancelTimeSyncDone = 0x80170000u,
  eTimeSyncPhase = 0xC0170000u,
};

inline uint32_t WithoutSequence(uint32_t word) { return word & ~uint32_t(eSequenceMask); }
inline unsigned SequenceOf(uint32_t word) { return (word & eSequenceMask) >> 12; }
inline uint32_t WithSequence(uint32_t word, unsigned sequence) {
  return WithoutSequence(word) | (uint32_t(sequence & 0xFu) << 12);
}

}  // namespace NKelnet
