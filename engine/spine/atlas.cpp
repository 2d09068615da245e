/*
 * Turns atlas text into pages and regions with ready texture coordinates. loadAtlas reads the file
 * and hands its text to parseAtlas, which runs a Parser over it line by line. Each field line
 * fills in the page or region opened last, so the order of lines carries the meaning. Coordinates
 * are worked out in a final pass, once every field is known. The first error stops the parse, and
 * the caller then gets nullptr and a message instead of a partly filled atlas.
 */
#include "spine/atlas.h"

#include <charconv>
#include <type_traits>

#include "core/input_limits.h"
#include "core/numbers.h"

namespace eng::spine {
namespace {

// Stripping '\r' as well lets text with Windows line ends parse the same, since parse() splits on
// '\n' alone.
std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// The result has at least one element, even for empty input, so the field methods may read v[0]
// without a size check. Empty places are kept: "1,,2" gives three values, the middle one empty.
// The views point into the caller's text.
std::vector<std::string_view> splitValues(std::string_view s) {
  std::vector<std::string_view> out;
  while (true) {
    const auto comma = s.find(',');
    out.push_back(trim(s.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    s.remove_prefix(comma + 1);
  }
  return out;
}

// The whole text must be a number: for whole numbers, "12px" fails because from_chars stops before
// the end.
template <typename T>
bool parseNumber(std::string_view s, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    return parseDecimal(s, out);
  } else {
    const auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    return res.ec == std::errc() && res.ptr == s.data() + s.size();
  }
}

// No page or region of a real atlas comes near this many pixels, and sums of two such values
// stay far inside an int.
constexpr int kMaxPixels = 65536;
// These two caps bound how far a text can make the vectors grow; parse() tests them before adding
// an entry.
constexpr std::size_t kMaxPages = 1024;
constexpr std::size_t kMaxRegions = 65536;

// Whole numbers from 0 (or -kMaxPixels where negatives make sense) to kMaxPixels; floats
// finite and as small. NaN fails every comparison, so it is refused too.
bool inRange(int v, bool signedValue) {
  return v <= kMaxPixels && v >= (signedValue ? -kMaxPixels : 0);
}
// The flag is ignored here because floats may be negative in either case; it is kept so that
// numbers() can call both overloads alike.
bool inRange(float v, bool) { return v >= -kMaxPixels && v <= kMaxPixels; }

// State of one parse, used for a single text. hasOrig runs parallel to atlas->regions and must
// grow with it.
struct Parser {
  std::shared_ptr<Atlas> atlas = std::make_shared<Atlas>();
  std::vector<bool> hasOrig;  // per region: orig given, else it defaults to the packed size
  int line = 0;
  std::string error;

  // Returns false so that callers can record the error and leave in one statement.
  bool fail(const std::string& what) {
    error = "line " + std::to_string(line) + ": " + what;
    return false;
  }

  // Reads the first `count` values, at most 4, and ignores extra ones. On failure `out` may be
  // partly filled, so callers copy from it only after success.
  template <typename T>
  bool numbers(std::string_view key, const std::vector<std::string_view>& v, size_t count,
               std::array<T, 4>& out, bool signedValues = false) {
    if (v.size() < count)
      return fail("\"" + std::string(key) + "\" needs " + std::to_string(count) + " values");
    for (size_t i = 0; i < count; ++i) {
      if (!parseNumber(v[i], out[i])) {
        return fail("\"" + std::string(key) + "\" has a bad number '" + std::string(v[i]) + "'");
      }
      if (!inRange(out[i], signedValues)) {
        return fail("\"" + std::string(key) + "\" has a number out of range '" + std::string(v[i]) +
                    "'");
      }
    }
    return true;
  }

  // Unknown keys are accepted and ignored. A lone filter value serves for both minFilter and
  // magFilter.
  bool pageField(AtlasPage& page, std::string_view key, const std::vector<std::string_view>& v) {
    if (key == "size") {
      std::array<int, 4> n{};
      if (!numbers(key, v, 2, n)) return false;
      page.width = n[0];
      page.height = n[1];
    } else if (key == "format") {
      page.format = v[0];
    } else if (key == "filter") {
      page.minFilter = v[0];
      page.magFilter = v.size() > 1 ? v[1] : v[0];
    } else if (key == "repeat") {
      page.repeat = v[0];
    } else if (key == "pma") {
      page.premultipliedAlpha = v[0] == "true";
    }
    return true;
  }

  bool regionField(AtlasRegion& r, std::string_view key, const std::vector<std::string_view>& v) {
    std::array<int, 4> n{};
    std::array<float, 4> f{};
    if (key == "rotate") {
      if (v[0] == "true") {
        r.degrees = 90;
      } else if (v[0] == "false") {
        r.degrees = 0;
      } else if (!parseNumber(v[0], r.degrees) || r.degrees % 90 != 0) {
        return fail("\"rotate\" must be true, false or a multiple of 90");
      }
      // Brings the turn into 0..270, as finish() needs: -90 becomes 270 and 450 becomes 90. The
      // added 360 is there because % keeps the sign of a negative number.
      r.degrees = ((r.degrees % 360) + 360) % 360;
    } else if (key == "xy") {
      if (!numbers(key, v, 2, n)) return false;
      r.x = n[0];
      r.y = n[1];
    } else if (key == "size") {
      if (!numbers(key, v, 2, n)) return false;
      r.width = n[0];
      r.height = n[1];
    } else if (key == "orig") {
      if (!numbers(key, v, 2, n)) return false;
      r.originalWidth = n[0];
      r.originalHeight = n[1];
      hasOrig.back() = true;
    } else if (key == "offset") {
      if (!numbers(key, v, 2, f, true)) return false;
      r.offsetX = f[0];
      r.offsetY = f[1];
    } else if (key == "bounds") {
      if (!numbers(key, v, 4, n)) return false;
      r.x = n[0];
      r.y = n[1];
      r.width = n[2];
      r.height = n[3];
    } else if (key == "offsets") {
      if (!numbers(key, v, 4, f, true)) return false;
      // The signed range is allowed for the sake of the first two values; the last two are sizes,
      // so they are checked separately.
      if (f[2] < 0 || f[3] < 0) return fail("\"offsets\" has a negative size");
      r.offsetX = f[0];
      r.offsetY = f[1];
      r.originalWidth = static_cast<int>(f[2]);
      r.originalHeight = static_cast<int>(f[3]);
      hasOrig.back() = true;
    } else if (key == "index") {
      if (v.empty() || !parseNumber(v[0], r.index))
        return fail("\"index\" has a bad number '" + std::string(v.empty() ? "" : v[0]) + "'");
    }
    // split, pad and custom values play no part in drawing regions.
    return true;
  }

  // A line with a colon is a field; one without is a name, which opens a page or a region
  // depending on expectPage.
  bool parse(std::string_view text) {
    bool expectPage = true;  // a name at the start or after a blank line opens a page
    bool inRegion = false;
    while (!text.empty()) {
      ++line;
      const auto nl = text.find('\n');
      const std::string_view raw = text.substr(0, nl);
      text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
      const std::string_view s = trim(raw);
      if (s.empty()) {
        expectPage = true;
        inRegion = false;
        continue;
      }
      const auto colon = s.find(':');
      if (colon == std::string_view::npos) {
        if (expectPage) {
          if (atlas->pages.size() >= kMaxPages)
            return fail("more than " + std::to_string(kMaxPages) + " pages");
          atlas->pages.emplace_back().name = s;
          expectPage = false;
          inRegion = false;
        } else {
          if (atlas->regions.size() >= kMaxRegions)
            return fail("more than " + std::to_string(kMaxRegions) + " regions");
          AtlasRegion r;
          r.name = s;
          // Never -1: expectPage starts true and a field before the first page is refused, so a
          // page exists by the time a region can open.
          r.page = static_cast<int>(atlas->pages.size()) - 1;
          atlas->regions.push_back(std::move(r));
          hasOrig.push_back(false);
          inRegion = true;
        }
        continue;
      }
      if (atlas->pages.empty()) return fail("a field before the first page name");
      // After any field the next bare name is a region, even if a blank line came just before that
      // field.
      expectPage = false;
      const std::string_view key = trim(s.substr(0, colon));
      const auto values = splitValues(s.substr(colon + 1));
      const bool ok = inRegion ? regionField(atlas->regions.back(), key, values)
                               : pageField(atlas->pages.back(), key, values);
      if (!ok) return false;
    }
    return finish();
  }

  // Runs after the last line because a region's fields may come in any order. Its error carries no
  // line number, as a missing size belongs to no single line. A page without regions is not
  // checked.
  bool finish() {
    for (size_t i = 0; i < atlas->regions.size(); ++i) {
      AtlasRegion& r = atlas->regions[i];
      const AtlasPage& page = atlas->pages[r.page];
      if (page.width <= 0 || page.height <= 0) {
        error = "page '" + page.name + "' has no size";
        return false;
      }
      if (!hasOrig[i]) {
        r.originalWidth = r.width;
        r.originalHeight = r.height;
      }
      // width and height are those of the unturned picture, so a quarter turn swaps them on the
      // page. A 40x20 region at (10, 30) turned by 90 on a 100x100 page covers u 0.1 to 0.3 and v
      // 0.3 to 0.7.
      const bool sideways = r.degrees == 90 || r.degrees == 270;
      const float pw = static_cast<float>(page.width), ph = static_cast<float>(page.height);
      const float u = r.x / pw, v = r.y / ph;
      const float u2 = (r.x + (sideways ? r.height : r.width)) / pw;
      const float v2 = (r.y + (sideways ? r.width : r.height)) / ph;
      // Corners of the packed area, clockwise from its top-left as seen on the page.
      const std::array<Vec2, 4> area = {Vec2{u, v}, Vec2{u2, v}, Vec2{u2, v2}, Vec2{u, v2}};
      // The picture's own corners in the same clockwise order (top-left first). Turning the
      // picture counter-clockwise by one quarter moves each of its corners one place back.
      const int steps = r.degrees / 90;
      // At 90 degrees steps is 1, so tl[0] takes area[3]: the picture's top-left lies at the
      // bottom-left of the packed area. Adding 4 keeps the index from going negative.
      std::array<Vec2, 4> tl{};
      for (int k = 0; k < 4; ++k) tl[k] = area[(k - steps + 4) % 4];
      // Stored as bottom-left, bottom-right, top-right, top-left.
      r.uvs = {tl[3], tl[2], tl[1], tl[0]};
    }
    return true;
  }
};

// Keeps the trailing slash, since parseAtlas joins folder and name without adding one: "a/b.atlas"
// gives "a/".
std::string parentFolder(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string{} : path.substr(0, slash + 1);
}

}  // namespace

// Linear search; the pointer refers into `regions` and is good only while that vector is
// unchanged.
const AtlasRegion* Atlas::findRegion(std::string_view name) const {
  for (const auto& r : regions) {
    if (r.name == name) return &r;
  }
  return nullptr;
}

// `error` may be null and is written only on failure. `dir` must bring its own trailing separator.
std::shared_ptr<Atlas> parseAtlas(std::string_view text, std::string_view dir, std::string* error) {
  Parser p;
  if (!p.parse(text)) {
    if (error) *error = p.error;
    return nullptr;
  }
  for (auto& page : p.atlas->pages) page.path = std::string(dir) + page.name;
  return p.atlas;
}

// Read and parse errors both pass through `why`, so either one reaches the caller prefixed with
// the path.
std::shared_ptr<Atlas> loadAtlas(const std::string& path, std::string* error) {
  std::string why;
  const auto text = readFileAtMost(path, kMaxAtlasBytes, &why);
  if (!text) {
    if (error) *error = path + ": " + why;
    return nullptr;
  }
  auto atlas = parseAtlas(*text, parentFolder(path), &why);
  if (!atlas && error) *error = path + ": " + why;
  return atlas;
}

}  // namespace eng::spine
