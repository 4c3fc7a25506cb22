// Negated addresses read inside branches, through a whole compile: the
// negation is folded into the input() object of the address, which every
// statement that reads the address shares. The fold must not hand the
// branch's gate to that shared object; the call that read the negation
// keeps its own gate.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kelcomp_run.h"
#include "parser/objects/object_placement.h"

namespace {

constexpr int kRead = 44;
constexpr int kEvent = 60;
constexpr int kThen = 25;
constexpr int kElse = 47;
constexpr int kInput = 14;
constexpr int kEqual = 18;

const char kEsf[] = "Licht Haus.Erdgeschoss.1/2/3\tLicht\tEIS 1 'Schalten' (1 Bit)\tLow\r\n";

// y and z read the two addresses outside any branch, before the branch does.
const char kHead[] =
    "[Kelbox]\n"
    "s = 1b01\nt = 0\nu = 0b01\nx = 0b01\n"
    "y = '1/2/4'b01 == 1b01\n"
    "z = \"Licht-1/2/3\" == 1b01\n";

struct SBlock {
  int kind = -1;
  int gate = -1;
  std::vector<int> dependents;
  std::vector<int> inputs;
};

int Hex(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 16)); }

// The object blocks of a program file by number.
std::map<int, SBlock> Blocks(const std::string& program) {
  std::map<int, SBlock> blocks;
  std::istringstream lines(program);
  SBlock* block = nullptr;
  for (std::string line; std::getline(lines, line);) {
    const std::string tag = line.substr(0, 6);
    const std::string value = line.size() > 6 ? line.substr(6) : "";
    if (tag == "OBJ:0x") block = &blocks[Hex(value)];
    if (block == nullptr) continue;
    if (tag == "TYP:0x") block->kind = Hex(value);
    if (tag == "GTE:0x") block->gate = Hex(value);
    if (tag == "DEP:0x") block->dependents.push_back(Hex(value));
    if (tag == "INP:0x") block->inputs.push_back(Hex(value));
  }
  return blocks;
}

struct SBranchCase {
  const char* form;
  const char* statement;
  int callKind;  // the call that reads the negated address
  int gateKind;  // the kind of the if object that gates it
};

const SBranchCase kCases[] = {
    {"read in then", "if s == 1b01 then read(!'1/2/4'b01) endif", kRead, kThen},
    {"event in a nested condition", "if s == 1b01 then if event(!'1/2/4'b01) then t = 2 endif endif", kEvent,
     kThen},
    {"read in else", "if s == 1b01 then t = 1 else read(!'1/2/4'b01) endif", kRead, kElse},
    {"read of address() in then", "if s == 1b01 then read(!address('1/2/4'b01)) endif", kRead, kThen},
    {"event of address() in then inside else",
     "if s == 1b01 then t = 1 else if s == 0b01 then u = event(!address('1/2/4'b01)) endif endif", kEvent, kThen},
    {"read of an imported address in then", "if s == 1b01 then read(!\"Licht-1/2/3\") endif", kRead, kThen},
    {"event of an imported address in else", "if s == 1b01 then t = 1 else x = event(!\"Licht-1/2/3\") endif",
     kEvent, kElse},
    {"read of address() of an imported address in a nested else",
     "if s == 1b01 then if s == 0b01 then t = 1 else read(!address(\"Licht-1/2/3\")) endif endif", kRead, kElse},
};

TEST(BranchGateProgram, SharedInputObjectTakesNoGateFromAFoldedNegation) {
  for (const SBranchCase& c : kCases) {
    SCOPED_TRACE(c.form);
    const std::string dir = kelcomp_run::MakeWorkDirectory("kelcomp_gate_");
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir + "/esf.txt", std::ios::binary) << kEsf;
    std::ofstream(dir + "/cfg.txt", std::ios::binary) << kHead << c.statement << "\n[Output]\nprog.txt\n";
    ASSERT_EQ(kelcomp_run::RunKelcomp(dir, "--config cfg.txt --importESF esf.txt"), 0)
        << kelcomp_run::ReadFile(dir + "/out.txt");
    std::map<int, SBlock> blocks = Blocks(kelcomp_run::ReadFile(dir + "/prog.txt"));
    std::system(("rm -rf '" + dir + "'").c_str());

    // No object of a kind that is never gated carries a gate, and no if or
    // else object re-evaluates one.
    for (const auto& [number, block] : blocks) {
      EXPECT_FALSE(!KindTakesGate(block.kind) && block.gate != -1)
          << "object " << number << " of kind " << block.kind << " has gate " << block.gate;
      if (block.kind != kThen && block.kind != kElse) continue;
      for (int d : block.dependents) {
        EXPECT_TRUE(KindTakesGate(blocks[d].kind)) << "if object " << number << " has dependent " << d;
      }
    }

    // The call keeps its gate and reads an input() object that also feeds
    // a comparison outside the branch.
    std::vector<int> calls;
    for (const auto& [number, block] : blocks) {
      if (block.kind == c.callKind) calls.push_back(number);
    }
    ASSERT_EQ(calls.size(), 1u);
    const SBlock& call = blocks[calls.front()];
    ASSERT_NE(call.gate, -1);
    EXPECT_EQ(blocks[call.gate].kind, c.gateKind);
    ASSERT_FALSE(call.inputs.empty());
    const SBlock& input = blocks[call.inputs.front()];
    EXPECT_EQ(input.kind, kInput);
    bool feedsUngatedComparison = false;
    for (int d : input.dependents) {
      feedsUngatedComparison |= blocks[d].kind == kEqual && blocks[d].gate == -1;
    }
    EXPECT_TRUE(feedsUngatedComparison);
  }
}

}  // namespace
