#pragma once
// The shared toolkit: one call per node for the screens (sprites, skeletons, bars, labels),
// looping hint hands, slide-in / slide-out effects, completion particles, skeleton slot
// visibility and the two persisted counters. Every node it makes is added to the parent it is
// given, so the returned pointer is owned by the scene graph and is never null.
#include <string>
#include <string_view>

#include "core/math.h"
#include "core/scene.h"
#include "toolkit/Parking.h"

namespace eng {
class Node;
class Sprite;
class SkeletonNode;
class ProgressTimer;
class Label;
class ParticleNode;
}  // namespace eng

class GeneratorClass2 : public eng::Layer {
 public:
  // Shared by every hint.
  static constexpr int kHintTag = 101;
  static constexpr int kHintZ = 100;
  static constexpr float kHandSpeed = 600.f;  // design units per second
  static constexpr unsigned kHintRepeats = 4294967295u;
  static constexpr int kParticleTag = 369;

  // --- sprites ---
  // File names are string_view so that a braced point never matches a file argument.
  eng::Sprite* GetSprite(eng::Node* parent, float scale, std::string_view file, eng::Vec2 pos);
  eng::Sprite* GetSprite(eng::Node* parent, float scale, std::string_view file, eng::Vec2 pos,
                         int z);
  eng::Sprite* GetSprite(eng::Node* parent, float scale, std::string_view file, eng::Vec2 pos,
                         int z, int opacity);
  eng::Sprite* GetSprite(eng::Node* parent, float scale, std::string_view file);
  eng::Sprite* GetSprite(eng::Node* parent, std::string_view file);
  eng::Sprite* GetSprite(eng::Node* parent);
  eng::Sprite* GetSprite(eng::Node* parent, float scale);
  eng::Sprite* GetSprite(eng::Node* parent, float scale, eng::Vec2 pos);
  eng::Sprite* GetSprite(eng::Node* parent, float scale, eng::Vec2 pos, int z);

  // Centre of the node in its own space.
  eng::Vec2 GetCenter(eng::Node* node);

  eng::SkeletonNode* GetSpineAnimation(eng::Node* parent, float scale, std::string_view name,
                                       eng::Vec2 pos, std::string_view animation);

  // --- progress bars ---
  eng::ProgressTimer* GetHorizontalProgress(eng::Node* parent, float scale, std::string_view bar,
                                            eng::Vec2 pos);
  eng::ProgressTimer* GetVerticalProgress(eng::Node* parent, float scale, std::string_view bar,
                                          eng::Vec2 pos);
  eng::ProgressTimer* GetHorizontalProgress(eng::Node* parent, float scale, std::string_view frame,
                                            std::string_view bar, eng::Vec2 pos);
  eng::ProgressTimer* GetVerticalProgress(eng::Node* parent, float scale, std::string_view frame,
                                          std::string_view bar, eng::Vec2 pos);

  // --- labels ---
  eng::Label* createLabel(eng::Node* parent, std::string_view text, std::string_view fontFile,
                          eng::Vec2 pos, float fontSize, eng::Color3B color, int z);
  eng::Label* createLabelSystem(eng::Node* parent, std::string_view text, std::string_view fontName,
                                eng::Vec2 pos, float fontSize, eng::Color3B color, int z);

  // --- hints (each returns the hint sprite) ---
  eng::Sprite* SetMoveInstruction(eng::Node* parent, eng::Vec2 from, eng::Vec2 to, float delay);
  eng::Sprite* SetScaleInstruction(eng::Node* parent, eng::Vec2 pos, float delay);
  eng::Sprite* SetDoubleMoveInstruction(eng::Node* parent, eng::Vec2 p1, eng::Vec2 p2, eng::Vec2 p3,
                                        float delay);
  eng::Sprite* SetMoveInstruction(eng::Node* parent, eng::Vec2 from, eng::Vec2 to, int tag,
                                  float ignored);
  eng::Sprite* SetScaleInstruction(eng::Node* parent, eng::Vec2 pos, int tag, float ignored);
  eng::Sprite* SetArrowInstruction(eng::Node* parent, eng::Vec2 pos, int tag, float delay);
  eng::Sprite* SetRoundInstruction(eng::Node* parent, eng::Vec2 pos, int tag, float ignored);
  eng::Sprite* SetJumpInstruction(eng::Node* parent, eng::Vec2 pos, float delay);
  void ClearInstruction(eng::Node* parent);
  void ClearInstruction(eng::Node* parent, int tag);
  void hide_indication(eng::Node* parent);
  void show_indication(eng::Node* parent);

  // --- effects ---
  // Sides: 1 left, 2 right, 3 top, 4 bottom.
  void ObjEntryEffect(eng::Node* node, eng::Vec2 target, int from, float duration, float delay,
                      bool flag);
  void ObjExitEffect(eng::Node* node, int to, float duration, float delay, bool flag);
  eng::ParticleNode* PlayCompPar(eng::Node* parent, eng::Vec2 pos, bool voice);
  eng::ParticleNode* PlayParAny(eng::Node* parent, std::string_view file, eng::Vec2 pos,
                                bool relative, int z, float duration, int rotation);
  void ENTRY_EFFECT(eng::Sprite* sprite, float delay);
  void DefaultValue(eng::Sprite* sprite);
  void PlayNOSound();

  // --- skeleton slots (unknown names are ignored) ---
  void HideSlot(eng::SkeletonNode* skeleton, std::string_view slot);
  void ShowSlot(eng::SkeletonNode* skeleton, std::string_view slot);
  void HideSlotSubStr(eng::SkeletonNode* skeleton, std::string_view part);
  void ShowSlotSubStr(eng::SkeletonNode* skeleton, std::string_view part);

  // --- persisted counters ---
  int getTotalCoin();
  void setTotalCoin(int amount);
  int getBoosterValue(int id);
  void setBoosterValue(int id, int amount);

  // Last flag given to the entry or exit effect; nothing reads it.
  bool soundFlag() const { return soundFlag_; }

 private:
  bool soundFlag_ = false;
};

// The one toolkit instance; it lives for the process and is never added to a scene.
extern GeneratorClass2 Gen;
