// The C library forms the web and Android builds use must read and write numbers as
// std::from_chars and std::to_chars do here: a pack's files mean the same on every build.
#include "core/numbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Reads one text both ways and demands the same verdict, then the same value. T picks the
// precision, and with it the range in which a number still counts as readable.
template <typename T>
void expectSameAsFromChars(const std::string& text) {
  T want = T(-7), got = T(-7);
  const auto res = std::from_chars(text.data(), text.data() + text.size(), want);
  // from_chars accepts a leading number and stops: "5abc" gives 5 with the pointer at 'a'. Only a
  // text used up to its end counts as read.
  const bool stdOk = res.ec == std::errc() && res.ptr == text.data() + text.size();
  const bool cOk = eng::detail::parseDecimalWithC(text, got);
  EXPECT_EQ(cOk, stdOk) << '"' << text << '"';
  if (!stdOk || !cOk) return;
  // NaN is not equal to itself, so EXPECT_EQ would fail even when both sides agree.
  if (std::isnan(want)) {
    EXPECT_TRUE(std::isnan(got)) << text;
  } else {
    EXPECT_EQ(got, want) << text;
  }
}

TEST(Numbers, ReadLikeFromChars) {
  // The C functions take more than from_chars does, such as a leading '+' or space and "0x10", so
  // the reader must refuse these itself.
  const char* cases[] = {"0",
                         "-0",
                         "1",
                         "-2.5",
                         "3.",
                         ".5",
                         "1e3",
                         "1E-3",
                         "2.6667",
                         "0.1",
                         "123456789012345678901",
                         "1e308",
                         "1e39",
                         "1e-50",
                         "1e400",
                         "-1e400",
                         "inf",
                         "-inf",
                         "nan",
                         "infinity",
                         "infin",
                         "",
                         "-",
                         "+1",
                         " 1",
                         "1 ",
                         "0x10",
                         "-0x1p3",
                         "1e",
                         "1e+",
                         "..5",
                         "1.2.3",
                         "abc",
                         "5abc",
                         "1,5"};
  for (const char* c : cases) {
    expectSameAsFromChars<double>(c);
    // The verdict can differ by type: 1e39 fits a double but is past the largest float, about
    // 3.4e38.
    expectSameAsFromChars<float>(c);
  }
}

TEST(Numbers, ShortestTextMatchesToChars) {
  const float cases[] = {0.f,    -0.f,  1.f,      2.6667f,    0.1f, 1.f / 3, 1e-7f, 3.4028235e38f,
                         1e-45f, 100.f, 123456.f, 16777216.f, 0.3f, 2.5e-3f, -7.25f};
  for (float f : cases) {
    char buf[48];
    const auto res = std::to_chars(buf, buf + sizeof buf, f);
    // to_chars writes no terminating zero, so the end comes from res.ptr.
    const std::string want(buf, res.ptr);
    const std::string got = eng::detail::shortestTextWithC(f);
    // The same digits, read back as the same float; the layout may differ ("1e-07", "1e-7").
    EXPECT_EQ(std::strtof(got.c_str(), nullptr), f) << got;
    // Read as doubles, "0.1" and "0.100000001" differ although both give the same float, so this
    // catches digits beyond the shortest form.
    EXPECT_EQ(std::strtod(got.c_str(), nullptr), std::strtod(want.c_str(), nullptr)) << want;
  }
}

TEST(Numbers, FailedReadLeavesTheValue) {
  double d = 4.0;
  EXPECT_FALSE(eng::parseDecimal("x", d));
  // Both readers must leave d alone on failure, so that a caller's default survives a bad text.
  EXPECT_FALSE(eng::detail::parseDecimalWithC("x", d));
  EXPECT_EQ(d, 4.0);
  EXPECT_TRUE(eng::parseDecimal("-1.5", d));
  EXPECT_EQ(d, -1.5);
}

}  // namespace
