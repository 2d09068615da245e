/*
 * Builds a particle effect as an XML property list: a fixed table of motion settings, with the
 * entry's colour, or one derived from its name, put into the start and finish colours. The name
 * and the texture go in as text, and both pass through escaped before they reach the XML. The
 * result is returned as a string; no file is written here.
 */
#include "particles.h"

#include <sstream>
#include <utility>
#include <vector>

#include "paint.h"

namespace pack {
namespace {

// Works in one pass over the input, so the ampersands it adds are not escaped again. Quotes stay
// as they are, which suits element text but not attributes.
std::string escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

std::string particlePlist(const Particle& particle) {
  const Rgb start = particle.color.value_or(colorForName(particle.name));
  // The burst cools towards a paler tint of its colour and fades out.
  const Rgb finish{static_cast<std::uint8_t>((start.r + 255) / 2),
                   static_cast<std::uint8_t>((start.g + 255) / 2),
                   static_cast<std::uint8_t>((start.b + 255) / 2)};
  // Turns a channel of 0 to 255 into the format's 0 to 1: a start red of 100 gives a finish red of
  // 177, written as 0.694118.
  const auto unit = [](std::uint8_t v) { return static_cast<double>(v) / 255.0; };
  // Angle 90 with a variance of 180 covers the full circle. With speed 260 and gravity -420, a
  // particle sent straight up is 260 - 210 = 50 units above its start after one second. Emission
  // lasts 0.6 s and a life at most 1.3 s, so the burst is over within 1.9 s.
  const std::vector<std::pair<const char*, double>> reals = {
      {"angle", 90},
      {"angleVariance", 180},
      {"duration", 0.6},
      {"finishColorAlpha", 0},
      {"finishColorBlue", unit(finish.b)},
      {"finishColorGreen", unit(finish.g)},
      {"finishColorRed", unit(finish.r)},
      {"finishColorVarianceAlpha", 0},
      {"finishColorVarianceBlue", 0},
      {"finishColorVarianceGreen", 0},
      {"finishColorVarianceRed", 0},
      {"finishParticleSize", 8},
      {"finishParticleSizeVariance", 4},
      {"gravityx", 0},
      {"gravityy", -420},
      {"maxRadius", 0},
      {"maxRadiusVariance", 0},
      {"minRadius", 0},
      {"minRadiusVariance", 0},
      {"particleLifespan", 1},
      {"particleLifespanVariance", 0.3},
      {"radialAccelVariance", 0},
      {"radialAcceleration", 0},
      {"rotatePerSecond", 0},
      {"rotatePerSecondVariance", 0},
      {"rotationEnd", 360},
      {"rotationEndVariance", 90},
      {"rotationStart", 0},
      {"rotationStartVariance", 180},
      {"sourcePositionVariancex", 20},
      {"sourcePositionVariancey", 20},
      {"sourcePositionx", 0},
      {"sourcePositiony", 0},
      {"speed", 260},
      {"speedVariance", 90},
      {"startColorAlpha", 1},
      {"startColorBlue", unit(start.b)},
      {"startColorGreen", unit(start.g)},
      {"startColorRed", unit(start.r)},
      {"startColorVarianceAlpha", 0},
      {"startColorVarianceBlue", 0.2},
      {"startColorVarianceGreen", 0.2},
      {"startColorVarianceRed", 0.2},
      {"startParticleSize", 30},
      {"startParticleSizeVariance", 10},
      {"tangentialAccelVariance", 0},
      {"tangentialAcceleration", 0},
  };
  std::ostringstream x;
  x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
  for (const auto& [key, value] : reals)
    x << "  <key>" << key << "</key><real>" << value << "</real>\n";
  // Source alpha over one: overlapping sparks add up to a bright core.
  x << "  <key>blendFuncDestination</key><integer>1</integer>\n"
    << "  <key>blendFuncSource</key><integer>770</integer>\n"
    << "  <key>configName</key><string>" << escaped(shortName(particle.name)) << "</string>\n"
    << "  <key>emitterType</key><integer>0</integer>\n"
    << "  <key>maxParticles</key><integer>60</integer>\n"
    << "  <key>textureFileName</key><string>" << escaped(particle.texture) << "</string>\n"
    << "</dict>\n</plist>\n";
  return x.str();
}

}  // namespace pack
