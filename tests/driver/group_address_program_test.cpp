// Group addresses through a whole compile: the real binary on an ETS export
// and a configuration, checked on the blocks of the program file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "kelcomp_run.h"

namespace {

const char kEsf[] =
    "Licht Haus.Erdgeschoss.1/2/3\tLicht\tEIS 1 'Schalten' (1 Bit)\tLow\r\n"
    "K\xFC" "che & Bad.Obergescho\xDF.1/2/4\tK\xFC" "che.links\tEIS 6 (8 Bit)\tLow\r\n";

struct SCompile {
  int status = -1;
  std::string out;
  std::string program;
};

// Runs kelcomp in a new directory holding esf.txt and cfg.txt.
SCompile Compile(const std::string& config, const std::string& extraArgs = "") {
  SCompile run;
  const std::string dir = kelcomp_run::MakeWorkDirectory("kelcomp");
  if (dir.empty()) return run;
  std::ofstream(dir + "/esf.txt", std::ios::binary) << kEsf;
  std::ofstream(dir + "/cfg.txt", std::ios::binary) << config;
  run.status = kelcomp_run::RunKelcomp(dir, "--config cfg.txt --importESF esf.txt --output prog.txt " + extraArgs);
  run.out = kelcomp_run::ReadFile(dir + "/out.txt");
  run.program = kelcomp_run::ReadFile(dir + "/prog.txt");
  return run;
}

// The records of the object block whose name record is `name`, up to the
// next block.
std::string Block(const std::string& program, const std::string& name) {
  const std::size_t at = program.find("\nNAM:" + name + "\n");
  if (at == std::string::npos) return "<no block " + name + ">";
  const std::size_t end = program.find("\n\n", at + 1);
  return program.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

TEST(GroupAddressProgram, ImportedAddressReadAtStart) {
  SCompile run = Compile("[Kelbox]\nx = \"Licht-1/2/3\"\n[InitGA]\n  \"Licht-1/2/3\" // Flur\n");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(Block(run.program, "\"Licht-1/2/3\""),
            "NAM:\"Licht-1/2/3\"\nTYP:0x0033\nLEN:0x0005\nCAL:0x0002\nDEF:02563\nIRD:1");
  EXPECT_EQ(Block(run.program, "\"K\xFC" "che.links-1/2/4\""),
            "NAM:\"K\xFC" "che.links-1/2/4\"\nTYP:0x0033\nLEN:0x0005\nCAL:0x0002\nDEF:02564");
}

TEST(GroupAddressProgram, TypedLiteralsAsValues) {
  SCompile run = Compile("[Kelbox]\nx = '1/2/3'u08\ny = ''1/2/5''b01\n");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(Block(run.program, "'1/2/3'u08"), "NAM:'1/2/3'u08\nTYP:0x0033\nLEN:0x0005\nCAL:0x0002\nDEF:02563");
  EXPECT_EQ(Block(run.program, "''1/2/5''b01"), "NAM:''1/2/5''b01\nTYP:0x0033\nLEN:0x0005\nCAL:0x0002\nDEF:02565");
  // x reads the literal's input() object, an 8-bit unsigned value.
  const std::size_t x = run.program.find("\nNAM:x\n");
  ASSERT_NE(x, std::string::npos);
  const std::size_t input = run.program.rfind("\nNAM:input\n", x);
  ASSERT_NE(input, std::string::npos);
  EXPECT_EQ(run.program.substr(input + 1, run.program.find("\nDEP:", input) - input - 1),
            "NAM:input\nTYP:0x000e\nLEN:0x0004\nCAL:0x0002");
}

// An address inside an operator is read through its input() object, which
// takes the address block as its only input.
TEST(GroupAddressProgram, AddressInAnOperatorGoesThroughInput) {
  SCompile run = Compile("[Kelbox]\nx = '1/2/3'u08 + 1\n");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(Block(run.program, "'1/2/3'u08"), "NAM:'1/2/3'u08\nTYP:0x0033\nLEN:0x0005\nCAL:0x0002\nDEF:02563");
  // The imported export has an input() object of its own; the literal's
  // comes right after the literal's block.
  const std::size_t address = run.program.find("\nNAM:'1/2/3'u08\n");
  ASSERT_NE(address, std::string::npos);
  const std::size_t number = run.program.rfind("\nOBJ:", address);
  const std::string addressNumber = run.program.substr(number + 5, 6);
  const std::size_t input = run.program.find("\nNAM:input\n", address);
  ASSERT_NE(input, std::string::npos);
  const std::string block = run.program.substr(input + 1, run.program.find("\n\n", input + 1) - input - 1);
  EXPECT_EQ(block.substr(0, 42), "NAM:input\nTYP:0x000e\nLEN:0x0004\nCAL:0x0002") << block;
  EXPECT_NE(block.find("\nINP:" + addressNumber), std::string::npos) << block;
}

TEST(GroupAddressProgram, UnknownQuotedNameInAConditionEndsWith15) {
  SCompile run = Compile("[Kelbox]\nif \"Nix-1/2/3\" == 1b01 then x = 1 endif\n");
  EXPECT_EQ(run.status, 15) << run.out;
  EXPECT_NE(run.out.find("in >\"Nix-1/2/3\"<  in >==<  in >if_then<"), std::string::npos) << run.out;
}

TEST(GroupAddressProgram, LiteralBeyondItsFieldsEndsWith9) {
  SCompile run = Compile("[Kelbox]\nx = '1/9/300'u08\n");
  EXPECT_EQ(run.status, 9) << run.out;
  EXPECT_NE(run.out.find("EIB-Adresse fehlerhaft importiert oder falsche ETS3 Version:>'1/9/300'u08<\nID:9\n"),
            std::string::npos)
      << run.out;
}

}  // namespace
