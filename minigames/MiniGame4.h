#pragma once
// The colour-fill game: one path drawn from the coloured box, a neighbour at a time, until
// every box of the board is coloured. Four boards in turn (COLORGAME), then Next.
#include "toolkit/ScreenFrame.h"

namespace eng {
class Label;
}

class MiniGame4 : public ScreenFrame {
 public:
  static constexpr int kMaxSide = 10;
  static constexpr int kBoards = 4;
  static constexpr int kMaxGaps = 6;
  // Box tags: not yet coloured, coloured, and the newest (pulsing) one.
  static constexpr int kGrey = 0, kColoured = 1, kNewest = 10;
  // Box (c, r) stands at (x + 101 c, y - 105 r); row 1 is the top one.
  static constexpr float kPitchX = 101, kPitchY = 105;

  struct Cell {
    int column = 0, row = 0;
  };
  struct Board {
    int columns, rows;
    float x, y;
    int gapCount;
    Cell gaps[kMaxGaps];
    Cell start;
    int toColour() const { return columns * rows - gapCount - 1; }
    bool isGap(int column, int row) const;
  };
  // The board for a COLORGAME value; anything outside 1 to 4 gives the first board.
  static const Board& boardFor(int colorGame);
  static int boardNumberFor(int colorGame);

  MiniGame4() : ScreenFrame("MiniGame4") {}
  static eng::ScenePtr createScene() { return makeScreenScene<MiniGame4>(); }
  bool init() override;
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
  void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
  void onKeyReleased(int keyCode, eng::Event* event) override;

  // Whether (column, row) is one of the four neighbours of the path's end.
  bool checkforside(int column, int row);
  // The newest coloured box becomes an ordinary coloured one.
  void checkme();

  // 1-based, as the board table counts.
  eng::Sprite* box(int column, int row) const { return boxes_[column - 1][row - 1]; }
  eng::Sprite* hitArea(int column, int row) const { return hits_[column - 1][row - 1]; }
  int boardNumber() const { return boardNumber_; }
  Cell head() const { return head_; }
  int boxesLeft() const { return boxesLeft_; }
  eng::Label* instruction() const { return instruction_; }
  eng::Sprite* fillGate() const { return fillGate_; }
  eng::Sprite* nextButton() const { return next_; }
  eng::Sprite* replayButton() const { return replay_; }

 private:
  // Colours the box under the point if the rules allow it; returns whether one was coloured.
  bool colourAt(eng::Vec2 p, bool byTouchDown);
  void colour(int column, int row, bool byTouchDown);
  void boardSolved(bool byTouchDown);

  int boardNumber_ = 1;
  const Board* board_ = nullptr;
  eng::Sprite* boxes_[kMaxSide][kMaxSide] = {};
  eng::Sprite* hits_[kMaxSide][kMaxSide] = {};
  Cell head_;
  int boxesLeft_ = 0;
  eng::Sprite* level_ = nullptr;
  eng::Sprite* moreGames_ = nullptr;
  eng::Sprite* next_ = nullptr;
  eng::Sprite* replay_ = nullptr;
  eng::Sprite* boardPicture_ = nullptr;
  eng::Label* instruction_ = nullptr;
  eng::Sprite* fillGate_ = nullptr;
  eng::Sprite* delayHolder_ = nullptr;
};
