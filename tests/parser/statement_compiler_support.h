// Compiling statement lines through the real grammar and walker into a
// fresh object list, and finding the objects again.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "language/language_tables.h"
#include "parser/compile_drivers.h"
#include "parser/compile_state.h"
#include "parser/objects/object_placement.h"
#include "parser/symbol_tables.h"
#include "walker_test_support.h"

namespace statement_test {

// A user program compiled from scratch: empty symbol tables, object 0.
class StatementCompiler {
 public:
  StatementCompiler() {
    ClearSymbolTables();
    gCompilePhase = kPhaseUserProgram;
  }
  ~StatementCompiler() { ClearSymbolTables(); }

  // Compiles one line at top level; returns the root's result text.
  std::string Compile(const std::string& line) {
    ParseResult parsed = ParseStatementLine(line);
    EXPECT_TRUE(parsed.full) << line;
    if (objects.empty()) CompileParseTree(ParseStatementLine(""), objects);
    if (!parsed.full || parsed.trees.empty()) return "";
    return CompileTreeNode(parsed.trees[0], objects, SWalkContext{}).str();
  }
  void CompileAll(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) Compile(line);
  }

  // The named object (variable or constant) of the symbol table.
  SProgramObject* Named(const std::string& name) const {
    auto it = gImportedAddresses->find(name);
    EXPECT_TRUE(it != gImportedAddresses->end()) << name;
    return it == gImportedAddresses->end() ? nullptr : it->second;
  }
  std::vector<SProgramObject*> OfKind(int kind) const {
    std::vector<SProgramObject*> found;
    for (SProgramObject* o : objects) {
      if (o->kind == kind) found.push_back(o);
    }
    return found;
  }
  int IndexOf(const SProgramObject* object) const {
    auto it = std::find(objects.begin(), objects.end(), object);
    return it == objects.end() ? -1 : static_cast<int>(it - objects.begin());
  }

  ProgramObjectVector objects;
};

inline bool Contains(const CObjectList& list, const SProgramObject* object) {
  return std::find(list.begin(), list.end(), object) != list.end();
}

// Stands in for the call rule: an object of the function's kind, placed
// like any operand, over its arguments.
inline void FakeCallRule(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                         CJoinedText& result) {
  std::string name = NodeText(node);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  objects.push_back(new SProgramObject);
  const int index = static_cast<int>(objects.size() - 1);
  objects.back()->kind = gFunctionIdByName->at(name);
  objects.back()->name = name;
  PlaceObject(objects, index, context.parentIndex, context.asInput, context.notifyParent, context.notifyChild,
              context.targetIndex, context.recordOwner, context.gateIndex);
  SWalkContext argument;
  argument.parentKind = objects[static_cast<std::size_t>(index)]->kind;
  argument.parentIndex = index;
  argument.asInput = true;
  argument.notifyParent = true;
  argument.gateIndex = context.gateIndex;
  result += "(";
  for (const ParseTreeNode& child : node.children) result += CompileTreeNode(child, objects, argument);
  result += ")";
}

}  // namespace statement_test
