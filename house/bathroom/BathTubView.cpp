/*
 * Builds the tub scene and drives the care steps that foam, rinse and dry the head, then the body,
 * and end with an item landing in the tub. build() must run before defineSteps(), because the step
 * descriptions copy pointers to the tools and drops; they also use the drag sprite and the hit
 * area, which the scene adds between the two calls. A step's completion callback updates the
 * picture and then asks care_ for the following step; the last one leads to finished_. spotCount,
 * hairFoam and bodyFoam carry state between steps, so one step must leave them as the next
 * expects.
 */
#include "house/bathroom/BathTubView.h"

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/Globals.h"
#include "core/action.h"
#include "core/random.h"
#include "store/key_value_store.h"
#include "toolkit/GeneratorClass2.h"
#include "toolkit/Names.h"
#include "toolkit/ScreenFrame.h"
#include "ui/particle_node.h"
#include "ui/progress.h"
#include "ui/skeleton_node.h"
#include "ui/sprite.h"

using namespace eng;

namespace {
constexpr Vec2 kHead{416, 727};
constexpr Vec2 kBody{416, 528};
constexpr Vec2 kTubSpot{607, 455};
constexpr Vec2 kHeadDropAt[BathTubView::kHeadDrops] = {{414, 808}, {331, 708}, {502, 713},
                                                       {413, 751}, {365, 675}, {485, 675},
                                                       {416, 654}, {352, 820}, {475, 825}};
constexpr Vec2 kBodyDropAt[BathTubView::kBodyDrops] = {
    {382, 591}, {460, 601}, {421, 549}, {372, 492}, {462, 497}, {325, 560}, {510, 545}};
// Where the foam tool and the sponge move after spots 1 to 4.
constexpr Vec2 kFoamSpotAt[4] = {{527, 743}, {604, 707}, {527, 660}, {458, 696}};
constexpr Vec2 kBubbleSpotAt[4] = {{571, 526}, {497, 502}, {451, 429}, {542, 431}};
// Made transparent by build(). The steps raise the foam and bubble slots again by these names, and
// setSlotAlpha() silently skips a name the skeleton lacks, so a misspelling shows only on screen.
const char* const kHiddenSlots[] = {"Bubbels", "Body_bubbels", "Shaddow", "B_1",   "B_2",
                                    "B_3",     "B_4",          "B_5",     "F_s_1", "F_s_2",
                                    "F_s_3",   "F_s_4",        "F_s_5"};

// The tools by dragging flag: picture, place, anchor, and the drag sprite's picture.
struct ToolRow {
  const char* picture;
  Vec2 place;
  Vec2 anchor;
  const char* inUse;
  const char* shade;  // child behind it, or null
};
constexpr Vec2 kMid{0.5f, 0.5f};
constexpr Vec2 kShowerAnchor{0.099f, 0.84f};
// A row's index is its flag minus 1. Flags 3 and 7 share the shower's pictures, and 4 and 8 the
// towel's, but they keep separate rows because handOver() moves from a flag to flag + 1.
const ToolRow kTools[9] = {
    {"QRVN_031020_BathV_S2Tool1.png", {391, 297}, kMid, "QRVN_031020_BathV_S2UTool1.png", nullptr},
    {nullptr, {}, kMid, nullptr, nullptr},  // 2: the finger
    {"QRVN_031020_BathV_S2Tool2.png",
     {442, 280},
     kShowerAnchor,
     "QRVN_031020_BathV_S2UTool2.png",
     nullptr},
    {"QRVN_031020_BathV_S2Tool3.png", {392, 282}, kMid, "QRVN_031020_BathV_S2UTool3.png", nullptr},
    {"QRVN_031020_BathV_S2Tool4.png",
     {394, 307},
     kMid,
     "QRVN_031020_BathV_S2Tool4.png",
     "QRVN_031020_BathV_S2Tool4S.png"},
    {"QRVN_031020_BathV_S2Tool5.png", {383, 306}, kMid, "QRVN_031020_BathV_S2UTool5.png", nullptr},
    {"QRVN_031020_BathV_S2Tool2.png",
     {442, 280},
     kShowerAnchor,
     "QRVN_031020_BathV_S2UTool2.png",
     nullptr},
    {"QRVN_031020_BathV_S2Tool3.png", {392, 282}, kMid, "QRVN_031020_BathV_S2UTool3.png", nullptr},
    {"QRVN_031020_BathV_S2Tool6.png",
     {383, 306},
     kMid,
     "QRVN_031020_BathV_S2Tool6.png",
     "QRVN_031020_BathV_S2Tool6S.png"},
};
constexpr Vec2 kShowerAnchorInUse{0.76f, 0.92f};

// The pattern must take two integers, the tub's number and then the frame: tub 2 gives names from
// Bath2Anim1 to Bath2Anim10. The count is fixed, so a tub design needs ten pictures for the water
// and ten for the surface.
std::vector<std::string> frames(const char* pattern, int tub) {
  std::vector<std::string> out;
  for (int i = 1; i <= 10; ++i) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, tub, i);
    out.emplace_back(buf);
  }
  return out;
}
}  // namespace

BathTubView::BathTubView(Node& layer, CareSteps& care, std::function<void()> finished)
    : layer_(layer), care_(care), finished_(std::move(finished)) {}

void BathTubView::build() {
  const int wall = store().getInteger("WallNO");
  const int tubNo = store().getInteger("TubNO");
  Gen.GetSprite(&layer_, 1.f, FormatName("QRVN_031020_BathV_BGF%d.png", wall), {384, 512});
  Gen.GetSprite(&layer_, 1.f, FormatName("QRVN_031020_BathV_BG%d.png", wall), {384, 512});
  Sprite* tub =
      Gen.GetSprite(&layer_, 1.f, FormatName("QRVN_031020_BathV_Bath%dBck.png", tubNo), {402, 240});
  // What hangs on the tub is placed in the tub's own coordinates. The order of creation matters
  // too: water, character, surface, front, so that the character sits in the water and behind the
  // tub's front.
  const Vec2 c = Gen.GetCenter(tub);
  Sprite* water =
      Gen.GetSprite(tub, 1.f, FormatName("QRVN_031020_BathV_Bath%dAnim1.png", tubNo), c);
  water->runAction(
      repeatForever(animateFrames(frames("QRVN_031020_BathV_Bath%dAnim%d.png", tubNo), 0.3f)));
  character_ = Gen.GetSpineAnimation(tub, 1.f, FormatName("QRVN_031020_Bath_Char%d", CHARNO),
                                     {526, 258}, "Bath_Idle_eb");
  for (const char* slot : kHiddenSlots) setSlotAlpha(slot, 0.f);
  tubTool6_ = Gen.GetSprite(tub, 1.f, "QRVN_031020_BathV_S2Tool6.png", {737, 608});
  tubTool6_->setVisible(false);
  tubTool6_->runAction(ScreenFrame::pulseForever());
  Sprite* surface =
      Gen.GetSprite(tub, 1.f, FormatName("QRVN_031020_BathV_Bath%dUAnim1.png", tubNo), c);
  surface->runAction(
      repeatForever(animateFrames(frames("QRVN_031020_BathV_Bath%dUAnim%d.png", tubNo), 0.3f)));
  Gen.GetSprite(tub, 1.f, FormatName("QRVN_031020_BathV_Bath%dFrnt.png", tubNo), c);
  Gen.GetSprite(tub, 1.f, FormatName("QRVN_031020_BathV_Bath%dShade.png", tubNo), c, -1);

  auto drop = [this](Vec2 at) {
    Sprite* d = Gen.GetSprite(&layer_, 1.f, "QRVN_031020_BathV_WaterDrop.png", at);
    d->setVisible(false);
    // The two moves cancel out (25 down, 25 up while faded), so the endless loop never drifts from
    // its place. The random duration keeps the drops from falling in unison.
    d->runAction(repeatForever(seq(moveBy(randomFloat(0.5f, 0.7f), {0, -25}), fadeOut(0.3f),
                                   moveBy(0.f, {0, 25}), fadeIn(0.5f))));
    return d;
  };
  for (int i = 0; i < kHeadDrops; ++i) headDrops_[i] = drop(kHeadDropAt[i]);
  for (int i = 0; i < kBodyDrops; ++i) bodyDrops_[i] = drop(kBodyDropAt[i]);

  Gen.GetSprite(&layer_, 1.f, "QRVN_031020_BathV_ToolTab.png", {384, 175});
  for (int flag = 1; flag <= 9; ++flag) {
    const ToolRow& row = kTools[flag - 1];
    if (!row.picture) continue;
    Sprite* t = Gen.GetSprite(&layer_, 1.f, row.picture, row.place);
    t->setAnchorPoint(row.anchor);
    if (row.shade) Gen.GetSprite(t, 1.f, row.shade, Gen.GetCenter(t), -1);
    // Only the first tool starts visible; the others wait at scale 0 until a step's completion
    // grows them. Flag 2 was skipped above, so tool(2) stays null.
    if (flag != 1) t->setScale(0.f);
    tools_[flag - 1] = t;
  }
  // 700 above the place where the bar is read: the last foam or bubble spot moves it down by 700,
  // and barFullAndAway() takes it back up.
  care_.addProgressBar({384, 1600.f + static_cast<float>(ToolPosI5)});
  auto bubbles = ParticleNode::create("SoapBubble.plist");
  bubbles->setPosition(kParkedAt);
  bubbles_ = bubbles.get();
  layer_.addChild(bubbles);
}

void BathTubView::defineSteps() {
  // A step of a tool on the tray, with the hint from the tool to the area.
  auto toolStep = [this](int flag, Vec2 area, CareGesture::Kind kind) {
    // Reads tool(flag) now, not when the step is armed, so the tools must already exist. For flag
    // 2 it yields a null tool, which step 6 replaces.
    CareStep s;
    s.armed = {tool(flag)};
    s.hitArea = area;
    s.hint = CareHint::move(tool(flag), area);
    s.gesture.kind = kind;
    s.gesture.flag = flag;
    if (const char* inUse = kTools[flag - 1].inUse) s.gesture.dragTexture = inUse;
    return s;
  };
  auto carry = [toolStep](int flag, Vec2 area) {
    return toolStep(flag, area, CareGesture::Kind::Carry);
  };
  auto rub = [this, toolStep](int flag, Vec2 area, float* foam, float step, float limit,
                              const char* slot) {
    CareStep s = toolStep(flag, area, CareGesture::Kind::Rub);
    // Matched to the foam levels: going from 0 to 0.9, or from 1 to 0.1, by 0.005 takes about 180
    // counts, and 180 * 0.55 is 99. Completion then sets the bar to 100, so change the three
    // numbers together.
    s.gesture.barAmount = 0.55f;
    // Points at a member of this view, and the callbacks capture `this`, so the steps may be used
    // only while the view lives.
    s.gesture.level = foam;
    s.gesture.levelStep = step;
    s.gesture.levelLimit = limit;
    s.gesture.onCount = [this, foam, slot] { setSlotAlpha(slot, *foam); };
    return s;
  };
  // A rub in which a foam level rises to 0.9; completion fills the foam and clears its spots.
  auto foamRub = [this, rub](int flag, Vec2 area, float* foam, const char* slot,
                             const char* spotPattern, std::function<void()> then) {
    CareStep s = rub(flag, area, foam, 0.005f, 0.9f, slot);
    s.gesture.loopSound = "CreamRubSnd1.mp3";
    s.gesture.onMove = [this](Vec2 p) { bubbles_->setPosition(p); };
    s.gesture.onRelease = [this] { bubbles_->setPosition(kParkedAt); };
    // The foam level is set to exactly 1 because the rinse starts counting down from it. `then`
    // comes last, since it requests the next step.
    s.gesture.onComplete = [this, foam, slot, spotPattern, then] {
      bubbles_->setPosition(kParkedAt);
      barFullAndCycle();
      *foam = 1;
      stepDone();
      setSlotAlpha(slot, 1.f);
      for (int n = 1; n <= kFoamSpots; ++n) setSlotAlpha(FormatName(spotPattern, n).c_str(), 0.f);
      then();
    };
    return s;
  };
  // The shower: the foam falls to 0.1 and drops show where the water passes.
  auto rinse = [this, rub](int flag, Vec2 area, float* foam, const char* slot,
                           std::vector<Node*> drops, int nextStep) {
    // The same count as the foam rub with the sign turned: the level falls from the 1 left by the
    // rub, and the slot fades along with it.
    CareStep s = rub(flag, area, foam, -0.005f, 0.1f, slot);
    s.gesture.dragAnchor = kShowerAnchorInUse;
    s.gesture.probeOffset = {85, 109};
    s.gesture.loopSound = "Common_ShowerSnd.mp3";
    s.gesture.loopFromPick = true;
    s.gesture.onPick = [this](Vec2) { startWater(); };
    s.gesture.onMove = [this, drops](Vec2) {
      // Drops already showing are skipped, so the overlap test is made only for those the water
      // has yet to reach.
      for (Node* d : drops)
        if (!d->isVisible() && care_.overlaps(care_.probe(), d)) d->setVisible(true);
    };
    s.gesture.onRelease = [this] { stopWater(); };
    s.gesture.onComplete = [this, flag, foam, slot, drops, nextStep] {
      barFullAndCycle();
      *foam = 0;
      stepDone();
      setSlotAlpha(slot, 0.f);
      // The foam can reach its limit before the water has passed over every drop. The rest are
      // shown here, because the drying step that follows counts on the full set.
      for (Node* d : drops) d->setVisible(true);
      stopWater();
      handOver(flag, nextStep);
    };
    return s;
  };
  // The towel: every drop wiped away.
  auto wipe = [this, toolStep](int flag, Vec2 area, std::vector<Node*> drops, float amount,
                               int nextStep) {
    CareStep s = toolStep(flag, area, CareGesture::Kind::Wipe);
    s.gesture.wipeTargets = std::move(drops);
    // Shares spotCount with the tapped spots of steps 5 and 10, so it must be 0 on entry and is
    // cleared again on completion.
    s.gesture.wiped = &spotCount;
    s.gesture.barAmount = amount;
    s.gesture.loopSound = "TowelRubSnd.mp3";
    s.gesture.onComplete = [this, flag, nextStep] {
      barFullAndAway();
      spotCount = 0;
      stepDone();
      handOver(flag, nextStep);
    };
    return s;
  };
  auto spots = [this](int armedCode, std::function<void()> onTap) {
    CareStep s;
    s.armed = {care_.dragSprite()};
    // The used code is one below the armed one: step 10 arms with 252 and marks with 251.
    s.armedCode = armedCode;
    s.hint = CareHint::pulse(care_.dragSprite());
    s.gesture.kind = CareGesture::Kind::Tap;
    s.gesture.usedCode = armedCode - 1;
    s.gesture.onTap = [onTap](int) { onTap(); };
    return s;
  };
  // Copied as they stand now and handed to the rinse and wipe steps; later changes to the arrays
  // would not reach them.
  const std::vector<Node*> head(headDrops_.begin(), headDrops_.end());
  const std::vector<Node*> body(bodyDrops_.begin(), bodyDrops_.end());

  // 4: tool 1 to the head.
  CareStep s4 = carry(1, kHead);
  // Takes the drag sprite to the first spot; the other four places come from kFoamSpotAt. The move
  // lasts 0.5 s, so the 0.7 s delay lets it finish before step 5.
  s4.gesture.onComplete = [this] {
    care_.dragSprite()->runAction(moveTo(0.5f, {534, 815}));
    care_.next(5, 0.7f);
  };
  care_.define(4, std::move(s4));
  // 5: five foam spots.
  care_.define(5, spots(Opacity::Armed, [this] { foamSpot(); }));
  // 6: the finger rubs the foam into the hair.
  CareStep s6 = foamRub(2, kHead, &hairFoam, "Bubbels", "F_s_%d", [this] {
    // Tool 1 is exchanged for tool 3 by hand, because swapTools(1, 2) would meet the null tool 2.
    // The new tool is fully grown at 1.0 s, just before step 7 at 1.1 s.
    tool(1)->runAction(easeBackIn(scaleTo(0.5f, 0.f)));
    tool(3)->runAction(seq(delayTime(0.5f), easeBackOut(scaleTo(0.5f, 1.f))));
    care_.next(7, 1.1f);
  });
  // No tool: the finger starts on the armed area itself.
  s6.armed = {care_.hitArea()};
  // Replaces the hint that toolStep() made from the null tool 2.
  s6.hint = CareHint::move(Vec2{349, 701}, Vec2{456, 697});
  s6.gesture.usesTool = false;
  s6.gesture.rearmDelay = 0.5f;
  care_.define(6, std::move(s6));
  // 7: rinse the head; 8: dry it.
  care_.define(7, rinse(3, kHead, &hairFoam, "Bubbels", head, 8));
  // Nine drops at 11.11 make 99.99, and the body's seven at 14.29 make 100.03. A change to
  // kHeadDrops or kBodyDrops needs a new amount here.
  care_.define(8, wipe(4, kHead, head, 11.11f, 9));
  // 9: tool 4 to the body.
  CareStep s9 = carry(5, kBody);
  s9.gesture.onComplete = [this] {
    care_.dragSprite()->runAction(moveTo(0.5f, {425, 528}));
    care_.next(10, 0.7f);
  };
  care_.define(9, std::move(s9));
  // 10: five bubble spots, squeezing the sponge.
  care_.define(10, spots(252, [this] { bubbleSpot(); }));
  // 11: rub the body with tool 5.
  CareStep s11 = foamRub(6, kBody, &bodyFoam, "Body_bubbels", "B_%d", [this] { handOver(6, 12); });
  s11.gesture.probeOffset = {-41, 5};
  care_.define(11, std::move(s11));
  // 12: rinse the body; 13: dry it.
  care_.define(12, rinse(7, kBody, &bodyFoam, "Body_bubbels", body, 13));
  care_.define(13, wipe(8, kBody, body, 14.29f, 14));
  // 14: the last item into the tub.
  CareStep s14 = carry(9, kTubSpot);
  s14.hint = CareHint::move(tool(9), CarePlace::theHitArea());
  s14.gesture.carryWithProbe = true;
  s14.gesture.onComplete = [this] { lastItemLanded(); };
  care_.define(14, std::move(s14));
  // The room's SetTouch() arms it later through care_.arm().
  care_.setStep(kFirstStep);
}

void BathTubView::setSlotAlpha(const char* slot, float alpha) {
  // A missing character or an unknown slot is ignored, so the steps still run to their end without
  // the picture.
  if (!character_) return;
  const int index = character_->findSlot(slot);
  if (index >= 0) character_->setSlotAlpha(index, alpha);
}

void BathTubView::foamSpot() {
  ++spotCount;
  setSlotAlpha(FormatName("F_s_%d", spotCount).c_str(), 1.f);
  // After taps 1 to 4 the sprite moves on, using entries 0 to 3 of the table, and step 5 is armed
  // again. The fifth tap ends the step and never reads the table.
  if (spotCount < kFoamSpots) {
    care_.dragSprite()->runAction(moveTo(0.5f, kFoamSpotAt[spotCount - 1]));
    care_.next(5, 0.7f);
    return;
  }
  spotCount = 0;
  // Brings the bar down for the rub. Tool 1 goes back to the tray but leaves it only when step 6
  // completes.
  care_.barBack()->runAction(easeBackOut(moveBy(0.5f, {0, -700})));
  care_.returnTool(tool(1));
  care_.next(6, 0.7f);
}

void BathTubView::bubbleSpot() {
  Sprite* drag = care_.dragSprite();
  // Shows the squeezed sponge for 0.25 s. This runs beside the move below, as a separate action on
  // the same sprite.
  drag->setTexture("QRVN_031020_BathV_S2Tool41.png");
  drag->runAction(seq(delayTime(0.25f),
                      callFunc([drag] { drag->setTexture("QRVN_031020_BathV_S2Tool4.png"); })));
  ++spotCount;
  setSlotAlpha(FormatName("B_%d", spotCount).c_str(), 1.f);
  if (spotCount < kFoamSpots) {
    drag->runAction(moveTo(0.5f, kBubbleSpotAt[spotCount - 1]));
    care_.next(10, 0.7f);
    return;
  }
  spotCount = 0;
  care_.barBack()->runAction(easeBackOut(moveBy(0.5f, {0, -700})));
  handOver(5, 11);
}

void BathTubView::barFullAndCycle() {
  ProgressTimer* bar = care_.bar();
  bar->setPercentage(100);
  // The bar is emptied while it is out of sight, then returns for the next step. Up and down are
  // both 700, so it ends at the height it started from; these are relative moves, and an unpaired
  // one would shift it for good.
  care_.barBack()->runAction(seq(easeBackIn(moveBy(0.25f, {0, 700})),
                                 callFunc([bar] { bar->setPercentage(0); }), delayTime(0.2f),
                                 easeBackOut(moveBy(0.25f, {0, -700}))));
}

void BathTubView::barFullAndAway() {
  ProgressTimer* bar = care_.bar();
  bar->setPercentage(100);
  // Leaves the bar up, ready for the next -700 from a spot step.
  care_.barBack()->runAction(
      seq(easeBackIn(moveBy(0.25f, {0, 700})), callFunc([bar] { bar->setPercentage(0); })));
}

void BathTubView::stepDone() {
  // Reads the hit area's position, so call it before requesting the next step.
  Gen.PlayCompPar(&layer_, care_.hitArea()->getPosition(), true);
  care_.probe()->setPosition(kParkedAt);
}

void BathTubView::handOver(int flag, int nextStep) {
  // Valid for flags 3 to 8: flag + 1 must be a tool with a picture, and there is none after 9. The
  // swap ends at 1.7 s, so the next step at 1.8 s finds its tool at full size.
  care_.returnTool(tool(flag));
  swapTools(flag, flag + 1);
  care_.next(nextStep, 1.8f);
}

void BathTubView::swapTools(int from, int to) {
  // The old tool is gone at 1.2 s (0.7 + 0.5), exactly when the new one starts to grow, so the two
  // never overlap on the tray.
  tool(from)->runAction(seq(delayTime(0.7f), easeBackIn(scaleTo(0.5f, 0.f))));
  tool(to)->runAction(seq(delayTime(1.2f), easeBackOut(scaleTo(0.5f, 1.f))));
}

void BathTubView::startWater() {
  auto water = ParticleNode::create("QRVN_031020_BathV_WaterPar.plist");
  water->setPosition(217, 1655);
  water->resetSystem();
  water->setAutoRemoveOnFinish(true);
  water_ = water;
  // As a child of the drag sprite the water follows the finger, and that parent holds the owning
  // reference.
  care_.dragSprite()->addChild(water);
}

void BathTubView::stopWater() {
  // May be called twice, on completion and on release; the second call finds no water and does
  // nothing. Forgetting the old system at once lets a new pick start its own while the old one
  // drains.
  if (auto water = water_.lock()) water->stopSystem();
  water_.reset();
}

void BathTubView::lastItemLanded() {
  Sprite* drag = care_.dragSprite();
  // The tub's copy has coordinates in the tub, hence placeOf() for the target. The drag sprite is
  // parked in the same moment as the copy appears, so the item seems to stay where it landed.
  drag->runAction(seq(moveTo(0.5f, care_.placeOf(tubTool6_)), place(kParkedAt), callFunc([this] {
                        tubTool6_->setVisible(true);
                        // Run on the layer: the celebration starts 1 s after landing and finished_
                        // follows 0.5 s later. No further care step is requested.
                        layer_.runAction(seq(delayTime(1.f), callFunc([this] {
                                               ScreenFrame::playCelebration(&layer_);
                                             }),
                                             delayTime(0.5f), callFunc([this] { finished_(); })));
                      })));
}
