#include "ui/skeleton_node.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <set>
#include <utility>

#include "core/asset_report.h"
#include "core/trace.h"
#include "render/texture.h"
#include "spine/animation_state.h"
#include "spine/skeleton.h"
#include "spine/skeleton_cache.h"
#include "ui/render_context.h"

namespace eng {
namespace {
namespace fs = std::filesystem;

// Absolute, so the atlas's page pictures (named relative to the atlas) reach the texture
// cache as absolute names and are not put under the asset root a second time.
std::string underRoot(const std::string& file) {
  const std::string& root = textureCache().assetRoot();
  fs::path p =
      root.empty() || fs::path(file).is_absolute() ? fs::path(file) : fs::path(root) / file;
  std::error_code ec;
  const fs::path abs = fs::absolute(p, ec);
  return (ec ? p : abs).lexically_normal().string();
}

// A skeleton that loads but cannot draw all of itself: its atlas is missing, or lacks
// regions the attachments name. The parts go unseen, so the person running it hears of it.
void reportAtlasGaps(const std::string& atlasName, const std::string& atlas,
                     const spine::SkeletonData& data) {
  if (atlasName.empty()) return;
  std::error_code ec;
  if (!fs::exists(atlas, ec)) {
    reportAssetProblemOnce(atlasName, "missing; the skeleton is drawn without its pictures");
    return;
  }
  if (const std::string gaps = spine::missingRegionsProblem(data); !gaps.empty())
    reportAssetProblemOnce(atlasName, gaps);
}

// `name`, `atlasName`: the files as the game asked for them, for the warnings.
std::shared_ptr<spine::SkeletonData> loadCached(const std::string& name,
                                                const std::string& atlasName,
                                                const std::string& json, const std::string& atlas,
                                                float scale) {
  spine::SkeletonCache::Loaded got = spine::skeletonCache().get({json, atlas, scale});
  // Reported when the files were read for this node, whether here or ahead of it.
  if (!got.fresh) return got.data;
  if (!got.data) {
    // The loader names the path itself; the warning names the file once, the atlas when it
    // is the atlas that does not parse.
    std::string& error = got.error;
    if (stripPathPrefix(error, atlas)) {
      reportAssetProblemOnce(atlasName, error);
    } else {
      stripPathPrefix(error, json);
      reportAssetProblemOnce(name, error.empty() ? "does not load" : error);
    }
  } else {
    reportAtlasGaps(atlasName, atlas, *got.data);
  }
  return got.data;
}
// The skeleton's name in the trace: its file's base name.
std::string baseName(const std::string& file) { return fs::path(file).stem().string(); }

std::uint8_t channel(float v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}
}  // namespace

int SkeletonNode::loadCount() { return spine::skeletonCache().parseCount(); }

void SkeletonNode::preload(const std::vector<std::string>& names, float scale) {
  std::vector<spine::SkeletonFiles> files;
  for (const std::string& n : names)
    files.push_back({underRoot(n + ".json"), underRoot(n + ".atlas"), scale});
  spine::skeletonCache().preload(files);
}

SkeletonNode::SkeletonNode() = default;
SkeletonNode::~SkeletonNode() = default;

std::shared_ptr<SkeletonNode> SkeletonNode::createWithFiles(const std::string& jsonFile,
                                                            const std::string& atlasFile,
                                                            float scale) {
  auto n = std::make_shared<SkeletonNode>();
  n->file_ = jsonFile;
  n->data_ = loadCached(jsonFile, atlasFile, underRoot(jsonFile), underRoot(atlasFile), scale);
  if (!n->data_) return n;  // an empty node: calls on it do nothing
  n->skeleton_ = std::make_unique<spine::Skeleton>(n->data_);
  n->state_ = std::make_unique<spine::AnimationState>(n->data_);
  SkeletonNode* raw = n.get();
  n->scheduleUpdate(
      [raw](float dt) {
        raw->state_->update(dt);
        raw->state_->apply(*raw->skeleton_);
      },
      "skeleton");
  return n;
}

void SkeletonNode::traceAnimation(const char* op, int track, const std::string& name, bool loop,
                                  float delay) const {
  // Traced whether or not the skeleton loaded: the trace shows what the game asked for.
  if (trace::enabled())
    trace::emit("anim", {{"skeleton", baseName(file_)},
                         {"op", op},
                         {"track", track},
                         {"animation", name},
                         {"loop", loop},
                         {"delay", std::round(delay * 1000) / 1000}});
}

void SkeletonNode::traceSlot(int index, float alpha) const {
  if (!trace::enabled() || !data_ || index < 0 || index >= static_cast<int>(data_->slots.size()))
    return;
  trace::emit("slot", {{"skeleton", baseName(file_)},
                       {"slot", data_->slots[static_cast<std::size_t>(index)].name},
                       {"alpha", std::round(std::clamp(alpha, 0.f, 1.f) * 1000) / 1000}});
}

void SkeletonNode::reportUnknownAnimation(const std::string& name) const {
  if (!data_ || data_->findAnimation(name)) return;
  // Once per file and name: a delivery without one of the game's animations shows up once.
  static std::mutex mutex;
  static std::set<std::pair<std::string, std::string>> reported;
  std::lock_guard lock(mutex);
  if (reported.emplace(baseName(file_), name).second)
    trace::emit("anim-missing", {{"skeleton", baseName(file_)}, {"animation", name}});
}

void SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
  traceAnimation("set", track, name, loop, 0.f);
  reportUnknownAnimation(name);
  if (!state_) return;
  state_->setAnimation(track, name, loop);
  state_->apply(*skeleton_);
}

void SkeletonNode::addAnimation(int track, const std::string& name, bool loop, float delay) {
  traceAnimation("add", track, name, loop, delay);
  reportUnknownAnimation(name);
  if (state_) state_->addAnimation(track, name, loop, delay);
}

std::string SkeletonNode::currentAnimation(int track) const {
  return state_ ? state_->currentName(track) : std::string();
}

float SkeletonNode::animationDuration(const std::string& name) const {
  return data_ ? data_->animationDuration(name) : 0.f;
}

std::vector<std::string> SkeletonNode::animationNames() const {
  std::vector<std::string> out;
  if (data_)
    for (const auto& a : data_->animations) out.push_back(a.name);
  return out;
}

std::vector<std::string> SkeletonNode::slotNames() const {
  std::vector<std::string> out;
  if (data_)
    for (const auto& s : data_->slots) out.push_back(s.name);
  return out;
}

int SkeletonNode::findSlot(const std::string& exactName) const {
  return skeleton_ ? skeleton_->findSlot(exactName) : -1;
}

void SkeletonNode::setSlotColor(int index, float r, float g, float b, float a) {
  traceSlot(index, a);
  if (skeleton_) skeleton_->setSlotColor(index, spine::Color{r, g, b, a});
}

void SkeletonNode::setSlotAlpha(int index, float a) {
  traceSlot(index, a);
  if (skeleton_) skeleton_->setSlotAlpha(index, a);
}

float SkeletonNode::slotAlpha(int index) const {
  return skeleton_ ? skeleton_->slotColor(index).a : 1.f;
}

void SkeletonNode::draw(DrawContext& ctx, const Affine& world, float opacity) {
  if (!skeleton_ || opacity <= 0.f) return;
  Renderer& r = static_cast<RenderContext&>(ctx).renderer;
  for (const auto& reg : skeleton_->regions()) {
    if (!reg.page) continue;
    TexturePtr tex = textureCache().get(reg.page->path);
    if (!tex) continue;
    Quad q;
    for (int i = 0; i < 4; ++i) {
      q.pos[i] = toR(world.apply(reg.corners[static_cast<std::size_t>(i)]));
      q.uv[i] =
          RVec2{reg.uvs[static_cast<std::size_t>(i)].x, reg.uvs[static_cast<std::size_t>(i)].y};
    }
    const Rgba c{channel(reg.color.r * displayedColor_.r / 255.f),
                 channel(reg.color.g * displayedColor_.g / 255.f),
                 channel(reg.color.b * displayedColor_.b / 255.f), channel(reg.color.a * opacity)};
    r.drawTexturedQuad(
        tex.get(), q, c,
        reg.blend == spine::BlendMode::Additive ? BlendMode::Additive : BlendMode::Normal);
  }
}

}  // namespace eng
