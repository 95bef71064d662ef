// The processors the program may run on follow its affinity, as `taskset` sets it, not the
// machine's count.
#include "platform/processors.h"

#include <gtest/gtest.h>
#include <sched.h>

namespace tokivo {
namespace {

TEST(ProcessorsTest, CountsOnlyTheProcessorsTheAffinityAllows) {
  cpu_set_t before;
  CPU_ZERO(&before);
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(ProcessorsToRunOn(), static_cast<unsigned>(CPU_COUNT(&before)));

  int first = 0;
  while (!CPU_ISSET(first, &before)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const unsigned onOne = ProcessorsToRunOn();
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(onOne, 1u);
}

}  // namespace
}  // namespace tokivo
