#pragma once
// Placeholder characters in the editor's 3.8 JSON export: a body of coloured regions, one
// region per slot the game dresses, and a simple bone motion per animation name.
#include <string>

#include "manifest.h"
#include "paint.h"

namespace pack {

// Writes NAME.json, NAME.atlas and the atlas page NAME.png into `dir`.
bool writeSkeleton(const SkeletonEntry& entry, const std::string& dir, Lettering& lettering,
                   std::string* error);

}  // namespace pack
