// The statement compiler's recursive walker over a parse tree.
#pragma once

#include <string>

#include "core/messages.h"
#include "parser/grammar/grammar.h"
#include "parser/objects/program_object.h"

// How the object a node produces is attached to the object its value feeds.
struct SWalkContext {
  int parentKind = kKindUnassigned;  // 0xffff for a statement at top level
  int parentIndex = 0;               // object 0 at top level
  bool asInput = false;              // append the node's object to the parent's inputs
  bool notifyParent = false;         // the parent depends on the node's object
  bool notifyChild = false;          // the node's object depends on the parent
  int targetIndex = -1;              // existing object to fill instead of appending one
  bool recordOwner = false;          // record the parent in the object's branch list
  int gateIndex = -1;                // if object (kind 25 or 47) of the enclosing branch
};

// Compiles `node` by its rule id and returns its result text (the node's own
// text unless the rule composes another, joined from its operands' texts). Every message exception leaving a
// level gets " in >" + result text + "< " appended when that text is not
// empty; NMeldungen::CSyntaxError 51 passes unchanged.
CJoinedText CompileTreeNode(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context);

// A syntax error of a statement inside an if branch that is to read as the
// same statement reads at top level: it carries its own statement's context
// when raised, and the levels of the branch and the if statements around it
// add none. The levels outside the outermost if add theirs as usual.
struct CBranchStatementError : NMeldungen::CSyntaxError {
  using NMeldungen::CSyntaxError::CSyntaxError;
};

// " in >" + result + "< ", the context a level adds to a message; nothing
// for an empty result.
std::string StatementContext(const CJoinedText& result);

// The number of CompileTreeNode levels open now: how deep the walk stands,
// macro calls compiled inside it included.
int TreeWalkDepth();

CJoinedText CompileTreeNode(const ParseTreeNode& node, ProgramObjectVector& objects, int parentKind,
                            int parentIndex, bool asInput, bool notifyParent, bool notifyChild, int targetIndex,
                            bool recordOwner, int gateIndex);
