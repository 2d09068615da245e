#include "spine/skeleton_cache.h"

#include "core/background_thread.h"

namespace eng::spine {

SkeletonCache::~SkeletonCache() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  queued_.notify_all();
  if (worker_.joinable()) worker_.join();
}

SkeletonCache::Stamp SkeletonCache::stampOf(const std::string& path) {
  std::error_code ec;
  Stamp s;
  s.time = std::filesystem::last_write_time(path, ec);
  if (ec) return {};
  s.size = std::filesystem::file_size(path, ec);
  return ec ? Stamp{} : s;
}

SkeletonCache::Entry SkeletonCache::parse(const SkeletonFiles& files) {
  Entry e;
  // Stamped before reading: a file changed meanwhile is read again at the next get().
  e.json = stampOf(files.json);
  e.atlas = stampOf(files.atlas);
  e.data = loadSkeletonData(files.json, files.atlas, files.scale, &e.error);
  e.state = State::Done;
  return e;
}

SkeletonCache::Entry SkeletonCache::parseHere(std::unique_lock<std::mutex>& lock,
                                              const SkeletonFiles& files) {
  entries_[files].state = State::Parsing;
  ++parses_;
  ++parsing_;
  const std::uint64_t gen = generation_;
  lock.unlock();
  Entry e = parse(files);
  lock.lock();
  --parsing_;
  if (gen == generation_) entries_[files] = e;
  done_.notify_all();
  return e;
}

SkeletonCache::Loaded SkeletonCache::get(const SkeletonFiles& files) {
  const Stamp json = stampOf(files.json), atlas = stampOf(files.atlas);
  std::unique_lock lock(mutex_);
  auto it = entries_.find(files);
  while (it != entries_.end() && it->second.state == State::Parsing) {
    done_.wait(lock);
    it = entries_.find(files);
  }
  // Absent, still queued (parsing here is quicker than waiting for the thread), or changed.
  if (it == entries_.end() || it->second.state == State::Queued || it->second.json != json ||
      it->second.atlas != atlas) {
    Entry parsed = parseHere(lock, files);
    it = entries_.find(files);
    // Forgotten while it was parsed: this caller has it all the same.
    if (it == entries_.end() || it->second.state != State::Done)
      return {parsed.data, parsed.error, true};
  }
  Entry& e = it->second;
  Loaded out{e.data, e.error, !e.handedOut};
  e.handedOut = true;
  // A failure is not kept: the files are read again when asked for again.
  if (!e.data) entries_.erase(it);
  return out;
}

void SkeletonCache::preload(const std::vector<SkeletonFiles>& files) {
  {
    std::lock_guard lock(mutex_);
    if (!preloading_) return;
    for (const SkeletonFiles& f : files)
      if (entries_.try_emplace(f).second) queue_.push_back(f);
    // One thread: a screen has a few skeletons, and the pictures have threads of their own.
    if (!queue_.empty() && !worker_.joinable()) worker_ = std::thread([this] { work(); });
  }
  queued_.notify_all();
}

void SkeletonCache::work() {
  lowerThisThreadsPriority();
  std::unique_lock lock(mutex_);
  for (;;) {
    queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    const SkeletonFiles files = std::move(queue_.front());
    queue_.pop_front();
    auto it = entries_.find(files);
    if (it == entries_.end() || it->second.state != State::Queued) continue;
    parseHere(lock, files);
  }
}

void SkeletonCache::setPreloading(bool on) {
  std::lock_guard lock(mutex_);
  preloading_ = on;
}

void SkeletonCache::waitForPreloads() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] {
    if (parsing_ > 0) return false;
    for (const SkeletonFiles& f : queue_)
      if (auto it = entries_.find(f); it != entries_.end() && it->second.state == State::Queued)
        return false;
    return true;
  });
}

int SkeletonCache::parseCount() const {
  std::lock_guard lock(mutex_);
  return parses_;
}

void SkeletonCache::clear() {
  std::lock_guard lock(mutex_);
  ++generation_;
  queue_.clear();
  entries_.clear();
  done_.notify_all();
}

SkeletonCache& skeletonCache() {
  static SkeletonCache cache;
  return cache;
}

}  // namespace eng::spine
