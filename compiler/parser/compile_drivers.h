// The compile drivers: the program section, the compiler's own statement
// lists, and one parsed statement.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "parser/grammar/grammar.h"
#include "parser/objects/program_object.h"
#include "preproc/source_position.h"

// Position of the program-section line being compiled, set before each
// non-empty line is parsed (CompileStatementList leaves them alone).
extern int gCompileLine;             // |origin line|
extern bool gCompileLineIsExpanded;  // the origin line is negative: a [Macros] expansion line
extern std::string gCompileFile;     // the origin's file
extern int gCompileStatementIndex;   // index of the line within the section

// What the macro calls of one statement share (macro_call_text.cpp): the
// statement parsed again with positions, made at its first macro call.
struct SStatementCallPlaces;

// The statement whose tree is being walked: its text and the root of the
// tree parsed from it (null where unknown). A macro call inside the
// statement is handed to the expander as it stands in this text.
struct SCompiledStatement {
  const char* text = nullptr;
  const ParseTreeNode* root = nullptr;
  std::shared_ptr<SStatementCallPlaces> callPlaces;
};
extern SCompiledStatement gCompiledStatement;

// Makes {text, root} the statement being compiled until the end of the
// scope, then restores the one before (macro lines nest inside statements).
class CCompiledStatementScope {
 public:
  CCompiledStatementScope(const char* text, const ParseTreeNode* root);
  ~CCompiledStatementScope();
  CCompiledStatementScope(const CCompiledStatementScope&) = delete;
  CCompiledStatementScope& operator=(const CCompiledStatementScope&) = delete;

 private:
  SCompiledStatement previous_;
};

// Compiles the lines [first, end) of `lines`: the [Kelbox] section, as the
// caller found it (an end past the list stops at its end). Every error is
// reported with its source position and ends the process.
void CompileProgramSection(const std::vector<std::string>& lines, std::size_t first, std::size_t end,
                           ProgramObjectVector& objects, const std::vector<SLineOrigin>& origins,
                           const PhysicalLineLengths& lengths);

// Compiles statements the compiler generated itself; any error in them is
// reported as an internal error (or with its own code for runtime errors and
// warnings). Always true.
bool CompileStatementList(const std::vector<std::string>& list, ProgramObjectVector& objects);

// Compiles the one tree of a fully parsed line at top level; object 0, the
// constant "0", is created first when `objects` is empty. `text` is the line
// that was parsed (null where the caller does not have it).
void CompileParseTree(const ParseResult& parsed, ProgramObjectVector& objects, const char* text = nullptr);
