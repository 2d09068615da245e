/*
 * Keeps playback time per track and poses a skeleton from it. setAnimation and addAnimation fill a
 * track's current entry and queue, update moves time on and promotes queued entries, and apply
 * reads the current entries without changing them. A queued entry's delay is measured on the track
 * time of the entry before it, which is why update compares the two directly.
 */
#include "spine/animation_state.h"

#include <algorithm>
#include <cmath>

namespace eng::spine {

// A duration of 0 gives 0, since fmod by zero would be NaN. At 2.5 s a 1 s loop gives 0.5 and a
// one-shot gives 1.
float TrackEntry::animationTime() const {
  const float d = animation_->duration;
  if (d <= 0) return 0;
  return loop_ ? std::fmod(trackTime_, d) : std::min(trackTime_, d);
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

const TrackEntry* AnimationState::setAnimation(int track, std::string_view name, bool loop) {
  const Animation* a = data_->findAnimation(name);
  if (!a || track < 0) return nullptr;
  // Looked up only after the checks, because indexing the map creates the track.
  Track& t = tracks_[track];
  t.queue.clear();
  t.current.reset(new TrackEntry(*a, loop));
  return t.current.get();
}

const TrackEntry* AnimationState::addAnimation(int track, std::string_view name, bool loop,
                                               float delay) {
  const Animation* a = data_->findAnimation(name);
  if (!a || track < 0) return nullptr;
  Track& t = tracks_[track];
  std::unique_ptr<TrackEntry> entry(new TrackEntry(*a, loop));
  const TrackEntry* last = !t.queue.empty() ? t.queue.back().get() : t.current.get();
  if (!last) {
    entry->delay_ = std::max(delay, 0.f);
    t.current = std::move(entry);
    return t.current.get();
  }
  if (delay <= 0) {
    const float d = last->animation_->duration;
    if (d <= 0) {
      delay += last->trackTime_;
    } else if (last->loop_) {
      // A 1 s loop already at 2.3 s gives 1 * (1 + 2) = 3, the end of its third pass.
      delay += d * (1 + std::floor(last->trackTime_ / d));
    } else {
      // A one-shot that has run past its end counts from now, so the new entry starts from its
      // beginning.
      delay += std::max(d, last->trackTime_);
    }
  }
  entry->delay_ = delay;
  t.queue.push_back(std::move(entry));
  return t.queue.back().get();
}

void AnimationState::clearTrack(int track) { tracks_.erase(track); }

void AnimationState::clearTracks() { tracks_.clear(); }

void AnimationState::update(float dt) {
  // Written this way round so that NaN is refused along with zero and negative steps.
  if (!(dt > 0)) return;
  for (auto& [index, t] : tracks_) {
    TrackEntry* cur = t.current.get();
    if (!cur) continue;
    float step = dt;
    if (cur->delay_ > 0) {
      if (step < cur->delay_) {
        cur->delay_ -= step;
        continue;
      }
      // Only what is left after the wait counts as playing: a step of 0.5 with 0.2 to wait plays
      // 0.3.
      step -= cur->delay_;
      cur->delay_ = 0;
    }
    cur->trackTime_ += step;
    while (!t.queue.empty()) {
      // At 1.2 s with a delay of 1, the next entry starts 0.2 s in.
      const float into = cur->trackTime_ - t.queue.front()->delay_;
      if (into < 0) break;
      t.current = std::move(t.queue.front());
      t.queue.pop_front();
      // The move destroyed the old entry, so `cur` must be taken again before it is used.
      cur = t.current.get();
      cur->trackTime_ = into;
      cur->delay_ = 0;
    }
  }
}

void AnimationState::apply(Skeleton& skeleton) const {
  // Timelines index bones and slots, so they only fit skeletons of the same data.
  if (&skeleton.data() != data_.get()) return;
  // Timelines write only what they key, so without this reset values from an earlier frame would
  // linger.
  skeleton.setToSetupPose();
  for (const auto& [index, t] : tracks_) {
    const TrackEntry* cur = t.current.get();
    if (cur && cur->delay_ <= 0) cur->animation_->apply(skeleton, cur->animationTime());
  }
  skeleton.updateWorldTransform();
}

const TrackEntry* AnimationState::current(int track) const {
  const auto it = tracks_.find(track);
  return it == tracks_.end() ? nullptr : it->second.current.get();
}

std::string AnimationState::currentName(int track) const {
  const TrackEntry* e = current(track);
  return e ? e->name() : std::string{};
}

size_t AnimationState::queuedCount(int track) const {
  const auto it = tracks_.find(track);
  return it == tracks_.end() ? 0 : it->second.queue.size();
}

}  // namespace eng::spine
