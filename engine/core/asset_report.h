#pragma once
// A file the game loads that is missing or cannot be used. The game goes on without it (an
// empty node, silence); the person running it gets one warning on stderr naming the file and
// what is wrong, and the trace one "asset-missing" line with the same.
#include <string>

namespace eng {

// Warns and traces every time it is called: for callers that keep their own "seen" list.
void reportAssetProblem(const std::string& file, const std::string& problem);
// The same, the first time a file is reported only (for the whole process).
void reportAssetProblemOnce(const std::string& file, const std::string& problem);
// Loaders start their messages with "PATH: "; the reports name each file once. True when
// `error` began with `path` and has lost it.
bool stripPathPrefix(std::string& error, const std::string& path);

}  // namespace eng
