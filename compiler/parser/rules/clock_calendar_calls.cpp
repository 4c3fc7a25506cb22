// Clock functions (wtime, htime, mtime, stime and their c-variants) and
// calendar functions (date, month, day): fixed-range integer arguments,
// compiled in an order of their own.
#include <string>
#include <vector>

#include "parser/objects/value_range_checks.h"
#include "parser/rules/call_families.h"

namespace {

struct SClockArgument {
  int position;  // from 0, as written
  const char* min;
  const char* max;
};

struct SClockFunction {
  const char* name;
  // Order of checking and compiling, which is also the order of the inputs.
  std::vector<SClockArgument> order;
  // Order of the arguments' texts in the call's text.
  std::vector<int> textOrder;
};

const std::vector<SClockFunction>& ClockFunctions() {
  static const std::vector<SClockFunction> table = {
      {"wtime", {{2, "0", "59"}, {1, "0", "59"}, {0, "0", "23"}, {3, "0", "6"}}, {2, 1, 0, 3}},
      {"cwtime", {{2, "0", "59"}, {1, "0", "59"}, {0, "0", "23"}, {3, "0", "6"}}, {2, 1, 0, 3}},
      {"htime", {{2, "0", "59"}, {1, "0", "59"}, {0, "0", "23"}}, {0, 1, 2}},
      {"chtime", {{2, "0", "59"}, {1, "0", "59"}, {0, "0", "23"}}, {0, 1, 2}},
      {"mtime", {{1, "0", "59"}, {0, "0", "59"}}, {1, 0}},
      {"cmtime", {{1, "0", "59"}, {0, "0", "59"}}, {1, 0}},
      {"stime", {{0, "0", "59"}}, {0}},
      {"cstime", {{0, "0", "59"}}, {0}},
      {"date", {{0, "1", "31"}, {1, "1", "12"}, {2, "0", "255"}}, {0, 1, 2}},
      {"month", {{0, "1", "31"}, {1, "1", "12"}}, {0, 1}},
      {"day", {{0, "1", "31"}}, {0}},
  };
  return table;
}

const SClockFunction* FindClockFunction(const std::string& name) {
  for (const SClockFunction& f : ClockFunctions())
    if (name == f.name) return &f;
  return nullptr;
}

}  // namespace

bool IsClockCalendarFunction(const std::string& name) { return FindClockFunction(name) != nullptr; }

void CompileClockCalendarArguments(const ParseTreeNode& node, ProgramObjectVector& objects, int callIndex,
                                   const std::string& name, int kind, int gateIndex, CJoinedText& text) {
  const SClockFunction* function = FindClockFunction(name);
  text += "(";
  // The call rule has checked the argument count against the same table
  // of the language, so every position below exists.
  std::vector<CJoinedText> texts(node.children.size());
  for (const SClockArgument& argument : function->order) {
    const ParseTreeNode& child = node.children.at(static_cast<std::size_t>(argument.position));
    CheckValueRangeInteger(NodeText(OperandOf(child)), SValueLimits{argument.min, argument.max});
    SWalkContext context;
    context.parentKind = kind;
    context.parentIndex = callIndex;
    context.asInput = true;
    context.gateIndex = gateIndex;
    texts[static_cast<std::size_t>(argument.position)] = CompileTreeNode(child, objects, context);
  }
  for (std::size_t i = 0; i < function->textOrder.size(); ++i) {
    if (i > 0) text += ",";
    text += texts[static_cast<std::size_t>(function->textOrder[i])];
  }
}
