#pragma once
// A particle effect as described by a ".plist" file: an XML property list whose <dict> maps
// <key> names to <real>, <integer>, <string>, <true/> or <false/> values.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "particles/embedded_image.h"

namespace eng::particles {

enum class EmitterMode { Gravity = 0, Radial = 1 };

struct Color4F {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color4F&) const = default;
};

// GL blend factors, kept as the numbers the file holds.
inline constexpr int kBlendOne = 1;
inline constexpr int kBlendSrcAlpha = 770;
inline constexpr int kBlendOneMinusSrcAlpha = 771;

// Limits of what a file may ask for; beyond them it is refused with the key named. No real
// effect comes near them.
inline constexpr int kMaxParticles = 10000;
inline constexpr double kMaxLifespan = 1e5;        // seconds
inline constexpr float kMinLifespan = 0.001f;      // seconds, for a lifespan above 0
inline constexpr double kMaxParticleNumber = 1e7;  // any other number
inline constexpr std::size_t kMaxParticleFileBytes = 32u << 20;

// Every field is named after its key. A missing key keeps the default below; a variance
// spreads its value uniformly over [value - variance, value + variance] per particle.
// Defaults worth knowing: a white, opaque 16-point particle living 1 s, 100 at most, emitted
// for ever; a missing finish colour component or finishParticleSize equals the start one,
// a missing rotationEnd equals rotationStart; everything else is 0.
struct EmitterConfig {
  EmitterMode mode = EmitterMode::Gravity;  // emitterType
  int maxParticles = 100;
  float duration = -1;  // seconds of emission; -1 for ever

  float lifespan = 1, lifespanVariance = 0;  // particleLifespan(Variance), seconds
  float angle = 0, angleVariance = 0;        // degrees, counter-clockwise from +x

  // Gravity mode.
  float speed = 0, speedVariance = 0;
  float gravityX = 0, gravityY = 0;
  float radialAccel = 0, radialAccelVariance = 0;
  float tangentialAccel = 0, tangentialAccelVariance = 0;

  // Radial mode: the particle circles its birth point, its radius going from max to min.
  float maxRadius = 0, maxRadiusVariance = 0;
  float minRadius = 0, minRadiusVariance = 0;
  float rotatePerSecond = 0, rotatePerSecondVariance = 0;  // degrees

  float sourcePositionVarianceX = 0, sourcePositionVarianceY = 0;

  // Diameters in points. A finish size of -1 keeps each particle at its start size.
  float startSize = 16, startSizeVariance = 0;
  float finishSize = 16, finishSizeVariance = 0;

  Color4F startColor, startColorVariance{0, 0, 0, 0};
  Color4F finishColor, finishColorVariance{0, 0, 0, 0};

  float rotationStart = 0, rotationStartVariance = 0;  // degrees, clockwise like nodes
  float rotationEnd = 0, rotationEndVariance = 0;

  int blendSource = kBlendSrcAlpha;               // blendFuncSource
  int blendDestination = kBlendOneMinusSrcAlpha;  // blendFuncDestination

  // Always kept, for the texture cache when there is no usable embedded picture.
  std::string textureFileName;
  // Decoded textureImageData; empty when absent or undecodable.
  std::optional<DecodedImage> embeddedTexture;

  // Light adds up: the destination factor is ONE.
  bool additive() const { return blendDestination == kBlendOne; }
};

// Nothing, with the reason in *error, when the XML is broken, there is no <dict>, a value
// is malformed or emitterType is unknown. A bad embedded picture is not an error: the
// config loads without it.
std::optional<EmitterConfig> parseEmitterConfig(std::string_view xml, std::string* error = nullptr);
std::optional<EmitterConfig> loadEmitterConfig(const std::string& path,
                                               std::string* error = nullptr);

}  // namespace eng::particles
