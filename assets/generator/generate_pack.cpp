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

bool writePicture(const pack::Picture& p, const fs::path& out, pack::Lettering& lettering,
                  std::string* error) {
  const eng::PictureCanvas part = storedPart(p);
  const float scale = part.w * part.h > kHalfResolutionAbove ? 0.5f : 1.f;
  const int pw = std::max(1, static_cast<int>(std::lround(part.w * scale))),
            ph = std::max(1, static_cast<int>(std::lround(part.h * scale)));
  pack::Canvas canvas(pw, ph);
  if (!canvas.valid()) {
    if (error) *error = p.name + ": " + SDL_GetError();
    return false;
  }
  const float sx = static_cast<float>(pw) / part.w, sy = static_cast<float>(ph) / part.h;
  const auto [ax, ay, aw, ah] = p.area;
  const pack::Box box{static_cast<int>(std::lround((ax - part.x) * sx)),
                      static_cast<int>(std::lround((ay - part.y) * sy)),
                      std::max(1, static_cast<int>(std::lround(aw * sx))),
                      std::max(1, static_cast<int>(std::lround(ah * sy)))};
  const pack::ShapeStyle style{p.shape, p.color.value_or(pack::colorForName(p.name)), p.alpha,
                               p.direction, p.tip};
  pack::drawShape(canvas, style, box, sx);
  if (p.label)
    lettering.draw(canvas, pack::shortName(p.name), pack::labelBox(style, box, sx),
                   pack::letteringFor(style), sx);
  const fs::path file = out / p.name;
  return ensureParent(file, error) && canvas.savePng(file.string(), part, error);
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
