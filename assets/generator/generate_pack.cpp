// Writes the placeholder asset pack: every file the manifest lists, so the game runs and can
// be played before (and without) the real art.
//
//   generate_pack --manifest assets/manifest.json --out build/pack --font DejaVuSans.ttf
//                 [--bold-font DejaVuSans-Bold.ttf]
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "manifest.h"
#include "paint.h"
#include "particles.h"
#include "skeleton.h"
#include "sound.h"

namespace fs = std::filesystem;

namespace {

// Lists what the last run wrote, so that a file whose entry has left the manifest goes too
// and a stale picture can never stand in for a missing one.
constexpr const char* kFileList = ".pack-files";

struct Options {
  std::string manifest, out, font, boldFont;
};

int usage(const char* why) {
  std::fprintf(stderr,
               "generate_pack: %s\nusage: generate_pack --manifest FILE --out DIR --font TTF "
               "[--bold-font TTF]\n",
               why);
  return 2;
}

bool ensureParent(const fs::path& file, std::string* error) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec && error) *error = file.parent_path().string() + ": " + ec.message();
  return !ec;
}

// The file keeps only the drawn part and a see-through pixel around it (so its edges blend as
// in the whole picture), and a large part at half resolution: a placeholder needs no more, and
// every screen decodes and holds a fraction of the memory. The "canvas" chunk keeps the
// picture's size and where the part goes, so layouts see the manifest's size.
constexpr int kHalfResolutionAbove = 300 * 300;  // pixels

eng::PictureCanvas storedPart(const pack::Picture& p) {
  const auto [ax, ay, aw, ah] = p.area;
  const bool whole = ax == 0 && ay == 0 && aw == p.width && ah == p.height;
  const int x0 = whole ? 0 : std::max(ax - 1, 0), y0 = whole ? 0 : std::max(ay - 1, 0);
  const int x1 = whole ? p.width : std::min(ax + aw + 1, p.width),
            y1 = whole ? p.height : std::min(ay + ah + 1, p.height);
  return {p.width, p.height, x0, y0, x1 - x0, y1 - y0};
}

// Where a picture's shape goes in the file's pixels, and at what scale.
struct PictureLayout {
  eng::PictureCanvas part;
  int pw = 0, ph = 0;
  float sx = 1, sy = 1;
  pack::Box box{};
  pack::ShapeStyle style;
};

PictureLayout layoutOf(const pack::Picture& p) {
  PictureLayout l;
  l.part = storedPart(p);
  const float scale = l.part.w * l.part.h > kHalfResolutionAbove ? 0.5f : 1.f;
  l.pw = std::max(1, static_cast<int>(std::lround(l.part.w * scale)));
  l.ph = std::max(1, static_cast<int>(std::lround(l.part.h * scale)));
  l.sx = static_cast<float>(l.pw) / l.part.w;
  l.sy = static_cast<float>(l.ph) / l.part.h;
  const auto [ax, ay, aw, ah] = p.area;
  l.box = {static_cast<int>(std::lround((ax - l.part.x) * l.sx)),
           static_cast<int>(std::lround((ay - l.part.y) * l.sy)),
           std::max(1, static_cast<int>(std::lround(aw * l.sx))),
           std::max(1, static_cast<int>(std::lround(ah * l.sy)))};
  l.style = {p.shape, p.color.value_or(pack::colorForName(p.name)), p.alpha, p.direction, p.tip};
  return l;
}

// Letters the caption on `canvas`, or with none only tells whether it would be readable.
bool caption(const pack::Picture& p, const PictureLayout& l, pack::Lettering& lettering,
             pack::Canvas* canvas) {
  return lettering.drawCaption(canvas, p.caption, pack::shortName(p.name),
                               pack::captionBox(l.style, l.box, l.sx), pack::letteringFor(l.style),
                               l.sx);
}

bool writePicture(const pack::Picture& p, const fs::path& out, pack::Lettering& lettering,
                  std::string* error) {
  const PictureLayout l = layoutOf(p);
  pack::Canvas canvas(l.pw, l.ph);
  if (!canvas.valid()) {
    if (error) *error = p.name + ": " + SDL_GetError();
    return false;
  }
  pack::drawShape(canvas, l.style, l.box, l.sx);
  if (p.label && p.caption.empty())
    lettering.draw(canvas, pack::shortName(p.name), pack::labelBox(l.style, l.box, l.sx),
                   pack::letteringFor(l.style), l.sx);
  if (p.label && !p.caption.empty() && !caption(p, l, lettering, &canvas)) {
    if (error) *error = p.name + ": cannot letter its caption";
    return false;
  }
  const fs::path file = out / p.name;
  return ensureParent(file, error) && canvas.savePng(file.string(), l.part, error);
}

bool writeFile(const fs::path& file, const std::string& text, std::string* error) {
  if (!ensureParent(file, error)) return false;
  std::ofstream f(file, std::ios::binary);
  f << text;
  if (!f && error) *error = file.string() + ": cannot write";
  return static_cast<bool>(f);
}

bool copyFile(const fs::path& from, const fs::path& to, std::string* error) {
  std::error_code ec;
  if (ensureParent(to, error))
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  else
    return false;
  if (ec && error) *error = to.string() + ": " + ec.message();
  return !ec;
}

void removeStale(const fs::path& out, const std::set<std::string>& written) {
  std::ifstream list(out / kFileList);
  std::string line;
  while (std::getline(list, line)) {
    if (line.empty() || written.count(line) || line.find("..") != std::string::npos) continue;
    std::error_code ec;
    if (fs::is_regular_file(out / line, ec)) fs::remove(out / line, ec);
  }
}

int run(const Options& o) {
  std::string error;
  const auto manifest = pack::readManifest(o.manifest, &error);
  if (!manifest) {
    std::fprintf(stderr, "generate_pack: %s\n", error.c_str());
    return 1;
  }
  const fs::path out(o.out);
  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "generate_pack: %s: %s\n", o.out.c_str(), ec.message().c_str());
    return 1;
  }
  const std::string boldFont = o.boldFont.empty() ? o.font : o.boldFont;
  // Names are lettered in bold: it stays readable when shrunk onto small buttons.
  pack::Lettering lettering(boldFont);
  if (!lettering.usable()) {
    std::fprintf(stderr, "generate_pack: %s: %s\n", boldFont.c_str(), TTF_GetError());
    return 1;
  }

  // A caption too small to read is the manifest's mistake: refused before anything is written.
  for (const auto& p : manifest->pictures)
    if (p.label && !p.caption.empty() && !caption(p, layoutOf(p), lettering, nullptr)) {
      std::fprintf(stderr, "generate_pack: %s: the caption \"%s\" does not fit readably\n",
                   p.name.c_str(), p.caption.c_str());
      return 1;
    }

  std::set<std::string> written;
  bool ok = true;
  const auto done = [&](bool fine, const std::string& file) {
    if (fine) written.insert(file);
    ok = ok && fine;
    return fine;
  };
  for (const auto& p : manifest->pictures)
    if (!done(writePicture(p, out, lettering, &error), p.name)) break;
  for (const auto& s : manifest->sounds) {
    if (!ok) break;
    const fs::path file = out / s.name;
    done(ensureParent(file, &error) && pack::writeWav(file.string(), pack::synthesize(s), &error),
         s.name);
  }
  for (const auto& s : manifest->skeletons) {
    if (!ok) break;
    const fs::path file = out / s.name;
    if (done(ensureParent(file, &error) && pack::writeSkeleton(s, out.string(), lettering, &error),
             s.name + ".json"))
      written.insert({s.name + ".atlas", s.name + ".png"});
  }
  for (const auto& p : manifest->particles) {
    if (!ok) break;
    done(writeFile(out / p.name, pack::particlePlist(p), &error), p.name);
  }
  for (const auto& f : manifest->fonts) {
    if (!ok) break;
    done(copyFile(f.bold ? boldFont : o.font, out / f.name, &error), f.name);
  }
  // The pack carries its manifest, so a delivery can be checked against it later.
  if (ok) done(copyFile(o.manifest, out / "manifest.json", &error), "manifest.json");
  if (!ok) {
    std::fprintf(stderr, "generate_pack: %s\n", error.c_str());
    return 1;
  }
  removeStale(out, written);
  std::string list;
  for (const auto& f : written) list += f + "\n";
  if (!writeFile(out / kFileList, list, &error)) {
    std::fprintf(stderr, "generate_pack: %s\n", error.c_str());
    return 1;
  }
  std::printf(
      "generate_pack: %zu pictures, %zu sounds, %zu skeletons, %zu particle effects, %zu fonts "
      "in %s\n",
      manifest->pictures.size(), manifest->sounds.size(), manifest->skeletons.size(),
      manifest->particles.size(), manifest->fonts.size(), o.out.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    std::string* target = a == "--manifest"    ? &o.manifest
                          : a == "--out"       ? &o.out
                          : a == "--font"      ? &o.font
                          : a == "--bold-font" ? &o.boldFont
                                               : nullptr;
    if (!target) return usage(("unknown option " + a).c_str());
    if (++i >= argc) return usage((a + " needs a value").c_str());
    *target = argv[i];
  }
  if (o.manifest.empty() || o.out.empty() || o.font.empty())
    return usage("--manifest, --out and --font are required");
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "generate_pack: %s\n", TTF_GetError());
    return 1;
  }
  const int rc = run(o);
  TTF_Quit();
  return rc;
}
