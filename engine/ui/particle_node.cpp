/*
 * Loads a particle emitter from a file, advances it on a scheduled update and draws one textured
 * quad for each live particle. The create call resolves the path, finds the texture and starts
 * emission; tick then moves the emitter with the node and draw reads the resulting particles. The
 * position type must be treated alike in tick and draw, since it decides whether particle
 * positions are in world or node space.
 */
#include "ui/particle_node.h"

#include <cmath>
#include <filesystem>

#include "core/asset_report.h"
#include "particles/emitter.h"
#include "render/texture.h"
#include "ui/render_context.h"

namespace eng {

ParticleNode::ParticleNode() : emitter_(std::make_unique<particles::Emitter>()) {
  anchor_ = {0.5f, 0.5f};
}
// Defined here, where Emitter is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
ParticleNode::~ParticleNode() = default;

std::shared_ptr<ParticleNode> ParticleNode::create(const std::string& plistFile) {
  auto n = std::make_shared<ParticleNode>();
  n->file_ = plistFile;
  // Only the path used for loading gets the asset root; the problem report and the texture name
  // keep plistFile as it was given.
  const std::string root = textureCache().assetRoot();
  const std::string path = (root.empty() || std::filesystem::path(plistFile).is_absolute())
                               ? plistFile
                               : (std::filesystem::path(root) / plistFile).string();
  std::string error;
  *n->emitter_ = particles::Emitter::fromFile(path, &error);
  if (n->emitter_->empty()) {
    // The warning names the file once, as the game asked for it.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
      error = "missing";
    else
      stripPathPrefix(error, path);
    reportAssetProblemOnce(plistFile, error.empty() ? "does not load" : error);
  }
  if (!n->emitter_->empty()) {
    const auto& cfg = n->emitter_->config();
    if (cfg.embeddedTexture && cfg.embeddedTexture->width > 0) {
      Image img;
      img.width = cfg.embeddedTexture->width;
      img.height = cfg.embeddedTexture->height;
      img.pixels = cfg.embeddedTexture->rgba;
      // The name is derived from the plist, so nodes made from the same file share one cached
      // texture instead of adding the pixels again.
      const std::string name = plistFile + "#texture";
      n->texture_ = textureCache().contains(name) ? textureCache().get(name)
                                                  : textureCache().addImage(name, std::move(img));
    } else if (!cfg.textureFileName.empty()) {
      n->texture_ = textureCache().get(cfg.textureFileName);
    }
    n->emitter_->restart();
  }
  // A raw pointer adds no ownership, so the update callback does not itself keep the node alive.
  ParticleNode* raw = n.get();
  n->scheduleUpdate([raw](float dt) { raw->tick(dt); }, "particles");
  return n;
}

bool ParticleNode::empty() const { return emitter_->empty(); }
void ParticleNode::setDuration(float seconds) { emitter_->setDuration(seconds); }
void ParticleNode::setPositionType(PositionType t) {
  positionType_ = t;
  emitter_->setPositionType(t == PositionType::Free ? particles::PositionType::Free
                                                    : particles::PositionType::Relative);
}
void ParticleNode::resetSystem() { emitter_->restart(); }
void ParticleNode::stopSystem() { emitter_->stopEmitting(); }
bool ParticleNode::isActive() const { return emitter_->active(); }
int ParticleNode::liveParticles() const { return emitter_->liveCount(); }

void ParticleNode::tick(float dt) {
  if (emitter_->empty()) return;
  // Free particles live in world space: the emitter follows the node there.
  if (positionType_ == PositionType::Free)
    emitter_->setPosition(convertToWorldSpace(getAnchorPointInPoints()));
  else
    emitter_->setPosition(getAnchorPointInPoints());
  // Runs after the position is set, so this step uses the node's current place. Removal comes last
  // because it may release the final reference to the node.
  emitter_->update(dt);
  if (autoRemove_ && !emitter_->active()) removeFromParent();
}

void ParticleNode::draw(DrawContext& ctx, const Affine& world, float opacity) {
  if (emitter_->empty() || !texture_ || texture_->empty() || opacity <= 0.f) return;
  Renderer& r = static_cast<RenderContext&>(ctx).renderer;
  const bool free = positionType_ == PositionType::Free;
  const Affine m = free ? Affine{} : world;
  // Free particles take the node's world scale for their size.
  const float sizeScale = free ? std::sqrt(std::fabs(world.a * world.d - world.b * world.c)) : 1.f;
  const BlendMode blend = emitter_->config().additive() ? BlendMode::Additive : BlendMode::Normal;
  for (const auto& p : emitter_->particles()) {
    // Half the side, as the quad is centred on the particle: size 10 at scale 2 gives h = 10 and a
    // quad 20 wide.
    const float h = p.size * sizeScale / 2;
    const float th = degToRad(p.rotation);
    const float cs = std::cos(th), sn = std::sin(th);
    Affine local;
    local.a = cs;
    local.b = -sn;
    local.c = sn;
    local.d = cs;
    local.tx = p.position.x;
    local.ty = p.position.y;
    const Affine pm = m * local;
    Quad q = quadOf(pm, -h, -h, h, h);
    // Clamping comes before the cast because a float outside the byte's range has no defined
    // conversion. Node opacity scales alpha alone.
    const Rgba c{static_cast<std::uint8_t>(std::clamp(p.color.r, 0.f, 1.f) * 255),
                 static_cast<std::uint8_t>(std::clamp(p.color.g, 0.f, 1.f) * 255),
                 static_cast<std::uint8_t>(std::clamp(p.color.b, 0.f, 1.f) * 255),
                 static_cast<std::uint8_t>(std::clamp(p.color.a * opacity, 0.f, 1.f) * 255)};
    r.drawTexturedQuad(texture_.get(), q, c, blend);
  }
}

}  // namespace eng
