// A list whose members can be compared by their places in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A list of members 0, 1, ... whose places can be compared, members being
// put in between others: each has a label, and labels rise along the list.
// A new member takes the middle of the gap to its neighbour; where there is
// none, the smallest aligned range of labels around it that is sparse
// enough is spread out evenly. An insertion costs a logarithm of the number
// of members, amortised.
class COrderedList {
 public:
  static constexpr int32_t kNone = -1;

  void Reset(size_t count) {
    label_.resize(count);
    previous_.resize(count);
    next_.resize(count);
    const uint64_t step = kUniverse / (static_cast<uint64_t>(count) + 1);
    for (size_t k = 0; k < count; ++k) {
      label_[k] = step * (k + 1);
      previous_[k] = static_cast<int32_t>(k) - 1;
      next_[k] = k + 1 < count ? static_cast<int32_t>(k + 1) : kNone;
    }
  }
  uint64_t Label(int32_t k) const { return label_[static_cast<size_t>(k)]; }
  int32_t Next(int32_t k) const { return next_[static_cast<size_t>(k)]; }

  // Adds member number size() right behind `after`, and returns its number.
  int32_t InsertAfter(int32_t after) {
    const int32_t id = static_cast<int32_t>(label_.size());
    const int32_t follower = Next(after);
    label_.push_back(0);
    previous_.push_back(after);
    next_.push_back(follower);
    next_[static_cast<size_t>(after)] = id;
    if (follower != kNone) previous_[static_cast<size_t>(follower)] = id;
    const uint64_t low = Label(after);
    const uint64_t high = follower == kNone ? kUniverse : Label(follower);
    if (high - low >= 2) {
      label_.back() = low + (high - low) / 2;
    } else {
      Spread(id, low);
    }
    return id;
  }

  // Takes member `k` out of the order; the others keep their labels.
  void Remove(int32_t k) {
    const int32_t before = previous_[static_cast<size_t>(k)];
    const int32_t after = Next(k);
    if (before != kNone) next_[static_cast<size_t>(before)] = after;
    if (after != kNone) previous_[static_cast<size_t>(after)] = before;
  }

 private:
  static constexpr uint64_t kUniverse = uint64_t{1} << 62;

  // Labels evenly apart for the members of the smallest aligned range of
  // labels around `around` (the label of the one before `id`) that holds at
  // most (2/3)^bits of the labels it could: the ranges tried double, and a
  // range is spread only when it is that sparse, which keeps the cost
  // logarithmic. The whole range of labels is spread in any case; it has
  // room for 2^62 - 1 members.
  void Spread(int32_t id, uint64_t around) {
    double room = 1;
    for (int bits = 1; bits <= 62; ++bits) {
      room *= 1.5;
      const uint64_t low = around >> bits << bits;
      const uint64_t high = low + (uint64_t{1} << bits);  // exclusive
      int32_t first = id;
      uint64_t count = 1;
      while (previous_[static_cast<size_t>(first)] != kNone && Label(previous_[static_cast<size_t>(first)]) >= low) {
        first = previous_[static_cast<size_t>(first)];
        ++count;
      }
      int32_t last = id;
      while (Next(last) != kNone && Label(Next(last)) < high) {
        last = Next(last);
        ++count;
      }
      if (bits < 62 && static_cast<double>(count) * room > static_cast<double>(high - low)) continue;
      const uint64_t step = (high - low) / (count + 1);
      uint64_t label = low;
      for (int32_t k = first;; k = Next(k)) {
        label += step;
        label_[static_cast<size_t>(k)] = label;
        if (k == last) break;
      }
      return;
    }
  }

  std::vector<uint64_t> label_;
  std::vector<int32_t> previous_;
  std::vector<int32_t> next_;
};
