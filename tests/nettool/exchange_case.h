// A table row for the single-exchange commands: the words after the command
// word's address, the controller's answers, and what kelnet must send, print
// and return.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_controller.h"

namespace kelnet_test {

struct ExchangeCase {
  std::vector<std::string> args;     // "ADDR" stands for the controller's address
  std::vector<std::string> replies;  // hex, sent in this order to the one request; none: silent
  std::string request;               // hex of the one datagram expected
  std::string output;                // "ADDR" stands for the address
  int status;                        // 0 or 255
};

inline std::string WithAddress(std::string text, const std::string& address) {
  for (size_t at = text.find("ADDR"); at != std::string::npos; at = text.find("ADDR", at + address.size())) {
    text.replace(at, 4, address);
  }
  return text;
}

// Runs every case against a controller at 127.0.0.n that answers each request
// with the case's replies.
inline void RunExchangeCases(int n, const std::vector<ExchangeCase>& cases) {
  for (const ExchangeCase& c : cases) {
    std::vector<Reply> replies;
    for (const std::string& hex : c.replies) replies.push_back(Reply(HexBytes(hex)));
    FakeController fake(n, AnswerEach(replies));
    std::vector<std::string> args;
    for (const std::string& word : c.args) args.push_back(WithAddress(word, fake.Address()));
    TempDir dir;
    KelnetRun run = RunKelnet(args, dir.path(), fake.Address());
    const std::string label = args.empty() ? "" : args[0] + (c.replies.empty() ? "" : " " + c.replies[0]);
    EXPECT_EQ(run.stdoutText, WithAddress(c.output, fake.Address())) << label;
    EXPECT_EQ(run.status, c.status) << label;
    EXPECT_EQ(ReadFile(dir.File("kelnet.out")), c.status == 0 ? "Uebertragung Ok" : "Uebertragungsfehler")
        << label;
    std::vector<Datagram> received = fake.Received();
    if (c.request.empty()) {
      EXPECT_TRUE(received.empty()) << label;
    } else {
      ASSERT_EQ(received.size(), 1u) << label;
      EXPECT_EQ(ToHex(received[0].bytes), c.request) << label;
    }
  }
}

// A reply of the given word followed by text, zero-padded to length bytes.
inline std::string TextReply(const std::string& word, const std::string& text, size_t length) {
  Bytes bytes = HexBytes(word);
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.resize(length, 0);
  return ToHex(bytes);
}

}  // namespace kelnet_test
