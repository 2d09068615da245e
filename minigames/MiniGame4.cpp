#include "minigames/MiniGame4.h"

#include <cstdlib>

#include "app/Globals.h"
#include "audio/audio_engine.h"
#include "core/director.h"
#include "toolkit/GeneratorClass2.h"
#include "ui/label.h"

using namespace eng;

namespace {
using Board = MiniGame4::Board;

// Every board can be completed from its start box.
constexpr Board kBoardTable[MiniGame4::kBoards] = {
    {3, 3, 170, 750, 4, {{1, 1}, {2, 1}, {2, 3}, {3, 3}}, {1, 3}},
    {3, 5, 200, 800, 4, {{1, 3}, {3, 1}, {3, 2}, {3, 3}}, {2, 1}},
    {5, 4, 90, 750, 2, {{4, 2}, {2, 3}}, {2, 4}},
    {5, 6, 90, 800, 6, {{3, 1}, {3, 3}, {3, 4}, {3, 5}, {1, 6}, {5, 6}}, {1, 3}},
};

constexpr const char* kGreyBox = "QRVN_031020_mini4box2.png";
constexpr const char* kColouredBox = "QRVN_031020_mini4box1.png";
constexpr const char* kFillSound = "QRVN_031020_M4Con.mp3";
// A box keeps a tap area of its cell, less the spacing, when its picture is missing.
constexpr Size kBoxSize{96, 100};
}  // namespace

bool Board::isGap(int column, int row) const {
  for (int i = 0; i < gapCount; ++i)
    if (gaps[i].column == column && gaps[i].row == row) return true;
  return false;
}

// Solving board 4 leaves COLORGAME at 5, which maps to board 1 here like any other value outside 1
// to 4.
int MiniGame4::boardNumberFor(int colorGame) {
  return colorGame >= 1 && colorGame <= kBoards ? colorGame : 1;
}

const Board& MiniGame4::boardFor(int colorGame) {
  return kBoardTable[boardNumberFor(colorGame) - 1];
}

bool MiniGame4::init() {
  if (!initFrame()) return false;

  level_ = addTopBarButton(TopBar::Level);
  moreGames_ = addTopBarButton(TopBar::MoreGames);
  next_ = addTopBarButton(TopBar::Next);
  replay_ = addTopBarButton(TopBar::Replay);
  replay_->setPosition(700, 950.f + static_cast<float>(BtnPosI5));
  boardPicture_ = Gen.GetSprite(this, 1.f, "QRVN_031020_mini4.png", {384, 512});

  instruction_ = addInstruction("Fill All The Blocks \n With Same Color");
  if (!Mini4hint) {
    instruction_->setPosition(384, 830);
    Mini4hint = true;
  }

  // Only a bug elsewhere gives another value; the boards then start again from the first.
  boardNumber_ = boardNumberFor(COLORGAME);
  // Written back so that ++COLORGAME in boardSolved() steps from the board on screen: a 9 becomes
  // 1 and then 2.
  COLORGAME = boardNumber_;
  board_ = &kBoardTable[boardNumber_ - 1];
  for (int c = 1; c <= board_->columns; ++c) {
    for (int r = 1; r <= board_->rows; ++r) {
      const Vec2 at{board_->x + kPitchX * c, board_->y - kPitchY * r};
      Sprite* box = Gen.GetSprite(this, 1.f, kGreyBox, at);
      box->setTag(kGrey);
      keepTapArea(box, kBoxSize);
      // A gap keeps its box and only hides it, so every column and row of the board has a sprite
      // to ask; colourAt() passes over hidden ones.
      if (board_->isGap(c, r)) box->setVisible(false);
      // Touches are tested on this smaller hidden copy, which stays put while the visible box
      // lifts by 10.
      Sprite* hitArea = Gen.GetSprite(this, 0.7f, kGreyBox, at);
      hitArea->setVisible(false);
      keepTapArea(hitArea, kBoxSize);
      boxes_[c - 1][r - 1] = box;
      hits_[c - 1][r - 1] = hitArea;
    }
  }

  // fillGate_ works through its opacity, which colourAt() reads; delayHolder_ carries the wait
  // before the next board, so Replay can cancel that wait alone.
  fillGate_ = Gen.GetSprite(this, 2.f, "CloseNormal.png", {190, 790}, -200);
  delayHolder_ = Gen.GetSprite(this, 2.f, "CloseNormal.png", {320, 568}, -200);

  head_ = board_->start;
  Sprite* start = box(head_.column, head_.row);
  start->setTexture(kColouredBox);
  keepTapArea(start, kBoxSize);
  // kColoured and not kNewest, so the checkme() of the first fill leaves this box's 0.2 s lift
  // alone.
  start->setTag(kColoured);
  start->runAction(moveBy(0.2f, {0, 10}));
  boxesLeft_ = board_->toColour();
  return true;
}

// Steps across plus steps up or down must be 1. With head_ at (1, 3), (1, 2) gives 0 + 1 and
// passes, the diagonal (2, 2) gives 2 and fails, and head_ itself gives 0.
bool MiniGame4::checkforside(int column, int row) {
  const int dc = std::abs(column - head_.column), dr = std::abs(row - head_.row);
  return dc + dr == 1;
}

void MiniGame4::checkme() {
  for (int c = 1; c <= board_->columns; ++c)
    for (int r = 1; r <= board_->rows; ++r) {
      Sprite* b = box(c, r);
      if (b->getTag() != kNewest) continue;
      // Stopped first, or a running tint would go on changing the white set below.
      b->stopAllActions();
      b->setTag(kColoured);
      b->setColor({255, 255, 255});
    }
}

bool MiniGame4::colourAt(Vec2 p, bool byTouchDown) {
  // Row by row from the top, the first box that passes every test.
  for (int r = 1; r <= board_->rows; ++r)
    for (int c = 1; c <= board_->columns; ++c) {
      if (!hitArea(c, r)->getBoundingBox().containsPoint(p)) continue;
      const Sprite* b = box(c, r);
      if (!b->isVisible() || b->getTag() != kGrey) continue;
      if (!checkforside(c, r)) continue;
      // At most one box per 0.1 s, however fast the finger moves.
      if (fillGate_->getOpacity() != Opacity::Idle) continue;
      colour(c, r, byTouchDown);
      return true;
    }
  return false;
}

void MiniGame4::colour(int column, int row, bool byTouchDown) {
  if (instruction_->getOpacity() == Opacity::Idle)
    instruction_->runAction(easeBackIn(scaleTo(0.2f, 0.f)));
  // The gate closes here and opens when the fade brings it back to Idle after 0.1 s, as long as
  // the new box's lift takes.
  fillGate_->setOpacity(Opacity::MoreGames);
  fillGate_->runAction(fadeTo(0.1f, Opacity::Idle));
  // Has to come before the new box is tagged kNewest, or it would settle that one at once.
  checkme();
  playEffect(kFillSound);

  Sprite* b = box(column, row);
  b->setTexture(kColouredBox);
  keepTapArea(b, kBoxSize);
  b->setTag(kNewest);
  head_ = {column, row};
  b->runAction(seq(moveBy(0.1f, {0, 10}), delayTime(2.f),
                   repeatForever(seq(tintTo(1.f, {200, 200, 200}), tintTo(1.f, {255, 255, 255})))));
  if (--boxesLeft_ == 0) boardSolved(byTouchDown);
}

void MiniGame4::boardSolved(bool byTouchDown) {
  playEffect(kFillSound);
  ++COLORGAME;
  if (boardNumber_ == kBoards) {
    replay_->setPosition(kParkedAt);
    next_->runAction(seq(delayTime(1.5f), callFunc([this] { showNextButton(next_); })));
    boardPicture_->runAction(seq(delayTime(1.f), callFunc([this] { playCelebration(this); })));
    touchLocked = false;
    return;
  }
  if (byTouchDown) touchLocked = true;
  delayHolder_->runAction(
      seq(delayTime(2.f), callFunc([this] { replaceOwnScene(&MiniGame4::createScene, 1.f); })));
}

bool MiniGame4::onTouchBegan(Touch* touch, Event*) {
  if (touchLocked) return true;
  const Vec2 p = touchPoint(touch);
  // clang-format off
  const BarButton bar[] = {
      // button    armed press         effects    mark   sound       locks  does
      {level_,     kAny, Press::Short, Fx::Pause, 253,   Snd::Other, true,  exitPopup()},
      {moreGames_, 255,  Press::Long,  Fx::Keep,  250,   Snd::Other, false, moreGames()},
      {next_,      kAny, Press::None,  Fx::Stop,  kKeep, Snd::Other, true,  throughLoading(2)},
  };
  // clang-format on
  if (pressTopBar(bar, p)) {
  } else if (hit(replay_, p)) {
    touchLocked = true;
    audio().stopAllEffects();
    playEffect("Other button.mp3");
    // COLORGAME is unchanged: the same board again. A solved board's wait for the next one
    // is dropped, or it would change the board a second time under the new one.
    delayHolder_->stopAllActions();
    Director::get().replaceScene(MiniGame4::createScene(), 0.5f);
  }
  if (!touchLocked) colourAt(p, true);
  return true;
}

void MiniGame4::onTouchMoved(Touch* touch, Event*) {
  // Moves colour even while the lock is set; each move looks only at where the finger is.
  colourAt(touchPoint(touch), false);
}

void MiniGame4::onKeyReleased(int keyCode, Event*) {
  if (keyCode == kKeyBack) openExitPopup();
}
