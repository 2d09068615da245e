/*
 * Sets up a screen's layer and carries the behaviour that screens share. initFrame attaches the
 * listeners, applies the squeeze and writes ToolPosI5 and BtnPosI5; topBarY reads the latter, so
 * initFrame has to run before a top-bar button is placed. From then on touch-downs and key
 * releases are checked by mayChangeScene, while leaving_ and popupsPushed_ hold back scene changes
 * that come too late. The rest are small builders of actions, buttons and sounds.
 */
#include "toolkit/ScreenFrame.h"

#include "ads/Vellora.h"
#include "app/GameApplication.h"
#include "app/Globals.h"
#include "audio/audio_engine.h"
#include "core/director.h"
#include "core/random.h"
#include "toolkit/GeneratorClass2.h"
#include "toolkit/Names.h"
#include "ui/label.h"
#include "ui/particle_node.h"

using namespace eng;

bool ScreenFrame::initFrame(const FrameOptions& options) {
  options_ = options;
  auto& director = Director::get();

  // A screen that is leaving, or that has a scene change waiting, starts nothing new: a touch
  // is still claimed (nothing below gets it) but not handled, and keys are ignored.
  auto touch = TouchListener::create();
  touch->swallowTouches = true;
  touch->onTouchBegan = [this](Touch* t, Event* e) {
    return !mayChangeScene() || onTouchBegan(t, e);
  };
  touch->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
  touch->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
  // A touch held when a popup was pushed ends as a lift would once the popup closes (the tool
  // goes back, its loop stops): nothing of it is left running, and the next tap is a new one.
  touch->onTouchCancelled = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
  director.events().addEventListenerWithSceneGraphPriority(touch, this);

  auto keys = KeyboardListener::create();
  keys->onKeyReleased = [this](int code, Event* e) {
    if (mayChangeScene()) onKeyReleased(code, e);
  };
  director.events().addEventListenerWithSceneGraphPriority(keys, this);
  director.events().setEnabled(true);

  // Both branches write the two globals, because they outlive the screen: a tool lift of 130 set
  // by one screen must not carry over to the next.
  if (iPhone5) {
    ToolPosI5 = options.toolPos;
    BtnPosI5 = 120;
    const bool landscape = WinSize.width > WinSize.height;
    if (options.axis == FrameOptions::Axis::ByWinSize && landscape)
      setScaleX(0.8f);
    else
      setScaleY(0.8f);
  } else {
    ToolPosI5 = 0;
    BtnPosI5 = 0;
  }

  if (options.bannerAdjust) {
    GameApplication::GetBannerHeight(this);
    runAction(repeatForever(
        seq(delayTime(1.f), callFunc([this] { GameApplication::GetBannerHeight(this); }))));
  }
  if (options.tagAndEvent) {
    setTag(kLayerTag);
    Vellora::firebase_event(className().c_str());
  }
  return true;
}

bool ScreenFrame::onTouchBegan(Touch*, Event*) { return true; }
void ScreenFrame::onTouchMoved(Touch*, Event*) {}
void ScreenFrame::onTouchEnded(Touch*, Event*) {}
void ScreenFrame::onKeyReleased(int, Event*) {}
// This base version only frees the lock. A screen with choice items has to arm them in its
// override, since chooseItem accepts nothing but Opacity::Armed.
void ScreenFrame::SetTouch(float) { touchLocked = false; }
// Empty by default: a screen that calls requestReplaceScean must override this, or it is marked as
// leaving and goes nowhere.
void ScreenFrame::ReplaceScean(float) {}

void ScreenFrame::requestSetTouch(float delay) {
  scheduleOnce([this](float dt) { SetTouch(dt); }, "SetTouch", delay);
}

void ScreenFrame::requestReplaceScean(float delay) {
  // Marked before the timer starts, so taps during the delay are refused. An override of
  // ReplaceScean therefore can't use replaceOwnScene, which returns early once leaving() is true;
  // go has no such check.
  startLeaving();
  scheduleOnce([this](float dt) { ReplaceScean(dt); }, "ReplaceScean", delay);
}

// Two sources are combined: leaving_ covers a leave still waiting for its delay, the scene's flag
// one that the scene itself already knows about.
bool ScreenFrame::leaving() {
  if (leaving_) return true;
  const Scene* scene = getScene();
  return scene && scene->isLeaving();
}

bool ScreenFrame::mayChangeScene() {
  const auto& director = Director::get();
  const Scene* scene = getScene();
  // A layer outside a scene gets false, so this can't succeed inside init(), which makeScreenScene
  // calls before it adds the layer.
  return scene && scene == director.getRunningScene() && !leaving() && !director.hasPendingChange();
}

void ScreenFrame::replaceOwnScene(const SceneFactory& next, float fade) {
  if (leaving()) return;
  Director::get().replaceScene(next(), fade);
}

bool ScreenFrame::pushPopup(const SceneFactory& popup) {
  if (!mayChangeScene()) return false;
  ++popupsPushed_;
  Director::get().pushScene(popup());
  return true;
}

void ScreenFrame::pushPopupAfter(Node* node, ActionPtr wait, SceneFactory popup,
                                 std::function<void()> after) {
  // With 3 popups pushed so far the ticket is 3. If the back key opens one during the wait, the
  // count becomes 4, the numbers differ and this popup is not built; `after` still runs, so a
  // button's state can be restored.
  const unsigned ticket = popupsPushed_;
  node->runAction(seq(std::move(wait),
                      callFunc([this, ticket, popup = std::move(popup), after = std::move(after)] {
                        if (popupsPushed_ == ticket) pushPopup(popup);
                        if (after) after();
                      })));
}

Vec2 ScreenFrame::touchPoint(Touch* touch) const {
  return convertToNodeSpace(touch->getLocation());
}

bool ScreenFrame::hit(const Node* node, Vec2 p) {
  // The bounding box lies in the parent's space, so a point from touchPoint fits direct children
  // of the layer; for a node nested deeper, convert the point to its parent's space first.
  return node && node->getBoundingBox().containsPoint(p);
}

bool ScreenFrame::hitWith(const Node* node, Vec2 p, int code) {
  return hit(node, p) && node->getOpacity() == code;
}

ActionPtr ScreenFrame::pressAnimation() {
  return seq(scaleTo(0.2f, 0.7f), easeElasticOut(scaleTo(0.5f, 1.f), 0.3f));
}

ActionPtr ScreenFrame::pressAnimationThenFade(float fade, int opacity) {
  return seq(pressAnimation(), fadeTo(fade, opacity));
}

ActionPtr ScreenFrame::shortPress() { return seq(scaleTo(0.1f, 0.9f), scaleTo(0.15f, 1.f)); }

ActionPtr ScreenFrame::swayForever(float leg, float degrees) {
  // A cycle takes four legs (2 s for a leg of 0.5) and ends at zero rotation, so the repeat starts
  // without a jump.
  return repeatForever(seq(rotateTo3D(leg, Vec3{0, -degrees, 0}), rotateTo3D(leg, Vec3{}),
                           rotateTo3D(leg, Vec3{0, degrees, 0}), rotateTo3D(leg, Vec3{})));
}

void ScreenFrame::playEffect(const char* file) { audio().playEffect(file, false, 1.f, 0.f, 1.f); }

unsigned ScreenFrame::startLoop(Node* owner, const std::string& file) {
  const unsigned id = audio().playEffect(file, true, 1.f, 0.f, 1.f);
  // Without an owner in a scene nothing is registered here, and the caller has to end the loop
  // with stopLoop.
  if (Scene* scene = owner ? owner->getScene() : nullptr) {
    scene->onLeft([id] {
      // The loop may have been stopped before the scene left, so the id is checked first.
      if (audio().isLooping(id)) audio().stopEffect(id);
    });
  }
  return id;
}

void ScreenFrame::stopLoop(unsigned id) { audio().stopEffect(id); }

// 950 in the normal layout, 950 + 120 = 1070 in the reduced one, in the layer's unscaled
// coordinates.
float topBarY() { return 950.f + static_cast<float>(BtnPosI5); }

Sprite* ScreenFrame::addTopBarButton(TopBar which, bool parked, int z) {
  struct Row {
    const char* picture;
    float x;  // < 0: no place of its own, always parked
  };
  static constexpr Row kTable[] = {
      {"UI_Home.png", 60}, {"UI_Level.png", 60}, {"UI_MoreGames.png", 180}, {"UI_Back.png", 60},
      {"UI_Next.png", -1}, {"UI_Done.png", -1},  {"UI_Replay.png", -1},
  };
  // The enum value is the index, so the rows must keep TopBar's order: Home is 0, MoreGames 2,
  // Replay 6.
  const Row& row = kTable[static_cast<int>(which)];
  auto s = Sprite::create(row.picture);
  if (parked || row.x < 0)
    s->setPosition(kParkedAt);
  else
    s->setPosition(row.x, topBarY());
  Sprite* raw = s.get();
  addChild(s, z);
  if (which == TopBar::MoreGames) startMoreGamesIdle(raw);
  return raw;
}

ActionPtr ScreenFrame::pulseForever() {
  return repeatForever(seq(scaleTo(0.5f, 0.9f), scaleTo(0.5f, 1.f)));
}

void ScreenFrame::showDoneButton(Node* done) {
  done->setPosition(700, topBarY());
  done->runAction(pulseForever());
}

void ScreenFrame::showNextButton(Node* next) {
  next->setPosition(700, topBarY());
  next->setOpacity(Opacity::Idle);
  next->runAction(repeatForever(pressAnimation()));
}

void ScreenFrame::playCelebration(Node* layer) {
  playEffect(FormatName("vac_snd_%d.mp3", randomInt(8, 9)).c_str());
  playEffect("Level Complete particle.mp3");
  auto particles = ParticleNode::create("PC_Particle1.plist");
  particles->setPosition(512, 384);
  layer->addChild(particles, 500);
}

bool ScreenFrame::chooseItem(std::span<Sprite* const> items, std::size_t index) {
  if (touchLocked || index >= items.size() || items[index]->getOpacity() != Opacity::Armed)
    return false;
  touchLocked = true;
  playEffect("Tap Button.mp3");
  items[index]->runAction(pressAnimation());
  // All items lose the armed code, not just the tapped one, so a further tap is refused even after
  // the lock is freed, until something arms them again.
  for (Sprite* s : items) s->setOpacity(Opacity::Pressed);
  return true;
}

void ScreenFrame::startMoreGamesIdle(Node* button) {
  // The jump covers no distance, so the button lands where it began. The squash takes 0.9 s within
  // the 1 s jump, and with the 1.5 s pause a round lasts 2.5 s.
  button->runAction(repeatForever(
      seq(together(jumpBy(1.f, {0, 0}, 5.f, 2),
                   seq(scaleTo(0.3f, 0.9f, 1.f), scaleTo(0.3f, 1.f, 0.9f), scaleTo(0.3f, 1.f))),
          delayTime(1.5f))));
}

void ScreenFrame::openExitPopup() { pushPopup(&exitPopupPausingEffects); }

ScenePtr ScreenFrame::exitPopupPausingEffects() {
  // Runs only when the factory is called. pushPopup makes its check before that, so a refused
  // popup leaves the effects playing.
  audio().pauseAllEffects();
  return routeScene(Route::ExitPopup);
}

void ScreenFrame::keepTapArea(Sprite* sprite, Size size) {
  if (!sprite->texture()) sprite->setContentSize(size);
}

void ScreenFrame::leaveThroughLoading(int levelNo, float fade) {
  // Set before go, which builds the loading scene at once: set later, that scene's set-up would
  // see the old number.
  LEVELNO = levelNo;
  go(Route::Loading, fade);
}

Label* ScreenFrame::addInstruction(const char* text, int z) {
  Label* label =
      Gen.createLabel(this, text, "fonts/COOPBL.TTF", kParkedAt, 48, Color3B{255, 255, 255}, z);
  label->enableOutline(Color4B{0, 0, 0, 150}, 1);
  return label;
}
