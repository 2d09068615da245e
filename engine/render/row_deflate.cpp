#include "render/row_deflate.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

// The bit writer stores its pending word as it lies in memory, low byte first; so do the byte
// compares' first difference. Every machine the game runs on is little-endian.
static_assert(std::endian::native == std::endian::little);

namespace {
// A code as written: its bits already reversed (deflate sends Huffman codes high bit first
// into a stream read low bit first), extra bits above them.
struct Code {
  std::uint32_t bits;
  std::uint32_t length;
};

constexpr std::uint32_t reversed(std::uint32_t v, std::uint32_t n) {
  std::uint32_t r = 0;
  for (std::uint32_t i = 0; i < n; ++i, v >>= 1) r = (r << 1) | (v & 1);
  return r;
}

// The fixed literal/length code (RFC 1951, 3.2.6).
constexpr Code fixedCode(std::uint32_t symbol) {
  if (symbol < 144) return {reversed(0x30 + symbol, 8), 8};
  if (symbol < 256) return {reversed(0x190 + symbol - 144, 9), 9};
  if (symbol < 280) return {reversed(symbol - 256, 7), 7};
  return {reversed(0xC0 + symbol - 280, 8), 8};
}

constexpr std::uint32_t kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                           15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                           67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint32_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                            2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint32_t kDistanceBase[30] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint32_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                              6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::size_t kMinMatch = 4, kMaxMatch = 258, kMaxDistance = 32768;

struct Tables {
  std::array<Code, 256> literal{};
  std::array<Code, kMaxMatch + 1> length{};  // with its extra bits
  Code end{};
};

constexpr Tables makeTables() {
  Tables t;
  for (std::uint32_t s = 0; s < 256; ++s) t.literal[s] = fixedCode(s);
  t.end = fixedCode(256);
  for (std::uint32_t len = 3; len <= kMaxMatch; ++len) {
    // 258 has a code of its own; 227 + 31 would say the same with five extra bits.
    std::uint32_t k = len == kMaxMatch ? 28 : 27;
    while (kLengthBase[k] > len) --k;
    Code c = fixedCode(257 + k);
    c.bits |= (len - kLengthBase[k]) << c.length;
    c.length += kLengthExtra[k];
    t.length[len] = c;
  }
  return t;
}
constexpr Tables kTables = makeTables();

Code distanceCode(std::uint32_t d) {
  std::uint32_t k = 29;
  while (kDistanceBase[k] > d) --k;
  return {reversed(k, 5) | (d - kDistanceBase[k]) << 5, 5 + kDistanceExtra[k]};
}

// Bits out, low first. Every put stores eight bytes and keeps under a byte pending, so there
// is no branch on a full word; the output's bound leaves room for the last store.
struct BitOut {
  std::uint8_t* at;
  std::uint64_t pending = 0;
  std::uint32_t count = 0;

  void put(std::uint64_t bits, std::uint32_t n) {
    pending |= bits << count;
    count += n;
    std::memcpy(at, &pending, 8);
    at += count >> 3;
    pending >>= count & ~7u;
    count &= 7;
  }
  void align() {
    if (count) *at++ = static_cast<std::uint8_t>(pending);
    pending = 0;
    count = 0;
  }
};

// How many of a[0, max) equal b[0, max).
std::size_t sameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t max) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 32 <= max; i += 32) {
    const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i + 16));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i + 16));
    const auto same = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a0, b0))) |
                      static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a1, b1))) << 16;
    if (same != 0xFFFFFFFFu) return i + static_cast<std::size_t>(__builtin_ctz(~same));
  }
#endif
  for (; i + 8 <= max; i += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) return i + static_cast<std::size_t>(__builtin_ctzll(x ^ y) >> 3);
  }
  while (i < max && a[i] == b[i]) ++i;
  return i;
}

std::uint32_t word(const std::uint8_t* p) {
  std::uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}
}  // namespace

std::size_t rowDeflate(const std::uint8_t* in, std::size_t n, std::size_t pixelBytes,
                       std::size_t rowBytes, bool last, std::uint8_t* out) {
  BitOut bits{out};
  bits.put(last ? 1 : 0, 1);  // BFINAL
  bits.put(1, 2);             // BTYPE: fixed codes
  // Only distances deflate can say; a row too long to reach is simply never matched.
  const std::size_t up = rowBytes <= kMaxDistance ? rowBytes : 0;
  const std::size_t left = pixelBytes <= kMaxDistance ? pixelBytes : 0;
  const Code upCode = distanceCode(static_cast<std::uint32_t>(up ? up : 1));
  const Code leftCode = distanceCode(static_cast<std::uint32_t>(left ? left : 1));
  std::size_t i = 0;
  while (i < n) {
    const std::size_t max = n - i < kMaxMatch ? n - i : kMaxMatch;
    std::size_t best = 0;
    bool bestUp = false;
    if (max >= kMinMatch) {
      const std::uint32_t here = word(in + i);
      const auto tryDistance = [&](std::size_t d, bool isUp) {
        if (d == 0 || i < d || word(in + i - d) != here) return;
        const std::size_t len =
            kMinMatch + sameBytes(in + i + kMinMatch, in + i + kMinMatch - d, max - kMinMatch);
        if (len > best) {
          best = len;
          bestUp = isUp;
        }
      };
      // The pixel before first: where both reach as far, its code is the shorter.
      tryDistance(left, false);
      if (best < max) tryDistance(up, true);
    }
    if (best >= kMinMatch) {
      const Code& len = kTables.length[best];
      const Code& dist = bestUp ? upCode : leftCode;
      bits.put(len.bits | static_cast<std::uint64_t>(dist.bits) << len.length,
               len.length + dist.length);
      i += best;
    } else {
      const Code& lit = kTables.literal[in[i]];
      bits.put(lit.bits, lit.length);
      ++i;
    }
  }
  bits.put(kTables.end.bits, kTables.end.length);
  if (!last) {
    // An empty stored block: three header bits, the byte boundary, then LEN 0 and NLEN.
    bits.put(0, 3);
    bits.align();
    static constexpr std::uint8_t kEmpty[4] = {0x00, 0x00, 0xFF, 0xFF};
    std::memcpy(bits.at, kEmpty, 4);
    bits.at += 4;
  } else {
    bits.align();
  }
  return static_cast<std::size_t>(bits.at - out);
}

}  // namespace eng
