/*
 * Builds scene nodes for the screens and animates, hides or removes them, and keeps the saved coin
 * and booster counts. The node builders share one path: create the node, set it up, then hand it
 * to attach, which gives ownership to the parent and returns a raw pointer. Hints go through
 * makeHint, which parks and tags them, and the tag is how the clear, hide and show calls find them
 * later. Entry and exit effects both end in slide, where the global MUSIC decides on the sound.
 * Counter changes pass through addToCounter, which adds to the stored number and flushes it.
 */
#include "toolkit/GeneratorClass2.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <utility>

#include "app/Globals.h"
#include "audio/audio_engine.h"
#include "core/action.h"
#include "core/random.h"
#include "core/trace.h"
#include "store/key_value_store.h"
#include "toolkit/Names.h"
#include "ui/label.h"
#include "ui/particle_node.h"
#include "ui/progress.h"
#include "ui/skeleton_node.h"
#include "ui/sprite.h"

// Constructed during static initialisation, whose order across source files is not fixed, so
// constructors of globals elsewhere should not rely on it.
GeneratorClass2 Gen;

namespace {

constexpr const char* kHandPicture = "Indication.png";
constexpr const char* kJumpHandPicture = "IndicationA.png";
constexpr const char* kArrowPicture = "arrowHint.png";
constexpr const char* kRingPicture = "roundHint.png";
constexpr const char* kEntrySound = "entry_sfx.mp3";
constexpr const char* kExitSound = "exit_sfx.mp3";
constexpr const char* kOpenSound = "open_sfx.mp3";
// Names the saved coin total; with a different key, totals already stored under this one would no
// longer be found.
constexpr const char* kCoinKey = "COIN_DATA";

// Debug lines of the substring slot operations.
void debugLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Callers leave the newline out because it is added here. The format attribute on the declaration
// lets the compiler check the arguments against the format string.
void debugLog(const char* fmt, ...) {
  std::fprintf(stderr, "D/GeneratorClass2: ");
  va_list args;
  va_start(args, fmt);
  std::vfprintf(stderr, fmt, args);
  va_end(args);
  std::fputc('\n', stderr);
}

// T is deduced from the shared_ptr, so callers get their concrete node type back without a cast.
// The returned pointer does not keep the node alive: it is valid only while the parent or another
// owner holds the node.
template <class T>
T* attach(eng::Node* parent, std::shared_ptr<T> node, int z = 0) {
  // Must be read before the move below, which leaves the shared_ptr empty.
  T* raw = node.get();
  parent->addChild(std::move(node), z);
  return raw;
}

// Hands, arrows and rings all start the same way; the caller starts the animation.
eng::Sprite* makeHint(eng::Node* parent, const char* picture, int tag) {
  auto hint = eng::Sprite::create(picture);
  hint->setScale(1.f);
  // kHintZ is 100, so a hint draws above siblings with a lower z, such as the completion particle
  // that PlayCompPar adds at 50.
  eng::Sprite* raw = attach(parent, hint, GeneratorClass2::kHintZ);
  // Parked off-screen so nothing shows during the initial wait.
  raw->setPosition(kParkedAt);
  // The clear, hide and show calls look the hint up by this tag, so it has to be unique among the
  // parent's children for them to hit the right node.
  raw->setTag(tag);
  raw->stopAllActions();
  return raw;
}

// The anchor picks which point of the picture sits on the target position. The ring hint uses the
// form without it and keeps the sprite's default anchor.
eng::Sprite* makeHint(eng::Node* parent, const char* picture, eng::Vec2 anchor, int tag) {
  eng::Sprite* raw = makeHint(parent, picture, tag);
  raw->setAnchorPoint(anchor);
  return raw;
}

// Keeps the hand at one pace whatever the distance: at 600 units per second a 300 unit leg takes
// 0.5 s and a 900 unit leg 1.5 s. Equal points give a duration of 0.
float legTime(eng::Vec2 a, eng::Vec2 b) { return a.distance(b) / GeneratorClass2::kHandSpeed; }

// Midpoint is the point the bar grows from and rate is the axis it grows along, so the horizontal
// and vertical builders differ only in these two values. The bar starts empty, and the caller
// raises the percentage.
eng::ProgressTimer* makeBar(eng::Node* parent, float scale, std::string_view bar, eng::Vec2 pos,
                            eng::Vec2 midpoint, eng::Vec2 rate) {
  auto timer = eng::ProgressTimer::create(eng::Sprite::create(std::string(bar)));
  timer->setMidpoint(midpoint);
  timer->setBarChangeRate(rate);
  timer->setPercentage(0.f);
  timer->setPosition(pos);
  timer->setScale(scale);
  return attach(parent, timer);
}

// The frame becomes a child of the timer, so it follows when the bar is moved or scaled. Its
// position is therefore in the timer's own space: a 200 by 40 bar gets its frame at (100, 20). The
// z of -1 draws it behind the bar.
void addFrame(eng::ProgressTimer* timer, std::string_view frame) {
  auto back = eng::Sprite::create(std::string(frame));
  const eng::Size s = timer->getContentSize();
  back->setPosition(s.width / 2, s.height / 2);
  timer->addChild(back, -1);
}

eng::Label* placeLabel(eng::Node* parent, std::shared_ptr<eng::Label> label, eng::Vec2 pos,
                       eng::Color3B color, int z) {
  // Labels are single lines with no fixed box, so left / top alignment needs no setting.
  label->setPosition(pos);
  label->setColor(color);
  return attach(parent, label, z);
}

// The move starts after the delay; the sound is decided then, not when the effect is set up.
void slide(eng::Node* node, eng::Vec2 dest, float duration, float delay, const char* sound) {
  // Captures only the pointer, which stays valid through the delay because the sounds passed in
  // are string constants. A pointer to a temporary string would dangle by the time this runs.
  auto playIfMusic = eng::callFunc([sound] {
    if (MUSIC == 1) eng::audio().playEffect(sound);
  });
  // Sound and movement start together once the delay is over. With MUSIC at anything but 1 the
  // node still moves, only silently. The back easing swings slightly past both ends of the path,
  // so the node overshoots before it settles.
  node->runAction(
      eng::seq(eng::delayTime(delay),
               eng::together(playIfMusic, eng::easeBackInOut(eng::moveTo(duration, dest)))));
}

// Never lets a negative stored value carry into the new total.
void addToCounter(const std::string& key, int amount) {
  auto& kv = eng::store();
  const int stored = kv.getInteger(key);
  // The amount is a change, not a new total: with 120 stored, 30 writes 150 and -20 writes 100.
  kv.setInteger(key, stored < 0 ? 0 : stored + amount);
  // Flushed on each change, so an update does not wait for some later save.
  kv.flush();
}

// Reads and writes both build the key here, which keeps them on the same entry; id 3 gives
// "LEVEL1BOOSTERSTORED3".
std::string boosterKey(int id) { return FormatName("LEVEL1BOOSTERSTORED%d", id); }

}  // namespace

// --- sprites ---

eng::Sprite* GeneratorClass2::GetSprite(eng::Node* parent, float scale, std::string_view file,
                                        eng::Vec2 pos) {
  return GetSprite(parent, scale, file, pos, 0);
}

// The other forms that take both a scale and a file end up here, so a change to this body reaches
// them too.
eng::Sprite* GeneratorClass2::GetSprite(eng::Node* parent, float scale, std::string_view file,
                                        eng::Vec2 pos, int z) {
  auto sprite = eng::Sprite::create(std::string(file));
  sprite->setScale(scale);
  sprite->setPosition(pos);
  return attach(parent, sprite, z);
}

eng::Sprite* GeneratorClass2::GetSprite(eng::Node* parent, float scale, std::string_view file,
                                        eng::Vec2 pos, int z, int opacity) {
  eng::Sprite* sprite = GetSprite(parent, scale, file, pos, z);
  sprite->setOpacity(opacity);
  return sprite;
}

// With no position given the sprite waits at kParkedAt, and the caller has to move it into view.
eng::Sprite* GeneratorClass2::GetSprite(eng::Node* parent, float scale, std::string_view file) {
  return GetSprite(parent, scale, file, kParkedAt, 0);
}

// Parked like the form with a scale, but the scale is left at the sprite's default.
eng::Sprite* GeneratorClass2::GetSprite(eng::Node* parent, std::string_view file) {
  auto sprite = eng::Sprite::create(std::string(file));
  sprite->setPosition(kParkedAt);
  return attach(parent, sprite);
}

// Makes a sprite with no picture; unlike the file forms without a position, it is not parked.
eng::Sprite* GeneratorClass2::GetSprite(eng::Node* parent) {
  return attach(parent, eng::Sprite::create());
}

eng::Sprite* GeneratorClass2::GetSprite(eng::Node* parent, float scale) {
  auto sprite = eng::Sprite::create();
  sprite->setScale(scale);
  return attach(parent, sprite);
}

eng::Sprite* GeneratorClass2::GetSprite(eng::Node* parent, float /*scale*/, eng::Vec2 pos) {
  // This form takes a scale but deliberately leaves the sprite at 1.
  auto sprite = eng::Sprite::create();
  sprite->setPosition(pos);
  return attach(parent, sprite);
}

// Unlike the form without a z, this one does apply the scale.
eng::Sprite* GeneratorClass2::GetSprite(eng::Node* parent, float scale, eng::Vec2 pos, int z) {
  auto sprite = eng::Sprite::create();
  sprite->setPosition(pos);
  sprite->setScale(scale);
  return attach(parent, sprite, z);
}

eng::Vec2 GeneratorClass2::GetCenter(eng::Node* node) {
  const eng::Size s = node->getContentSize();
  return {s.width / 2, s.height / 2};
}

// One base name gives both files: "hero" loads hero.json and hero.atlas. The files are loaded at
// scale 1 and the requested scale goes on the node.
eng::SkeletonNode* GeneratorClass2::GetSpineAnimation(eng::Node* parent, float scale,
                                                      std::string_view name, eng::Vec2 pos,
                                                      std::string_view animation) {
  const std::string base(name);
  auto skeleton = eng::SkeletonNode::createWithFiles(base + ".json", base + ".atlas", 1.f);
  // Plays on track 1 and loops, so code that later swaps this animation has to address the same
  // track.
  skeleton->setAnimation(1, std::string(animation), true);
  skeleton->setScale(scale);
  skeleton->setPosition(pos);
  return attach(parent, skeleton);
}

// --- progress bars ---

eng::ProgressTimer* GeneratorClass2::GetHorizontalProgress(eng::Node* parent, float scale,
                                                           std::string_view bar, eng::Vec2 pos) {
  // Grows from the left edge, along x only.
  return makeBar(parent, scale, bar, pos, {0.f, 0.5f}, {1.f, 0.f});
}

eng::ProgressTimer* GeneratorClass2::GetVerticalProgress(eng::Node* parent, float scale,
                                                         std::string_view bar, eng::Vec2 pos) {
  // Grows from the bottom edge, along y only.
  return makeBar(parent, scale, bar, pos, {0.5f, 0.f}, {0.f, 1.f});
}

eng::ProgressTimer* GeneratorClass2::GetHorizontalProgress(eng::Node* parent, float scale,
                                                           std::string_view frame,
                                                           std::string_view bar, eng::Vec2 pos) {
  eng::ProgressTimer* timer = GetHorizontalProgress(parent, scale, bar, pos);
  addFrame(timer, frame);
  return timer;
}

eng::ProgressTimer* GeneratorClass2::GetVerticalProgress(eng::Node* parent, float scale,
                                                         std::string_view frame,
                                                         std::string_view bar, eng::Vec2 pos) {
  eng::ProgressTimer* timer = GetVerticalProgress(parent, scale, bar, pos);
  addFrame(timer, frame);
  return timer;
}

// --- labels ---

eng::Label* GeneratorClass2::createLabel(eng::Node* parent, std::string_view text,
                                         std::string_view fontFile, eng::Vec2 pos, float fontSize,
                                         eng::Color3B color, int z) {
  return placeLabel(parent,
                    eng::Label::createWithTTF(std::string(text), std::string(fontFile), fontSize),
                    pos, color, z);
}

eng::Label* GeneratorClass2::createLabelSystem(eng::Node* parent, std::string_view text,
                                               std::string_view fontName, eng::Vec2 pos,
                                               float fontSize, eng::Color3B color, int z) {
  return placeLabel(
      parent, eng::Label::createWithSystemFont(std::string(text), std::string(fontName), fontSize),
      pos, color, z);
}

// --- hints ---

eng::Sprite* GeneratorClass2::SetMoveInstruction(eng::Node* parent, eng::Vec2 from, eng::Vec2 to,
                                                 float delay) {
  // Shows a hand dragging from one point to the other. The move takes a fixed 0.8 s whatever the
  // distance, while the overload with a tag times it by kHandSpeed.
  eng::Sprite* hint = makeHint(parent, kHandPicture, {0.2f, 0.9f}, kHintTag);
  // The hand stays parked during the delay, and the first place brings it into view; later ones
  // return it to the start of each lap. A repeat-forever action has no end and so cannot sit
  // inside a sequence, hence the huge count: at 1.1 s a lap, 4294967295 laps last about 150 years.
  hint->runAction(
      eng::seq(eng::delayTime(delay),
               eng::repeat(eng::seq(eng::place(from), eng::moveTo(0.8f, to), eng::delayTime(0.3f)),
                           kHintRepeats)));
  return hint;
}

eng::Sprite* GeneratorClass2::SetScaleInstruction(eng::Node* parent, eng::Vec2 pos, float delay) {
  eng::Sprite* hint = makeHint(parent, kHandPicture, {0.1f, 0.9f}, kHintTag);
  // Each 0.8 s lap ends back at scale 1, so the next pulse starts from the same size.
  hint->runAction(eng::seq(eng::delayTime(delay),
                           eng::repeat(eng::seq(eng::place(pos), eng::scaleTo(0.3f, 1.1f),
                                                eng::scaleTo(0.3f, 1.f), eng::delayTime(0.2f)),
                                       kHintRepeats)));
  return hint;
}

eng::Sprite* GeneratorClass2::SetDoubleMoveInstruction(eng::Node* parent, eng::Vec2 p1,
                                                       eng::Vec2 p2, eng::Vec2 p3, float delay) {
  eng::Sprite* hint = makeHint(parent, kHandPicture, {0.2f, 0.9f}, kHintTag);
  // Each leg gets its own duration from legTime, so the hand keeps its speed through the corner at
  // p2. With legs of 300 and 600 units the moves take 0.5 s and 1 s, and the two pauses add 0.3 s.
  hint->runAction(eng::seq(
      eng::delayTime(delay),
      eng::repeat(eng::seq(eng::place(p1), eng::delayTime(0.1f), eng::moveTo(legTime(p1, p2), p2),
                           eng::moveTo(legTime(p2, p3), p3), eng::delayTime(0.2f)),
                  kHintRepeats)));
  return hint;
}

eng::Sprite* GeneratorClass2::SetMoveInstruction(eng::Node* parent, eng::Vec2 from, eng::Vec2 to,
                                                 int tag, float /*ignored*/) {
  // The caller's tag lets several hints live under one parent and be cleared separately.
  // hide_indication and show_indication look only for kHintTag, so they miss a hint with another
  // tag.
  eng::Sprite* hint = makeHint(parent, kHandPicture, {0.1f, 0.9f}, tag);
  // Nothing comes before the loop here, so a true repeat-forever works and the hand appears
  // without a wait.
  hint->runAction(eng::repeatForever(
      eng::seq(eng::place(from), eng::moveTo(legTime(from, to), to), eng::delayTime(0.3f))));
  return hint;
}

eng::Sprite* GeneratorClass2::SetScaleInstruction(eng::Node* parent, eng::Vec2 pos, int tag,
                                                  float /*ignored*/) {
  eng::Sprite* hint = makeHint(parent, kHandPicture, {0.1f, 0.9f}, tag);
  // The same pulse as the delayed form, but started at once and looped without a count.
  hint->runAction(eng::repeatForever(eng::seq(eng::place(pos), eng::scaleTo(0.3f, 1.1f),
                                              eng::scaleTo(0.3f, 1.f), eng::delayTime(0.2f))));
  return hint;
}

eng::Sprite* GeneratorClass2::SetArrowInstruction(eng::Node* parent, eng::Vec2 pos, int tag,
                                                  float delay) {
  eng::Sprite* hint = makeHint(parent, kArrowPicture, {0.5f, -0.2f}, tag);
  // Starts transparent, so the fadeIn in the sequence is required; without it the arrow would loop
  // unseen.
  hint->setOpacity(0);
  // The two moves cancel out, 15 down and 15 up, and place resets the spot on each lap, so the
  // arrow cannot drift.
  hint->runAction(
      eng::seq(eng::delayTime(delay), eng::fadeIn(0.2f),
               eng::repeat(eng::seq(eng::place(pos), eng::moveBy(0.4f, {0.f, -15.f}),
                                    eng::moveBy(0.3f, {0.f, 15.f}), eng::delayTime(0.2f)),
                           kHintRepeats)));
  return hint;
}

eng::Sprite* GeneratorClass2::SetRoundInstruction(eng::Node* parent, eng::Vec2 pos, int tag,
                                                  float /*ignored*/) {
  eng::Sprite* hint = makeHint(parent, kRingPicture, tag);
  hint->runAction(eng::repeatForever(
      eng::seq(eng::place(pos), eng::scaleTo(0.3f, 1.2f), eng::scaleTo(0.3f, 1.f))));
  return hint;
}

eng::Sprite* GeneratorClass2::SetJumpInstruction(eng::Node* parent, eng::Vec2 pos, float delay) {
  // Uses its own picture, anchored at the middle of the top edge.
  eng::Sprite* hint = makeHint(parent, kJumpHandPicture, {0.5f, 1.f}, kHintTag);
  // The jump has no offset, only two hops 25 high within 0.4 s, so the hand lands where it
  // started.
  hint->runAction(eng::seq(
      eng::delayTime(delay),
      eng::repeat(
          eng::seq(eng::place(pos), eng::jumpBy(0.4f, {0.f, 0.f}, 25.f, 2), eng::delayTime(0.5f)),
          kHintRepeats)));
  return hint;
}

// Covers the hints that take no tag argument, since those are all created with kHintTag.
void GeneratorClass2::ClearInstruction(eng::Node* parent) { ClearInstruction(parent, kHintTag); }

// Removes at most one child per call, and does nothing when no child has the tag. Pointers kept
// from the Set call must not be used afterwards unless the caller holds its own ownership.
void GeneratorClass2::ClearInstruction(eng::Node* parent, int tag) {
  // Removal cleans up the hint's actions as well.
  if (eng::Node* hint = parent->getChildByTag(tag)) hint->removeFromParent();
}

void GeneratorClass2::hide_indication(eng::Node* parent) {
  // The hint stays attached and keeps its tag, which is what lets show_indication find it again.
  if (eng::Node* hint = parent->getChildByTag(kHintTag)) hint->setVisible(false);
}

void GeneratorClass2::show_indication(eng::Node* parent) {
  if (eng::Node* hint = parent->getChildByTag(kHintTag)) hint->setVisible(true);
}

// --- effects ---

void GeneratorClass2::ObjEntryEffect(eng::Node* node, eng::Vec2 target, int from, float duration,
                                     float delay, bool flag) {
  // Only recorded; whether the slide is heard depends on MUSIC, not on this flag.
  soundFlag_ = flag;
  // Pushes the off-screen points further out on all four sides. With ToolPosI5 at 100, side 1 and
  // a target of (400, 300), the node starts at (-1100, 300).
  const float off = static_cast<float>(ToolPosI5);
  switch (from) {
    case 1:
      node->setPosition(-1000.f - off, target.y);
      break;
    case 2:
      node->setPosition(2000.f + off, target.y);
      break;
    case 3:
      node->setPosition(target.x, 2000.f + off);
      break;
    case 4:
      node->setPosition(target.x, -1000.f - off);
      break;
    default:
      break;  // starts wherever it already is
  }
  // The node has already jumped to its start point, so it waits out the delay there and not at the
  // target. The coordinate across the slide was copied from the target, which keeps the path
  // straight.
  slide(node, target, duration, delay, kEntrySound);
}

void GeneratorClass2::ObjExitEffect(eng::Node* node, int to, float duration, float delay,
                                    bool flag) {
  soundFlag_ = flag;
  const float off = static_cast<float>(ToolPosI5);
  // Read now, not after the delay, so the exit line is fixed by where the node stands at the time
  // of the call.
  const eng::Vec2 at = node->getPosition();
  eng::Vec2 dest{0.f, 0.f};
  switch (to) {
    case 1:
      dest = {-1000.f - off, at.y};
      break;
    case 2:
      dest = {2000.f + off, at.y};
      break;
    case 3:
      dest = {at.x, 2000.f + off};
      break;
    case 4:
      dest = {at.x, -1000.f - off};
      break;
    default:
      break;
  }
  // The node is still attached and visible when the slide ends; removing or reusing it is left to
  // the caller.
  slide(node, dest, duration, delay, kExitSound);
}

eng::ParticleNode* GeneratorClass2::PlayCompPar(eng::Node* parent, eng::Vec2 pos, bool voice) {
  // Draw order is fixed (particle, effect, voice) so seeded runs repeat exactly.
  auto particle =
      eng::ParticleNode::create(FormatName("EventParticle%d.plist", eng::randomInt(1, 2)));
  particle->setPosition(pos);
  eng::ParticleNode* raw = attach(parent, particle, 50);
  // Played without the MUSIC check that slide makes.
  eng::audio().playEffect(FormatName("EventCompleteSFX%d.mp3", eng::randomInt(1, 12)));
  // Any action on the parent blocks the voice; the 3 s wait is what keeps voices apart.
  if (voice && parent->getNumberOfRunningActions() == 0) {
    parent->runAction(eng::delayTime(3.f));
    // This draw happens only when the voice plays, so whether the parent is busy also affects the
    // random numbers that later calls get.
    eng::audio().playEffect(FormatName("vac_snd_%d.mp3", eng::randomInt(1, 16)));
  }
  return raw;
}

// Each particle made here carries kParticleTag, so a lookup by that tag cannot tell two of them
// under one parent apart. When relative is false the node keeps its default position type.
eng::ParticleNode* GeneratorClass2::PlayParAny(eng::Node* parent, std::string_view file,
                                               eng::Vec2 pos, bool relative, int z, float duration,
                                               int rotation) {
  auto particle = eng::ParticleNode::create(std::string(file));
  particle->setPosition(pos);
  particle->setDuration(duration);
  eng::ParticleNode* raw = attach(parent, particle, z);
  raw->setRotation(static_cast<float>(rotation));
  raw->setTag(kParticleTag);
  if (relative) raw->setPositionType(eng::ParticleNode::PositionType::Relative);
  return raw;
}

// Second half of a pair: DefaultValue first makes the sprite large, transparent and hidden, then
// this reveals it. show is needed because fading alone would not undo setVisible(false). From
// scale 3 the sprite shrinks to 1 in 0.2 s and is opaque after 0.1 s, halfway through.
void GeneratorClass2::ENTRY_EFFECT(eng::Sprite* sprite, float delay) {
  sprite->runAction(
      eng::seq(eng::delayTime(delay), eng::show(),
               eng::callFunc([] { eng::audio().playEffect(kOpenSound); }),
               eng::together(eng::easeSineOut(eng::scaleTo(0.2f, 1.f)), eng::fadeIn(0.1f))));
}

// Call before ENTRY_EFFECT, which animates from these values; on its own it leaves the sprite
// invisible.
void GeneratorClass2::DefaultValue(eng::Sprite* sprite) {
  sprite->setScale(3.f);
  sprite->setOpacity(0);
  sprite->setVisible(false);
}

void GeneratorClass2::PlayNOSound() {
  eng::audio().playEffect(FormatName("wrong_vac_snd_%i.mp3", eng::randomInt(1, 5)));
}

// --- skeleton slots ---

namespace {
// The slot's index, or -1; a name a loaded skeleton lacks is traced once per skeleton file
// and name ("slot-missing"), so an art delivery without it shows up without flooding the trace.
int slotIndex(eng::SkeletonNode* skeleton, std::string_view slot) {
  const std::string name(slot);
  const int index = skeleton->findSlot(name);
  // A skeleton that has not loaded is not reported, since a missing slot there says nothing about
  // the art.
  if (index < 0 && skeleton->loaded()) {
    // Lives for the whole process, so a screen that is opened again does not repeat its reports.
    static std::set<std::pair<std::string, std::string>> reported;
    // Directory and extension are dropped, so "ui/hero.json" is reported as "hero", and files with
    // the same stem in different folders share their entries.
    const std::string file = std::filesystem::path(skeleton->fileName()).stem().string();
    // emplace returns true in second only when the pair is new, which makes the lookup and the
    // insertion one step.
    if (reported.emplace(file, name).second)
      eng::trace::emit("slot-missing", {{"skeleton", file}, {"slot", name}});
  }
  return index;
}
}  // namespace

void GeneratorClass2::HideSlot(eng::SkeletonNode* skeleton, std::string_view slot) {
  const int index = slotIndex(skeleton, slot);
  // Index 0 is a valid slot, so the test has to be >= 0.
  if (index >= 0) skeleton->setSlotAlpha(index, 0.f);
}

void GeneratorClass2::ShowSlot(eng::SkeletonNode* skeleton, std::string_view slot) {
  const int index = slotIndex(skeleton, slot);
  // Sets full alpha and does not restore an earlier value: a slot that was at 0.5 before HideSlot
  // comes back at 1.
  if (index >= 0) skeleton->setSlotAlpha(index, 1.f);
}

void GeneratorClass2::HideSlotSubStr(eng::SkeletonNode* skeleton, std::string_view part) {
  // A string_view need not end in a null character, so it is copied before c_str is passed to the
  // log.
  const std::string wanted(part);
  const auto names = skeleton->slotNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    debugLog("Slot %s", names[i].c_str());
    debugLog("Str %s", wanted.c_str());
    // Case-sensitive match anywhere in the name: "arm" hits both "arm_left" and "forearm". An
    // empty part matches every slot.
    if (names[i].find(wanted) != std::string::npos) {
      // The position in slotNames is used directly as the slot index, so that list has to stay in
      // slot order.
      skeleton->setSlotAlpha(static_cast<int>(i), 0.f);
      debugLog("Hidden %d", static_cast<int>(i));
    }
  }
}

// Undoes HideSlotSubStr when given the same part. Neither goes through slotIndex, so a part that
// matches nothing is not traced as missing.
void GeneratorClass2::ShowSlotSubStr(eng::SkeletonNode* skeleton, std::string_view part) {
  const std::string wanted(part);
  const auto names = skeleton->slotNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].find(wanted) != std::string::npos) {
      skeleton->setSlotAlpha(static_cast<int>(i), 1.f);
      debugLog("show %d", static_cast<int>(i));
    }
  }
}

// --- persisted counters ---

int GeneratorClass2::getTotalCoin() { return eng::store().getInteger(kCoinKey); }

// Adds to the saved total despite its name; to spend coins, pass a negative amount.
void GeneratorClass2::setTotalCoin(int amount) { addToCounter(kCoinKey, amount); }

// Each booster id has its own stored entry, separate from the coins.
int GeneratorClass2::getBoosterValue(int id) { return eng::store().getInteger(boosterKey(id)); }

// Takes a change in the count, just like setTotalCoin.
void GeneratorClass2::setBoosterValue(int id, int amount) { addToCounter(boosterKey(id), amount); }
