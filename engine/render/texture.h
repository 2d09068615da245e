#pragma once
// Named pictures and the process-wide cache that loads each file once.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "render/image.h"
#include "render/renderer.h"

namespace eng {

class Texture {
 public:
  // Keeps the picture premultiplied only; the straight copy is not kept. Without a canvas the
  // image is the whole picture.
  Texture(std::string name, const Image& image, PictureCanvas canvas = {});
  // Takes a decoder's premultiplied pixels as they are; `source` is the file they came from.
  Texture(std::string name, PremultipliedPicture&& pixels, PictureCanvas canvas,
          std::string source = {});
  // A picture of this size whose pixels are decoded from `source` later: by decodeAhead(), or
  // by whatever needs them first.
  Texture(std::string name, int pixelWidth, int pixelHeight, PictureCanvas canvas,
          std::string source);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  const std::string& name() const { return name_; }
  // The picture's size, what layouts and content sizes use, whatever its file stores.
  int width() const { return canvas_.width; }
  int height() const { return canvas_.height; }
  bool empty() const { return pixelWidth_ <= 0 || pixelHeight_ <= 0; }
  // The pixels kept, and the part of the picture they cover (see PictureCanvas).
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  const PictureCanvas& canvas() const { return canvas_; }
  bool partial() const { return !canvas_.plain(pixelWidth_, pixelHeight_); }
  // Texture coordinates across the picture to coordinates across the kept pixels (outside
  // 0..1 beyond them; a partial picture's file keeps a see-through edge for that).
  RVec2 pixelUv(RVec2 uv) const;
  // A quad drawing the picture (or a part of it) narrowed to where the kept pixels lie, with
  // its coordinates across them: drawing it shows the same, without the see-through rest.
  // False when none of the kept pixels lies under it.
  bool mapQuad(Quad& q) const;

  // Straight-alpha RGBA8 of the kept pixels, made on first use and then kept (for tools and
  // tests; drawing never needs it).
  const Image& image() const;
  // The straight-alpha pixels made afresh, for a window to upload and drop.
  std::vector<std::uint8_t> straightPixels() const;
  // Premultiplied pixels packed as R | G<<8 | B<<16 | A<<24, what the software rasterizer samples.
  const PixelBuffer& premultiplied() const { return *pixels(); }
  // The same pixels, shared: a renderer that draws later keeps them alive.
  std::shared_ptr<const PixelBuffer> premultipliedShared() const { return pixels(); }
  // Memory the pixels take, here or on a window's display.
  std::size_t bytes() const {
    return static_cast<std::size_t>(pixelWidth_) * pixelHeight_ * sizeof(std::uint32_t);
  }
  // A window that holds the pixels on its display drops the texture's own copy: a picture read
  // from a file is read from it again if something draws it in software later (a screenshot),
  // one made in memory keeps its copy. True when the copy went. Called from the drawing thread.
  bool releasePixels() const;
  bool pixelsReleased() const;
  // Decodes the pixels if nothing has yet, on the calling thread and without holding up one
  // that asks for them meanwhile. A file that fails is left for that one to report.
  void decodeAhead() const;

  // Slot for a window backend's own texture; it sets the release hook with it.
  mutable void* gpuHandle = nullptr;
  mutable void (*gpuRelease)(void*) = nullptr;

 private:
  std::string name_;
  int pixelWidth_ = 0, pixelHeight_ = 0;
  PictureCanvas canvas_;
  std::shared_ptr<const PixelBuffer> pixels() const;
  std::string source_;
  mutable std::mutex pixelsMutex_;
  mutable std::shared_ptr<const PixelBuffer> premul_;
  mutable std::once_flag straightOnce_;
  mutable std::unique_ptr<Image> straight_;
};
using TexturePtr = std::shared_ptr<Texture>;

class TextureCache {
 public:
  TextureCache();
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // Names are looked up relative to this folder (absolute names are taken as they are).
  // Changing it forgets what was read from the old folder, not the added images.
  void setAssetRoot(const std::string& dir);
  const std::string& assetRoot() const { return root_; }

  // Loads on the first call; nullptr for a missing or unreadable picture, which is
  // recorded once (missingNames() and one asset-missing trace line, at the first get) and
  // never read again. An empty name is no picture: nullptr, nothing read or recorded.
  // A picture being decoded ahead is waited for; one still queued is decoded right here.
  TexturePtr get(const std::string& name);
  // Generated or embedded pictures, served by get() under this name.
  TexturePtr addImage(const std::string& name, const Image& image);
  bool contains(const std::string& name) const;

  // Decodes these pictures on background threads, so that a later get() finds them ready;
  // they stay until that get(), whatever the budget. Pictures preloaded before and never
  // asked for are let go to the budget.
  void preload(const std::vector<std::string>& names);
  // Pictures about to be asked for (the screen the player just chose): decoded before anything
  // queued, whatever the budget, beside the pictures preloaded already, which stay preloaded.
  void preloadFirst(const std::vector<std::string>& names);
  // Off: preload() does nothing (pictures are decoded when asked for). On by default.
  void setPreloading(bool on);
  // On: get() of a picture not decoded yet reads only its header and answers at once, and the
  // threads decode its pixels; whatever draws it before they are done decodes it there. A
  // screen's build then costs no decoding, and a fade leading to it leaves the threads its
  // first half. A file whose pixels fail past a sound header draws see-through (an
  // asset-reread-failed trace line) instead of being no picture. Off by default.
  void setPixelsAfterBuild(bool on);
  // Waits until nothing preloaded is still queued or decoding.
  void waitForPreloads();
  // The pictures decoded ahead and not asked for yet: what a window can put on its display
  // before a screen draws them.
  std::vector<TexturePtr> readyAhead() const;

  // Pictures read from files that nothing but the cache holds are released, least recently
  // asked for first, while the cache's pictures take more than this (0: no limit). A picture
  // released is decoded again when asked for.
  void setBudget(std::size_t bytes);
  std::size_t budget() const;
  // The running screen's pictures: kept out of the budget's reach while the screen runs, so
  // a picture it swaps back to is never decoded twice. Replaces the earlier set.
  void keep(const std::vector<std::string>& names);
  // Memory the cached pictures take.
  std::size_t bytes() const;

  // File reads attempted so far (a warm cache reads nothing).
  int loadCount() const;
  // Missing names in the order they were first asked for.
  std::vector<std::string> missingNames() const;
  // Forgets every texture and missing name; the counter, the root and the budget stay.
  void clear();

 private:
  enum class State { Queued, Decoding, Done };
  struct Entry {
    TexturePtr tex;  // null when done: missing or not a picture
    bool fromFile = false;
    State state = State::Done;
    bool pinned = false;     // preloaded and not yet asked for
    bool reported = false;   // its problem was reported
    std::string problem;     // why it is null
    std::uint64_t used = 0;  // when it was last asked for
  };
  struct Decoded {
    TexturePtr tex;
    std::string problem;
  };
  std::string pathOf(const std::string& name) const;
  Decoded decode(const std::string& name, const std::string& path);
  // With the lock held: `name`'s decode is done. False when another decode of it was first.
  bool finish(const std::string& name, Decoded d);
  // With the lock held and `e` queued: decodes it with the lock let go, then records it
  // (unless the cache was cleared meanwhile). What was decoded, either way. With
  // `pixelsLater` only its header is read, and its pixels are left to the threads.
  TexturePtr decodeQueued(std::unique_lock<std::mutex>& lock, Entry& e, const std::string& name,
                          bool pixelsLater);
  void trimToBudget();
  // With the lock held: threads for what is queued.
  void startWorkers();
  void work();

  mutable std::mutex mutex_;
  std::condition_variable done_;    // a decode finished
  std::condition_variable queued_;  // work for the threads
  std::string root_;
  std::map<std::string, Entry, std::less<>> entries_;
  std::set<std::string, std::less<>> kept_;
  std::deque<std::string> queue_;
  std::deque<TexturePtr> unfilled_;  // handed out before their pixels, decoded first
  std::vector<std::string> missing_;
  std::vector<std::thread> workers_;
  std::uint64_t generation_ = 0, clock_ = 0;
  std::size_t budget_ = 0, bytes_ = 0;
  int loads_ = 0, decoding_ = 0;
  bool stopping_ = false, preloading_ = true, pixelsAfterBuild_ = false;
};

TextureCache& textureCache();

// Folder holding the running binary (see executablePath()).
std::string executableDir();
// The first folder named `packDir` found in the binary's folder or one of its parents, so
// the default does not depend on the current directory; "" when there is none.
std::string defaultAssetRoot(const std::string& packDir = "pack");
// `--assets DIR` or `--assets=DIR` when given, else defaultAssetRoot().
std::string assetRootFromArgs(int argc, const char* const* argv);

}  // namespace eng
