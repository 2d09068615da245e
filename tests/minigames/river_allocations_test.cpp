// River-jump's frames allocate nothing: the path is made ahead and its storage reused.
#include <atomic>
#include <cstdlib>
#include <new>

#include "minigame_support.h"
#include "minigames/MiniGame2.h"
#include "support/game_test.h"

using namespace eng;

// Counts every allocation of this program, so the test can see that frames allocate nothing. It
// has an executable of its own: replacing the global operator new in the one of every game test
// would count, and slow, all of them.
// The sanitizer builds keep their own allocator, and the count is left to the plain build
// (GCC names AddressSanitizer with a macro, clang with a feature).
#if defined(__SANITIZE_ADDRESS__)
#define PELLMORE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELLMORE_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef PELLMORE_ADDRESS_SANITIZER
#define PELLMORE_COUNT_ALLOCATIONS 1
namespace {
std::atomic<long> allocations{0};
}  // namespace
// Replacing the global pair is allowed; GCC cannot tell the two halves belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

class RiverAllocations : public GameTest {
 protected:
  // Built, the turtle landed, the buttons in and the lock open.
  MiniGame2* ready() {
    MiniGame2* g = minigametest::runGame<MiniGame2>("MiniGame2");
    h.advance(2.05);
    EXPECT_FALSE(g->touchLocked);
    return g;
  }
  Sprite* stone(MiniGame2* g, int i) { return g->path()[static_cast<std::size_t>(i)].get(); }
};

#ifdef PELLMORE_COUNT_ALLOCATIONS
TEST_F(RiverAllocations, FramesOfAJumpAllocateNothingAndThePathKeepsItsStorage) {
  MiniGame2* g = ready();
  const auto* storage = g->path().data();
  int checked = 0;
  for (int j = 0; j < 30; ++j) {
    stone(g, g->stoneIndex() + 1)->setVisible(true);
    h.tap(g->smallJump());
    // Mid-jump: the river scrolling, the turtle in the air. The frame's own banner check
    // (a traced call into the Java side once a second) is not the game's.
    for (int f = 0; f < 10; ++f) {
      const auto calls = events("java").size();
      const long before = allocations;
      h.frame();
      const long made = allocations - before;
      if (events("java").size() != calls) continue;
      EXPECT_EQ(made, 0) << "jump " << j << " frame " << f;
      ++checked;
    }
    h.advance(0.2);
  }
  EXPECT_GT(checked, 250);
  EXPECT_EQ(g->stoneIndex(), 30);
  EXPECT_EQ(g->path().size(), 41u);
  EXPECT_EQ(g->path().data(), storage);  // appending never moved it
}
#else
TEST(RiverAllocations, CountedOnlyWithoutTheSanitizersAllocator) {
  GTEST_SKIP() << "the sanitizer builds keep their own allocator";
}
#endif

}  // namespace
