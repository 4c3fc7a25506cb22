// The whole compiler on calls used as the value of write: each ends with
// the status it gives as the value of an assignment, and compiles to the
// program that assigning it to a variable first and writing that variable
// gives. The value of write is built into an object reserved for it;
// nothing below the call may take that object over, and whatever is built
// into it counts as built, whatever the call's family, argument forms and
// macro expansion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "kelcomp_run.h"

namespace {

using kelcomp_run::CompileKelbox;
using kelcomp_run::SRun;

struct SValueCase {
  const char* call;
  const char* address;  // the address written, typed like the call's value
  int status;
  bool inBranch = true;  // false: refused inside an if branch (afterc, delayc)
};

// a and b are u08 variables, e a b01 variable, t a u64 variable, f an f32
// variable; q is never assigned.
const char kDefinitions[] = "a = 1\nb = 2\ne = EIN\nt = 5000u64\nf = 1.5f32\n";

// Macro functions of every shape of value line: one that builds an operator
// over its argument only (dbl), one that returns its argument (same), an
// existing constant (one), a new constant (big), a variable of its own
// (own), a built-in call (mx), a negation (inv), another macro call (quad),
// a name that nothing assigns (unset).
const char kLibrary[] =
    ":begin dbl(v)\n:return v + v\n:end\n"
    ":begin same(v)\n:return v\n:end\n"
    ":begin one(v)\n:return 1\n:end\n"
    ":begin big(v)\n:return 5000u16\n:end\n"
    ":begin own(v)\n:var t@\nt@ = v * 2\n:return t@\n:end\n"
    ":begin mx(v)\n:return max(v, 3)\n:end\n"
    ":begin inv(v)\n:return !v\n:end\n"
    ":begin quad(v)\n:return dbl(dbl(v))\n:end\n"
    ":begin unset(v)\n:return zz\n:end\n";

const SValueCase kValueCases[] = {
    // Values: compile.
    {"max(1, hour())", "'1/2/9'u08", 0},
    {"max(a, b + 1)", "'1/2/9'u08", 0},
    {"min(a, b, hour())", "'1/2/9'u08", 0},
    {"average(a, b * 2, 3)", "'1/2/9'u08", 0},
    {"add(a, b, hour())", "'1/2/9'u08", 0},
    {"chart(1, 2, $x$c14, $y$c14)", "'1/2/9'u08", 0},
    {"sendmail($a$, $b$, $c$)", "'1/2/9'u08", 0},
    // A name used only here: never assigned.
    {"max(a, q)", "'1/2/9'u08", 11},
    {"pow(a, q)", "'1/2/9'u08", 11},
    {"display(1, $text$, 2, 3, q)", "'1/2/9'u08", 11},
    {"sendudp(5000u16, 192.168.1.1, a, q)", "'1/2/9'u08", 11},
    {"scene('1/2/3'u08, q, b)", "'1/2/9'u08", 11},
    {"scene('1/2/3'u08, a, q)", "'1/2/9'u08", 11},
    {"afterc(e, t, q)", "'1/2/9'b01", 11, false},
    // Functions without a value.
    {"max(a, write('1/2/5'u08, a + 1))", "'1/2/9'u08", 28},
    {"setpeslider(1, 2.5f32, 3, 4, hour())", "'1/2/9'u08", 28},
    {"sendudp(5000u16, 192.168.1.1, a, hour())", "'1/2/9'u08", 28},
    {"sendudp(5000u16, 192.168.1.1, a, b + 1)", "'1/2/9'u08", 28},
    {"display(1, $text$, 2, 3, 4, hour())", "'1/2/9'u08", 28},
    {"display(1, $text$, 2, 3, 4, a + b)", "'1/2/9'u08", 28},
    {"pdisplay(1, $text$, 2, 3, 4, 5, hour())", "'1/2/9'u08", 28},
    // Arguments of a type the function refuses.
    {"chart(1, 2, 3, hour())", "'1/2/9'u08", 40},
    {"setpeslider(1, 2, 3, 4, hour())", "'1/2/9'u08", 40},
    {"afterc(e, t, hour())", "'1/2/9'b01", 40, false},
    {"delayc(e, t, e and e)", "'1/2/9'b01", 40, false},
    // Argument forms a scene refuses.
    {"scene('1/2/3'u08, a, hour())", "'1/2/9'u08", 18},
    {"scene('1/2/3'u08, a, b + 1)", "'1/2/9'u08", 18},
};

// Calls of macro functions, alone and nested, and built-in calls around
// and inside them.
const SValueCase kMacroValueCases[] = {
    {"dbl(a)", "'1/2/9'u08", 0},
    {"dbl(a) + 1", "'1/2/9'u08", 0},
    {"max(dbl(a), 2)", "'1/2/9'u08", 0},
    {"big(a)", "'1/2/9'u16", 0},
    {"own(a)", "'1/2/9'u08", 0},
    {"mx(a)", "'1/2/9'u08", 0},
    {"inv(e)", "'1/2/9'b01", 0},
    {"quad(a)", "'1/2/9'u08", 0},
    {"dbl(dbl(a))", "'1/2/9'u08", 0},
    {"same(dbl(a))", "'1/2/9'u08", 0},
    {"mx(dbl(b))", "'1/2/9'u08", 0},
    {"max(a, min(b, hour()))", "'1/2/9'u08", 0},
    {"sin(f)", "'1/2/9'f32", 0},
    // The value line builds nothing: the argument or a constant that
    // exists already.
    {"same(a)", "'1/2/9'u08", 6},
    {"one(a)", "'1/2/9'u08", 6},
    {"dbl(same(a))", "'1/2/9'u08", 6},
    // No macro of that name.
    {"nix(a)", "'1/2/9'u08", 6},
    {"mx(q)", "'1/2/9'u08", 11},
    {"dbl(q)", "'1/2/9'u08", 11},
    {"unset(a)", "'1/2/9'u08", 11},
    {"max(a, write('1/2/5'u08, dbl(a)))", "'1/2/9'u08", 28},
};

void PrintTo(const SValueCase& c, std::ostream* os) { *os << c.call; }

class WriteValueCall : public ::testing::TestWithParam<SValueCase> {};

TEST_P(WriteValueCall, SameStatusAsTheValueOfAnAssignment) {
  const SValueCase& c = GetParam();
  const std::string call = c.call;
  const SRun assigned = CompileKelbox(kDefinitions + ("x = " + call + "\n"), kLibrary);
  EXPECT_EQ(assigned.status, c.status) << "x = " << call << "\n" << assigned.out;
  const std::string write = "write(" + std::string(c.address) + ", " + call + ")";
  const SRun written = CompileKelbox(kDefinitions + write + "\n", kLibrary);
  EXPECT_EQ(written.status, c.status) << write << "\n" << written.out;
}

INSTANTIATE_TEST_SUITE_P(Calls, WriteValueCall, ::testing::ValuesIn(kValueCases));
INSTANTIATE_TEST_SUITE_P(MacroCalls, WriteValueCall, ::testing::ValuesIn(kMacroValueCases));

// The dependency structure of a program file, free of the objects' numbers:
// each object is known by a label made of its own records (kind, type,
// value, initial read, and the name of a constant, variable or group
// address; other objects' names are texts) and the labels of its inputs in
// order; the structure is the multiset of these labels and of the
// dependency and gate edges between them.
class CProgramStructure {
 public:
  // `alias`: the name of a variable that stands for its one input, as the
  // variable a value was first assigned to; it is left out and its input
  // takes its place. `withoutBranches`: gates, and the dependents of if
  // objects, are left out.
  CProgramStructure(const std::string& program, const std::string& alias, bool withoutBranches) {
    Read(program);
    if (!alias.empty()) Splice(alias);
    for (const auto& entry : objects_) {
      if (aliases_.count(entry.first) != 0) continue;
      const SObject& object = entry.second;
      const std::string label = Label(entry.first);
      items_.push_back(label);
      const bool ifObject = object.kind == "0x0019" || object.kind == "0x002f";
      for (const std::string& dependent : object.dependents) {
        if (aliases_.count(dependent) != 0 || (withoutBranches && ifObject)) continue;
        items_.push_back("DEP " + label + " > " + Label(dependent));
      }
      if (!object.gate.empty() && !withoutBranches) items_.push_back("GTE " + label + " > " + Label(object.gate));
    }
    for (std::string& item : items_) item = Spelled(item);
    items_.push_back(header_);
    std::sort(items_.begin(), items_.end());
  }

  bool operator==(const CProgramStructure& other) const { return items_ == other.items_; }

  // The objects and edges of this structure that `other` lacks.
  std::string Lacking(const CProgramStructure& other) const {
    std::vector<std::string> missing;
    std::set_difference(items_.begin(), items_.end(), other.items_.begin(), other.items_.end(),
                        std::back_inserter(missing));
    std::string text;
    for (const std::string& item : missing) text += "  " + item + "\n";
    return text;
  }

 private:
  struct SObject {
    std::string kind;
    std::string name;
    std::string records;  // the records that are neither edges nor the name
    std::vector<std::string> inputs;
    std::vector<std::string> dependents;
    std::string gate;
  };

  void Read(const std::string& program) {
    std::istringstream lines(program);
    std::string line;
    SObject* object = nullptr;
    while (std::getline(lines, line)) {
      if (line.compare(0, 4, "OBJ:") == 0) {
        object = &objects_[line.substr(4)];
      } else if (line.empty()) {
        object = nullptr;
      } else if (object == nullptr) {
        header_ += line + "\n";
      } else {
        const std::string tag = line.substr(0, 4);
        const std::string value = line.substr(std::min<std::size_t>(4, line.size()));
        if (tag == "INP:") {
          object->inputs.push_back(value);
        } else if (tag == "DEP:") {
          object->dependents.push_back(value);
        } else if (tag == "GTE:") {
          object->gate = value;
        } else if (tag == "NAM:") {
          object->name = value;
        } else {
          object->records += line + " ";
          if (tag == "TYP:") object->kind = value;
        }
      }
    }
  }

  void Splice(const std::string& alias) {
    for (const auto& entry : objects_) {
      const SObject& object = entry.second;
      // Without exactly one input there is nothing to stand for it: it
      // stays, and the structures differ.
      if (object.name == alias && object.kind == "0x001a" && object.inputs.size() == 1) {
        aliases_[entry.first] = object.inputs.front();
      }
    }
  }

  std::string Resolved(std::string number) const {
    for (auto alias = aliases_.find(number); alias != aliases_.end(); alias = aliases_.find(number)) {
      number = alias->second;
    }
    return number;
  }

  // The label of an object as a short name ("#7"); its whole text is kept
  // once in the table of spellings.
  std::string Label(const std::string& number) {
    const std::string resolved = Resolved(number);
    const auto known = labelOf_.find(resolved);
    if (known != labelOf_.end()) return known->second;
    const auto found = objects_.find(resolved);
    if (found == objects_.end() || inProgress_.count(resolved) != 0) return "?" + resolved;
    const SObject& object = found->second;
    inProgress_.insert(resolved);
    const bool named = object.kind == "0x0006" || object.kind == "0x001a" || object.kind == "0x0033";
    std::string text = (named ? "NAM:" + object.name + " " : std::string()) + object.records + "(";
    for (const std::string& input : object.inputs) text += Label(input) + " ";
    text += ")";
    inProgress_.erase(resolved);
    auto spelling = std::find(spellings_.begin(), spellings_.end(), text);
    if (spelling == spellings_.end()) spelling = spellings_.insert(spellings_.end(), text);
    const std::string label = "#" + std::to_string(spelling - spellings_.begin());
    labelOf_[resolved] = label;
    return label;
  }

  // `text` with every label written out.
  std::string Spelled(const std::string& text) const {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '#') {
        result += text[i];
        continue;
      }
      std::size_t end = i + 1;
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) != 0) ++end;
      result += "[" + Spelled(spellings_.at(std::stoul(text.substr(i + 1, end - i - 1)))) + "]";
      i = end - 1;
    }
    return result;
  }

  std::string header_;
  std::map<std::string, SObject> objects_;
  std::map<std::string, std::string> aliases_;
  std::map<std::string, std::string> labelOf_;
  std::set<std::string> inProgress_;
  std::vector<std::string> spellings_;
  std::vector<std::string> items_;  // labels, edges and the header, sorted
};

// A call as the value of write, and the same call first assigned to a new
// variable r that write then writes, at top level or in a branch, give the
// same status and, when they compile, the same dependency structure with r
// left out. In a branch r is assigned at top level, so the gates that the
// branch gives the call's objects are left out of the comparison.
class WrittenCall : public ::testing::TestWithParam<std::tuple<SValueCase, bool>> {};

TEST_P(WrittenCall, ActsAsTheCallAssignedToAVariableAndWritten) {
  const SValueCase& c = std::get<0>(GetParam());
  const bool inBranch = std::get<1>(GetParam());
  const std::string written = "write(" + std::string(c.address) + ", " + c.call + ")";
  const std::string throughVariable = "write(" + std::string(c.address) + ", r)";
  const auto inPlace = [inBranch](const std::string& statement) {
    return (inBranch ? "if e == 1b01 then " + statement + " endif" : statement) + "\n";
  };
  const std::string direct = kDefinitions + inPlace(written);
  const std::string assigned = kDefinitions + ("r = " + std::string(c.call) + "\n") + inPlace(throughVariable);
  const SRun directRun = CompileKelbox(direct, kLibrary);
  const SRun assignedRun = CompileKelbox(assigned, kLibrary);
  EXPECT_EQ(directRun.status, c.status) << direct << directRun.out;
  ASSERT_EQ(directRun.status, assignedRun.status) << direct << directRun.out << "\n" << assigned << assignedRun.out;
  if (directRun.status != 0) return;
  const CProgramStructure directStructure(directRun.program, "", inBranch);
  const CProgramStructure assignedStructure(assignedRun.program, "r", inBranch);
  EXPECT_TRUE(directStructure == assignedStructure)
      << direct << "has\n" << directStructure.Lacking(assignedStructure) << assigned << "has\n"
      << assignedStructure.Lacking(directStructure);
}

// Each case at top level, and in a branch where a branch takes it.
template <std::size_t N>
std::vector<std::tuple<SValueCase, bool>> AtTopLevelAndInABranch(const SValueCase (&cases)[N]) {
  std::vector<std::tuple<SValueCase, bool>> placed;
  for (const SValueCase& c : cases) {
    placed.emplace_back(c, false);
    if (c.inBranch) placed.emplace_back(c, true);
  }
  return placed;
}

INSTANTIATE_TEST_SUITE_P(Calls, WrittenCall, ::testing::ValuesIn(AtTopLevelAndInABranch(kValueCases)));
INSTANTIATE_TEST_SUITE_P(MacroCalls, WrittenCall, ::testing::ValuesIn(AtTopLevelAndInABranch(kMacroValueCases)));

}  // namespace
