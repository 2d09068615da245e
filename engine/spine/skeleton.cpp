/*
 * Keeps one pose over shared skeleton data and turns it into quads to draw. Set-up values or
 * outside writers fill the bones' local fields and the slots' colours and attachments,
 * updateWorldTransform multiplies the locals down the parent chain, and regions() carries
 * attachment corners through the resulting matrices, with bounds() built on its output. Resetting
 * a pose does not refresh the matrices, so updateWorldTransform must run after locals change and
 * before anything is drawn or measured. Bones, slots and attachments hold raw pointers into the
 * data, which data_ keeps alive.
 */
#include "spine/skeleton.h"

#include <algorithm>
#include <cmath>

namespace eng::spine {
namespace {

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

}  // namespace

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  bones_.resize(data_->bones.size());
  for (size_t i = 0; i < bones_.size(); ++i) {
    bones_[i].data = &data_->bones[i];
    bones_[i].parent = data_->bones[i].parent;
  }
  slots_.resize(data_->slots.size());
  for (size_t i = 0; i < slots_.size(); ++i) {
    slots_[i].data = &data_->slots[i];
    slots_[i].bone = data_->slots[i].bone;
  }
  setToSetupPose();
  updateWorldTransform();
}

void Skeleton::setToSetupPose() {
  setBonesToSetupPose();
  setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
  for (auto& b : bones_) {
    const BoneData& d = *b.data;
    b.x = d.x;
    b.y = d.y;
    b.rotation = d.rotation;
    b.scaleX = d.scaleX;
    b.scaleY = d.scaleY;
    b.shearX = d.shearX;
    b.shearY = d.shearY;
  }
}

// Names are resolved through the current skin, so a reset keeps the chosen skin. gameColor is not
// touched here.
void Skeleton::setSlotsToSetupPose() {
  for (size_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    s.color = s.data->color;
    s.attachment = s.data->attachment.empty()
                       ? nullptr
                       : findAttachment(static_cast<int>(i), s.data->attachment);
  }
}

void Skeleton::updateWorldTransform() {
  for (auto& b : bones_) {
    // The two axes get separate angles so that shear can tilt one without the other. With no
    // rotation or shear they are 0 and 90 degrees, and the matrix is a plain scale and offset.
    const float rx = degToRad(b.rotation + b.shearX);
    const float ry = degToRad(b.rotation + 90.f + b.shearY);
    const Affine local{std::cos(rx) * b.scaleX,
                       std::sin(rx) * b.scaleX,
                       std::cos(ry) * b.scaleY,
                       std::sin(ry) * b.scaleY,
                       b.x,
                       b.y};
    // Parents precede their children (the loader insists), so theirs is already current.
    b.world = b.parent >= 0 ? bones_[b.parent].world * local : local;
  }
}

bool Skeleton::setSkin(std::string_view name) {
  const Skin* s = data_->findSkin(name);
  if (!s) return false;
  // Set before the loop, because findAttachment reads skin_ to resolve each set-up name.
  skin_ = s;
  for (size_t i = 0; i < slots_.size(); ++i) {
    const std::string& setup = slots_[i].data->attachment;
    slots_[i].attachment = setup.empty() ? nullptr : findAttachment(static_cast<int>(i), setup);
  }
  return true;
}

const Attachment* Skeleton::findAttachment(int slot, std::string_view name) const {
  // A skin need only hold what differs from "default": a miss falls through to the default skin.
  if (skin_) {
    if (const Attachment* a = skin_->find(slot, name)) return a;
  }
  const Skin* def = data_->defaultSkin();
  return def ? def->find(slot, name) : nullptr;
}

bool Skeleton::setAttachment(int slot, std::string_view name) {
  if (slot < 0 || static_cast<size_t>(slot) >= slots_.size()) return false;
  if (name.empty()) {
    slots_[slot].attachment = nullptr;
    return true;
  }
  const Attachment* a = findAttachment(slot, name);
  if (!a) return false;
  slots_[slot].attachment = a;
  return true;
}

int Skeleton::findSlot(std::string_view exactName) const { return data_->findSlot(exactName); }

std::vector<int> Skeleton::findSlotsContaining(std::string_view part) const {
  std::vector<int> out;
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].data->name.find(part) != std::string::npos) out.push_back(static_cast<int>(i));
  }
  return out;
}

void Skeleton::setSlotColor(int slot, Color c) {
  if (slot < 0 || static_cast<size_t>(slot) >= slots_.size()) return;
  slots_[slot].gameColor = {clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a)};
}

void Skeleton::setSlotAlpha(int slot, float a) {
  if (slot < 0 || static_cast<size_t>(slot) >= slots_.size()) return;
  slots_[slot].gameColor.a = clamp01(a);
}

Color Skeleton::slotColor(int slot) const {
  if (slot < 0 || static_cast<size_t>(slot) >= slots_.size()) return {};
  return slots_[slot].gameColor;
}

std::vector<DrawRegion> Skeleton::regions() const {
  std::vector<DrawRegion> out;
  if (!data_->atlas) return out;
  for (size_t i = 0; i < slots_.size(); ++i) {
    const Slot& s = slots_[i];
    const Attachment* a = s.attachment;
    if (!a || a->type != AttachmentType::Region || !a->region) continue;
    // Four factors multiply per channel, so a zero alpha in one of them hides the slot: 0.5 * 1 *
    // 0.5 * 1 gives 0.25.
    const Color c = color * s.color * s.gameColor * a->color;
    if (c.a <= 0) continue;
    DrawRegion r;
    r.slot = static_cast<int>(i);
    r.page = &data_->atlas->pages[a->region->page];
    const Affine& w = bones_[s.bone].world;
    // Corners and uvs share one order, so index k names the same picture corner in both.
    for (int k = 0; k < 4; ++k) r.corners[k] = w.apply(a->corners[k]);
    r.uvs = a->region->uvs;
    r.color = c;
    r.blend = s.data->blend;
    out.push_back(r);
  }
  return out;
}

Rect Skeleton::bounds() const {
  const auto rs = regions();
  if (rs.empty()) return Rect();
  // Seeded from a real corner, not from zero, so a pose away from the origin is not stretched to
  // reach it.
  float x0 = rs[0].corners[0].x, x1 = x0, y0 = rs[0].corners[0].y, y1 = y0;
  for (const auto& r : rs) {
    for (const auto& p : r.corners) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace eng::spine
