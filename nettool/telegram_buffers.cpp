// Telegram buffers: fetch the short-term (-t) and long-term (-g) buffers,
// count (-b) and clear (-l) the long-term buffer, and list a local file of
// telegram records (-T).
#include "command_table.h"
#include "command_words.h"
#include "kelnet.h"
#include "packed_time.h"
#include "telegram_buffers.h"

#include <cstdio>

namespace NKelnet {

namespace {

constexpr int kBufferTries = 6;

[[noreturn]] void EndNotFound(SRunState& state, const char* address) {
  CloseSocket(state);
  std::printf("Kelbox %s wurde nicht gefunden.\n", address);
  WriteStatusFile(state, eTransferOk);
}

// The records of a buffer reply: word, header of headerLength bytes in all,
// then whole records; the sequence number must be 0.
bool IsBufferReply(const SRunState& state, int length, uint32_t word, int headerLength) {
  if (length < headerLength + kTelegramRecordSize || length > headerLength + 50 * kTelegramRecordSize) return false;
  if ((length - headerLength) % kTelegramRecordSize != 0) return false;
  const uint32_t received = GetWord32(state.receiveBuffer);
  return WithoutSequence(received) == word && SequenceOf(received) == 0;
}

bool IsEmptyBufferReply(const SRunState& state, int length) {
  if (length != 4) return false;
  const uint32_t received = GetWord32(state.receiveBuffer);
  const uint32_t kind = WithoutSequence(received);
  return (kind == eShortTermEmpty || kind == eLongTermEmpty) && SequenceOf(received) == 0;
}

void PrintRecords(const SRunState& state, int length, int headerLength) {
  for (int offset = headerLength; offset + kTelegramRecordSize <= length; offset += kTelegramRecordSize) {
    PrintTelegramRecord(state.receiveBuffer + offset);
  }
}

// Announces the sequence numbers, then asks for the buffer up to six times.
[[noreturn]] void FetchBuffer(SRunState& state, uint32_t request, uint32_t recordsReply, int headerLength) {
  const char* address = state.arguments[2];
  PutWord32(state.sendBuffer, eAnnounceSequence);
  SendRequest(state, 4);
  int length = ReceiveReply(state);
  if (length != 4) EndNotFound(state, address);
  if (!IsWordReply(state, length, eAnnounceSequenceAck)) {
    CloseSocket(state);
    ReportOtherReply(state, length, address);
    WriteStatusFile(state, eTransferOk);
  }

  for (int tries = 0; tries < kBufferTries; ++tries) {
    PutWord32(state.sendBuffer, request);
    SendRequest(state, 4);
    length = ReceiveReply(state);
    if (IsBufferReply(state, length, recordsReply, headerLength)) {
      CloseSocket(state);
      PrintRecords(state, length, headerLength);
      if (recordsReply == eLongTermRecords) {
        std::printf("{Anzahl der EIB-Telegramme: %lu}\n", (unsigned long)GetWord32(state.receiveBuffer + 4));
      }
      WriteStatusFile(state, eTransferOk);
    }
    if (IsEmptyBufferReply(state, length)) {
      CloseSocket(state);
      std::puts("Kein EIB-Telegramm vorhanden.");
      WriteStatusFile(state, eTransferOk);
    }
    if (IsWordReply(state, length, eBusy) || IsWordReply(state, length, eTimeSyncPhase)) {
      CloseSocket(state);
      ReportOtherReply(state, length, address);
      WriteStatusFile(state, eTransferOk);
    }
  }
  EndNotFound(state, address);
}

}  // namespace

void PrintTelegramRecord(const uint8_t* record) {
  std::printf(record[27] != 0 ? "{Ausgehendes EIB-Telegramm:" : "{Eingehendes EIB-Telegramm:");
  for (int i = 4; i < 27; ++i) std::printf(" %02x", record[i]);
  SPackedTime time = UnpackTime(record);
  std::printf(" {20%02d-%02d-%02d %02d:%02d:%02d}}\n", time.year, time.month, time.day, time.hour, time.minute,
              time.second);
}

void RunFetchShortTerm(SRunState& state) { FetchBuffer(state, eFetchShortTerm, eShortTermRecords, 4); }

void RunFetchLongTerm(SRunState& state) { FetchBuffer(state, eFetchLongTerm, eLongTermRecords, 8); }

void RunCountLongTerm(SRunState& state) {
  PutWord32(state.sendBuffer, eCountLongTerm);
  const int length = ExchangeOnce(state, 4);
  if (length == 8 && GetWord32(state.receiveBuffer) == eLongTermCount) {
    std::printf("Anzahl der EIB-Telegramme: %lu\n", (unsigned long)GetWord32(state.receiveBuffer + 4));
  } else {
    ReportOtherReply(state, length, state.arguments[2]);
  }
  WriteStatusFile(state, eTransferOk);
}

void RunClearLongTerm(SRunState& state) {
  PutWord32(state.sendBuffer, eClearLongTermBuffer);
  const int length = ExchangeOnce(state, 4);
  if (!IsWordReply(state, length, eClearLongTermDone)) ReportOtherReply(state, length, state.arguments[2]);
  WriteStatusFile(state, eTransferOk);
}

void RunListTelegramFile(SRunState& state) {
  const char* fileName = state.arguments[2];
  std::FILE* file = std::fopen(fileName, "rb");
  if (file == nullptr) {
    std::printf("Fehler beim Oeffnen von %s!\n", fileName);
    WriteStatusFile(state, eTransferError);
  }
  // A partial record at the end is not shown.
  uint8_t record[kTelegramRecordSize];
  int count = 0;
  while (std::fread(record, 1, sizeof record, file) == sizeof record) {
    PrintTelegramRecord(record);
    ++count;
    // Output that can no longer be written (a reader that has gone, a full
    // disk) ends the listing: the rest of the file, or of a source without
    // end, would be read for nothing. The run then ends as a failure.
    if (std::ferror(stdout)) break;
  }
  // A name that opens but cannot be read (a directory) is no telegram file.
  const bool readFailed = std::ferror(file) != 0;
  std::fclose(file);
  if (readFailed) {
    std::printf("Fehler beim Oeffnen von %s!\n", fileName);
    WriteStatusFile(state, eTransferError);
  }
  std::printf("{Anzahl der EIB-Telegramme: %d}\n", count);
  WriteStatusFile(state, eTransferOk);
}

}  // namespace NKelnet
