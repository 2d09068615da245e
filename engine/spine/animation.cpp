/*
 * Samples keyframe timelines at a time and writes the results into a skeleton's bones and slots.
 * Animation::apply runs bone, then colour, then attachment timelines; the first two get numbers
 * from CurveTimeline::evaluate, the last looks its key up directly. A timeline whose first key is
 * still ahead writes nothing, so the caller must put the skeleton in a known pose first.
 */
#include <algorithm>

#include "spine/skeleton.h"

namespace eng::spine {
namespace {

// Index of the last key at or before `time`; -1 before the first.
int keyAt(const std::vector<float>& times, float time) {
  // With keys at 0, 0.5 and 1, time 0.5 gives index 1; of keys sharing a time the last wins.
  return static_cast<int>(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
}

// Value of the cubic from (t0, v0) to (t1, v1) with handles (cx1, cy1), (cx2, cy2) at time t:
// the curve's parameter is found by bisection on its time, which rises monotonically once
// the handles are kept inside [t0, t1].
float bezier(const Curve& c, float t0, float v0, float t1, float v1, float t) {
  const double cx1 = std::clamp<double>(c.cx1, t0, t1), cx2 = std::clamp<double>(c.cx2, t0, t1);
  const auto cubic = [](double p0, double p1, double p2, double p3, double s) {
    const double r = 1 - s;
    return r * r * r * p0 + 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s * p3;
  };
  double lo = 0, hi = 1;
  // Forty halvings narrow the parameter to 2^-40, finer than a float result can show.
  for (int i = 0; i < 40; ++i) {
    const double mid = (lo + hi) / 2;
    (cubic(t0, cx1, cx2, t1, mid) < t ? lo : hi) = mid;
  }
  return static_cast<float>(cubic(v0, c.cy1, c.cy2, v1, (lo + hi) / 2));
}

}  // namespace

// Fills `out` with `channels` floats, or returns false and leaves it untouched before the first
// key. From the last key on, that key's values hold.
bool CurveTimeline::evaluate(float time, float* out) const {
  const int i = keyAt(times, time);
  if (i < 0) return false;
  const float* v0 = &values[static_cast<size_t>(i) * channels];
  if (static_cast<size_t>(i) + 1 >= times.size()) {
    std::copy(v0, v0 + channels, out);
    return true;
  }
  const float* v1 = v0 + channels;
  const float t0 = times[i], t1 = times[i + 1];
  for (int ch = 0; ch < channels; ++ch) {
    const Curve& c = curves[static_cast<size_t>(i) * channels + ch];
    switch (c.kind) {
      case Curve::Stepped:
        out[ch] = v0[ch];
        break;
      case Curve::Linear:
        // The next key is strictly later than `time`, so the divisor is above zero. Values 0 at 0
        // s and 10 at 2 s give 2.5 at 0.5 s.
        out[ch] = v0[ch] + (v1[ch] - v0[ch]) * (time - t0) / (t1 - t0);
        break;
      case Curve::Bezier:
        out[ch] = bezier(c, t0, v0[ch], t1, v1[ch], time);
        break;
    }
  }
  return true;
}

void Animation::apply(Skeleton& skeleton, float time) const {
  auto& bones = skeleton.bones();
  for (const auto& tl : this->bones) {
    float v[2];
    if (!tl.evaluate(time, v)) continue;
    Bone& b = bones[tl.bone];
    const BoneData& d = *b.data;
    switch (tl.kind) {
      case BoneTimeline::Rotate:
        // Keys are relative to the set-up pose, not the current one, so applying twice doesn't add
        // up.
        b.rotation = d.rotation + v[0];
        break;
      case BoneTimeline::Translate:
        b.x = d.x + v[0];
        b.y = d.y + v[1];
        break;
      case BoneTimeline::Scale:
        b.scaleX = d.scaleX * v[0];
        b.scaleY = d.scaleY * v[1];
        break;
      case BoneTimeline::Shear:
        b.shearX = d.shearX + v[0];
        b.shearY = d.shearY + v[1];
        break;
    }
  }
  auto& slots = skeleton.slots();
  for (const auto& tl : colors) {
    float v[4];
    if (!tl.evaluate(time, v)) continue;
    Color& c = slots[tl.slot].color;
    float* channel[4] = {&c.r, &c.g, &c.b, &c.a};
    // A timeline may cover only some channels: firstChannel 3 with one channel changes alpha
    // alone.
    for (int k = 0; k < tl.channels; ++k) *channel[tl.firstChannel + k] = v[k];
  }
  for (const auto& tl : attachments) {
    const int i = keyAt(tl.times, time);
    if (i < 0) continue;
    const auto& name = tl.names[i];
    slots[tl.slot].attachment = name ? skeleton.findAttachment(tl.slot, *name) : nullptr;
  }
}

}  // namespace eng::spine
