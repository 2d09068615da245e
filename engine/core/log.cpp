/*
 * Writes tagged debug lines to stderr, one per call.
 */
#include "core/log.h"

#include <cstdio>

namespace eng::log {
void debug(const char* tag, const std::string& message) {
  std::fprintf(stderr, "D/%s: %s\n", tag, message.c_str());
}
}  // namespace eng::log
