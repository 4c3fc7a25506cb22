// The special code of built-in calls, run by the call rule (call_rule.cpp)
// at fixed points of its generic path. `callIndex` is the position of the
// call object in `objects`; `text` is the call's text composed so far.
#pragma once

#include <string>

#include "parser/tree_walker.h"

// Clock and calendar functions (wtime ... cstime, date, month, day), told by
// their lower-case name.
bool IsClockCalendarFunction(const std::string& name);
// Checks the ranges of the arguments, compiles them in the order of the
// function and appends "(" and their texts, without the closing ")".
void CompileClockCalendarArguments(const ParseTreeNode& node, ProgramObjectVector& objects, int callIndex,
                                   const std::string& name, int kind, int gateIndex, CJoinedText& text);

// Timed functions: after, delay, cycle, afterc, delayc.
bool IsTimedFunction(int kind);
// Compiles the arguments with their own contexts, appends the generated
// constants to the call's inputs and appends "(" and the arguments' texts,
// without the closing ")".
void CompileTimedArguments(const ParseTreeNode& node, ProgramObjectVector& objects, int callIndex, int kind,
                           const SWalkContext& context, CJoinedText& text);

// A call whose name is no built-in function (or is "input", or spells an if
// keyword): the call of a macro function. Sets `text` to the call's result
// text. A name spelt like "if" is an unknown function, whatever macros exist.
void CompileMacroCall(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                      CJoinedText& text);

// Bus, event and interface functions.
// initga: marks group addresses for reading at start; makes no call object.
void CompileInitgaCall(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                       CJoinedText& text);
// readrs232, sendrs232: the serial interface must be free.
void CheckSerialInterface();
// The message-out object of a bus function, after its arguments; `text` is
// the call's text without its closing ")".
void AppendMessageOutObject(ProgramObjectVector& objects, SProgramObject* call, const CJoinedText& text);
// True while nothing has been built into `object`: the state of the
// reserved value object of write as it was made.
bool IsUntouchedObject(const SProgramObject& object);
// write: removes the reserved value object again when nothing was built
// into it.
void ReleaseReservedObject(ProgramObjectVector& objects, SProgramObject* reserved);
// read: the check of its first argument.
void CheckReadArgument(SProgramObject* call);
// event, eventwrite, eventresponse, eventread: the check of their first
// argument.
void CheckEventArgument(SProgramObject* call);
// address, getaddress: the call object stands for its first input.
void SetAddressSource(SProgramObject* call);

// Scene functions.
// scene: the generated constants of argument `index`.
void AddSceneArgumentConstants(ProgramObjectVector& objects, int callIndex, const ParseTreeNode& node, int index);
// scene: refuses a second identical scene and records this one.
void RegisterScene(const ParseTreeNode& node, ProgramObjectVector& objects, int callIndex);
// presetscene: its own name and the link to its scene.
void RenamePresetScene(const ParseTreeNode& node, ProgramObjectVector& objects, int callIndex);

// Web functions: argument `argument` at a position that must be constant.
void CheckConstantArgument(SProgramObject* call, const ParseTreeNode& argument);
