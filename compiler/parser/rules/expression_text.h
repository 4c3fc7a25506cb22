// The canonical text of an expression subtree: the key by which macro calls
// are expanded and identical scene calls are recognised.
#pragma once

#include <string>

#include "parser/grammar/grammar.h"

// The node's text, then per rule "%" (percentage), "c14" (short text) or
// "(" (call), then the children's texts in order (a call separates them with
// "," and ends with ")"). A child of a bare "+", "-", "*" or "/" goes in
// front of it, so only the four arithmetic operators come out infix; every
// other root token is followed directly by its operands.
std::string FormatExpressionText(const ParseTreeNode& node);
