#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tess::jpeg {

// One Huffman table as written in a DHT segment (BITS and HUFFVAL) and the
// code and code length of each symbol (length 0: no code).
struct HuffmanTable {
    std::array<std::uint8_t, 16> bits{}; // counts of codes of length 1..16
    std::vector<std::uint8_t> values; // HUFFVAL
    std::array<std::uint16_t, 256> code{};
    std::array<std::uint8_t, 256> length{};
};

// Code lengths and symbol order for the frequencies (T.81 Annex K.2,
// Figures K.1 to K.4), with codes derived by deriveCodes. Symbols of
// frequency 0 get no code. Raises JpegError "Bad Huffman Table" as
// deriveCodes does (for instance when no symbol has a frequency).
HuffmanTable buildOptimalTable(const std::array<std::uint32_t, 256> &frequencies, bool dc);

// Codes from BITS and HUFFVAL (T.81 Annex C). Raises JpegError "Bad Huffman
// Table" for more than 256 symbols, a DC symbol above 11, a symbol listed
// twice, codes overflowing their length, or no symbol at all.
void deriveCodes(HuffmanTable &table, bool dc);

} // namespace tess::jpeg
