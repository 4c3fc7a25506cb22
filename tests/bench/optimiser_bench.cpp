// Micro-benchmarks of the optimiser's dependent-first order on the shapes
// that take the plain swap scan a quadratic number of swaps: chains written
// backwards (v1 = v2, v2 = v3, ...), wide fans, and many objects gathering
// the head (or, in turn, the head and the middle) of a chain whose members
// have other objects between them.
#include <benchmark/benchmark.h>

#include <deque>
#include <vector>

#include "backend/dependency_order.h"
#include "backend/object_block_counts.h"
#include "backend/optimiser.h"
#include "parser/objects/program_object.h"

namespace {

enum EShape { kBackwardChain, kChainWithGaps, kFanIn, kFanOut, kGatherChain, kGatherTwo };

std::vector<std::vector<int>> ShapeLinks(EShape shape, int n) {
  std::vector<std::vector<int>> links(n);
  for (int i = 1; i < n; ++i) {
    switch (shape) {
      case kBackwardChain: links[i].push_back(i - 1); break;
      case kChainWithGaps: if (i >= 2 && i % 2 == 0) links[i].push_back(i - 2); break;
      case kFanIn: links[i].push_back(0); break;
      case kFanOut: links[n - 1].push_back(i - 1); break;
      case kGatherChain:
        // The first half a chain with a gap between any two members, the
        // second half objects that each have the chain's head as dependent.
        if (i < n / 2) {
          if (i % 2 == 0) links[i - 2].push_back(i);
        } else {
          links[i].push_back(0);
        }
        break;
      case kGatherTwo:
        // The same, the gathering objects taking the head and the middle
        // member in turn.
        if (i < n / 2) {
          if (i % 2 == 0) links[i - 2].push_back(i);
        } else {
          links[i].push_back(i % 2 == 0 ? 0 : (n / 4) & ~1);
        }
        break;
    }
  }
  return links;
}

void OrderShape(benchmark::State& state) {
  const CDependentLists links(ShapeLinks(static_cast<EShape>(state.range(0)), static_cast<int>(state.range(1))));
  for (auto _ : state) benchmark::DoNotOptimize(OrderBeforeDependents(links));
  state.SetComplexityN(state.range(1));
}
BENCHMARK(OrderShape)
    ->ArgsProduct({{kBackwardChain, kChainWithGaps, kFanIn, kFanOut}, {1024, 8192, 65536}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(OrderShape)
    ->ArgsProduct({{kGatherChain, kGatherTwo}, {4096, 16384, 65536, 262144}})
    ->Unit(benchmark::kMillisecond);

// The whole optimiser on 65,000 objects of a backward chain.
void OptimizeBackwardChain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::deque<SProgramObject> pool(n);
    ProgramObjectVector objects;
    for (int i = 0; i < n; ++i) {
      pool[i].kind = kKindVariable;
      if (i > 0) pool[i].dependents.push_back(&pool[i - 1]);
      objects.push_back(&pool[i]);
    }
    gObjectsAfterImport = gObjectsAfterWebSection = gObjectsAfterWebCode = 0;
    state.ResumeTiming();
    OptimizeProgram(objects);
  }
}
BENCHMARK(OptimizeBackwardChain)->Arg(65000)->Unit(benchmark::kMillisecond);

}  // namespace
