// kelnet: the run state and the frame procedures every command family uses.
//
// kelnet runs one command per invocation. All state of the run lives in one
// SRunState that main owns; the command procedures receive it by reference.
// Fixed buffers only: no heap objects, no classes.
#pragma once

#include <netinet/in.h>
#include <signal.h>

#include <climits>
#include <cstdint>

namespace NKelnet {

constexpr int kMaxArguments = 30;        // words of the command line, program name included
constexpr int kMaxArgumentLength = 254;  // characters of one word
constexpr int kSendBufferSize = 1048;
constexpr int kReceiveBufferSize = 1408;
constexpr uint16_t kKelboxPort = 4805;
constexpr int kDefaultTimeoutMs = 7000;
constexpr const char* kVersionText = "v1.067";

// Outcome of a run: success is exit status 0 and "Uebertragung Ok" in the
// status file, failure exit status -1 and "Uebertragungsfehler".
enum ETransferResult { eTransferOk, eTransferError };

struct SRunState {
  char arguments[kMaxArguments][kMaxArgumentLength + 1];
  int argumentCount;                       // N: words including the program name, -D taken out
  char stPathFileKelnet[PATH_MAX + 16];    // status file; empty when the path is too long
  const char* statusFolderTooLong;         // the -D folder whose status file path is too long, or null
  int socket;                              // -1 when closed
  sockaddr_in destination;
  bool broadcast;                          // destination chosen as the broadcast address
  uint16_t localPort;                      // 0: none
  int receiveTimeoutMs;
  // The status file is replaced whole by each line (status_file.cpp): the
  // line goes into a spare file beside it, which is then exchanged with it.
  bool statusChecked;                      // statusTarget, statusDirect and statusMode are set
  bool statusDirect;                       // the status path names no regular file: written into directly
  bool statusFifo;                         // ... and that is a pipe, whose open may wait for a reader
  bool statusRefused;                      // the status path is a link that may not be followed, or a file that may not be opened
  bool statusInPlace;                      // the status file may not be replaced: written in place
  char statusTarget[PATH_MAX + 16];        // the status path, its own symbolic links followed
  unsigned statusMode;                     // permissions of a new status file
  bool spareOpen;                          // a spare file exists (named as the signal handlers know)
  int spareFile;                           // its descriptor
  int spareLength;                         // bytes it holds; -1: unknown
  bool currentOpen;                        // the file now at the status path is one of this run's
  int currentFile;                         // its descriptor
  int currentLength;                       // bytes it holds
  in_addr broadcastAddress;                // 255.255.255.255 or KELNET_BROADCAST_ADDRESS
  bool signalsHeld;                        // HoldSignals is in force
  sigset_t maskBeforeHold;                 // the signal mask before it
  uint8_t sendBuffer[kSendBufferSize];
  uint8_t receiveBuffer[kReceiveBufferSize];
};

// Big-endian fields of the datagrams.
uint32_t GetWord32(const uint8_t* bytes);
uint16_t GetWord16(const uint8_t* bytes);
void PutWord32(uint8_t* bytes, uint32_t value);
void PutWord16(uint8_t* bytes, uint16_t value);

// --- command line (command_line.cpp) ---

enum EParseResult { eParseOk, eParseUsage };

// Copies the words into the run state and takes out -D and its directory;
// builds the status-file path. eParseUsage: too many words, a word too long,
// or -D without a directory (the status path is valid in every case).
EParseResult ParseCommandLine(SRunState& state, int argc, const char* const* argv);

// Reads KELNET_BROADCAST_ADDRESS: false when it is set but no IPv4 address.
bool ReadBroadcastOverride(SRunState& state);

// Chooses destination, broadcast flag and local port from the command word
// and N. False when the address word does not convert.
bool SelectDestination(SRunState& state);

// Converts an address word by the inet_aton rules.
bool ConvertAddress(const char* text, in_addr& address);

// --- status file (status_file.cpp) ---

// Writes the outcome to the status file and ends the process with 0 or -1.
[[noreturn]] void WriteStatusFile(SRunState& state, ETransferResult result);
// Writes the outcome and ends the process with the given status. Standard
// output that could not be written makes the outcome a failure (status -1
// unless another one is given). The status file is replaced whole; where the
// line cannot be written, standard error says so, and a failure removes the
// status file.
[[noreturn]] void EndRun(SRunState& state, ETransferResult result, int exitStatus);
// Called by EndRun after the status file is written, in place of ending the
// process (the fuzz harness unwinds back to itself); nullptr: none.
void SetRunEndHook(void (*hook)(int exitStatus));
// Replaces the status file with "%3.2f%%\n"; a line that cannot be written
// leaves the one before.
void WriteTransferProgress(SRunState& state, double percent);
// Removes the spare file of the status file, if one is named; safe in a
// signal handler. Called before a signal ends kelnet.
void RemoveStatusSpare();

// --- held signals (held_signals.cpp) ---

// The signals that can wait: all but SIGKILL and SIGSTOP, which cannot, and
// those a fault of the process itself raises (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGTRAP, SIGSYS), which the kernel delivers even when held.
void FillHeldSignals(sigset_t& held);

// From now on a write beyond the file-size limit fails with EFBIG, as a full
// disk does, and a write into a pipe that no one reads any more with EPIPE,
// instead of ending the process: the SIGXFSZ or SIGPIPE the kernel sends
// kelnet then is dropped, and the run ends as after any failed write. Such a
// signal sent from outside still acts as before, at once or, while the
// signals are held, at the release. RunKelnet calls it first, before any
// output.
void CatchWriteSignals();
// Takes SIGXFSZ and SIGPIPE out of a set of signals to hold: the kernel's
// own must reach their handler at once.
void LeaveOutWriteSignals(sigset_t& held);

// While a file is changed in place every signal that can wait waits; SIGXFSZ
// and SIGPIPE are caught (CatchWriteSignals).
void HoldSignals(SRunState& state);
// Restores the mask; a signal that came meanwhile, SIGXFSZ or SIGPIPE from
// outside included, acts now. EndRun calls it once the outcome is written,
// so a run whose change was under way ends with its message and status
// file, then by the signal.
void ReleaseSignals(SRunState& state);

// --- socket and datagram exchange (datagram.cpp) ---

bool OpenSocket(SRunState& state);
void CloseSocket(SRunState& state);
bool PermitBroadcast(SRunState& state);
bool SetReceiveTimeout(SRunState& state, int milliseconds);
bool BindLocalPort(SRunState& state);

// Sends the first length bytes of the send buffer to the destination.
void SendRequest(SRunState& state, int length);

// What SendRequest and ReceiveReply use to move datagrams: the socket, unless
// the fuzz harness serves the datagrams from memory.
struct SDatagramTransport {
  void (*Send)(SRunState& state, int length);
  // Waits at most waitMs for one datagram, copies what fits into the receive
  // buffer and returns the datagram's full length with its sender in from;
  // -1 when none came or receiving failed.
  long (*Receive)(SRunState& state, int waitMs, sockaddr_in& from);
};
// nullptr: the socket again.
void SetDatagramTransport(const SDatagramTransport* transport);

enum EReceiveSender {
  eSenderOfRun,   // the Kelbox address; for broadcast runs any sender, who becomes the destination
  eAnySender      // any sender, the destination stays
};
// Receives one datagram into the zeroed receive buffer within the receive
// time-out (an absolute deadline) and returns its length, or -1 when none
// counts: time-out, receive failure, or a datagram longer than the buffer.
int ReceiveReply(SRunState& state, EReceiveSender sender = eSenderOfRun);
// The end of the wait for a request's answer: the receive time-out from now.
long long ReplyDeadline(const SRunState& state);
// ReceiveReply within a deadline from ReplyDeadline, for a wait that passes
// over late answers to earlier requests: they do not lengthen it, so a
// Kelbox that keeps sending them cannot keep kelnet waiting for ever.
int ReceiveReplyBy(SRunState& state, long long deadline, EReceiveSender sender = eSenderOfRun);

// Sends the request, receives once and closes the socket: the reply length or -1.
int ExchangeOnce(SRunState& state, int requestLength);

// Prints the busy, time-synchronisation or not-found message for a reply the
// command does not take; address is the word as typed, nullptr for -p.
void ReportOtherReply(const SRunState& state, int length, const char* address);

// True when the reply is 4 bytes holding exactly this word.
bool IsWordReply(const SRunState& state, int length, uint32_t word);

// --- usage text (usage.cpp) ---

// Closes the socket, prints the usage text and takes the error exit.
[[noreturn]] void PrintUsage(SRunState& state);

// --- the run (run.cpp) ---

[[noreturn]] void RunKelnet(SRunState& state, int argc, const char* const* argv);

}  // namespace NKelnet
