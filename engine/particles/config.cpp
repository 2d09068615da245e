/*
 * Turns the XML text of a property list into an EmitterConfig in two stages. The <dict> is first
 * flattened into a map of typed values, and then known keys are looked up there, range-checked and
 * copied into their fields. A key that is absent leaves its field as it was, so defaults are
 * whatever the field held before the read, and keys nobody asks for are ignored. The reads are
 * chained with &&, so the first bad value stops the parse and its message is the one the caller
 * sees.
 */
#include "particles/config.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "core/input_limits.h"
#include "core/numbers.h"

namespace eng::particles {
namespace {

// Booleans are stored as the numbers 1 and 0, so a number key accepts <true/> as well. Kind::Other
// is treated as if the key were absent.
struct Value {
  enum class Kind { Number, Text, Other } kind = Kind::Other;
  double number = 0;
  std::string text;
};

using Dict = std::map<std::string, Value, std::less<>>;

// The result is a view into the argument, so it must not outlive the text it came from.
std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Infinity and NaN are refused here, so the range checks further on only meet finite values.
std::optional<double> toNumber(std::string_view s) {
  s = trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v = 0;
  if (!eng::parseDecimal(s, v) || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Always returns false, so a caller can record the reason and give up in one statement.
bool fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// Children are taken in pairs, a <key> and then its value. Two keys in a row are an error naming
// the first one. When a key is repeated, the last value replaces the earlier ones.
bool readDict(const tinyxml2::XMLElement& dict, Dict& out, std::string* error) {
  for (const auto* el = dict.FirstChildElement(); el; el = el->NextSiblingElement()) {
    if (std::string_view(el->Name()) != "key")
      return fail(error, "expected <key>, got <" + std::string(el->Name()) + ">");
    const std::string key = el->GetText() ? std::string(trim(el->GetText())) : std::string();
    const auto* valueEl = el->NextSiblingElement();
    if (!valueEl || std::string_view(valueEl->Name()) == "key")
      return fail(error, "key '" + key + "' has no value");
    // Moves onto the value, so that the loop's own step lands on the next <key>.
    el = valueEl;
    const std::string_view tag = valueEl->Name();
    // GetText() gives null for an empty element such as <string/>, hence the fallbacks to ""
    // below.
    const char* raw = valueEl->GetText();
    Value v;
    if (tag == "real" || tag == "integer") {
      const auto n = toNumber(raw ? raw : "");
      if (!n) return fail(error, "key '" + key + "': bad number '" + (raw ? raw : "") + "'");
      v.kind = Value::Kind::Number;
      v.number = *n;
    } else if (tag == "true" || tag == "false") {
      v.kind = Value::Kind::Number;
      v.number = tag == "true" ? 1 : 0;
    } else if (tag == "string" || tag == "data") {
      v.kind = Value::Kind::Text;
      v.text = raw ? raw : "";
    }
    // Nested <dict> and <array> are not ours; they stay Kind::Other and are ignored.
    out[key] = std::move(v);
  }
  return true;
}

// Keeps a reference to the map and the caller's error pointer, so both must outlive it. The
// reading methods return false only for a bad value; an absent key counts as success.
class Reader {
 public:
  Reader(const Dict& d, std::string* error) : dict_(d), error_(error) {}

  // Number keys also take a numeric <string>, which some editors write. Values outside
  // [lo, hi] are refused before they become a float or an int.
  bool number(std::string_view key, float& field, double lo = -kMaxParticleNumber,
              double hi = kMaxParticleNumber) {
    double v = 0;
    const Found f = raw(key, v);
    // For a bad value raw() has already written the message.
    if (f != Found::Yes) return f == Found::Absent;
    if (!(v >= lo && v <= hi)) return outOfRange(key, v, lo, hi);
    field = static_cast<float>(v);
    return true;
  }
  bool integer(std::string_view key, int& field, int lo, int hi) {
    double v = 0;
    const Found f = raw(key, v);
    if (f != Found::Yes) return f == Found::Absent;
    // The range is tested before the fraction is cut off: with limits 0 to 1, 1.5 is refused
    // rather than becoming 1, while 0.5 passes and becomes 0.
    if (!(v >= lo && v <= hi)) return outOfRange(key, v, lo, hi);
    field = static_cast<int>(v);
    return true;
  }
  // Null also when the key holds a number or a nested element, so a value of the wrong type is
  // skipped, not reported. The pointer is into the map.
  const std::string* text(std::string_view key) const {
    const auto it = dict_.find(key);
    return it != dict_.end() && it->second.kind == Value::Kind::Text ? &it->second.text : nullptr;
  }

 private:
  enum class Found { Absent, Yes, Bad };
  Found raw(std::string_view key, double& out) {
    const auto it = dict_.find(key);
    if (it == dict_.end() || it->second.kind == Value::Kind::Other) return Found::Absent;
    if (it->second.kind == Value::Kind::Number) {
      out = it->second.number;
      return Found::Yes;
    }
    const auto n = toNumber(it->second.text);
    if (!n) {
      fail(error_, "key '" + std::string(key) + "': not a number");
      return Found::Bad;
    }
    out = *n;
    return Found::Yes;
  }
  bool outOfRange(std::string_view key, double v, double lo, double hi) {
    char buf[96];
    // Each %g takes at most 13 characters, so the whole text stays well inside the buffer.
    std::snprintf(buf, sizeof buf, "%g is out of range (%g to %g)", v, lo, hi);
    return fail(error_, "key '" + std::string(key) + "': " + buf);
  }

  const Dict& dict_;
  std::string* error_;
};

// Components are independent: a missing one keeps what `c` already holds. Values are not limited
// to 0..1 here; spreadColor() in the emitter clamps them at birth.
bool readColor(Reader& r, const char* prefix, Color4F& c) {
  const std::string p = prefix;
  return r.number(p + "Red", c.r) && r.number(p + "Green", c.g) && r.number(p + "Blue", c.b) &&
         r.number(p + "Alpha", c.a);
}

}  // namespace

std::optional<EmitterConfig> parseEmitterConfig(std::string_view xml, std::string* error) {
  tinyxml2::XMLDocument doc;
  if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
    if (error) *error = std::string("bad XML: ") + doc.ErrorStr();
    return std::nullopt;
  }
  const tinyxml2::XMLElement* root = doc.RootElement();
  const tinyxml2::XMLElement* dictEl = nullptr;
  // A bare <dict> as the root is accepted as well as one inside <plist>.
  if (root && std::string_view(root->Name()) == "dict") dictEl = root;
  if (root && std::string_view(root->Name()) == "plist") dictEl = root->FirstChildElement("dict");
  if (!dictEl) {
    if (error) *error = "no <dict> in the property list";
    return std::nullopt;
  }
  Dict dict;
  if (!readDict(*dictEl, dict, error)) return std::nullopt;

  EmitterConfig c;
  Reader r(dict, error);
  int mode = 0;
  // The two radial and two tangential variance spellings share a field, so the later one wins if a
  // file has both.
  bool ok =
      r.integer("emitterType", mode, 0, 1) &&
      r.integer("maxParticles", c.maxParticles, 0, kMaxParticles) &&
      r.number("duration", c.duration) &&
      r.number("particleLifespan", c.lifespan, -kMaxLifespan, kMaxLifespan) &&
      r.number("particleLifespanVariance", c.lifespanVariance, -kMaxLifespan, kMaxLifespan) &&
      r.number("angle", c.angle) && r.number("angleVariance", c.angleVariance) &&
      r.number("speed", c.speed) && r.number("speedVariance", c.speedVariance) &&
      r.number("gravityx", c.gravityX) && r.number("gravityy", c.gravityY) &&
      r.number("radialAcceleration", c.radialAccel) &&
      r.number("radialAccelVariance", c.radialAccelVariance) &&
      r.number("radialAccelerationVariance", c.radialAccelVariance) &&
      r.number("tangentialAcceleration", c.tangentialAccel) &&
      r.number("tangentialAccelVariance", c.tangentialAccelVariance) &&
      r.number("tangentialAccelerationVariance", c.tangentialAccelVariance) &&
      r.number("maxRadius", c.maxRadius) && r.number("maxRadiusVariance", c.maxRadiusVariance) &&
      r.number("minRadius", c.minRadius) && r.number("minRadiusVariance", c.minRadiusVariance) &&
      r.number("rotatePerSecond", c.rotatePerSecond) &&
      r.number("rotatePerSecondVariance", c.rotatePerSecondVariance) &&
      r.number("sourcePositionVariancex", c.sourcePositionVarianceX) &&
      r.number("sourcePositionVariancey", c.sourcePositionVarianceY) &&
      r.number("startParticleSize", c.startSize) &&
      r.number("startParticleSizeVariance", c.startSizeVariance) &&
      r.number("finishParticleSizeVariance", c.finishSizeVariance) &&
      readColor(r, "startColor", c.startColor) &&
      readColor(r, "startColorVariance", c.startColorVariance) &&
      r.number("rotationStart", c.rotationStart) &&
      r.number("rotationStartVariance", c.rotationStartVariance) &&
      r.number("rotationEndVariance", c.rotationEndVariance) &&
      r.integer("blendFuncSource", c.blendSource, 0, 65535) &&
      r.integer("blendFuncDestination", c.blendDestination, 0, 65535);
  // Missing finish values follow the start ones, so a file that leaves them out sees no change.
  c.finishSize = c.startSize;
  c.finishColor = c.startColor;
  c.rotationEnd = c.rotationStart;
  // Must run after the start values were copied in. With startParticleSize 40 and no finish size,
  // the particle stays at 40, where the struct's default would shrink it to 16. Testing `ok` first
  // keeps an earlier error message from being overwritten.
  ok = ok && r.number("finishParticleSize", c.finishSize) &&
       readColor(r, "finishColor", c.finishColor) &&
       readColor(r, "finishColorVariance", c.finishColorVariance) &&
       r.number("rotationEnd", c.rotationEnd);
  if (!ok) return std::nullopt;
  // Shorter lives would ask for millions of births a second.
  if (c.lifespan > 0 && c.lifespan < kMinLifespan) {
    // Zero and negative lifespans get past this test; the emitter then has a rate of 0 and never
    // emits. At the limit itself, 10000 particles over 0.001 s already mean 10 million births a
    // second.
    if (error) *error = "key 'particleLifespan': shorter than " + std::to_string(kMinLifespan);
    return std::nullopt;
  }
  // The 0 to 1 range given when reading emitterType keeps this cast within the enum's values.
  c.mode = static_cast<EmitterMode>(mode);

  if (const std::string* name = r.text("textureFileName")) c.textureFileName = *name;
  if (const std::string* data = r.text("textureImageData"); data && !trim(*data).empty())
    c.embeddedTexture = decodeEmbeddedImage(*data);
  return c;
}

// Only a failed read puts the path in the message; a parse error names the problem alone.
std::optional<EmitterConfig> loadEmitterConfig(const std::string& path, std::string* error) {
  std::string why;
  const auto text = readFileAtMost(path, kMaxParticleFileBytes, &why);
  if (!text) {
    if (error) *error = why + " " + path;
    return std::nullopt;
  }
  return parseEmitterConfig(*text, error);
}

}  // namespace eng::particles
