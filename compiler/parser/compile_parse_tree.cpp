#include "parser/compile_drivers.h"
#include "parser/tree_walker.h"

namespace {

// Object 0: the constant "0", the parent of every top-level statement.
SProgramObject* NewZeroConstant() {
  SProgramObject* zero = new SProgramObject;
  zero->name = "0";
  zero->dataType = 1;
  zero->bitLength = 4;
  zero->dataTypeSet = true;
  zero->bitLengthSet = true;
  zero->kind = kKindConstant;
  // Registering a constant under its own name makes no table entry and
  // copies the name into the value.
  zero->value = zero->name;
  return zero;
}

}  // namespace

SCompiledStatement gCompiledStatement;

CCompiledStatementScope::CCompiledStatementScope(const char* text, const ParseTreeNode* root)
    : previous_(gCompiledStatement) {
  gCompiledStatement.text = text;
  gCompiledStatement.root = root;
  gCompiledStatement.callPlaces.reset();
}

CCompiledStatementScope::~CCompiledStatementScope() { gCompiledStatement = previous_; }

void CompileParseTree(const ParseResult& parsed, ProgramObjectVector& objects, const char* text) {
  if (objects.empty()) objects.push_back(NewZeroConstant());
  if (parsed.trees.empty()) return;
  const CCompiledStatementScope statement(text, &parsed.trees.front());
  SWalkContext topLevel;  // parent kind 0xffff, parent object 0, no flags, no target, no gate
  CompileTreeNode(parsed.trees.front(), objects, topLevel);
}
