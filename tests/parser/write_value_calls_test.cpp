// The whole compiler on calls used as the value of write: each ends with
// the status it gives as the value of an assignment. The value of write is
// built into an object reserved for it; nothing below the call may take
// that object over, whatever the call's family and argument forms.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>

#include "kelcomp_run.h"

namespace {

using kelcomp_run::ReadFile;

struct SRun {
  int status = -1;
  std::string out;
};

// Runs kelcomp on a [Kelbox] section of `lines` in a new directory.
SRun CompileProgram(const std::string& lines) {
  const std::string dir = kelcomp_run::MakeWorkDirectory("kelcomp_write_");
  if (dir.empty()) return {};
  std::ofstream(dir + "/cfg.txt", std::ios::binary) << "[Kelbox]\n" << lines << "[Output]\nprog.txt\n";
  SRun run;
  run.status = kelcomp_run::RunKelcomp(dir, "--config cfg.txt");
  run.out = ReadFile(dir + "/out.txt");
  std::system(("rm -rf '" + dir + "'").c_str());
  return run;
}

struct SValueCase {
  const char* call;
  const char* address;  // the address written, typed like the call's value
  int status;
};

// a and b are u08 variables, e a b01 variable, t a u64 variable; q is
// never assigned.
const char kDefinitions[] = "a = 1\nb = 2\ne = EIN\nt = 5000u64\n";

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
    {"afterc(e, t, q)", "'1/2/9'b01", 11},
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
    {"afterc(e, t, hour())", "'1/2/9'b01", 40},
    {"delayc(e, t, e and e)", "'1/2/9'b01", 40},
    // Argument forms a scene refuses.
    {"scene('1/2/3'u08, a, hour())", "'1/2/9'u08", 18},
    {"scene('1/2/3'u08, a, b + 1)", "'1/2/9'u08", 18},
};

void PrintTo(const SValueCase& c, std::ostream* os) { *os << c.call; }

class WriteValueCall : public ::testing::TestWithParam<SValueCase> {};

TEST_P(WriteValueCall, SameStatusAsTheValueOfAnAssignment) {
  const SValueCase& c = GetParam();
  const std::string call = c.call;
  const SRun assigned = CompileProgram(kDefinitions + ("x = " + call + "\n"));
  EXPECT_EQ(assigned.status, c.status) << "x = " << call << "\n" << assigned.out;
  const std::string write = "write(" + std::string(c.address) + ", " + call + ")";
  const SRun written = CompileProgram(kDefinitions + write + "\n");
  EXPECT_EQ(written.status, c.status) << write << "\n" << written.out;
}

INSTANTIATE_TEST_SUITE_P(Calls, WriteValueCall, ::testing::ValuesIn(kValueCases));

}  // namespace
