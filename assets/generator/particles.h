#pragma once
// Completion bursts as the particle editor's property lists: a short gravity-mode spray of
// bright particles using a picture that the pack also holds.
#include <string>

#include "manifest.h"

namespace pack {

std::string particlePlist(const Particle& particle);

}  // namespace pack
