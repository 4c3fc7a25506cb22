// The command table and the recognition of the command word.
#include "command_table.h"

#include <cstring>

namespace NKelnet {

namespace {

// Rows without a procedure are known to the frame (address position,
// time-out) but end in the usage text until their family is built.
const SCommandRow kCommandRows[] = {
  // word   rule          addr  timeout  accepted N               port N           checks   procedure
  {"-p",  eToBroadcast,   0,    7000,   Counts(2, 3),             Counts(3),       nullptr, RunAskAddress},
  {"-r",  eToBroadcast,   0,       1,   Counts(2, 3),             Counts(3),       nullptr, RunResetNetwork},
  {"-n",  eToBroadcast,   0,       1,   CountRange(3, 6),         Counts(4, 6),    CheckNetworkForm, RunSetNetwork},
  {"-d",  eToKelbox,      3,    7000,   Counts(4, 5),             0,               nullptr, RunSetDns},
  {"-f",  eToKelbox,      2,   10000,   Counts(3, 4),             0,               nullptr, RunTestDns},
  {"-c",  eToKelbox,      3,       1,   Counts(4, 5),             0,               nullptr, RunUploadProgram},
  {"-u",  eToKelbox,      3,       1,   Counts(4, 5),             0,               nullptr, RunUploadFirmware},
  {"-y",  eToKelbox,      3,       1,   Counts(4, 5),             0,               nullptr, RunUploadPatch},
  {"-q",  eToKelbox,      3,    7000,   Counts(4, 5),             0,               nullptr, RunReadObject},
  {"-j",  eToKelbox,      3,    7000,   Counts(4, 5),             0,               nullptr, RunGroupRead},
  {"-v",  eToKelbox,      4,    7000,   Counts(5, 6),             0,               CheckObjectPayload, RunWriteObject},
  {"-o",  eToKelbox,      4,    7000,   Counts(5, 6),             0,               CheckObjectPayload, RunGroupWrite},
  {"-t",  eToKelbox,      2,    7000,   Counts(3, 4),             0,               nullptr, RunFetchShortTerm},
  {"-b",  eToKelbox,      2,    7000,   Counts(3, 4),             0,               nullptr, RunCountLongTerm},
  {"-l",  eToKelbox,      2,    7000,   Counts(3, 4),             0,               nullptr, RunClearLongTerm},
  {"-g",  eToKelbox,      2,    2000,   Counts(3, 4),             0,               nullptr, RunFetchLongTerm},
  {"-T",  eNoNetwork,     0,    7000,   Counts(3),                0,               nullptr, RunListTelegramFile},
  {"-i",  eToKelbox,      2,    7000,   Counts(3, 4),             0,               nullptr, RunDeviceInfo},
  {"-z0", eToKelbox,      2,    7000,   Counts(3, 4),             0,               nullptr, RunReadTimeZone},
  {"-z1", eToKelbox,      2,    7000,   Counts(3, 4),             0,               nullptr, RunReadDateTime},
  {"-z2", eToKelbox,      2,    7000,   Counts(3, 4),             0,               nullptr, RunReadLink},
  {"-z3", eToKelbox,      2,    7000,   Counts(3, 4),             0,               nullptr, RunSearchInterfaces},
  {"-z4", eToKelbox,      2,    2000,   Counts(3, 4),             0,               nullptr, RunNtpStatus},
  {"-X",  eToKelbox,      2,    7000,   Counts(3, 4),             0,               nullptr, RunCancelTimeSync},
  {"-s0", eToKelbox,      3,    7000,   Counts(4, 5),             0,               nullptr, RunSetTimeZone},
  {"-s1", eToKelbox,      5,    7000,   Counts(6, 7),             0,               CheckDateTimeWords, RunSetDateTime},
  {"-s2", eToKelbox,      3,    7000,   Counts(4, 5),             0,               CheckLinkValue, RunSetLink},
  {"-s4", eToNtpKelbox,   0,    2000,   CountRange(4, 14),        0,               CheckNtpPeers, RunSetNtpPeers},
  {"-R",  eToKelbox,      4,    7000,   Counts(5, 6),             0,               nullptr, RunReadUserFile},
  {"-W",  eToKelbox,      4,    7000,   Counts(5, 6),             0,               nullptr, RunWriteUserFile},
  {"-a",  eToKelbox,      2,    7000,   Counts(3, 4),             0,               nullptr, RunDeleteScenes},
  {"-h",  eToKelbox,      2,    7000,   Counts(3, 4),             0,               nullptr, RunRestart},
  {"-e",  eToKelbox,      2,    7000,   Counts(3, 4),             0,               nullptr, RunLatestEvent},
  {"-E",  eToKelbox,      2,    7000,   Counts(3, 4),             0,               nullptr, RunEventText},
  {"-k",  eToKelbox,      2,    7000,   Counts(3, 4),             0,               nullptr, RunStopProgram},
  {"-S",  eToKelbox,      2,    7000,   Counts(3, 4),             0,               nullptr, RunProgramState},
  {"-A",  eToKelbox,      2,    7000,   Counts(3, 4),             0,               nullptr, RunAskCertificate},
  {"-C",  eToKelbox,      2,    7000,   Counts(3, 4),             0,               nullptr, RunCreateCertificate},
};

}  // namespace

// Walks the rows in table order and returns the first whose word is a prefix of the command word.
// A row whose word begins another row's word must therefore stand after that row, or the longer
// word would never be found. Only the command word at position 1 is looked at here; the word count
// and the arguments are left to IsRecognised. With fewer than two words there is no command word,
// and the result is nullptr.
const SCommandRow* FindCommand(const SRunState& state) {
  if (state.argumentCount < 2) return nullptr;
  const char* word = state.arguments[1];
  for (const SCommandRow& row : kCommandRows) {
    // The comparison covers only the row word's length, so "-qx" takes the "-q" row and "-z07" the
    // "-z0" row. "-z5" and "-s3" match no row and give nullptr, since no row's word is just "-z"
    // or "-s".
    if (std::strncmp(word, row.word, std::strlen(row.word)) == 0) return &row;
  }
  return nullptr;
}

// A missing row and a row without a procedure fail at once. The count is tested next. The row's
// CheckArguments is called only when N is one the row accepts, so it can read every word position
// that N implies.
bool IsRecognised(const SRunState& state, const SCommandRow* row) {
  if (row == nullptr || row->Run == nullptr) return false;
  // Counts(n) shifts a 32-bit one left by n, which is defined only for n from 0 to 31. Counts
  // outside that range are refused here, before any shift is made.
  if (state.argumentCount < 0 || state.argumentCount >= 32) return false;
  // For example, "-d" accepts Counts(4, 5) = 0x30. With N = 4 the test is 0x10 & 0x30 = 0x10 and
  // passes; with N = 6 it is 0x40 & 0x30 = 0 and the command is not recognised. "-s4" with
  // CountRange(4, 14) takes every N from 4 to 14.
  if ((row->acceptedCounts & Counts(state.argumentCount)) == 0) return false;
  // A row with no CheckArguments has no rules of its own, so the count decides alone.
  return row->CheckArguments == nullptr || row->CheckArguments(state);
}

}  // namespace NKelnet
