#include "core/large_stack.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstring>
#include <stdexcept>

namespace {

// Recurses `levels` times with a frame of 4 KB each; returns a sum that
// keeps the frames from being optimised away.
int Recurse(int levels) {
  volatile char frame[4096];
  std::memset(const_cast<char*>(frame), levels & 0x7f, sizeof frame);
  return levels == 0 ? frame[0] : frame[levels % sizeof frame] + Recurse(levels - 1);
}

TEST(LargeStack, BodyHasTheLargeStackAndUsesIt) {
  std::size_t usable = 0;
  int sum = -1;
  RunOnLargeStack([&] {
    usable = UsableStackBytes();
    sum = Recurse(50000);  // about 200 MB of stack
  });
  EXPECT_GT(usable, kLargeStackBytes - (std::size_t{1} << 20));
  EXPECT_LE(usable, kLargeStackBytes);
  EXPECT_GE(sum, 0);
}

TEST(LargeStack, NestedRunStaysOnTheSameStackAndExceptionsComeBack) {
  std::size_t outer = 0;
  std::size_t inner = 0;
  EXPECT_THROW(RunOnLargeStack([&] {
                 outer = UsableStackBytes();
                 RunOnLargeStack([&] {
                   inner = UsableStackBytes();
                   throw std::runtime_error("from the large stack");
                 });
               }),
               std::runtime_error);
  EXPECT_LT(inner, outer);
  EXPECT_GT(inner, outer - (std::size_t{64} << 10));
  // The stack is free again for the next run.
  RunOnLargeStack([&] { outer = UsableStackBytes(); });
  EXPECT_GT(outer, kLargeStackBytes - (std::size_t{1} << 20));
}

// A thread's own stack is what it was made with, less the reserve.
TEST(LargeStack, UsableStackOfAThreadFollowsItsSize) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, std::size_t{4} << 20), 0);
  std::size_t usable = 0;
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attributes,
                [](void* result) -> void* {
                  *static_cast<std::size_t*>(result) = UsableStackBytes();
                  return nullptr;
                },
                &usable),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_GT(usable, std::size_t{3} << 20);
  EXPECT_LT(usable, std::size_t{4} << 20);
}

}  // namespace
