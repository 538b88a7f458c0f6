#include "core/reports/jpeg/JpegHuffman.h"

#include "core/reports/jpeg/JpegEncoder.h"

#include <algorithm>

namespace tess::jpeg {

HuffmanTable buildOptimalTable(const std::array<std::uint32_t, 256> &frequencies, bool dc)
{
    // Figure K.1: code sizes. Symbol 256 is reserved with frequency 1 so
    // that no real symbol gets the all-ones code.
    std::array<std::uint64_t, 257> freq{};
    for (int i = 0; i < 256; ++i)
        freq[i] = frequencies[i];
    freq[256] = 1;
    std::array<int, 257> codesize{};
    std::array<int, 257> others;
    others.fill(-1);

    // The symbols still in play, in increasing order (the scans below visit
    // them as Figure K.1 visits all 257, so ties resolve alike).
    std::vector<int> active;
    for (int i = 0; i <= 256; ++i) {
        if (freq[i])
            active.push_back(i);
    }

    for (;;) {
        // V1: least frequent symbol; among equal frequencies the higher value.
        int c1 = -1;
        std::uint64_t v = ~std::uint64_t(0);
        for (int i : active) {
            if (freq[i] <= v) {
                v = freq[i];
                c1 = i;
            }
        }
        // V2: the next least frequent, other than V1.
        int c2 = -1;
        v = ~std::uint64_t(0);
        for (int i : active) {
            if (freq[i] <= v && i != c1) {
                v = freq[i];
                c2 = i;
            }
        }
        if (c2 < 0)
            break;
        freq[c1] += freq[c2];
        freq[c2] = 0;
        active.erase(std::find(active.begin(), active.end(), c2));
        ++codesize[c1];
        while (others[c1] >= 0) {
            c1 = others[c1];
            ++codesize[c1];
        }
        others[c1] = c2;
        ++codesize[c2];
        while (others[c2] >= 0) {
            c2 = others[c2];
            ++codesize[c2];
        }
    }

    // Figure K.2: counts per code size (sizes can reach 256 in theory).
    std::array<int, 258> count{};
    for (int i = 0; i <= 256; ++i) {
        if (codesize[i])
            ++count[codesize[i]];
    }

    // Figure K.3: fold code sizes above 16 back.
    for (int i = 257; i > 16; --i) {
        while (count[i] > 0) {
            int j = i - 2;
            while (count[j] == 0)
                --j;
            count[i] -= 2;
            count[i - 1] += 1;
            count[j + 1] += 2;
            count[j] -= 1;
        }
    }
    // Remove the reserved code from the longest length in use.
    int longest = 16;
    while (longest > 0 && count[longest] == 0)
        --longest;
    if (longest > 0)
        --count[longest];

    HuffmanTable table;
    for (int i = 1; i <= 16; ++i)
        table.bits[i - 1] = static_cast<std::uint8_t>(count[i]);

    // Figure K.4: symbols by code size, then by value.
    for (int s = 0; s < 256; ++s) {
        if (codesize[s])
            table.values.push_back(static_cast<std::uint8_t>(s));
    }
    std::stable_sort(table.values.begin(), table.values.end(),
                     [&](std::uint8_t a, std::uint8_t b) { return codesize[a] < codesize[b]; });
    deriveCodes(table, dc);
    return table;
}

void deriveCodes(HuffmanTable &table, bool dc)
{
    const auto bad = [] { return JpegError(QString::fromLatin1(JpegMessage::BadHuffmanTable)); };
    int total = 0;
    for (int n : table.bits)
        total += n;
    if (total > 256 || total == 0 || total != static_cast<int>(table.values.size()))
        throw bad();

    table.code.fill(0);
    table.length.fill(0);
    std::array<bool, 256> seen{};
    std::uint32_t code = 0;
    int k = 0;
    for (int len = 1; len <= 16; ++len) {
        for (int n = 0; n < table.bits[len - 1]; ++n) {
            const std::uint8_t sym = table.values[k++];
            if ((dc && sym > 11) || seen[sym])
                throw bad();
            seen[sym] = true;
            table.code[sym] = static_cast<std::uint16_t>(code);
            table.length[sym] = static_cast<std::uint8_t>(len);
            ++code;
        }
        // The codes of this length must fit in it, leaving the all-ones
        // code free (T.81 Annex C; the reserved symbol of Annex K.2 makes
        // sure of that).
        if (code >= (std::uint32_t(1) << len))
            throw bad();
        code <<= 1;
    }
}

} // namespace tess::jpeg
