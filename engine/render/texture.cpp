#include "render/texture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/asset_report.h"
#include "core/background_thread.h"
#include "core/executable.h"
#include "core/trace.h"

namespace eng {
namespace fs = std::filesystem;

namespace {
// How long a picture another thread is decoding is waited for before it is decoded here too.
constexpr std::chrono::milliseconds kWaitForThread{2};

// A canvas without a width counts as not given and becomes one that the pixels cover entirely.
PictureCanvas canvasFor(const PictureCanvas& given, int pixelWidth, int pixelHeight) {
  if (pixelWidth <= 0 || pixelHeight <= 0) return {};
  return given.width > 0 ? given : PictureCanvas::whole(pixelWidth, pixelHeight);
}

}  // namespace

// Pictures made in memory get no source, so releasePixels refuses to drop what could not be read
// again.
Texture::Texture(std::string name, const Image& image, PictureCanvas canvas)
    : name_(std::move(name)),
      pixelWidth_(image.empty() ? 0 : image.width),
      pixelHeight_(image.empty() ? 0 : image.height),
      canvas_(canvasFor(canvas, pixelWidth_, pixelHeight_)) {
  const std::size_t n = static_cast<std::size_t>(pixelWidth_) * pixelHeight_;
  auto premul = std::make_shared<PixelBuffer>(n);
  // The pixels are contiguous, so the whole picture is handled as one long row.
  premultiplyRow(image.pixels.data(), premul->data(), n);
  premul_ = std::move(premul);
}

// Takes over pixels that are already premultiplied. source is the file to reread after a release.
Texture::Texture(std::string name, PremultipliedPicture&& pixels, PictureCanvas canvas,
                 std::string source)
    : name_(std::move(name)),
      pixelWidth_(pixels.width),
      pixelHeight_(pixels.height),
      canvas_(canvasFor(canvas, pixels.width, pixels.height)),
      source_(std::move(source)),
      premul_(std::make_shared<const PixelBuffer>(std::move(pixels.pixels))) {}

Texture::Texture(std::string name, int pixelWidth, int pixelHeight, PictureCanvas canvas,
                 std::string source)
    : name_(std::move(name)),
      pixelWidth_(std::max(pixelWidth, 0)),
      pixelHeight_(std::max(pixelHeight, 0)),
      canvas_(canvasFor(canvas, pixelWidth_, pixelHeight_)),
      source_(std::move(source)) {}

void Texture::decodeAhead() const {
  {
    std::lock_guard lock(pixelsMutex_);
    if (premul_ || source_.empty()) return;
  }
  // Decoded without the lock: a thread that draws it meanwhile decodes it itself rather than
  // wait on a thread that runs only when nothing else does.
  PremultipliedResult r = decodePremultipliedFile(source_);
  if (!r || r.picture->width != pixelWidth_ || r.picture->height != pixelHeight_) return;
  std::lock_guard lock(pixelsMutex_);
  if (!premul_) premul_ = std::make_shared<const PixelBuffer>(std::move(r.picture->pixels));
}

bool Texture::releasePixels() const {
  if (source_.empty() || empty()) return false;
  std::lock_guard lock(pixelsMutex_);
  // Drops only the texture's own reference; a buffer that pixels() handed out lives on with its
  // holder.
  premul_.reset();
  return true;
}

bool Texture::pixelsReleased() const {
  std::lock_guard lock(pixelsMutex_);
  return !premul_;
}

// Decodes with the lock held, so a second caller waits and then shares the first one's result.
std::shared_ptr<const PixelBuffer> Texture::pixels() const {
  std::lock_guard lock(pixelsMutex_);
  if (premul_) return premul_;
  PremultipliedResult again = decodePremultipliedFile(source_);
  // The size was fixed at construction and others rely on it, so a file that now has another size
  // is refused.
  if (again && again.picture->width == pixelWidth_ && again.picture->height == pixelHeight_) {
    premul_ = std::make_shared<const PixelBuffer>(std::move(again.picture->pixels));
  } else {
    // The file changed or went while the game ran: see-through rather than other pixels.
    trace::emit("asset-reread-failed", {{"file", name_}});
    // The see-through buffer is stored like real pixels, so the file is not tried again until the
    // next release.
    premul_ = std::make_shared<const PixelBuffer>(
        static_cast<std::size_t>(pixelWidth_) * pixelHeight_, 0u);
  }
  return premul_;
}

// Converts coordinates of the whole canvas to those of the stored part. With a canvas 100 wide and
// a part 50 wide at x = 20, u = 0.45 becomes (45 - 20) / 50 = 0.5. Points outside the part fall
// outside 0..1.
RVec2 Texture::pixelUv(RVec2 uv) const {
  if (!partial()) return uv;
  const PictureCanvas& c = canvas_;
  return {
      (uv.x * static_cast<float>(c.width) - static_cast<float>(c.x)) / static_cast<float>(c.w),
      (uv.y * static_cast<float>(c.height) - static_cast<float>(c.y)) / static_cast<float>(c.h)};
}

// Shrinks the quad to the part of the canvas that has pixels, then converts its texture
// coordinates. False means that no part of the quad shows stored pixels and q is unchanged. A quad
// that cannot be narrowed only has its coordinates converted.
bool Texture::mapQuad(Quad& q) const {
  if (!partial()) return true;
  auto near = [](float a, float b) { return std::abs(a - b) <= 1e-5f; };
  // Corner 0 is (s, t) = (0, 0), corner 1 (1, 0), corner 3 (0, 1). The quad can be narrowed
  // when it is a parallelogram whose s runs along one texture axis and t along the other.
  const RVec2 es{q.uv[1].x - q.uv[0].x, q.uv[1].y - q.uv[0].y};
  const RVec2 et{q.uv[3].x - q.uv[0].x, q.uv[3].y - q.uv[0].y};
  const bool uvFlat =
      near(q.uv[2].x, q.uv[0].x + es.x + et.x) && near(q.uv[2].y, q.uv[0].y + es.y + et.y);
  // Where corner 2 must lie if the positions form a parallelogram.
  const float px = q.pos[1].x + q.pos[3].x - q.pos[0].x, py = q.pos[1].y + q.pos[3].y - q.pos[0].y;
  const bool posFlat = std::abs(q.pos[2].x - px) <= 0.01f && std::abs(q.pos[2].y - py) <= 0.01f;
  // The second case, sAlongV, is a picture turned by a quarter. Both require steps that are not
  // near zero, which range divides by.
  const bool sAlongU = near(es.y, 0) && near(et.x, 0) && !near(es.x, 0) && !near(et.y, 0);
  const bool sAlongV = near(es.x, 0) && near(et.y, 0) && !near(es.y, 0) && !near(et.x, 0);
  if (uvFlat && posFlat && (sAlongU || sAlongV)) {
    const PictureCanvas& c = canvas_;
    const float u0 = static_cast<float>(c.x) / static_cast<float>(c.width),
                u1 = static_cast<float>(c.x + c.w) / static_cast<float>(c.width),
                v0 = static_cast<float>(c.y) / static_cast<float>(c.height),
                v1 = static_cast<float>(c.y + c.h) / static_cast<float>(c.height);
    // The range of a parameter over which a texture coordinate starting at `from` and moving
    // by `step` stays within [lo, hi], cut to 0..1.
    auto range = [](float from, float step, float lo, float hi, float& a, float& b) {
      // A mirrored quad has a negative step, which makes the two ends come out in reverse.
      float ta = (lo - from) / step, tb = (hi - from) / step;
      if (ta > tb) std::swap(ta, tb);
      a = std::max(ta, 0.f);
      b = std::min(tb, 1.f);
      return a < b;
    };
    float s0, s1, t0, t1;
    // With u running from 0 to 1 and stored pixels between 0.2 and 0.7 of the canvas, s is cut to
    // 0.2..0.7.
    const bool any =
        sAlongU ? range(q.uv[0].x, es.x, u0, u1, s0, s1) && range(q.uv[0].y, et.y, v0, v1, t0, t1)
                : range(q.uv[0].y, es.y, v0, v1, s0, s1) && range(q.uv[0].x, et.x, u0, u1, t0, t1);
    if (!any) return false;
    // The loop overwrites the corners it computes from, hence the copy.
    const Quad in = q;
    const float ss[4] = {s0, s1, s1, s0}, ts[4] = {t0, t0, t1, t1};
    for (int k = 0; k < 4; ++k) {
      const float s = ss[k], t = ts[k];
      q.pos[k] = {in.pos[0].x + (in.pos[1].x - in.pos[0].x) * s + (in.pos[3].x - in.pos[0].x) * t,
                  in.pos[0].y + (in.pos[1].y - in.pos[0].y) * s + (in.pos[3].y - in.pos[0].y) * t};
      q.uv[k] = {in.uv[0].x + es.x * s + et.x * t, in.uv[0].y + es.y * s + et.y * t};
    }
  }
  for (RVec2& uv : q.uv) uv = pixelUv(uv);
  return true;
}

Texture::~Texture() {
  // The handle belongs to whoever set gpuRelease; without both there is nothing to give back.
  if (gpuRelease && gpuHandle) gpuRelease(gpuHandle);
}

std::vector<std::uint8_t> Texture::straightPixels() const {
  // Holding the buffer keeps it alive even if another thread releases the pixels during the loop.
  const std::shared_ptr<const PixelBuffer> px = pixels();
  std::vector<std::uint8_t> out(px->size() * 4);
  std::uint8_t* o = out.data();
  for (const std::uint32_t p : *px) {
    const std::uint32_t a = p >> 24;
    for (int c = 0; c < 3; ++c) {
      // Undoes the premultiplication with rounding: 64 at alpha 128 gives (16320 + 64) / 128 =
      // 128. Alpha 0 has lost its colour and yields 0.
      const std::uint32_t v = (p >> (8 * c)) & 0xFF;
      o[c] = static_cast<std::uint8_t>(a == 255 ? v
                                       : a ? std::min<std::uint32_t>(255, (v * 255 + a / 2) / a)
                                           : 0);
    }
    o[3] = static_cast<std::uint8_t>(a);
    o += 4;
  }
  return out;
}

// Builds the straight-alpha copy once, even with several threads asking. It stays for the life of
// the texture, also after releasePixels.
const Image& Texture::image() const {
  std::call_once(straightOnce_, [this] {
    auto img = std::make_unique<Image>();
    img->width = pixelWidth_;
    img->height = pixelHeight_;
    img->pixels = straightPixels();
    straight_ = std::move(img);
  });
  return *straight_;
}

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  queued_.notify_all();
  // Joined without the lock, because a worker needs it to finish its decode and see stopping_.
  for (auto& t : workers_) t.join();
}

std::string TextureCache::pathOf(const std::string& name) const {
  const fs::path p =
      fs::path(name).is_absolute() || root_.empty() ? fs::path(name) : fs::path(root_) / name;
  return p.string();
}

// Uses its arguments and no cache state, which is why it can run without the lock.
TextureCache::Decoded TextureCache::decode(const std::string& name, const std::string& path) {
  PremultipliedResult picture = decodePremultipliedFile(path);
  Decoded d;
  if (picture)
    d.tex = std::make_shared<Texture>(name, std::move(*picture.picture), picture.canvas, path);
  else
    // A file that is there says why it is not shown: not a picture the game reads, too large.
    d.problem = picture.missing ? "missing" : picture.error;
  return d;
}

bool TextureCache::finish(const std::string& name, Decoded d) {
  auto it = entries_.find(name);
  // Done already: the thread that asked for it decoded it too, and was first.
  if (it == entries_.end() || it->second.state == State::Done) return false;
  Entry& e = it->second;
  e.state = State::Done;
  e.tex = std::move(d.tex);
  e.problem = std::move(d.problem);
  if (e.tex) bytes_ += e.tex->bytes();
  return true;
}

void TextureCache::setAssetRoot(const std::string& dir) {
  std::lock_guard lock(mutex_);
  if (dir == root_) return;
  root_ = dir;
  // Decodes still running read from the old root; the new number makes decodeQueued discard them.
  ++generation_;
  queue_.clear();
  for (auto it = entries_.begin(); it != entries_.end();) {
    // Pictures added from memory stay. File pictures go, as do entries without a texture, so
    // missing names get a new chance under the new root.
    if (it->second.fromFile || !it->second.tex) {
      if (it->second.tex) bytes_ -= it->second.tex->bytes();
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

TexturePtr TextureCache::get(const std::string& name) {
  if (name.empty()) return nullptr;  // no picture asked for: nothing to read or report
  std::unique_lock lock(mutex_);
  auto it = entries_.find(name);
  if (it == entries_.end()) {
    Entry e;
    e.fromFile = true;
    it = entries_.emplace(name, std::move(e)).first;
    it->second.state = State::Queued;
  }
  if (it->second.state == State::Queued) {
    // Not started by the threads: decoding here is quicker than waiting for them.
    TexturePtr decoded = decodeQueued(lock, it->second, name, pixelsAfterBuild_);
    it = entries_.find(name);
    if (it == entries_.end()) return decoded;  // forgotten meanwhile
  }
  const auto ready = [&] {
    it = entries_.find(name);
    return it == entries_.end() || it->second.state == State::Done;
  };
  // The threads run only when nothing else does: on a busy machine one may not get to finish
  // for a long while. After a moment the picture is decoded here too; the first one done counts.
  if (!done_.wait_for(lock, kWaitForThread, ready)) {
    decodeQueued(lock, it->second, name, pixelsAfterBuild_);
    done_.wait(lock, ready);
  }
  if (it == entries_.end()) {  // forgotten while it was decoded: ask again
    lock.unlock();
    return get(name);
  }
  Entry& e = it->second;
  e.used = ++clock_;
  e.pinned = false;
  if (!e.tex && !e.reported) {
    e.reported = true;
    if (std::find(missing_.begin(), missing_.end(), name) == missing_.end()) {
      missing_.push_back(name);
      reportAssetProblem(name, e.problem);
    }
  }
  TexturePtr tex = e.tex;
  if (tex && e.fromFile) trimToBudget();
  return tex;
}

TexturePtr TextureCache::addImage(const std::string& name, const Image& image) {
  auto tex = std::make_shared<Texture>(name, image);
  std::lock_guard lock(mutex_);
  Entry& e = entries_[name];
  // Takes the replaced picture out of the total before its entry is reset, or bytes_ would drift
  // upwards.
  if (e.tex) bytes_ -= e.tex->bytes();
  e = Entry{};
  e.tex = tex;
  e.used = ++clock_;
  bytes_ += tex->bytes();
  return tex;
}

bool TextureCache::contains(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(name);
  return it != entries_.end() && it->second.tex;
}

void TextureCache::setPixelsAfterBuild(bool on) {
  std::lock_guard lock(mutex_);
  pixelsAfterBuild_ = on;
}

void TextureCache::setPreloading(bool on) {
  std::lock_guard lock(mutex_);
  preloading_ = on;
}

// Replaces the previous set; names no longer in it may be evicted by the trim that follows.
void TextureCache::keep(const std::vector<std::string>& names) {
  std::lock_guard lock(mutex_);
  kept_ = std::set<std::string, std::less<>>(names.begin(), names.end());
  trimToBudget();
}

void TextureCache::preload(const std::vector<std::string>& names) {
  {
    std::lock_guard lock(mutex_);
    if (!preloading_) return;
    for (auto& [n, e] : entries_) e.pinned = false;
    for (const std::string& name : names) {
      if (name.empty()) continue;
      auto [it, added] = entries_.try_emplace(name);
      Entry& e = it->second;
      if (added) {
        e.fromFile = true;
        e.state = State::Queued;
        queue_.push_back(name);
      }
      if (e.fromFile && (e.state != State::Done || e.tex)) e.pinned = true;
    }
    startWorkers();
  }
  queued_.notify_all();
}

void TextureCache::preloadFirst(const std::vector<std::string>& names) {
  {
    std::lock_guard lock(mutex_);
    if (!preloading_) return;
    // From the last, each to the front: the first name is the first decoded.
    for (auto n = names.rbegin(); n != names.rend(); ++n) {
      if (n->empty()) continue;
      auto [it, added] = entries_.try_emplace(*n);
      Entry& e = it->second;
      if (added) {
        e.fromFile = true;
        e.state = State::Queued;
      }
      if (!e.fromFile) continue;
      if (e.state == State::Queued) {
        std::erase(queue_, *n);
        queue_.push_front(*n);
      }
      if (e.state != State::Done || e.tex) e.pinned = true;
    }
    startWorkers();
  }
  queued_.notify_all();
}

void TextureCache::startWorkers() {
  // Two threads: the main thread keeps its own core, and a screen's pictures are ready in
  // a fraction of the loading screen's seconds.
  while ((!queue_.empty() || !unfilled_.empty()) && workers_.size() < 2)
    workers_.emplace_back([this] { work(); });
}

void TextureCache::work() {
  lowerThisThreadsPriority();
  std::unique_lock lock(mutex_);
  for (;;) {
    queued_.wait(lock, [&] { return stopping_ || !queue_.empty() || !unfilled_.empty(); });
    if (stopping_) return;
    if (!unfilled_.empty()) {
      // A screen that is built draws these soonest.
      TexturePtr tex = std::move(unfilled_.front());
      unfilled_.pop_front();
      ++decoding_;
      lock.unlock();
      tex->decodeAhead();
      tex.reset();
      lock.lock();
      --decoding_;
      done_.notify_all();
      continue;
    }
    const std::string name = std::move(queue_.front());
    queue_.pop_front();
    auto it = entries_.find(name);
    if (it == entries_.end() || it->second.state != State::Queued) continue;
    decodeQueued(lock, it->second, name, false);
  }
}

TexturePtr TextureCache::decodeQueued(std::unique_lock<std::mutex>& lock, Entry& e,
                                      const std::string& name, bool pixelsLater) {
  e.state = State::Decoding;
  ++loads_;
  ++decoding_;
  const std::string path = pathOf(name);
  const std::uint64_t gen = generation_;
  lock.unlock();
  Decoded d;
  bool unfilled = false;
  if (pixelsLater) {
    const PictureHeader header = readPictureHeader(path);
    // A canvas after the pixels is known only once they are decoded: such a picture is, now.
    if (header.canvasAfterPixels) {
      d = decode(name, path);
    } else if (header) {
      d.tex = std::make_shared<Texture>(name, header.width, header.height, header.canvas, path);
      unfilled = true;
    } else {
      d.problem = header.missing ? "missing" : header.error;
    }
  } else {
    d = decode(name, path);
  }
  lock.lock();
  --decoding_;
  TexturePtr tex = d.tex;
  if (gen == generation_ && finish(name, std::move(d))) {
    // Pictures decoded ahead add up while nothing asks for one (a hub shown for seconds):
    // what nothing draws goes as each comes in, not at the next get().
    trimToBudget();
    if (unfilled) {
      unfilled_.push_back(tex);
      startWorkers();
      queued_.notify_one();
    }
  }
  done_.notify_all();
  return tex;
}

void TextureCache::waitForPreloads() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] {
    if (decoding_ > 0 || !unfilled_.empty()) return false;
    for (const std::string& n : queue_)
      if (auto it = entries_.find(n); it != entries_.end() && it->second.state == State::Queued)
        return false;
    return true;
  });
}

std::vector<TexturePtr> TextureCache::readyAhead() const {
  std::lock_guard lock(mutex_);
  std::vector<TexturePtr> out;
  for (const auto& [name, e] : entries_)
    if (e.pinned && e.state == State::Done && e.tex) out.push_back(e.tex);
  return out;
}

void TextureCache::setBudget(std::size_t bytes) {
  std::lock_guard lock(mutex_);
  budget_ = bytes;
  trimToBudget();
}

std::size_t TextureCache::budget() const {
  std::lock_guard lock(mutex_);
  return budget_;
}

std::size_t TextureCache::bytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

// Needs the lock held. A budget of 0 means no limit. Evicts the least recently used pictures until
// the rest fits, and may stay above the budget if too few are idle.
void TextureCache::trimToBudget() {
  if (budget_ == 0 || bytes_ <= budget_) return;
  // Only what nothing draws or is about to draw: a sprite holding its picture keeps it.
  std::vector<std::pair<std::uint64_t, std::string>> idle;
  // A use count of one means the cache holds the last reference. Pictures added from memory are
  // skipped, because they could not be loaded again.
  for (const auto& [name, e] : entries_)
    if (e.fromFile && e.tex && e.state == State::Done && !e.pinned && e.tex.use_count() == 1 &&
        !kept_.count(name))
      idle.emplace_back(e.used, name);
  std::sort(idle.begin(), idle.end());
  for (const auto& [used, name] : idle) {
    if (bytes_ <= budget_) break;
    auto it = entries_.find(name);
    bytes_ -= it->second.tex->bytes();
    entries_.erase(it);
  }
}

int TextureCache::loadCount() const {
  // Counts decodes started, failed ones included.
  std::lock_guard lock(mutex_);
  return loads_;
}

std::vector<std::string> TextureCache::missingNames() const {
  std::lock_guard lock(mutex_);
  return missing_;
}

void TextureCache::clear() {
  std::unique_lock lock(mutex_);
  ++generation_;
  queue_.clear();
  unfilled_.clear();
  entries_.clear();
  kept_.clear();
  missing_.clear();
  bytes_ = 0;
  // A picture being decoded is held by its thread: wait for it, so that no picture outlives
  // the clear (a window's textures must go before the renderer that made them).
  done_.wait(lock, [&] { return decoding_ == 0; });
}

TextureCache& textureCache() {
  static TextureCache cache;
  return cache;
}

std::string executableDir() {
  const std::string exe = executablePath();
  std::error_code ec;
  if (exe.empty()) return fs::current_path(ec).string();
  return fs::path(exe).parent_path().string();
}

// Climbs from the program's directory towards the root and takes the first directory that contains
// packDir. From /a/b/bin it tries /a/b/bin, /a/b, /a and /. The result is empty if none has it.
std::string defaultAssetRoot(const std::string& packDir) {
  std::error_code ec;
  for (fs::path dir = executableDir(); !dir.empty(); dir = dir.parent_path()) {
    const fs::path candidate = dir / packDir;
    if (fs::is_directory(candidate, ec)) return candidate.string();
    // The root is its own parent, so the loop would not end without this.
    if (dir == dir.parent_path()) break;
  }
  return {};
}

// Accepts "--assets dir" and "--assets=dir"; the first match wins. A final "--assets" without a
// value falls back to the default root.
std::string assetRootFromArgs(int argc, const char* const* argv) {
  const std::string flag = "--assets";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i] ? argv[i] : "";
    if (arg == flag && i + 1 < argc && argv[i + 1]) return argv[i + 1];
    if (arg.rfind(flag + "=", 0) == 0) return arg.substr(flag.size() + 1);
  }
  return defaultAssetRoot();
}

}  // namespace eng
