/*
 * Builds the mirror scene and its four care steps: paste on the brush, brushing, a tool into the
 * mouth, and the germs. The completion callbacks animate the result and then call care_.next()
 * with the following step and a delay, so the animations set the pace. build() must run before
 * defineSteps(), which stores the sprite pointers in the steps. Removing the last germ closes the
 * zoomed view and ends with done_().
 */
#include "house/bathroom/BathMirrorView.h"

#include <string>
#include <utility>

#include "app/Globals.h"
#include "core/action.h"
#include "core/random.h"
#include "toolkit/GeneratorClass2.h"
#include "toolkit/Names.h"
#include "toolkit/ScreenFrame.h"
#include "ui/progress.h"
#include "ui/sprite.h"

using namespace eng;

namespace {
constexpr Vec2 kMouth{376, 406};
constexpr Vec2 kMouthHint{374, 406};
constexpr Vec2 kGermAt[BathMirrorView::kGerms] = {{445, 560}, {313, 460}, {440, 450}, {308, 549}};

std::string charPicture(const char* pattern) { return FormatName(pattern, CHARNO); }
}  // namespace

// The layer and the step runner are held by reference, and later callbacks capture this, so all
// three must outlive the actions and steps set up here.
BathMirrorView::BathMirrorView(Node& layer, CareSteps& care, std::function<void()> done)
    : layer_(layer), care_(care), done_(std::move(done)) {}

void BathMirrorView::build() {
  Gen.GetSprite(&layer_, 1.f, "QRVN_031020_BathV_BashingBG.png", {384, 512});
  reflection_ =
      Gen.GetSprite(&layer_, 1.f, charPicture("QRVN_031020_BathV_MirrorCh%d.png"), {384, 562});
  const std::string eyesFile = charPicture("QRVN_031020_BathV_MirrorCh%dEye.png");
  const std::string blinkFile = charPicture("QRVN_031020_BathV_MirrorCh%dEB.png");
  eyes_ = Gen.GetSprite(reflection_, 1.f, eyesFile, {350, 414});
  Sprite* eyes = eyes_;
  // A four-second loop: 3 s with the eye picture, then 1 s with the blink picture. The lambdas
  // copy the file names because they run long after build() has returned.
  eyes_->runAction(repeatForever(
      seq(delayTime(3.f), callFunc([eyes, blinkFile] { eyes->setTexture(blinkFile); }),
          delayTime(1.f), callFunc([eyes, eyesFile] { eyes->setTexture(eyesFile); }))));
  lips_ = Gen.GetSprite(reflection_, 1.f, charPicture("QRVN_031020_BathV_MirrorCh%dNLips.png"),
                        {353, 283});
  Gen.GetSprite(&layer_, 1.f, "QRVN_031020_BathV_MirrorF.png", {384, 562});

  brush_ = Gen.GetSprite(&layer_, 1.f, "QRVN_031020_BathV_Tool1.png", {191, 97});
  brush_->setFlippedX(true);
  paste_ = Gen.GetHorizontalProgress(brush_, 1.f, "QRVN_031020_BathV_Tool1Paste.png", {172, 42});
  // Flipping the brush mirrors only its own picture, so the paste, a child node, is turned
  // separately to match.
  paste_->setRotation3D({0, 180, 0});
  tube_ = Gen.GetSprite(&layer_, 1.f, "QRVN_031020_BathV_Tool2.png", {570, 109});
  Gen.GetSprite(tube_, 1.f, "QRVN_031020_BathV_Tool2Shade.png", Gen.GetCenter(tube_), -1);
  mouthTool_ = Gen.GetSprite(&layer_, 1.f, "QRVN_031020_BathV_Tool3.png", {383, 146});
  // Kept at scale 0 until brushingDone() brings it in; the zoomed view below waits the same way
  // for mouthOpened().
  mouthTool_->setScale(0.f);

  auto zoom = Layer::create();
  zoom_ = zoom.get();
  layer_.addChild(zoom);
  zoom_->setScale(0.f);
  Gen.GetSprite(zoom_, 1.f, "QRVN_031020_BathV_Ch2ZoomBG.png", {384, 512});
  for (int i = 0; i < kGerms; ++i) {
    Sprite* g = Gen.GetSprite(zoom_, 0.6f, FormatName("QRVN_031020_BathV_Cavities%d.png", i + 1),
                              kGermAt[i]);
    // A random duration for each germ keeps them from moving in unison. Each idle ends where it
    // began, for example -5 then +5, so repeating it forever causes no drift.
    const float t = randomFloat(0.5f, 0.7f);
    ActionPtr idle;
    if (i == 0)
      idle = seq(moveBy(t, {-5, 0}), moveBy(t, {5, 0}));
    else if (i == 1)
      idle = seq(moveBy(t, {5, 0}), moveBy(t, {-5, 0}));
    else
      idle = jumpBy(t, {0, 0}, 5.f, 1);
    g->runAction(repeatForever(idle));
    germs_[i] = g;
  }
  // Starts 500 units below its working place; pasteOnBrush() raises it and brushingDone() lowers
  // it by the same amount.
  care_.addProgressBar({384, -557});
}

void BathMirrorView::defineSteps() {
  // Step 0: paste on the brush (carry the tube to the brush).
  CareStep paste;
  paste.armed = {tube_};
  paste.hint = CareHint::move(tube_, brush_);
  paste.gesture.kind = CareGesture::Kind::Carry;
  paste.gesture.flag = 1;
  paste.gesture.dragTexture = "QRVN_031020_BathV_Tool21.png";
  paste.gesture.target = brush_;
  paste.gesture.onComplete = [this] { pasteOnBrush(); };
  care_.define(0, std::move(paste));

  // Step 1: brushing (rub the mouth until the bar is full).
  const std::string openLips = charPicture("QRVN_031020_BathV_MirrorCh%dHLips.png");
  CareStep brushing;
  brushing.armed = {brush_};
  brushing.hitArea = kMouth;
  brushing.hint = CareHint::move(brush_, kMouthHint);
  brushing.gesture.kind = CareGesture::Kind::Rub;
  brushing.gesture.flag = 2;
  brushing.gesture.dragTexture = "QRVN_031020_BathV_UTool1.png";
  brushing.gesture.probeOffset = {130, 38};
  brushing.gesture.barAmount = 1;
  brushing.gesture.loopSound = "BrushingSnd.mp3";
  // The lips open as soon as the brush is picked up; brushingDone() restores the normal picture.
  brushing.gesture.onPick = [this, openLips](Vec2) { lips_->setTexture(openLips); };
  brushing.gesture.onComplete = [this] { brushingDone(); };
  care_.define(1, std::move(brushing));

  // Step 2: the mouth tool into the mouth (carry with the probe).
  CareStep mouth;
  mouth.armed = {mouthTool_};
  mouth.hitArea = kMouth;
  mouth.hint = CareHint::move(mouthTool_, kMouthHint);
  mouth.gesture.kind = CareGesture::Kind::Carry;
  mouth.gesture.flag = 3;
  mouth.gesture.dragTexture = "QRVN_031020_BathV_Tool3.png";
  mouth.gesture.dragAnchor = {0.91f, 0.33f};
  mouth.gesture.carryWithProbe = true;
  mouth.gesture.probeOffset = {-190, 33};
  mouth.gesture.onPick = [this, openLips](Vec2) { lips_->setTexture(openLips); };
  mouth.gesture.onComplete = [this] { mouthOpened(); };
  care_.define(2, std::move(mouth));

  // Step 3: the germs, in any order.
  CareStep germs;
  // Filled in the order of germs_, so that the index given to onTap can be used directly in
  // germRemoved().
  germs.armed.assign(germs_.begin(), germs_.end());
  germs.hitArea = kMouth;
  // Removed germs stay in the armed list but end hidden, so this is what keeps them from being
  // offered again.
  germs.skipHidden = true;
  germs.hint = CareHint::pulseFirstVisible();
  germs.gesture.kind = CareGesture::Kind::Tap;
  germs.gesture.touchSound = "Common_GermKillSnd.mp3";
  germs.gesture.onTap = [this](int i) { germRemoved(i); };
  care_.define(3, std::move(germs));
  // Comes last, when every step it can lead to has been defined.
  care_.setStep(kFirstStep);
}

void BathMirrorView::pasteOnBrush() {
  Sprite* drag = care_.dragSprite();
  // The drag sprite reaches the brush at 0.5 s, shows the squeezed paste for 1 s and is back at
  // the tube's place at 2 s. It is parked just before the real tube is shown, so the two are not
  // seen side by side.
  drag->runAction(seq(moveTo(0.5f, {569, 133}),
                      callFunc([drag] { drag->setTexture("QRVN_031020_BathV_Tool2Paste.png"); }),
                      moveTo(1.f, {514, 133}),
                      callFunc([drag] { drag->setTexture("QRVN_031020_BathV_Tool21.png"); }),
                      moveTo(0.5f, care_.placeOf(tube_)), place(kParkedAt), callFunc([this] {
                        tube_->setVisible(true);
                        Gen.PlayCompPar(&layer_, brush_->getPosition(), true);
                        care_.next(1, 0.5f);
                        care_.barBack()->runAction(easeBackOut(moveBy(0.5f, {0, 500})));
                      })));
  // Runs beside the tube's sequence, not inside it: the paste starts to grow at 0.7 s, 0.2 s after
  // the tube has arrived.
  paste_->runAction(seq(delayTime(0.7f), progressFromTo(2.f, 0.f, 100.f)));
}

void BathMirrorView::brushingDone() {
  Node* back = care_.barBack();
  ProgressTimer* bar = care_.bar();
  // The bar is emptied only after it has slid away, so the player does not see it drop to zero.
  back->runAction(
      seq(easeBackIn(moveBy(0.5f, {0, -500})), callFunc([bar] { bar->setPercentage(0); })));
  care_.returnTool(brush_, [this] {
    lips_->setTexture(charPicture("QRVN_031020_BathV_MirrorCh%dNLips.png"));
    paste_->setVisible(false);
    Gen.PlayCompPar(&layer_, care_.hitArea()->getPosition(), true);
    layer_.runAction(seq(delayTime(0.3f), callFunc([this] {
                           brush_->runAction(easeBackIn(scaleTo(0.5f, 0.f)));
                           tube_->runAction(easeBackIn(scaleTo(0.5f, 0.f)));
                           // The tool waits 0.2 s and grows for 0.5 s, reaching full size at 0.7
                           // s, the same delay that is given to the next step.
                           mouthTool_->runAction(
                               seq(delayTime(0.2f), easeBackOut(scaleTo(0.5f, 1.f))));
                           care_.next(2, 0.7f);
                         })));
  });
}

void BathMirrorView::mouthOpened() {
  Sprite* drag = care_.dragSprite();
  // The tool travels for 0.5 s, then the zoomed view opens over another 0.5 s while the tool
  // waits; only then does it leave. The germ step's 0.7 s delay outlasts the opening.
  drag->runAction(seq(moveTo(0.5f, {566, 357}), callFunc([this] {
                        zoom_->runAction(easeBackOut(scaleTo(0.5f, 1.f)));
                        care_.next(3, 0.7f);
                      }),
                      delayTime(0.5f), moveTo(0.5f, kParkedAt)));
}

void BathMirrorView::germRemoved(int index) {
  Sprite* g = germs_[index];
  // Counted at the tap, not when the animation ends, so the test below already includes this germ:
  // taps 1 to 3 repeat the step and the fourth finishes it.
  ++germCount;
  g->runAction(seq(easeBackIn(scaleTo(0.5f, 0.f)), hide(),
                   callFunc([this, g] { Gen.PlayCompPar(&layer_, g->getPosition(), true); })));
  if (germCount < kGerms) {
    // The germ is hidden after 0.5 s, before the 0.7 s delay is over, so it is skipped when the
    // step is armed again.
    care_.next(3, 0.7f);
    return;
  }
  for (Sprite* s : germs_) s->setOpacity(Opacity::Pressed);
  lips_->setTexture(charPicture("QRVN_031020_BathV_MirrorCh%dNLips.png"));
  // The first 0.5 s lets the last germ shrink away; the view then closes by 1 s, and done_()
  // follows at 1.5 s, after the closing effect has had time to show.
  zoom_->runAction(seq(delayTime(0.5f), easeBackIn(scaleTo(0.5f, 0.f)), callFunc([this] {
                         Gen.PlayCompPar(&layer_, care_.hitArea()->getPosition(), true);
                       }),
                       delayTime(0.5f), callFunc([this] { done_(); })));
}
