/*
 * Runs a hair salon scene as a chain of care steps. The init method lays out the character, the
 * strip, the tools and the buttons, then registers four steps with care_, which receives the
 * touches that no button takes. Picking a style swaps the hair textures, and Done sends the strip
 * away and starts the first step. The completion handlers change the layers on the head, move the
 * tools and name the next step through care_.next, until hairDried ends in celebrate. Bar and
 * tools travel by relative moves, so each handler relies on the earlier ones having run exactly
 * once.
 */
#include "activities/SalonView.h"

#include "app/Globals.h"
#include "toolkit/GeneratorClass2.h"
#include "toolkit/Names.h"
#include "ui/particle_node.h"
#include "ui/progress.h"
#include "ui/scroll_view.h"

using namespace eng;
using eng::ui::Button;
using eng::ui::ScrollView;
using eng::ui::TouchEventType;

namespace {
// Tools wait below the screen until their turn.
constexpr Vec2 kToolPos[3] = {{402, -383}, {413, -438}, {373, -431}};
// The dollop and the drops sit on the head, in the character's space.
constexpr Vec2 kOnHead{380, 970};
}  // namespace

bool SalonView::init() {
  if (!initFrame()) return false;

  background_ = Gen.GetSprite(this, 1.f, "QRVN_031020_SV_BG.png", {384, 512});
  buildCharacter();
  Gen.GetSprite(this, 1.f, "QRVN_031020_SV_Table.png", {384, 382});
  buildStrip();
  buildTools();

  level_ = addTopBarButton(TopBar::Level);
  moreGames_ = addTopBarButton(TopBar::MoreGames);
  next_ = addTopBarButton(TopBar::Next);
  // Opacity doubles as button state here: the touch table lists Next at 255, so at 0 it stays out
  // of play until celebrate brings it in.
  next_->setOpacity(0);
  done_ = addTopBarButton(TopBar::Done);
  done_->setPosition(692, 290);
  done_->setVisible(false);
  done_->runAction(pulseForever());

  care_.addProbe();
  care_.addHitArea(3.f);
  auto bubbles = ParticleNode::create("SoapBubble.plist");
  bubbles->setPosition(kParkedAt);
  bubbles_ = bubbles.get();
  addChild(bubbles);

  Sprite* holder = care_.addDragSprite();
  // The air hangs on the drag sprite and so travels with the held tool. Its frames loop even while
  // it is hidden, so the dryer step only has to switch its visibility.
  dryerAir_ = Gen.GetSprite(holder, 1.f, "QRVN_031020_SV_UseT3A1.png", {-40, 130});
  dryerAir_->setVisible(false);
  std::vector<std::string> air;
  for (int i = 1; i <= 3; ++i) air.push_back(FormatName("QRVN_031020_SV_UseT3A%d.png", i));
  dryerAir_->runAction(repeatForever(animateFrames(std::move(air), 0.2f)));

  // The step definitions read tools_, dollop_ and the hit area immediately, so this call must stay
  // after buildTools and addHitArea; any earlier and null tools would be stored in the steps.
  defineSteps();
  care_.next(Nothing, 0.5f);
  return true;
}

void SalonView::buildCharacter() {
  character_ = Gen.GetSprite(this, 1.f, FormatName("QRVN_031020_SV_Char%d.png", CHARNO), {0, 0});
  // The anchor moves to the bottom edge, so y is lowered by half the height to keep the middle of
  // the body at 392. A height of 800 gives y = -8. The breathing scale below then stretches
  // upwards while the bottom edge stays still.
  character_->setPosition(384, 392 - character_->getContentSize().height / 2);
  character_->setAnchorPoint({0.5f, 0.f});
  character_->runAction(repeatForever(seq(scaleTo(0.9f, 0.994f), scaleTo(0.9f, 1.f))));

  const Vec2 c = Gen.GetCenter(character_);
  auto part = [&](const char* pattern, Vec2 at, int z = 0) {
    return Gen.GetSprite(character_, 1.f, FormatName(pattern, CHARNO), at, z);
  };
  if (CHARNO == 2) {
    // Only character 2 gets this sprite. For the others backHair_ stays null, which pickStyle
    // checks before touching it.
    backHair_ = part("QRVN_031020_SV_Char%dHair1B.png", c, -1);
    backHair_->setVisible(false);
  }
  part("QRVN_031020_SV_Char%dEBck.png", c, -1);
  part("QRVN_031020_SV_Char%dEBall.png", c, -1);
  Sprite* open = part("QRVN_031020_SV_Char%dEL.png", c);
  // Open and closed eyes run opposite four-second loops: three seconds open, one second closed.
  // Both delays must match in the two loops, or the eyes would drift into showing both or neither.
  open->runAction(repeatForever(seq(delayTime(3.f), hide(), delayTime(1.f), show())));
  part("QRVN_031020_SV_Char%dEBro.png", c);
  Sprite* closed = part("QRVN_031020_SV_Char%dEB.png", c + Vec2{1, 2});
  closed->setVisible(false);
  closed->runAction(repeatForever(seq(delayTime(3.f), show(), delayTime(1.f), hide())));
  part("QRVN_031020_SV_Char%dNLips.png", c);
  hair_ = part("QRVN_031020_SV_Char%dHair0.png", c);
  foamHair_ = part("QRVN_031020_SV_Char%dHairF0.png", c);
  foamHair_->setOpacity(0);
}

void SalonView::buildStrip() {
  auto strip = ScrollView::create();
  strip->setDirection(ScrollView::Direction::Horizontal);
  strip->setContentSize({768, 334});
  // Five cells of 266 make 1330 points inside a 768 wide window, so the strip has to scroll.
  // Stands sit in the middle of their cells: the first at 133, the fifth at 133 + 4 * 266 = 1197.
  strip->setInnerContainerSize({kCellWidth * kStyles, 304});
  strip->setBounceEnabled(true);
  strip->setScrollBarEnabled(false);
  strip->setPosition(0, -56);
  strip_ = strip.get();
  addChild(strip);

  auto onTouch = [this](Node* sender, TouchEventType type) { event(sender, type); };
  for (int n = 1; n <= kStyles; ++n) {
    auto stand = Button::create("QRVN_031020_SV_HairStand.png");
    stand->setPosition(133 + kCellWidth * static_cast<float>(n - 1), 152);
    stand->addTouchEventListener(onTouch);
    // The arrays keep plain pointers that own nothing. They stay valid because the strip, as
    // parent, keeps the stands, and the stands keep their style buttons.
    stands_[n - 1] = stand.get();
    strip_->addChild(stand);
    const Vec2 c = Gen.GetCenter(stand.get());
    if (hasBackHair(CHARNO, n)) {
      // The file name can carry a fixed CH2 because hasBackHair is true for character 2 alone.
      // This button gets no listener of its own.
      auto back = Button::create(FormatName("QRVN_031020_SV_HairStandCH2H%dB.png", n));
      back->setPosition(c);
      stands_[n - 1]->addChild(back, -1);
    }
    auto style = Button::create(FormatName("QRVN_031020_SV_HairStandCh%dH%d.png", CHARNO, n));
    style->setPosition(c);
    style->addTouchEventListener(onTouch);
    styles_[n - 1] = style.get();
    stands_[n - 1]->addChild(style);
  }

  // Show the child that the strip scrolls: from the right end back to the left.
  background_->runAction(seq(delayTime(0.5f), callFunc([this] {
                               strip_->jumpToRight();
                               strip_->scrollToLeft(1.f, true);
                             })));
}

void SalonView::buildTools() {
  // Dollop and drops are children of the character, so they breathe with it. Positions on the
  // layer must therefore come from onHead(), not from kOnHead. The dollop also serves as the end
  // point of the tool hints while it is still hidden.
  dollop_ = Gen.GetSprite(character_, 1.f, "QRVN_031020_SV_ShampooD.png", kOnHead);
  dollop_->setVisible(false);
  drops_ = Gen.GetSprite(character_, 1.f, "QRVN_031020_SV_WaterDrop.png", kOnHead);
  drops_->setOpacity(0);
  for (int i = 0; i < 3; ++i)
    tools_[i] = Gen.GetSprite(this, 1.f, FormatName("QRVN_031020_SV_Tool%d.png", i + 1),
                              kToolPos[i], 0, Opacity::Idle);

  // Above the screen until the first rubbing step.
  care_.addProgressBar({384, static_cast<float>(ToolPosI5) + 1600});
}

void SalonView::defineSteps() {
  // Steps 1 to 4 wait on the head, where the dollop goes.
  auto onTheHead = [this] { hitZone()->setPosition(onHead()); };
  Sprite *bottle = tools_[0], *shower = tools_[1], *dryer = tools_[2];

  CareStep shampoo;
  shampoo.armed = {bottle};
  shampoo.hint = CareHint::move(bottle, dollop_);
  shampoo.onArm = onTheHead;
  shampoo.gesture.kind = CareGesture::Kind::Carry;
  shampoo.gesture.flag = Shampoo;
  shampoo.gesture.dragTexture = "QRVN_031020_SV_UseT1.png";
  shampoo.gesture.onComplete = [this] { shampooOnHead(); };
  care_.define(Shampoo, std::move(shampoo));

  // The three rubbing steps: each counted move on the head fills the bar a little and takes
  // a little off what the step removes, until almost nothing is left.
  auto rubOnHead = [&](Step step, Node* armed, float* left, const char* loop) {
    // Starting from 255 with 2 off per move, the limit of 10 is reached after 123 counted moves:
    // 255 - 246 = 9. The bar has then gained 123 * 0.78 = 95.94, so foamRubbedIn and hairRinsed
    // fill it to 100 themselves.
    CareStep s;
    s.armed = {armed};
    s.onArm = onTheHead;
    s.gesture.kind = CareGesture::Kind::Rub;
    s.gesture.flag = step;
    s.gesture.barAmount = kBarPerMove;
    // The gesture works on the view's own member through this pointer, and the onCount handlers
    // read that same member to set the sprite's opacity.
    s.gesture.level = left;
    s.gesture.levelStep = -kOpacityPerMove;
    s.gesture.levelLimit = kDoneOpacity;
    s.gesture.loopSound = loop;
    return s;
  };

  // The finger itself: the zone on the head is what is armed.
  CareStep foam = rubOnHead(Foam, hitZone(), &shampooLeft_, "CreamRubSnd1.mp3");
  foam.hint = CareHint::move(Vec2{292, 673}, Vec2{437, 673});
  foam.gesture.usesTool = false;
  foam.gesture.rearmDelay = 0.3f;
  foam.gesture.onMove = [this](Vec2 p) { bubbles_->setPosition(p); };
  // A cross-fade: the dollop follows shampooLeft_ down while the foam rises by the same 2 per
  // move. After 123 moves the foam is at 246, and foamRubbedIn settles both ends.
  foam.gesture.onCount = [this] {
    dollop_->setOpacity(static_cast<int>(shampooLeft_));
    foamHair_->setOpacity(foamHair_->getOpacity() + 2);
  };
  foam.gesture.onComplete = [this] { foamRubbedIn(); };
  foam.gesture.onRelease = [this] { bubbles_->setPosition(kParkedAt); };
  care_.define(Foam, std::move(foam));

  CareStep rinse = rubOnHead(Shower, shower, &foamLeft_, "Common_ShowerSnd.mp3");
  rinse.hint = CareHint::move(shower, dollop_);
  rinse.gesture.dragTexture = "QRVN_031020_SV_UseT2.png";
  rinse.gesture.dragAnchor = {0.69f, 0.88f};
  rinse.gesture.probeOffset = kShowerHead;
  rinse.gesture.loopFromPick = true;
  // Each pick creates a fresh particle node on the tool holder and points showerPar_ at it. The
  // pointer is null until then, so onRelease and hairRinsed depend on a pick having come first.
  rinse.gesture.onPick = [this](Vec2) {
    auto water = ParticleNode::create("QRVN_031020_SalonV_ShowerPar.plist");
    water->setPosition(115, 1047);
    water->resetSystem();
    showerPar_ = water.get();
    toolHolder()->addChild(water);
  };
  // Caps only the height, leaving x with the finger: at p.y = 900 the holder is put back to 832,
  // at 831 nothing is changed.
  rinse.gesture.onMove = [this](Vec2 p) {
    if (p.y >= kShowerTopY) toolHolder()->setPositionY(kShowerTopY);
  };
  rinse.gesture.onCount = [this] {
    foamHair_->setOpacity(static_cast<int>(foamLeft_));
    drops_->setOpacity(drops_->getOpacity() + 2);
  };
  rinse.gesture.onComplete = [this] { hairRinsed(); };
  rinse.gesture.onRelease = [this] { showerPar_->stopSystem(); };
  care_.define(Shower, std::move(rinse));

  CareStep dry = rubOnHead(Dryer, dryer, &waterLeft_, "QRVN_031020_DryerSFX.mp3");
  dry.hint = CareHint::move(dryer, dollop_);
  dry.gesture.dragTexture = "QRVN_031020_SV_UseT3.png";
  dry.gesture.probeOffset = kDryerNozzle;
  dry.gesture.onPick = [this](Vec2) { dryerAir_->setVisible(true); };
  dry.gesture.onCount = [this] { drops_->setOpacity(static_cast<int>(waterLeft_)); };
  dry.gesture.onComplete = [this] { hairDried(); };
  dry.gesture.onRelease = [this] { dryerAir_->setVisible(false); };
  care_.define(Dryer, std::move(dry));
}

// care_ received this method as its callback when it was constructed; the step itself is chosen by
// the care_.next calls.
void SalonView::SetTouch(float) { care_.arm(); }

// Stands and style buttons share this listener, and the sender is matched by pointer. A tap on a
// bare stand finds no match and does nothing.
void SalonView::event(Node* sender, TouchEventType type) {
  if (type != TouchEventType::Ended || touchLocked) return;
  for (int n = 1; n <= kStyles; ++n)
    if (sender == styles_[n - 1]) pickStyle(n);
}

// May run many times before Done, each time replacing the textures on the same sprites. The lock
// is taken first, so event() turns down further style taps. Done is armed only on the first pick,
// since it is visible afterwards.
void SalonView::pickStyle(int style) {
  touchLocked = true;
  care_.next(Nothing, 0.5f);
  style_ = style;
  if (!done_->isVisible()) {
    done_->setVisible(true);
    done_->setOpacity(Opacity::Armed);
  }
  hair_->setTexture(FormatName("QRVN_031020_SV_Char%dHair%d.png", CHARNO, style));
  foamHair_->setTexture(FormatName("QRVN_031020_SV_Char%dHairF%d.png", CHARNO, style));
  if (backHair_) {
    backHair_->setVisible(hasBackHair(CHARNO, style));
    if (backHair_->isVisible())
      backHair_->setTexture(FormatName("QRVN_031020_SV_Char%dHair%dB.png", CHARNO, style));
  }
  // The hair's place inside the character, taken as a point of the layer.
  Gen.PlayCompPar(this, hair_->getPosition(), true);
}

// Leaving the Armed opacity keeps a second tap from getting here and dropping the strip twice. The
// endless pulse must stop first because it would fight the shrink over the scale. The bottle waits
// half a second for the strip to leave, then rises from -383 to 117.
void SalonView::pressDone() {
  playEffect("Other button.mp3");
  touchLocked = true;
  done_->setOpacity(Opacity::Pressed);
  done_->stopAllActions();
  done_->runAction(seq(easeBackIn(scaleTo(0.5f, 0.f)), place(kParkedAt)));
  strip_->runAction(easeBackIn(moveBy(0.5f, {0, -700})));
  tools_[0]->runAction(seq(delayTime(0.5f), easeBackOut(moveBy(0.5f, {0, 500}))));
  care_.next(Shampoo, 0.7f);
}

// Emptying waits until the bar has moved away, so the child never sees it drain. Moves are
// relative: from ToolPosI5 + 1600 shampooOnHead brings it to + 900, and each call here goes up 700
// and, with comeBack, down again. Calling it while the bar is still up would shift it for good.
void SalonView::cycleBar(bool comeBack) {
  ProgressTimer* bar = this->bar();
  auto away = seq(moveBy(0.5f, {0, 700}), callFunc([bar] { bar->setPercentage(0); }));
  if (comeBack)
    barBack()->runAction(seq(away, delayTime(0.2f), moveBy(0.5f, {0, -700})));
  else
    barBack()->runAction(away);
}

// The bottle tilts over the head for 0.5 s, waits 0.2 s, then the texture change, the sound and
// the dollop come together. Another 0.2 s later the tool goes back, and only from that callback
// does the bottle drop and the foam step get queued.
void SalonView::shampooOnHead() {
  Sprite* bottle = tools_[0];
  toolHolder()->runAction(seq(moveTo(0.5f, {313, 599}), delayTime(0.2f), callFunc([this] {
                                toolHolder()->setTexture("QRVN_031020_SV_UseT11.png");
                                playEffect("Tap Button.mp3");
                                dollop_->setVisible(true);
                              }),
                              delayTime(0.2f), callFunc([this, bottle] {
                                care_.returnTool(bottle, [this, bottle] {
                                  bottle->runAction(easeBackIn(moveBy(0.5f, {0, -500})));
                                  // The bar comes into view for the rubbing steps.
                                  barBack()->runAction(moveBy(0.5f, {0, -700}));
                                  care_.next(Foam, 0.7f);
                                });
                              })));
}

// This step used the finger, so there is no returnTool call and the probe is parked here. The foam
// must end at exactly 255, the value foamLeft_ counts down from; otherwise the first rinsing move
// would make it jump.
void SalonView::foamRubbedIn() {
  bar()->setPercentage(100);
  cycleBar(true);
  bubbles_->setPosition(kParkedAt);
  dollop_->setOpacity(0);
  foamHair_->setOpacity(255);
  Gen.PlayCompPar(this, onHead(), true);
  probe()->setPosition(kParkedAt);
  tools_[1]->runAction(easeBackOut(moveBy(0.5f, {0, 500})));
  care_.next(Shower, 0.7f);
}

// Drops go to 255 to match the start of waterLeft_, as the foam did for foamLeft_. The dryer waits
// 0.5 s so that the shower has left before it rises.
void SalonView::hairRinsed() {
  bar()->setPercentage(100);
  cycleBar(true);
  showerPar_->stopSystem();
  drops_->setOpacity(255);
  foamHair_->setOpacity(0);
  Gen.PlayCompPar(this, onHead(), true);
  Sprite *shower = tools_[1], *dryer = tools_[2];
  care_.returnTool(shower, [this, shower, dryer] {
    shower->runAction(easeBackIn(moveBy(0.5f, {0, -500})));
    dryer->runAction(seq(delayTime(0.5f), easeBackOut(moveBy(0.5f, {0, 500}))));
    care_.next(Dryer, 0.7f);
  });
}

// Passing false leaves the bar out of view, as no rubbing step follows. The celebration hangs on
// the end of the dryer's exit move.
void SalonView::hairDried() {
  cycleBar(false);
  drops_->setOpacity(0);
  Gen.PlayCompPar(this, onHead(), true);
  Sprite* dryer = tools_[2];
  care_.returnTool(dryer, [this, dryer] {
    dryer->runAction(seq(easeBackIn(moveBy(0.5f, {0, -500})), callFunc([this] { celebrate(); })));
  });
}

// One touch has one taker: top bar first, then Done, then the care step. The moved and ended
// handlers forward to care_ regardless, so it can get the end of a touch whose start a button
// took.
bool SalonView::onTouchBegan(Touch* touch, Event*) {
  const Vec2 p = touchPoint(touch);
  // clang-format off
  const BarButton bar[] = {
      // button    armed press        effects    mark sound       locks  does
      {moreGames_, 255,  Press::Long, Fx::Keep,  250, Snd::Other, false, moreGames()},
      {level_,     255,  Press::Long, Fx::Pause, 254, Snd::Other, false, exitPopup()},
      {next_,      255,  Press::Long, Fx::Pause, 254, Snd::Other, false, throughLoading(1)},
  };
  // clang-format on
  if (pressTopBar(bar, p)) {
  } else if (hitWith(done_, p, Opacity::Armed)) {
    pressDone();
  } else {
    care_.touchDown(p);
  }
  return true;
}

void SalonView::onTouchMoved(Touch* touch, Event*) { care_.touchMove(touchPoint(touch)); }

void SalonView::onTouchEnded(Touch* touch, Event*) { care_.touchUp(touchPoint(touch)); }

// The background serves merely as a timer for the celebration at 1 s; Next follows at 1.5 s.
void SalonView::celebrate() {
  background_->runAction(seq(delayTime(1.f), callFunc([this] { playCelebration(this); })));
  next_->runAction(seq(delayTime(1.5f), callFunc([this] { showNextButton(next_); })));
}

void SalonView::onKeyReleased(int keyCode, Event*) {
  if (keyCode == kKeyBack) openExitPopup();
}
