#pragma once
// A skeletal animation in the scene graph. A skeleton that cannot be loaded gives an empty
// node: still addable, and its animation and slot calls do nothing.
#include <memory>
#include <string>
#include <vector>

#include "core/node.h"

namespace eng {
namespace spine {
class SkeletonData;
class Skeleton;
class AnimationState;
}  // namespace spine

class SkeletonNode : public Node {
 public:
  SkeletonNode();
  ~SkeletonNode() override;
  // Loads "name.json" with "name.atlas" (relative to the asset root) at a skeleton scale.
  static std::shared_ptr<SkeletonNode> createWithFiles(const std::string& jsonFile,
                                                       const std::string& atlasFile,
                                                       float scale = 1.f);
  // Files are parsed once and shared until they change on disk; this counts the parses.
  static int loadCount();
  // Parses "name.json" with "name.atlas" ahead, off this thread, for a later createWithFiles
  // of the same files and scale; what they lack is reported when that node is made.
  static void preload(const std::vector<std::string>& names, float scale = 1.f);
  bool loaded() const { return skeleton_ != nullptr; }
  const std::string& fileName() const { return file_; }
  std::string pictureName() const override { return file_; }

  // Tracks and queues (the game uses track 1).
  void setAnimation(int track, const std::string& name, bool loop);
  void addAnimation(int track, const std::string& name, bool loop, float delay);
  // The animation now playing on a track ("" when none).
  std::string currentAnimation(int track) const;
  // Seconds; 0 for an unknown name.
  float animationDuration(const std::string& name) const;
  std::vector<std::string> animationNames() const;

  // Slots in draw order; colour channels 0..1 (the game hides a slot with alpha 0).
  std::vector<std::string> slotNames() const;
  int findSlot(const std::string& exactName) const;  // -1 when absent
  void setSlotColor(int index, float r, float g, float b, float a);
  void setSlotAlpha(int index, float a);
  float slotAlpha(int index) const;  // 1 when the index is out of range

  void draw(DrawContext& ctx, const Affine& world, float opacity) override;

 private:
  void traceAnimation(const char* op, int track, const std::string& name, bool loop,
                      float delay) const;
  void traceSlot(int index, float alpha) const;
  void reportUnknownAnimation(const std::string& name) const;

  std::string file_;
  std::shared_ptr<spine::SkeletonData> data_;
  std::unique_ptr<spine::Skeleton> skeleton_;
  std::unique_ptr<spine::AnimationState> state_;
};
using SkeletonNodePtr = std::shared_ptr<SkeletonNode>;

}  // namespace eng
