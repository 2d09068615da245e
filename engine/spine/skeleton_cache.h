#pragma once
// Parsed skeletons by file, shared by everything built on them. The skeletons a coming screen
// uses can be parsed ahead on a background thread, so that building it parses nothing; what
// is asked for while being parsed is waited for, and what is still queued is parsed right away.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "spine/skeleton_data.h"

namespace eng::spine {

struct SkeletonFiles {
  std::string json, atlas;  // as loadSkeletonData takes them
  float scale = 1.f;
  // Spelt out: a defaulted <=> needs std::string's, which libc++ 14 lacks.
  bool operator==(const SkeletonFiles&) const = default;
  bool operator<(const SkeletonFiles& o) const {
    return std::tie(json, atlas, scale) < std::tie(o.json, o.atlas, o.scale);
  }
};

class SkeletonCache {
 public:
  SkeletonCache() = default;
  ~SkeletonCache();
  SkeletonCache(const SkeletonCache&) = delete;
  SkeletonCache& operator=(const SkeletonCache&) = delete;

  struct Loaded {
    std::shared_ptr<SkeletonData> data;  // null when the files do not load
    std::string error;                   // the loader's message then
    // First handed out by this call (parsed for it, or ahead of it): the time to report
    // what the files lack. A failure is never kept, so it is always fresh.
    bool fresh = false;
  };
  // The data parsed from these files while neither has changed on disk; they are read again
  // when one has.
  Loaded get(const SkeletonFiles& files);

  // Parses these on a background thread (those not parsed yet) for a later get().
  void preload(const std::vector<SkeletonFiles>& files);
  // Off: preload() does nothing. On by default.
  void setPreloading(bool on);
  // Waits until nothing preloaded is still queued or being parsed.
  void waitForPreloads();

  // Parses so far, ahead or not (a warm cache parses nothing).
  int parseCount() const;
  // Forgets every parsed skeleton; the counter stays.
  void clear();

 private:
  struct Stamp {
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
  };
  static Stamp stampOf(const std::string& path);
  enum class State { Queued, Parsing, Done };
  struct Entry {
    State state = State::Queued;
    Stamp json, atlas;  // the files as they were read
    std::shared_ptr<SkeletonData> data;
    std::string error;
    bool handedOut = false;
  };
  // Without the lock: reads and parses the files.
  static Entry parse(const SkeletonFiles& files);
  // Parses `files` on this thread (the asking one or the worker) with the lock released,
  // stores and returns the result; returns with the lock held.
  Entry parseHere(std::unique_lock<std::mutex>& lock, const SkeletonFiles& files);
  void work();

  mutable std::mutex mutex_;
  std::condition_variable done_, queued_;
  std::map<SkeletonFiles, Entry> entries_;
  std::deque<SkeletonFiles> queue_;
  std::thread worker_;
  std::uint64_t generation_ = 0;
  int parses_ = 0, parsing_ = 0;
  bool stopping_ = false, preloading_ = true;
};

SkeletonCache& skeletonCache();

}  // namespace eng::spine
