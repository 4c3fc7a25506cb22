// The rule handlers of the tree walker, one file each; rule_dispatch.cpp maps
// the rule ids to them.
#pragma once

#include <string>

#include "parser/tree_walker.h"

// Rules 17 (line) and 35 (line body): compile every child with the context
// received; the children's texts are dropped, except where the node only
// groups a statement with its comments: then the statement's own text.
void CompileLineRule(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                     CJoinedText& result);

// Rule 15 (comment): nothing to compile.
void CompileCommentRule(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                        CJoinedText& result);

// Rule 13 (assignment): a variable definition, a set object inside an if
// branch, or the value of an ETS import statement.
void CompileAssignment(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                       CJoinedText& result);

// Literals: each names a constant (kind 6) that is made once and shared by
// every literal of the same constant name.
// Rule 1: "-"? digits, u08.
void CompileIntegerLiteral(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                           CJoinedText& result);
// Rule 31: "0x" and one or two hex digits, u08 named by its decimal value.
void CompileShortHexLiteral(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                            CJoinedText& result);
// Rule 20: a percentage, u08 named by its share of 255.
void CompilePercentLiteral(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                           CJoinedText& result);
// Rule 18: digits with a suffix s, u or b and two digits.
void CompileTypedIntegerLiteral(const ParseTreeNode& node, ProgramObjectVector& objects,
                                const SWalkContext& context, CJoinedText& result);
// Rule 32: "0x", hex digits, "u" and two digits; named by its decimal value
// and suffix.
void CompileTypedHexLiteral(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                            CJoinedText& result);
// Rule 19: a real with "f" and two digits.
void CompileTypedRealLiteral(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                             CJoinedText& result);
// Rule 2: a real, f16.
void CompileRealLiteral(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                        CJoinedText& result);
// Rule 25: "$...$c14".
void CompileShortTextLiteral(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                             CJoinedText& result);
// Rule 26: "$...$", c1400.
void CompileTextLiteral(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                        CJoinedText& result);
// Rule 27: four dotted numbers, u32.
void CompileDottedQuadLiteral(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                              CJoinedText& result);
// Rule 34: area.line.device, u16.
void CompilePhysicalAddressLiteral(const ParseTreeNode& node, ProgramObjectVector& objects,
                                   const SWalkContext& context, CJoinedText& result);

// Names of variables. Rule 3: an identifier.
void CompileIdentifier(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                       CJoinedText& result);
// Rule 33: a name beginning with "__", for macro code.
void CompileUnderscoreName(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                           CJoinedText& result);
// Rule 22: a name beginning with "$", only in the ETS import statements.
void CompileDollarName(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                       CJoinedText& result);

// Group addresses. Rule 4: a quoted name, as the ETS import names it.
void CompileQuotedAddress(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                          CJoinedText& result);
// Rule 21: a typed literal such as '1/2/3'u08.
void CompileTypedGroupAddress(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                              CJoinedText& result);
// Rule 24: a quoted name with a type suffix, such as "Licht-1/2/3"b01.
void CompileTypedQuotedName(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                            CJoinedText& result);

// Rules 5 (call) and 36 (address call): a call of a built-in function, or
// of a macro function when the name is no built-in.
void CompileCall(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                 CJoinedText& result);

// Rule 16 (statement list): the members in order, texts joined by ";".
void CompileStatementListRule(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                              CJoinedText& result);
// A statement node without text (a statement grouped with its comments):
// its members compiled in order, the texts that are not empty joined by
// ";". Comments give no text, so the result is the statement's own text.
CJoinedText CompileGroupedStatement(const ParseTreeNode& node, ProgramObjectVector& objects,
                                    const SWalkContext& context);
// Rule 30 (block): the statements between "{" and "}".
void CompileBlockRule(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                      CJoinedText& result);
// Rule 14 (statement): the if statement; a statement node without text
// groups a statement with its comments.
void CompileIfStatement(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                        CJoinedText& result);
// Rules 28 and 29: an if without "endif", always NMeldungen::CSyntaxError 51.
void CompileIfWithoutEndif(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                           CJoinedText& result);

// Operators: one object per operator over its operands' objects.
// Rules 12 (or, xor, ||), 11 (and, &&), 10 (comparisons), 9 (+, -) and 8
// (*, /).
void CompileBinaryOperator(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                           CJoinedText& result);
// Rule 7: the prefix operators "!" and "-".
void CompileUnaryOperator(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                          CJoinedText& result);
// Rule 6: an operand with comments around it.
void CompileFactor(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                   CJoinedText& result);

// The object a rule node compiles into: the context's target object, or a new
// one appended to the list; attached to its parent as the context says.
// Returns its position.
int PlaceNodeObject(ProgramObjectVector& objects, const SWalkContext& context);
