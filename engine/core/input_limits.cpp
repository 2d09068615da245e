/*
 * Bounds what a loader takes in: readFileAtMost caps the size while it reads, and jsonDepthWithin
 * counts open brackets in one pass without recursion.
 */
#include "core/input_limits.h"

#include <fstream>

namespace eng {

std::optional<std::string> readFileAtMost(const std::string& path, std::size_t maxBytes,
                                          std::string* why) {
  if (isSpecialFile(path)) {
    if (why) *why = "not a file";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (why) *why = "cannot open";
    return std::nullopt;
  }
  std::string out;
  char buf[65536];
  while (in) {
    in.read(buf, sizeof buf);
    // The last, short read fails the stream, but gcount still reports its bytes, so they are
    // appended before the loop ends.
    out.append(buf, static_cast<std::size_t>(in.gcount()));
    if (out.size() > maxBytes) {
      if (why) *why = "larger than " + std::to_string(maxBytes >> 20) + " MB";
      return std::nullopt;
    }
  }
  // Reaching the end sets eof and fail but not bad, so only a real read error lands here.
  if (in.bad()) {
    if (why) *why = "cannot read";
    return std::nullopt;
  }
  return out;
}

// A closing bracket at depth 0 is ignored; otherwise stray closers would push the count below zero
// and hide later nesting. With maxDepth 1, the text [[ fails at its second bracket.
bool jsonDepthWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;  // the escaped character cannot end the string
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

}  // namespace eng
