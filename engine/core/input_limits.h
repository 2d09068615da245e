#pragma once
// Guards for what comes from files: every loader reads through these first.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace eng {

// Whether `path` is there but is no plain file (a pipe, a device, a folder). Opening a pipe
// blocks until something writes to it, and a device can be read for ever: a loader refuses
// both before it opens them.
inline bool isSpecialFile(const std::string& path) {
  std::error_code ec;
  const auto st = std::filesystem::status(path, ec);
  return !ec && std::filesystem::exists(st) && !std::filesystem::is_regular_file(st);
}

// The whole file, or nothing with the reason in *why ("cannot open", "not a file", "larger than N
// MB") when it cannot be read or is larger than maxBytes. Never reads more than maxBytes + 1 bytes.
std::optional<std::string> readFileAtMost(const std::string& path, std::size_t maxBytes,
                                          std::string* why = nullptr);

// nlohmann copies and compares nested values recursively, so a deep enough file overflows
// the stack long after it has parsed. No real export or manifest nests anywhere near this deep.
inline constexpr int kMaxJsonDepth = 64;

// Whether no array or object in `text` nests deeper than maxDepth. A quick scan of the
// brackets outside strings, so it is safe on text that is not JSON at all.
bool jsonDepthWithin(std::string_view text, int maxDepth = kMaxJsonDepth);

}  // namespace eng
