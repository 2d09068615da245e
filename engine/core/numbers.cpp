/*
 * Converts decimal text to float or double and back. Where the standard library announces
 * floating-point from_chars and to_chars, the public functions use them; elsewhere they go to the
 * C library forms in `detail`, which are compiled either way. Both parsers work on a local value
 * and write `out` only once the whole text has been read.
 */
#include "core/numbers.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <version>

namespace eng {
namespace {

// strtod takes more than from_chars does: leading spaces, '+', hexadecimal, "infinity" spelt
// partly. Those are refused before it sees the text.
bool plainDecimal(std::string_view s) {
  if (s.empty()) return false;
  std::string_view body = s.front() == '-' ? s.substr(1) : s;
  if (body.empty()) return false;
  const char c = body.front();
  if (c == 'i' || c == 'I' || c == 'n' || c == 'N') return true;  // inf, nan: as the C library
  if (!(c == '.' || (c >= '0' && c <= '9'))) return false;
  return !(body.size() > 1 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X'));
}

template <typename T>
bool parseWithC(std::string_view s, T& out) {
  if (!plainDecimal(s)) return false;
  // strtod stops at a terminating null, which a string_view does not promise, hence the copy.
  const std::string text(s);
  char* end = nullptr;
  // The C library sets errno but never clears it, so an old ERANGE would refuse a good number.
  errno = 0;
  const T v = [&] {
    if constexpr (sizeof(T) == sizeof(float))
      return std::strtof(text.c_str(), &end);
    else
      return std::strtod(text.c_str(), &end);
  }();
  // For "1.5x" end stops at index 3 of 4, so it is refused.
  if (end != text.c_str() + text.size() || errno == ERANGE) return false;
  out = v;
  return true;
}

template <typename T>
bool parseAny(std::string_view s, T& out) {
#ifdef __cpp_lib_to_chars
  T v{};
  const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
  out = v;
  return true;
#else
  return parseWithC(s, out);
#endif
}

}  // namespace

namespace detail {
bool parseDecimalWithC(std::string_view s, double& out) { return parseWithC(s, out); }
bool parseDecimalWithC(std::string_view s, float& out) { return parseWithC(s, out); }

std::string shortestTextWithC(float f) {
  // The fewest significant digits that read back as f (nine always do).
  char buf[48];
  // 0.1f returns at one digit, as "0.1". NaN equals nothing, so it passes through the loop to the
  // last snprintf.
  for (int digits = 1; digits < 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(f));
    if (std::strtof(buf, nullptr) == f) return buf;
  }
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
  return buf;
}
}  // namespace detail

bool parseDecimal(std::string_view s, double& out) { return parseAny(s, out); }
bool parseDecimal(std::string_view s, float& out) { return parseAny(s, out); }

std::string shortestText(float f) {
#ifdef __cpp_lib_to_chars
  char buf[48];
  const auto res = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, res.ptr);
#else
  return detail::shortestTextWithC(f);
#endif
}

}  // namespace eng
