/*
 * Runs the yoga room as a small state machine driven by touch. init builds the scene and, after a
 * delay, brings in the pose buttons; choosing one sets the pose, swaps the buttons for its slider,
 * and dragging the handle plays the animation. touchLocked closes input during these steps, and
 * setAllTouch, run from a timer, opens it again. Opacity and tag double as state: an Armed slider
 * is being dragged, an Armed character is in a looping up pose, and kFiredTag marks a side pose in
 * play.
 */
#include "activities/View9.h"

#include "app/Globals.h"
#include "core/director.h"
#include "toolkit/GeneratorClass2.h"
#include "toolkit/Names.h"

using namespace eng;
using eng::ui::Slider;

namespace {
constexpr float kCharacterScale = 0.9f;
constexpr Vec2 kUpRest{60, 65};
}  // namespace

// A null animation means the pose has no side version, as for 1 and 3, and the caller must then
// change nothing. Pose 4 uses one animation for both ends, mirrored at the right. Poses 2 and 5
// have one for each end, so pose 2 at the right gives Yoga_pose_6 unmirrored.
View9::SidePose View9::sidePose(int pose, int end) {
  const bool left = end < 0;
  switch (pose) {
    case 2:
      return {left ? "Yoga_pose_2" : "Yoga_pose_6", false};
    case 4:
      return {"Yoga_pose_4", !left};
    case 5:
      return {left ? "Yoga_pose_7" : "Yoga_pose_5", false};
    default:
      return {nullptr, false};
  }
}

// Buttons count from 1 and stand 125 apart going down: with ToolPosI5 at 0, button 1 is at 600 and
// button 5 at 100.
float View9::poseButtonY(int n) const {
  return 600.f - static_cast<float>(ToolPosI5) - 125.f * static_cast<float>(n - 1);
}

bool View9::init() {
  FrameOptions options;
  options.axis = FrameOptions::Axis::AlwaysVertical;
  if (!initFrame(options)) return false;

  const Size visible = Director::get().getVisibleSize();
  background_ =
      Gen.GetSprite(this, 1.f, "QRVN_021020_V9BG.png", {visible.width / 2, visible.height / 2});
  addActivityButtons();
  body_.build(this, kYogaBodyZones, 50);
  character_ = Gen.GetSpineAnimation(this, kCharacterScale,
                                     CHARNO == 1 ? "QRVN_031020_boy_yoga" : "QRVN_031020_girl_yoga",
                                     {400, 250}, BodyReactions::kIdle);

  poseList_ = Gen.GetSprite(this, 1.f, "QRVN_021020_V9Pose.png");
  for (int n = 1; n <= kPoses; ++n)
    poseButtons_[n - 1] = Gen.GetSprite(this, 1.f, FormatName("QRVN_021020_V9PoseBtn%d.png", n),
                                        {875, poseButtonY(n)});

  for (int s = 1; s <= 2; ++s) {
    auto panel = Slider::create(FormatName("QRVN_021020_V9Panel%d.png", s),
                                FormatName("QRVN_021020_V9PanelBtn%d.png", s));
    panel->setAnchorPoint({0, 0});
    panel->setPosition(kParkedAt);
    panel->setLimits(kLow, kHigh);
    if (s == 1) {
      // Held between the limits: in the layer these are -5 and 290 with the panel at its
      // place (75, 50 - ToolPosI5).
      panel->setAxis(Slider::Axis::Vertical);
      panel->setEnds(Slider::Ends::Clamp);
      // The rest height equals kLow, so the handle starts at its lower limit and has to rise by
      // more than 60 to pass kUpTrigger.
      panel->setRest(kUpRest);
    } else {
      panel->setAxis(Slider::Axis::Horizontal);
      panel->setEnds(Slider::Ends::StopPastEnd);
      panel->setRest(Gen.GetCenter(panel.get()));
    }
    panel->setTag(0);
    panels_[s - 1] = panel.get();
    addChild(panel);
  }

  // The constructor leaves touches locked. The fifth button's delay is 0.15 + 4 * 0.15 = 0.75 s,
  // so it is on its way in before the lock opens at 1.5 s.
  runAction(seq(delayTime(1.f), callFunc([this] {
                  enterPoseButtons(0.15f);
                  scheduleOnce([this](float) { setAllTouch(); }, "setAllTouch", 1.5f);
                })));
  return true;
}

void View9::enterPoseButtons(float firstDelay) {
  for (int n = 1; n <= kPoses; ++n)
    Gen.ObjEntryEffect(poseButtons_[n - 1], {675, poseButtonY(n)}, 2, 0.5f,
                       firstDelay + 0.15f * static_cast<float>(n - 1), true);
}

void View9::setAllTouch() {
  touchLocked = false;
  releaseLock_ = false;
}

void View9::PoseBtnEvent(int which) {
  if (which == 1) {
    Gen.ObjExitEffect(poseList_, 4, 0.5f, 0.f, true);
    // Before the first choice slider_ is 0 and currentPanel gives null, so there is no slider to
    // send away.
    if (pose_ != 0) Gen.ObjExitEffect(currentPanel(), 4, 0.5f, 0.f, true);
    enterPoseButtons(0.65f);
  } else if (which == 2) {
    // The buttons leave with delays of 0.15 to 0.75 s, the slider and the list button follow at
    // 1.25 s, and the lock opens at 2 s.
    for (int n = 1; n <= kPoses; ++n)
      Gen.ObjExitEffect(poseButtons_[n - 1], 2, 0.5f, 0.15f * static_cast<float>(n), true);
    const float lift = static_cast<float>(ToolPosI5);
    Gen.ObjEntryEffect(poseList_, {675, 100 - lift}, 4, 0.5f, 1.25f, false);
    Gen.ObjEntryEffect(currentPanel(), {75, 50 - lift}, 1, 0.5f, 1.25f, true);
  } else {
    return;
  }
  scheduleOnce([this](float) { setAllTouch(); }, "setAllTouch", 2.f);
}

bool View9::onTouchBegan(Touch* touch, Event*) {
  const Vec2 p = touchPoint(touch);
  if (pressActivityButtons(p)) return true;

  if (!touchLocked && hit(poseList_, p)) {
    touchLocked = true;
    playEffect("Other button.mp3");
    poseList_->runAction(seq(pressAnimation(), callFunc([this] { PoseBtnEvent(1); })));
    return true;
  }

  for (int n = 1; n <= kPoses; ++n) {
    Sprite* button = poseButtons_[n - 1];
    if (touchLocked || !hit(button, p)) continue;
    showNextLater();
    // pose_ and slider_ must change together: currentPanel picks the slider from one, and the drag
    // handlers pick the animation from the other.
    pose_ = n;
    touchLocked = true;
    slider_ = sliderOf(n);
    playEffect("Other button.mp3");
    button->runAction(seq(pressAnimation(), callFunc([this] { PoseBtnEvent(2); })));
    break;
  }

  // A pose button taken above has already set the lock, so one touch cannot both choose a pose and
  // grab a handle. The same lock keeps the body from reacting below.
  if (Slider* panel = currentPanel(); panel && !touchLocked &&
                                      panel->getOpacity() == Opacity::Idle &&
                                      panel->handleContains(touch->getLocation())) {
    touchLocked = true;
    panel->setOpacity(Opacity::Armed);
    playEffect("Tap Button.mp3");
  }

  if (!touchLocked) body_.react(p, character_, background_);
  return true;
}

void View9::onTouchMoved(Touch* touch, Event*) {
  Slider* panel = currentPanel();
  if (!panel || panel->getOpacity() != Opacity::Armed || panel->getTag() == kFiredTag) return;
  panel->follow(touch->getLocation());
  if (slider_ == 1) {
    // The Armed mark lets the loop start once per drag, so further moves above the trigger do not
    // restart it. Lowering the handle does not end it; the release does.
    if (character_->getOpacity() == Opacity::Idle && panel->value() > kUpTrigger) {
      character_->setOpacity(Opacity::Armed);
      character_->setAnimation(1, pose_ == 1 ? "Yoga_pose_1" : "Yoga_pose_3", true);
    }
    return;
  }
  if (const int end = panel->endReached(); end != 0) fireSidePose(end);
}

void View9::fireSidePose(int end) {
  const SidePose side = sidePose(pose_, end);
  if (!side.animation) return;
  Slider* panel = currentPanel();
  // With this tag the move and release handlers ignore the finger still on the handle. Otherwise
  // the release could send the handle back and open the lock before the pose has finished.
  panel->setTag(kFiredTag);
  panel->setOpacity(Opacity::Idle);
  if (side.mirrored) character_->setScaleX(-kCharacterScale);
  character_->setAnimation(1, side.animation, false);
  character_->addAnimation(1, "Idle_eb_happy", true, 0.f);
  panel->handle()->runAction(
      seq(delayTime(character_->animationDuration(side.animation)), callFunc([this, panel] {
            character_->setScaleX(kCharacterScale);
            panel->setTag(0);
            panel->returnToRest(0.5f);
            Gen.PlayCompPar(this, background_->getPosition(), true);
            scheduleOnce([this](float) { setAllTouch(); }, "setAllTouch", 0.5f);
          })));
}

void View9::onTouchEnded(Touch*, Event*) {
  Slider* panel = currentPanel();
  if (!touchLocked || releaseLock_ || !panel || panel->getTag() == kFiredTag ||
      panel->getOpacity() != Opacity::Armed)
    return;
  // Only an up pose that really started has a loop to end. A slider let go too early skips this
  // and just returns to rest.
  if (character_->getOpacity() == Opacity::Armed) {
    character_->setOpacity(Opacity::Idle);
    character_->addAnimation(1, "Idle_eb_happy", true, 0.f);
    Gen.PlayCompPar(this, background_->getPosition(), true);
  }
  releaseLock_ = true;
  panel->setOpacity(Opacity::Idle);
  panel->returnToRest(0.75f);
  scheduleOnce([this](float) { setAllTouch(); }, "setAllTouch", 0.75f);
}
