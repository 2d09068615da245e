#pragma once
// Plays animations on numbered tracks (the game uses track 1). Each track has a current entry
// and a queue; a switch is instant (no mixing). Higher tracks are applied over lower ones.
//
// Queue timing: addAnimation's delay counts from the previous entry's start when positive.
// When it is 0 or less it counts from the previous entry's end: the end of the loop it is in
// for a looping entry (a 1 s loop queued on at 0.3 s hands over at 1.0 s), the end of a
// one-shot entry; a negative delay hands over that much earlier.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "spine/skeleton.h"

namespace eng::spine {

class TrackEntry {
 public:
  const Animation& animation() const { return *animation_; }
  const std::string& name() const { return animation_->name; }
  bool loop() const { return loop_; }
  // Seconds played since it started (its delay not counted).
  float trackTime() const { return trackTime_; }
  // While queued: seconds after the previous entry's start at which it starts. While
  // current: seconds left before it starts playing.
  float delay() const { return delay_; }
  // Seconds into the animation: wraps for a loop, holds the last frame for a one-shot.
  float animationTime() const;
  // Played to its end at least once.
  bool isComplete() const { return trackTime_ >= animation_->duration; }

 private:
  friend class AnimationState;
  TrackEntry(const Animation& a, bool loop) : animation_(&a), loop_(loop) {}
  const Animation* animation_;
  bool loop_;
  float trackTime_ = 0;
  float delay_ = 0;
};

class AnimationState {
 public:
  explicit AnimationState(std::shared_ptr<const SkeletonData> data);

  // Entries stay owned by the state: a pointer returned here is good until the entry is
  // replaced, handed over from or cleared. An unknown name or a negative track does nothing
  // and gives nullptr.
  // Replaces the track's current entry and drops its queue.
  const TrackEntry* setAnimation(int track, std::string_view name, bool loop);
  // Queues after the track's last entry (see the timing above); on an empty track it becomes
  // current at once, starting after `delay` seconds.
  const TrackEntry* addAnimation(int track, std::string_view name, bool loop, float delay);
  void clearTrack(int track);
  void clearTracks();

  // Advances every track by dt seconds, handing over to queued entries whose time has come
  // (several in one call if dt is long); time past a hand-over carries into the next entry.
  void update(float dt);
  // Poses the skeleton from its set-up pose (the game's slot colours are kept) and leaves
  // its world transforms current. A skeleton of other data is left untouched.
  void apply(Skeleton& skeleton) const;

  const TrackEntry* current(int track) const;
  std::string currentName(int track) const;  // "" when the track is empty
  size_t queuedCount(int track) const;
  const SkeletonData& data() const { return *data_; }

 private:
  struct Track {
    std::unique_ptr<TrackEntry> current;
    std::deque<std::unique_ptr<TrackEntry>> queue;
  };
  std::shared_ptr<const SkeletonData> data_;
  std::map<int, Track> tracks_;
};

}  // namespace eng::spine
