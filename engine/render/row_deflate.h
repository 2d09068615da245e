#pragma once
// Deflate made for screenshots' rows: each position is matched only against the pixel before
// it and the pixel above it, and coded with deflate's fixed Huffman code. Flat fills and
// repeated rows, which screens are made of, shrink as far as a general compressor's quickest
// level takes them, at a fraction of the work; and the output is a function of the input
// alone, the same bytes on every machine, processor and thread count.
#include <cstddef>
#include <cstdint>

namespace eng {

// Room out must have for n bytes of input, whatever they are.
constexpr std::size_t rowDeflateBound(std::size_t n) { return n + n / 8 + 32; }

// Raw deflate of in[0, n): rows of rowBytes (a PNG row with its filter byte) of pixels of
// pixelBytes. Writes one block; when `last` is false the block is followed by an empty stored
// block, so the output ends on a byte boundary and another stream's blocks can follow it.
// Nothing is matched before `in`. Returns the bytes written.
std::size_t rowDeflate(const std::uint8_t* in, std::size_t n, std::size_t pixelBytes,
                       std::size_t rowBytes, bool last, std::uint8_t* out);

}  // namespace eng
