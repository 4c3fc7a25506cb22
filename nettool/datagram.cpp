// The UDP socket and the datagram exchange shared by all commands.
#include "command_words.h"
#include "kelnet.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace NKelnet {

// Big-endian: the first byte is the most significant. The bytes C0 03 00 00 give 0xC0030000, which
// is eReadObjectReply.
uint32_t GetWord32(const uint8_t* bytes) {
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// bytes[0] is promoted to int before the shift, so the bytes 0x12, 0x34 give 0x1234 without loss.
uint16_t GetWord16(const uint8_t* bytes) { return uint16_t(bytes[0] << 8 | bytes[1]); }

void PutWord32(uint8_t* bytes, uint32_t value) {
  bytes[0] = uint8_t(value >> 24);
  bytes[1] = uint8_t(value >> 16);
  bytes[2] = uint8_t(value >> 8);
  bytes[3] = uint8_t(value);
}

void PutWord16(uint8_t* bytes, uint16_t value) {
  bytes[0] = uint8_t(value >> 8);
  bytes[1] = uint8_t(value);
}

bool OpenSocket(SRunState& state) {
  state.socket = ::socket(AF_INET, SOCK_DGRAM, 0);
  return state.socket >= 0;
}

// Setting the field to -1 makes a second call do nothing, so a caller may close again after
// ExchangeOnce has already closed.
void CloseSocket(SRunState& state) {
  if (state.socket >= 0) ::close(state.socket);
  state.socket = -1;
}

bool PermitBroadcast(SRunState& state) {
  int on = 1;
  return setsockopt(state.socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0;
}

// The milliseconds are kept in state for ReceiveOnSocket and ReplyDeadline. 2500 ms becomes 2 s
// and 500000 µs, and the table's 1 ms becomes 0 s and 1000 µs.
bool SetReceiveTimeout(SRunState& state, int milliseconds) {
  state.receiveTimeoutMs = milliseconds;
  timeval timeout;
  timeout.tv_sec = milliseconds / 1000;
  timeout.tv_usec = (milliseconds % 1000) * 1000;
  return setsockopt(state.socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) == 0;
}

bool BindLocalPort(SRunState& state) {
  sockaddr_in local;
  std::memset(&local, 0, sizeof local);
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  local.sin_port = htons(state.localPort);
  return ::bind(state.socket, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
}

namespace {

// The monotonic clock does not jump when the system date is set, so deadlines hold. A reading of 5
// s and 250000000 ns gives 5250 ms.
long long MonotonicMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

void SendOnSocket(SRunState& state, int length) {
  ::sendto(state.socket, state.sendBuffer, size_t(length), 0,
           reinterpret_cast<const sockaddr*>(&state.destination), sizeof state.destination);
}

// Returns the datagram's length, or -1 when waitMs has passed or receiving fails. The deadline is
// fixed on entry, so after an interrupted blocking receive the poll loop waits only for the time
// that is left.
long ReceiveOnSocket(SRunState& state, int waitMs, sockaddr_in& from) {
  const long long deadline = MonotonicMs() + waitMs;
  // A wait of the socket's whole receive time-out (set with SO_RCVTIMEO) is
  // one blocking receive, without a poll before it. Only for time-outs of a
  // second or more: the socket's timer runs in coarser ticks than poll's.
  if (waitMs >= state.receiveTimeoutMs && state.receiveTimeoutMs >= 1000) {
    socklen_t fromLength = sizeof from;
    ssize_t length = ::recvfrom(state.socket, state.receiveBuffer, sizeof state.receiveBuffer, MSG_TRUNC,
                                reinterpret_cast<sockaddr*>(&from), &fromLength);
    // With MSG_TRUNC, a UDP receive returns the datagram's full length even where the buffer took
    // less. ReceiveReplyBy uses this to spot replies that are too long.
    if (length >= 0) return long(length);
    if (errno != EINTR) return -1;  // time-out (EAGAIN) or failure
  }
  for (;;) {
    long long remaining = deadline - MonotonicMs();
    if (remaining < 0) remaining = 0;
    pollfd ready = {state.socket, POLLIN, 0};
    int polled = ::poll(&ready, 1, int(remaining));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return -1;

    socklen_t fromLength = sizeof from;
    // Poll has reported a datagram. MSG_DONTWAIT makes the call fail with EAGAIN, instead of
    // blocking past the deadline, should that datagram be gone, and the loop then polls again.
    ssize_t length = ::recvfrom(state.socket, state.receiveBuffer, sizeof state.receiveBuffer,
                                MSG_TRUNC | MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (length < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return -1;
    }
    return long(length);
  }
}

const SDatagramTransport kSocketTransport = {SendOnSocket, ReceiveOnSocket};
const SDatagramTransport* gTransport = &kSocketTransport;

}  // namespace

// Every send and receive goes through gTransport. Passing nullptr puts the socket transport back.
void SetDatagramTransport(const SDatagramTransport* transport) {
  gTransport = transport != nullptr ? transport : &kSocketTransport;
}

void SendRequest(SRunState& state, int length) { gTransport->Send(state, length); }

long long ReplyDeadline(const SRunState& state) { return MonotonicMs() + state.receiveTimeoutMs; }

int ReceiveReply(SRunState& state, EReceiveSender sender) { return ReceiveReplyBy(state, ReplyDeadline(state), sender); }

// The buffer is cleared on every pass. Bytes of a longer earlier datagram therefore never stand
// behind a shorter reply, and positions past its end read as zero.
int ReceiveReplyBy(SRunState& state, long long deadline, EReceiveSender sender) {
  // The time-out is one deadline for the whole call: dropped datagrams do not extend it.
  for (;;) {
    std::memset(state.receiveBuffer, 0, sizeof state.receiveBuffer);
    long long remaining = deadline - MonotonicMs();
    if (remaining < 0) remaining = 0;
    sockaddr_in from;
    std::memset(&from, 0, sizeof from);
    const long length = gTransport->Receive(state, int(remaining), from);
    if (length < 0) return -1;
    bool fromKelbox = from.sin_family == AF_INET && from.sin_addr.s_addr == state.destination.sin_addr.s_addr;
    // Only the IPv4 address is compared, not the port. In a broadcast run, or with another sender
    // rule, a datagram from any sender is taken.
    if (sender == eSenderOfRun && !state.broadcast && !fromKelbox) continue;  // not our Kelbox
    if (length > kReceiveBufferSize) {
      // Longer than any reply of the protocol: it matches nothing.
      std::memset(state.receiveBuffer, 0, sizeof state.receiveBuffer);
      return -1;
    }
    // The first answer to a broadcast fixes the Kelbox: later requests of the run are sent to the
    // address that answered.
    if (sender == eSenderOfRun && state.broadcast) state.destination.sin_addr = from.sin_addr;
    return int(length);
  }
}

// The socket is closed whatever the outcome. The reply stays in receiveBuffer for the caller, and
// -1 means that no reply arrived in time.
int ExchangeOnce(SRunState& state, int requestLength) {
  SendRequest(state, requestLength);
  int length = ReceiveReply(state);
  CloseSocket(state);
  return length;
}

// Only a reply of exactly four bytes can match, so a longer reply that begins with the word does
// not count.
bool IsWordReply(const SRunState& state, int length, uint32_t word) {
  return length == 4 && GetWord32(state.receiveBuffer) == word;
}

// Picks the message in this order: busy computing solar data, then the time-synchronisation phase,
// else not found. Not found also covers a timed-out receive (length -1) and any unexpected reply.
// A null address gives the wording without an address.
void ReportOtherReply(const SRunState& state, int length, const char* address) {
  if (address == nullptr) {
    if (IsWordReply(state, length, eBusy)) {
      std::puts("Kelbox ist mit der Berechnung von Sonnendaten ausgelastet. Dies kann einige Minuten dauern.");
    } else if (IsWordReply(state, length, eTimeSyncPhase)) {
      std::puts("Kelbox befindet sich in der Zeitsynchronisierungsphase. Dies kann einige Minuten dauern.");
    } else {
      std::puts("Kelbox wurde nicht gefunden.");
    }
    return;
  }
  if (IsWordReply(state, length, eBusy)) {
    std::printf("Kelbox %s ist mit der Berechnung von Sonnendaten ausgelastet. Dies kann einige Minuten dauern.\n",
                address);
  } else if (IsWordReply(state, length, eTimeSyncPhase)) {
    std::printf("Kelbox %s befindet sich in der Zeitsynchronisierungsphase. Dies kann einige Minuten dauern.\n",
                address);
  } else {
    std::printf("Kelbox %s wurde nicht gefunden.\n", address);
  }
}

}  // namespace NKelnet
