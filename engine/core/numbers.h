#pragma once
// Decimal text to floating point and back, as std::from_chars/std::to_chars do it. Standard
// libraries without their floating-point forms (libc++ before 17, the web and Android builds'
// library) get the same results through the C library.
#include <string>
#include <string_view>

namespace eng {

// The whole of `s` as a number in from_chars' general format (no leading space or '+', no
// hexadecimal); false, and `out` untouched, when it is not one or is out of range.
bool parseDecimal(std::string_view s, double& out);
bool parseDecimal(std::string_view s, float& out);

// The shortest text that reads back as exactly `f`.
std::string shortestText(float f);

// The C library forms the above fall back on, here so that every build can test them.
namespace detail {
bool parseDecimalWithC(std::string_view s, double& out);
bool parseDecimalWithC(std::string_view s, float& out);
std::string shortestTextWithC(float f);
}  // namespace detail

}  // namespace eng
