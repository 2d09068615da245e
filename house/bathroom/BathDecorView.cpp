/*
 * Creates the bathroom's wall, basin and tub on a borrowed layer and dresses them by design.
 * build() has to come first, since the other methods use its sprites unchecked. The basin's
 * opacity carries its touch state, from armed to pressed.
 */
#include "house/bathroom/BathDecorView.h"

#include "house/bathroom/BathRoomView.h"
#include "toolkit/GeneratorClass2.h"
#include "toolkit/Names.h"
#include "ui/sprite.h"

using namespace eng;

namespace {
constexpr Vec2 kBasinAt{152, 656};
}  // namespace

BathDecorView::BathDecorView(Node& layer) : layer_(layer) {}

void BathDecorView::build() {
  auto part = [](Node* parent, Vec2 at) {
    Sprite* s = Gen.GetSprite(parent);
    s->setPosition(at);
    return s;
  };
  wall_ = part(&layer_, {384, 512});
  basin_ = part(&layer_, kBasinAt);
  tub_ = part(&layer_, {558, 147});
  // The loop variable is a reference so that each new sprite lands in the array; the zero position
  // lasts until applyDesign() centres the parts.
  for (Sprite*& p : tubParts_) p = part(tub_, {});
  // Element 2 is the shade, which must lie behind the tub's own picture.
  tubParts_[2]->setLocalZOrder(-1);
}

void BathDecorView::applyDesign(int category, int design) {
  switch (category) {
    case BathRoomView::Wall:
      wall_->setTexture(FormatName("QRVN_031020_BathV_MBG%d.png", design));
      break;
    case BathRoomView::Basin:
      basin_->setTexture(FormatName("QRVN_031020_BathV_Basing%d.png", design));
      break;
    case BathRoomView::Tub: {
      tub_->setTexture(FormatName("QRVN_031020_BathV_Bath%dBck.png", design));
      // The parts sit at the tub's centre, which the new picture may have moved.
      const Vec2 c = Gen.GetCenter(tub_);
      // The order is tied to build(), which puts element 2 behind the tub; swapping entries would
      // send the wrong picture there.
      const char* parts[3] = {"QRVN_031020_BathV_Bath%dAnim1.png",
                              "QRVN_031020_BathV_Bath%dFrnt.png",
                              "QRVN_031020_BathV_Bath%dShade.png"};
      for (int i = 0; i < 3; ++i) {
        tubParts_[i]->setTexture(FormatName(parts[i], design));
        tubParts_[i]->setPosition(c);
      }
      break;
    }
    default:
      break;
  }
}

void BathDecorView::armBasin() {
  basin_->setOpacity(Opacity::Armed);
  Gen.SetScaleInstruction(&layer_, kBasinAt, 0.f);
}

void BathDecorView::pressBasin() {
  basin_->runAction(ScreenFrame::pressAnimation());
  ScreenFrame::playEffect("Tap Button.mp3");
  // Replaces the armed code, so a test for an armed basin no longer matches.
  basin_->setOpacity(Opacity::Pressed);
}
