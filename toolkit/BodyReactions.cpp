/*
 * Turns a tap on the character into an animation and sounds. build() places the zone sprites and
 * records each one's animation, so it has to run before zoneAt() or react(). The caller's coolDown
 * node is the only busy flag: its opacity must rest at exactly 255, or no tap gets through.
 */
#include "toolkit/BodyReactions.h"

#include <algorithm>

#include "core/action.h"
#include "core/random.h"
#include "toolkit/GeneratorClass2.h"
#include "toolkit/Names.h"
#include "toolkit/ScreenFrame.h"
#include "ui/skeleton_node.h"
#include "ui/sprite.h"

using namespace eng;

void BodyReactions::build(Node* layer, std::span<const BodyZone> zones, int opacity) {
  // Zones beyond the eight slots are dropped.
  count_ = static_cast<int>(std::min(zones.size(), zones_.size()));
  for (int i = 0; i < count_; ++i) {
    const BodyZone& z = zones[i];
    Sprite* s = Gen.GetSprite(layer, 1.f, "CloseNormal.png", z.pos, kZoneZ, opacity);
    s->setScaleX(z.scale.x);
    s->setScaleY(z.scale.y);
    zones_[i] = s;
    animations_[i] = z.animation;
  }
}

int BodyReactions::zoneAt(Vec2 p) const {
  for (int i = 0; i < count_; ++i)
    if (zones_[i]->getBoundingBox().containsPoint(p)) return i + 1;
  return 0;
}

int BodyReactions::react(Vec2 p, SkeletonNode* character, Node* coolDown) {
  if (coolDown->getOpacity() != 255) return 0;
  const int zone = zoneAt(p);
  if (zone == 0) return 0;
  ScreenFrame::playEffect("Tap Button.mp3");
  // Zone numbers start at 1, so zone 3 plays animations_[2].
  character->setAnimation(kTrack, animations_[zone - 1], false);
  character->addAnimation(kTrack, kIdle, true, 0.f);
  const int i = randomInt(1, 10);
  ScreenFrame::playEffect(FormatName("Cmn_HitSndSfx%d.mp3", i).c_str());
  coolDown->runAction(seq(fadeTo(0.3f, 254), fadeTo(0.3f, 255)));
  return zone;
}
