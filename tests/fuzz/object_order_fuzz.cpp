// Fuzz harness: the dependent-first object order against the swap scan as
// plainly written, over acyclic dependent lists made from the input.
//
// Input: two bytes giving the object count (2 to 300), a byte of flags, then
// for flag bit 0 a two-byte key per object whose order ranks the objects
// (otherwise they rank by number, backwards for flag bit 1), then records
// of five bytes: an operation and two two-byte object numbers a and b. Every
// link goes from the lower rank to the higher, so the lists never form a
// cycle. Operations (the byte modulo 4): 0 a link between a and b; 1 a run
// of links along the ranks from a, as long as the operation byte / 4; 2 an
// object with many dependents: a and the objects ranked after b, 17 and
// more; 3 a link of a to itself.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "../backend/plain_scan.h"
#include "backend/dependency_order.h"

namespace {

class CReader {
 public:
  CReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Has(size_t count) const { return size_ - at_ >= count; }
  int Byte() { return data_[at_++]; }
  int Word() {
    const int low = Byte();
    return low | Byte() << 8;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CReader in(data, size);
  if (!in.Has(3)) return 0;
  const int n = 2 + in.Word() % 299;
  const int flags = in.Byte();
  std::vector<int> byRank(n);
  std::iota(byRank.begin(), byRank.end(), 0);
  if (flags & 1) {
    std::vector<int> key(n, 0);
    for (int id = 0; id < n && in.Has(2); ++id) key[id] = in.Word();
    std::stable_sort(byRank.begin(), byRank.end(), [&](int a, int b) { return key[a] < key[b]; });
  } else if (flags & 2) {
    std::reverse(byRank.begin(), byRank.end());
  }
  std::vector<int> rank(n);
  for (int r = 0; r < n; ++r) rank[byRank[r]] = r;
  std::vector<std::vector<int>> links(n);
  auto link = [&](int a, int b) {
    if (rank[a] > rank[b]) std::swap(a, b);
    links[a].push_back(b);
  };
  while (in.Has(5)) {
    const int op = in.Byte();
    const int a = in.Word() % n;
    const int b = in.Word() % n;
    switch (op % 4) {
      case 0: link(a, b); break;
      case 1:
        for (int r = rank[a], k = op / 4; k >= 0 && r + 1 < n; --k, ++r) link(byRank[r], byRank[r + 1]);
        break;
      case 2:
        for (int r = rank[b] + 1, k = 17 + op / 4; k > 0 && r < n; --k, ++r) {
          if (byRank[r] != a) link(a, byRank[r]);
        }
        break;
      default: links[a].push_back(a); break;
    }
  }
  if (OrderBeforeDependents(CDependentLists(links)) != PlainScan(links)) std::abort();
  return 0;
}
