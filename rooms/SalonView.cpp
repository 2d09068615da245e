/*
 * Lets the player choose a hair style for the character and then moves on to washing. A tap on a
 * style in the scrolling strip arrives in event, and pickStyle puts the matching textures on the
 * character's hair layers and brings out Done. pressDone clears the strip away, raises the first
 * tool and sets step_ to Shampoo. busy holds back style taps while a change is under way, whereas
 * the top bar and Done go by their opacity.
 */
#include "rooms/SalonView.h"

#include "ads/Ad_Popup.h"
#include "app/Globals.h"
#include "audio/audio_engine.h"
#include "core/director.h"
#include "screens/LoadingScreen.h"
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
constexpr Vec2 kParkedAt{kParked, kParked};
// Tools wait below the screen until their turn.
constexpr Vec2 kToolPos[3] = {{402, -383}, {413, -438}, {373, -431}};
// The dollop and the drops sit on the head, in the character's space.
constexpr Vec2 kOnHead{380, 970};
}  // namespace

bool SalonView::init() {
  if (!initFrame()) return false;

  background_ = Gen.GetSprite(this, 1.f, "QRVN_031020_SV_BG.png", {384, 512});
  // Has to come before buildTools, which attaches the dollop and the drops to character_.
  buildCharacter();
  Gen.GetSprite(this, 1.f, "QRVN_031020_SV_Table.png", {384, 382});
  buildStrip();
  buildTools();

  level_ = addTopBarButton(TopBar::Level);
  moreGames_ = addTopBarButton(TopBar::MoreGames);
  next_ = addTopBarButton(TopBar::Next);
  next_->setOpacity(0);
  done_ = addTopBarButton(TopBar::Done);
  done_->setPosition(692, 290);
  // Stays hidden until a first style is picked.
  done_->setVisible(false);
  done_->runAction(repeatForever(seq(scaleTo(0.5f, 0.9f), scaleTo(0.5f, 1.f))));

  probe_ = Gen.GetSprite(this, 1.f, "CloseNormal.png");
  probe_->setVisible(false);
  hitZone_ = Gen.GetSprite(this, 3.f, "CloseNormal.png");
  hitZone_->setVisible(false);
  auto bubbles = ParticleNode::create("SoapBubble.plist");
  bubbles->setPosition(kParkedAt);
  // A plain pointer for later use; adding the node as a child is what keeps it alive.
  bubbles_ = bubbles.get();
  addChild(bubbles);

  holder_ = Gen.GetSprite(this);
  // A child of holder_, so the air follows wherever the holder is moved.
  dryerAir_ = Gen.GetSprite(holder_, 1.f, "QRVN_031020_SV_UseT3A1.png", {-40, 130});
  dryerAir_->setVisible(false);
  std::vector<std::string> air;
  for (int i = 1; i <= 3; ++i) air.push_back(FormatName("QRVN_031020_SV_UseT3A%d.png", i));
  // The loop already runs while the picture is hidden, so making it visible is enough to show
  // moving air.
  dryerAir_->runAction(repeatForever(animateFrames(std::move(air), 0.2f)));

  step_ = Nothing;
  requestSetTouch(0.5f);
  return true;
}

void SalonView::buildCharacter() {
  character_ = Gen.GetSprite(this, 1.f, FormatName("QRVN_031020_SV_Char%d.png", CHARNO), {0, 0});
  // The anchor set next is the bottom centre, so half the height is taken off to put the middle at
  // y 392. A picture 800 high gets its bottom at -8.
  character_->setPosition(384, 392 - character_->getContentSize().height / 2);
  character_->setAnchorPoint({0.5f, 0.f});
  // A slow breathing movement. With the anchor at the bottom the feet stay still, and the parts
  // below move along as children.
  character_->runAction(repeatForever(seq(scaleTo(0.9f, 0.994f), scaleTo(0.9f, 1.f))));

  const Vec2 c = Gen.GetCenter(character_);
  auto part = [&](const char* pattern, Vec2 at, int z = 0) {
    return Gen.GetSprite(character_, 1.f, FormatName(pattern, CHARNO), at, z);
  };
  // The other characters get no back hair node, which is why pickStyle tests the pointer.
  if (CHARNO == 2) {
    backHair_ = part("QRVN_031020_SV_Char%dHair1B.png", c, -1);
    backHair_->setVisible(false);
  }
  part("QRVN_031020_SV_Char%dEBck.png", c, -1);
  part("QRVN_031020_SV_Char%dEBall.png", c, -1);
  Sprite* open = part("QRVN_031020_SV_Char%dEL.png", c);
  // Blinking: open for 3 s, hidden for 1 s. The closed eyes below run the opposite 4 s cycle, so
  // the two must start together and keep equal times.
  open->runAction(repeatForever(seq(delayTime(3.f), hide(), delayTime(1.f), show())));
  part("QRVN_031020_SV_Char%dEBro.png", c);
  Sprite* closed = part("QRVN_031020_SV_Char%dEB.png", c + Vec2{1, 2});
  closed->setVisible(false);
  closed->runAction(repeatForever(seq(delayTime(3.f), show(), delayTime(1.f), hide())));
  part("QRVN_031020_SV_Char%dNLips.png", c);
  hair_ = part("QRVN_031020_SV_Char%dHair0.png", c);
  foamHair_ = part("QRVN_031020_SV_Char%dHairF0.png", c);
  // Lies over the normal hair, fully transparent for now.
  foamHair_->setOpacity(0);
}

void SalonView::buildStrip() {
  auto strip = ScrollView::create();
  strip->setDirection(ScrollView::Direction::Horizontal);
  strip->setContentSize({768, 334});
  // Wide enough for one cell per style; whatever exceeds the 768 of the view is reached by
  // scrolling.
  strip->setInnerContainerSize({kCellWidth * kStyles, 304});
  strip->setBounceEnabled(true);
  strip->setScrollBarEnabled(false);
  strip->setPosition(0, -56);
  strip_ = strip.get();
  addChild(strip);

  // Stands and styles share this listener, but event compares the sender with the styles alone, so
  // a tap on a bare stand picks nothing.
  auto onTouch = [this](Node* sender, TouchEventType type) { event(sender, type); };
  for (int n = 1; n <= kStyles; ++n) {
    auto stand = Button::create("QRVN_031020_SV_HairStand.png");
    stand->setPosition(133 + kCellWidth * static_cast<float>(n - 1), 152);
    stand->addTouchEventListener(onTouch);
    stands_[n - 1] = stand.get();
    strip_->addChild(stand);
    const Vec2 c = Gen.GetCenter(stand.get());
    if (hasBackHair(CHARNO, n)) {
      // The file name is fixed to character 2, so hasBackHair must not be true for another
      // character.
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
  dollop_ = Gen.GetSprite(character_, 1.f, "QRVN_031020_SV_ShampooD.png", kOnHead);
  // Hidden by visibility, while the drops below are hidden by opacity; showing either one means
  // undoing the matching setting.
  dollop_->setVisible(false);
  drops_ = Gen.GetSprite(character_, 1.f, "QRVN_031020_SV_WaterDrop.png", kOnHead);
  drops_->setOpacity(0);
  for (int i = 0; i < 3; ++i)
    tools_[i] = Gen.GetSprite(this, 1.f, FormatName("QRVN_031020_SV_Tool%d.png", i + 1),
                              kToolPos[i], 0, Opacity::Idle);

  barBack_ = Gen.GetSprite(this, 1.f, "QRVN_031020_BathV_PBBck.png",
                           {384, static_cast<float>(ToolPosI5) + 1600});
  const Vec2 c = Gen.GetCenter(barBack_);
  // The fill and the front are children of barBack_, so moving that one node moves the whole bar.
  bar_ = Gen.GetHorizontalProgress(barBack_, 1.f, "QRVN_031020_BathV_PBMid.png", c);
  Gen.GetSprite(barBack_, 1.f, "QRVN_031020_BathV_PBFrnt.png", c);
}

void SalonView::SetTouch(float dt) { ScreenFrame::SetTouch(dt); }

void SalonView::event(Node* sender, TouchEventType type) {
  // Acts when the finger lifts. A tap that comes while busy is dropped, not remembered.
  if (type != TouchEventType::Ended || busy) return;
  for (int n = 1; n <= kStyles; ++n)
    if (sender == styles_[n - 1]) pickStyle(n);
}

void SalonView::pickStyle(int style) {
  // Blocks further picks while this one settles; requestSetTouch below asks for the release after
  // 0.5 s.
  busy = true;
  step_ = Nothing;
  requestSetTouch(0.5f);
  style_ = style;
  // True for the first pick. Later picks change the hair and leave the button as it is.
  if (!done_->isVisible()) {
    done_->setVisible(true);
    done_->setOpacity(Opacity::Armed);
  }
  hair_->setTexture(FormatName("QRVN_031020_SV_Char%dHair%d.png", CHARNO, style));
  // The foam layer follows the style too, so its outline fits the hair beneath it.
  foamHair_->setTexture(FormatName("QRVN_031020_SV_Char%dHairF%d.png", CHARNO, style));
  if (backHair_) {
    // The back picture depends on the style. Its texture is set only when it is shown, so no file
    // is asked for where the style has none.
    backHair_->setVisible(hasBackHair(CHARNO, style));
    if (backHair_->isVisible())
      backHair_->setTexture(FormatName("QRVN_031020_SV_Char%dHair%dB.png", CHARNO, style));
  }
  // The hair's place inside the character, taken as a point of the layer.
  Gen.PlayCompPar(this, hair_->getPosition(), true);
}

void SalonView::pressDone() {
  playEffect("Other button.mp3");
  busy = true;
  // No longer Armed, so a second tap during the shrinking does not match in onTouchBegan.
  done_->setOpacity(Opacity::Pressed);
  // Ends the endless pulse, which would otherwise fight the shrinking over the scale.
  done_->stopAllActions();
  done_->runAction(seq(easeBackIn(scaleTo(0.5f, 0.f)), place(kParkedAt)));
  strip_->runAction(easeBackIn(moveBy(0.5f, {0, -700})));
  // Waits 0.5 s for the strip to leave, then rises from y -383 to 117.
  tools_[0]->runAction(seq(delayTime(0.5f), easeBackOut(moveBy(0.5f, {0, 500}))));
  step_ = Shampoo;
  requestSetTouch(0.7f);
}

// busy is not consulted here: the opacity passed to hitWith decides whether a button answers.
bool SalonView::onTouchBegan(Touch* touch, Event*) {
  const Vec2 p = touchPoint(touch);
  if (hitWith(moreGames_, p, Opacity::Idle)) {
    pressMoreGames(moreGames_);
  } else if (hitWith(level_, p, Opacity::Idle)) {
    audio().pauseAllEffects();
    playEffect("Other button.mp3");
    level_->setOpacity(Opacity::Armed);
    level_->runAction(pressAnimation());
    // The popup opens after 0.2 s on top of this scene, which stays underneath. The button is set
    // back to Idle so that it works on return.
    level_->runAction(seq(delayTime(0.2f), callFunc([this] {
                            Director::get().pushScene(Ad_Popup::createScene());
                            level_->setOpacity(Opacity::Idle);
                          })));
  } else if (hitWith(next_, p, Opacity::Idle)) {
    LEVELNO = 1;
    pressLeavingButton(next_, &LoadingScreen::createScene, 0.5f);
  } else if (hitWith(done_, p, Opacity::Armed)) {
    pressDone();
  }
  return true;
}

void SalonView::onTouchMoved(Touch*, Event*) {}

void SalonView::onTouchEnded(Touch*, Event*) {}

void SalonView::celebrate() {
  // Both delays count from the same moment on separate nodes: the celebration starts at 1 s and
  // Next appears at 1.5 s.
  background_->runAction(seq(delayTime(1.f), callFunc([this] { playCelebration(this); })));
  next_->runAction(seq(delayTime(1.5f), callFunc([this] { showNextButton(next_); })));
}

void SalonView::onKeyReleased(int keyCode, Event*) {
  if (keyCode == kKeyBack) openExitPopup();
}
