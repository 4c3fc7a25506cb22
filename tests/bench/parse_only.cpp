// Benchmark baseline: parses every line of a file with the statement grammar
// alone (no section reading, no compile) and prints how many lines parsed
// completely. Built only for scripts/bench, never part of kelcomp.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "core/large_stack.h"
#include "parser/grammar/grammar.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cout << "usage: parse_only FILE\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cout << "cannot read " << argv[1] << "\n";
    return 2;
  }
  long lines = 0;
  long full = 0;
  // On the large stack, as kelcomp parses: the parses run there directly
  // instead of each being handed over to it.
  RunOnLargeStack([&] {
    std::string line;
    while (std::getline(in, line)) {
      ++lines;
      if (ParseStatementLine(line).full) ++full;
    }
  });
  std::cout << full << " of " << lines << " lines parsed\n";
  return full == lines ? 0 : 1;
}
