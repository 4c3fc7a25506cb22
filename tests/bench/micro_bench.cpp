// Micro-benchmarks of the compiler's hot paths: the statement grammar over
// one line of each common shape, and the symbol-table lookups the tree walker
// makes for every name. Built only for scripts/bench (Google Benchmark).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "parser/grammar/grammar.h"
#include "parser/objects/imported_addresses.h"
#include "parser/objects/object_positions.h"
#include "parser/objects/program_object.h"

namespace {

// One statement of each shape, picked by the benchmark argument 0 to 4 from DenseRange.
const char* const kLines[] = {
    "v12 = 42u08",
    "v13 = \"G7-0/0/7\"",
    "v14 = (v3 + v9) * 17u16",
    "if v1 == v2 then v5 = 3u08 else v5 = v6 endif",
    "v15 = after(v7, v8)",
};

void ParseOneLine(benchmark::State& state) {
  const char* line = kLines[state.range(0)];
  state.SetLabel(line);
  for (auto _ : state) {
    // DoNotOptimize on result.full keeps the parse from being dropped as unused.
    ParseResult result = ParseStatementLine(line);
    benchmark::DoNotOptimize(result.full);
  }
}
BENCHMARK(ParseOneLine)->DenseRange(0, 4);

// Names as the compiler enters them: variables, quoted group addresses.
std::vector<std::string> SymbolNames(int count) {
  // Every third name is a quoted group-address string; the others are plain variable names.
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    names.push_back(i % 3 == 0 ? "\"G" + std::to_string(i) + "-" + std::to_string(i % 16) + "/0/" +
                                     std::to_string(i % 256) + "\""
                               : "v" + std::to_string(i));
  }
  return names;
}

void LookUpSymbol(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::vector<std::string> names = SymbolNames(count);
  std::vector<SProgramObject> objects(static_cast<size_t>(count));
  // The global table is cleared before filling and after timing, so no run sees another run's
  // names.
  SymbolTable& table = gImportedAddresses;
  table.clear();
  for (int i = 0; i < count; ++i) table[names[size_t(i)]] = &objects[size_t(i)];
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.find(names[next]));
    // 7919 is prime and divides none of the tested counts, so the index cycles through every name
    // in a scattered order.
    next = (next + 7919) % names.size();
  }
  table.clear();
  // SetComplexityN with Complexity() lets the library fit how the time grows with count.
  state.SetComplexityN(count);
}
BENCHMARK(LookUpSymbol)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();

void FindObjectPosition(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<SProgramObject> storage(static_cast<size_t>(count));
  ProgramObjectVector objects;
  for (SProgramObject& object : storage) objects.push_back(&object);
  size_t next = 0;
  for (auto _ : state) {
    // Objects are looked up in the same scattered order over the whole list.
    benchmark::DoNotOptimize(ObjectPosition(objects, objects[next]));
    next = (next + 7919) % objects.size();
  }
  state.SetComplexityN(count);
}
BENCHMARK(FindObjectPosition)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();

}  // namespace

// Supplies main for the benchmark binary.
BENCHMARK_MAIN();
