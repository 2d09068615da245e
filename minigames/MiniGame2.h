#pragma once
// River-jump: the turtle stays on the left while the river and its stones scroll under it;
// one button hops one stone, the other two. The path is made ahead of the turtle as it goes;
// open water costs a heart, the fourth fall loses, a full timer bar wins.
#include <vector>

#include "toolkit/ScreenFrame.h"

namespace eng {
class ProgressTimer;
}  // namespace eng

class MiniGame2 : public ScreenFrame {
 public:
  static constexpr int kFirstStones = 11;
  static constexpr float kStoneStep = 200.f;
  static constexpr int kHearts = 3;
  static constexpr int kRiverTiles = 17;
  // Stone pictures change as the river goes on: picture 2 from this many stones, then 3.
  static constexpr int kSecondSceneryFrom = 26;
  static constexpr int kThirdSceneryFrom = 51;
  // Room for every stone a game can make (at most two a jump for 50 s), so the path never
  // grows its storage while the game runs.
  static constexpr std::size_t kPathCapacity = 512;

  MiniGame2() : ScreenFrame("MiniGame2") { touchLocked = true; }
  static eng::ScenePtr createScene() { return makeScreenScene<MiniGame2>(); }
  bool init() override;
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
  void onKeyReleased(int keyCode, eng::Event* event) override;

  // Appends `count` stones after the last one; water only after a present stone, with
  // probability 1/4. Clears the touch lock on the next frame.
  void createRiverPath(int count);
  // The landing: false when the stone under the turtle is open water (the turtle falls, once).
  bool checkJumpPath();
  // Every 0.5 s once the game has started: +1 on the timer bar, the game won once it is full.
  void setTimer();
  void setAllTouch();

  const std::vector<eng::SpritePtr>& path() const { return path_; }
  eng::Sprite* river() const { return river_; }
  eng::Sprite* turtle() const { return turtle_; }
  eng::Sprite* face() const { return face_; }
  eng::Sprite* heart(int number) const { return hearts_[number - 1]; }
  eng::Sprite* smallJump() const { return smallJump_; }
  eng::Sprite* bigJump() const { return bigJump_; }
  eng::ProgressTimer* timerBar() const { return timer_; }
  eng::Sprite* nextButton() const { return next_; }
  // The stone under the turtle and the falls so far (kept in the turtle's and the river's tags).
  int stoneIndex() const { return turtle_->getTag(); }
  int falls() const { return river_->getTag(); }
  bool over() const { return over_; }

 private:
  void jump(eng::Sprite* button, int stones);
  // The turtle from (120, 485) onto the stone below it; `then` runs when it has landed.
  void dropTurtle(std::function<void()> then = {});
  void handleFall();
  // Won or lost: Next after 1.5 s, the timer stopped, the bar and the jump buttons leave.
  void endGame();
  void setTurtleLook(const char* body, const char* face);

  std::vector<eng::SpritePtr> path_;
  eng::Sprite* river_ = nullptr;
  eng::Sprite* level_ = nullptr;
  eng::Sprite* moreGames_ = nullptr;
  eng::Sprite* next_ = nullptr;
  eng::Sprite* hearts_[kHearts] = {};
  eng::Sprite* smallJump_ = nullptr;
  eng::Sprite* bigJump_ = nullptr;
  eng::ProgressTimer* timer_ = nullptr;
  eng::Sprite* turtle_ = nullptr;
  eng::Sprite* eyelids_ = nullptr;
  eng::Sprite* face_ = nullptr;
  bool over_ = false;
};
