#pragma once
// A particle emitter in the scene graph. A bad or missing ".plist" gives an empty emitter.
#include <memory>
#include <string>

#include "core/node.h"
#include "render/texture.h"

namespace eng {
namespace particles {
class Emitter;
}

class ParticleNode : public Node {
 public:
  enum class PositionType { Free, Relative };
  ParticleNode();
  ~ParticleNode() override;
  static std::shared_ptr<ParticleNode> create(const std::string& plistFile);

  bool empty() const;
  const std::string& fileName() const { return file_; }
  std::string pictureName() const override { return file_; }
  // Seconds of emission; -1 emits for ever.
  void setDuration(float seconds);
  void setPositionType(PositionType t);
  PositionType positionType() const { return positionType_; }
  void resetSystem();
  // Stops emitting; live particles finish their life.
  void stopSystem();
  bool isActive() const;
  int liveParticles() const;
  // Removes the node once it has stopped and its last particle is gone.
  void setAutoRemoveOnFinish(bool v) { autoRemove_ = v; }

  void draw(DrawContext& ctx, const Affine& world, float opacity) override;

 private:
  void tick(float dt);
  std::string file_;
  std::unique_ptr<particles::Emitter> emitter_;
  std::shared_ptr<Texture> texture_;
  PositionType positionType_ = PositionType::Free;
  bool autoRemove_ = false;
};
using ParticleNodePtr = std::shared_ptr<ParticleNode>;

}  // namespace eng
