/*
 * Runs the pack generator as a shell command and gives tests its exit code, its printed text and
 * the pictures it wrote. The run's output goes through a log file, which is read back once the
 * command ends. Manifest entries are gathered as copies, and pictures are sampled in whole-picture
 * coordinates.
 */
#include "support.h"

#include <SDL_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "support/launch.h"

namespace packtest {

namespace {
std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }
}  // namespace

GeneratorRun generate(const fs::path& manifest, const fs::path& out, const std::string& extra) {
  // The log sits beside the output folder, not in it, so the parent folder must already exist.
  const fs::path log = out.parent_path() / (out.filename().string() + ".log");
  const std::string cmd = testsupport::launchCommand(PACK_GENERATOR) + " --manifest " +
                          quoted(manifest) + " --out " + quoted(out) + " --font " +
                          quoted(PACK_FONT) + " --bold-font " + quoted(PACK_BOLD_FONT) + " " +
                          extra + " > " + quoted(log) + " 2>&1";
  const int status = std::system(cmd.c_str());
  GeneratorRun r;
  // -1 lies outside the 0 to 255 of a normal exit.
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
  // Indexing a const json object by a missing key is undefined, hence the contains() checks.
  if (m.contains(kind))
    for (const auto& e : m[kind]) out.push_back(e);
  if (m.contains("screens"))
    for (const auto& s : m["screens"])
      if (s.contains(kind))
        for (const auto& e : s[kind]) out.push_back(e);
  return out;
}

Picture::Picture(const fs::path& file) {
  eng::PictureResult r = eng::decodePictureFile(file.string());
  if (!r) return;
  image_ = std::move(*r.image);
  canvas_ = r.canvas;
}

Rgba Picture::at(int x, int y) const {
  const eng::PictureCanvas& c = canvas_;
  if (image_.empty() || x < c.x || y < c.y || x >= c.x + c.w || y >= c.y + c.h) return {};
  // Samples at the pixel's centre: with c.x 10, c.w 50 and 25 stored columns, x 13 gives 3.5 * 25
  // / 50 = 1.75, column 1.
  const int px = static_cast<int>((x - c.x + 0.5f) * image_.width / c.w);
  const int py = static_cast<int>((y - c.y + 0.5f) * image_.height / c.h);
  const eng::Rgba p = image_.at(px, py);
  return {p.r, p.g, p.b, p.a};
}

}  // namespace packtest
