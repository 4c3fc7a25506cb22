// Helpers for the walker and driver tests: parse trees built by hand, rule
// handlers swapped in for one test, and runs that end the process caught as
// an exception with everything they printed.
#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/error_exits.h"
#include "exit_capture.h"
#include "core/settings.h"
#include "parser/grammar/grammar.h"
#include "parser/rule_dispatch.h"

namespace walker_test {

inline ParseTreeNode MakeNode(int rule, const std::string& text, std::vector<ParseTreeNode> children = {}) {
  ParseTreeNode node;
  node.value = boost::spirit::classic::node_val_data<const char*, boost::spirit::classic::nil_t>(
      text.data(), text.data() + text.size());
  node.value.id(boost::spirit::classic::parser_id(static_cast<std::size_t>(rule)));
  node.children = std::move(children);
  return node;
}

// Installs a handler for the lifetime of the object.
class ScopedRuleHandler {
 public:
  ScopedRuleHandler(int rule, RuleHandler handler) : rule_(rule), previous_(ReplaceRuleHandler(rule, handler)) {}
  ~ScopedRuleHandler() { ReplaceRuleHandler(rule_, previous_); }
  ScopedRuleHandler(const ScopedRuleHandler&) = delete;
  ScopedRuleHandler& operator=(const ScopedRuleHandler&) = delete;

 private:
  int rule_;
  RuleHandler previous_;
};

using exit_capture::SExited;
using exit_capture::SRun;
using exit_capture::RunUntilExit;

inline std::string ExitLine() { return "\n Kelcomp wurde mit Fehler beendet.\n"; }
inline std::string InternalErrorFrame(int code) {
  return "\n Internal Error\n Please report this bug\n EC:" + std::to_string(code) + "\n" + ExitLine();
}

}  // namespace walker_test
