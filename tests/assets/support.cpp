#include "support.h"

#include <SDL_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace packtest {

namespace {
std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }
}  // namespace

GeneratorRun generate(const fs::path& manifest, const fs::path& out, const std::string& extra) {
  const fs::path log = out.parent_path() / (out.filename().string() + ".log");
  const std::string cmd = quoted(PACK_GENERATOR) + " --manifest " + quoted(manifest) + " --out " +
                          quoted(out) + " --font " + quoted(PACK_FONT) + " --bold-font " +
                          quoted(PACK_BOLD_FONT) + " " + extra + " > " + quoted(log) + " 2>&1";
  const int status = std::system(cmd.c_str());
  GeneratorRun r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.output = readFile(log);
  return r;
}

fs::path writeFile(const fs::path& dir, const std::string& name, const std::string& text) {
  const fs::path p = dir / name;
  std::ofstream(p, std::ios::binary) << text;
  return p;
}

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

nlohmann::json manifest() { return nlohmann::json::parse(readFile(PACK_MANIFEST)); }

std::vector<nlohmann::json> entries(const nlohmann::json& m, const std::string& kind) {
  std::vector<nlohmann::json> out;
  if (m.contains(kind))
    for (const auto& e : m[kind]) out.push_back(e);
  if (m.contains("screens"))
    for (const auto& s : m["screens"])
      if (s.contains(kind))
        for (const auto& e : s[kind]) out.push_back(e);
  return out;
}

Picture::Picture(const fs::path& file) {
  SDL_Surface* raw = IMG_Load(file.string().c_str());
  if (!raw) return;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (rgba) surface_.reset(rgba, SDL_FreeSurface);
}

Rgba Picture::at(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= width() || y >= height()) return {};
  const auto* p = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace packtest
